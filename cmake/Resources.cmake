# Compiled-in resources. They live in an object library so their static registrations are always
# linked, into the program and into every test alike.
file(GLOB DSP_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Resource/language/*.ts)
set_source_files_properties(${DSP_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/language)
qt5_add_translation(DSP_QM_FILES ${DSP_TS_FILES})

set(_lang_entries "")
foreach(qm ${DSP_QM_FILES})
  get_filename_component(_name ${qm} NAME)
  string(APPEND _lang_entries "    <file alias=\"Resource/language/${_name}\">${qm}</file>\n")
endforeach()
foreach(ts ${DSP_TS_FILES})
  get_filename_component(_name ${ts} NAME)
  string(APPEND _lang_entries "    <file alias=\"Resource/language/${_name}\">${ts}</file>\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/language.qrc.in
  "<RCC>\n  <qresource prefix=\"/\">\n${_lang_entries}  </qresource>\n</RCC>\n")
configure_file(${CMAKE_BINARY_DIR}/language.qrc.in ${CMAKE_BINARY_DIR}/language.qrc COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/language.qrc PROPERTIES OBJECT_DEPENDS "${DSP_QM_FILES}")

set(DSP_QRC_FILES
  ${CMAKE_SOURCE_DIR}/Resource/qss.qrc
  ${CMAKE_SOURCE_DIR}/Resource/images.qrc
  ${CMAKE_BINARY_DIR}/language.qrc)

# The firmware image is not ours to make; it is compiled in only when the builder supplies one.
if(DSP_FIRMWARE_IMAGE)
  if(NOT EXISTS ${DSP_FIRMWARE_IMAGE})
    message(FATAL_ERROR "DSP_FIRMWARE_IMAGE does not exist: ${DSP_FIRMWARE_IMAGE}")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/upgrade.qrc
    "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"Resource/Upgrade/Tindra-9_APP_V2.2.83.bin\">${DSP_FIRMWARE_IMAGE}</file>\n  </qresource>\n</RCC>\n")
  list(APPEND DSP_QRC_FILES ${CMAKE_BINARY_DIR}/upgrade.qrc)
endif()

add_library(dspres OBJECT ${DSP_QRC_FILES})
target_link_libraries(dspres PRIVATE Qt5::Core)
