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

# Images: every Resource/Image/<name>.svg is rendered at build time to <name>.png, at the size the
# SVG declares, and compiled in as ":/Resource/Image/<name>.png".
add_executable(svg2png ${CMAKE_SOURCE_DIR}/tools/svg2png.cpp)
target_link_libraries(svg2png PRIVATE Qt5::Gui Qt5::Svg)
file(GLOB DSP_SVG_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Resource/Image/*.svg)
set(DSP_PNG_FILES "")
set(_image_entries "")
foreach(svg ${DSP_SVG_FILES})
  get_filename_component(_name ${svg} NAME_WE)
  set(_png ${CMAKE_BINARY_DIR}/Image/${_name}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Image
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:svg2png> ${svg} ${_png}
    DEPENDS ${svg} svg2png VERBATIM)
  list(APPEND DSP_PNG_FILES ${_png})
  string(APPEND _image_entries "    <file alias=\"Resource/Image/${_name}.png\">${_png}</file>\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/images.qrc.in
  "<RCC>\n  <qresource prefix=\"/\">\n${_image_entries}  </qresource>\n</RCC>\n")
configure_file(${CMAKE_BINARY_DIR}/images.qrc.in ${CMAKE_BINARY_DIR}/images.qrc COPYONLY)
add_custom_target(dspimages DEPENDS ${DSP_PNG_FILES})
set_source_files_properties(${CMAKE_BINARY_DIR}/images.qrc PROPERTIES OBJECT_DEPENDS "${DSP_PNG_FILES}")

set(DSP_QRC_FILES
  ${CMAKE_SOURCE_DIR}/Resource/qss.qrc
  ${CMAKE_SOURCE_DIR}/Resource/fonts.qrc
  ${CMAKE_BINARY_DIR}/images.qrc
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
add_dependencies(dspres dspimages)
target_link_libraries(dspres PRIVATE Qt5::Core)
