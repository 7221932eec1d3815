#pragma once

// The scene file: one 24-byte header, then one parameter record, all numbers little-endian.
//
//   offset  size  field
//        0     4  signature, 0x20180104
//        4     4  reserved, 0
//        8     4  input count when written
//       12     4  output count when written
//       16     4  payload size (the family's record size)
//       20     4  scene index, signed: the slot 0..9 the payload belongs to
//       24     n  the parameter record
//
// Plain functions over bytes, without files or devices, so that the readers, the writers and a
// fuzzer share one definition of what is valid.

#include "paramrecord.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QtGlobal>

struct SceneFileHeader
{
    quint32 signature = 0;
    quint32 reserved = 0;
    quint32 inputCount = 0;
    quint32 outputCount = 0;
    quint32 payloadSize = 0;
    qint32 sceneIndex = 0;
};

namespace SceneFile {

constexpr quint32 kSignature = 0x20180104;
constexpr int kHeaderSize = 24;
constexpr int kSignatureOffset = 0;
constexpr int kReservedOffset = 4;
constexpr int kInputCountOffset = 8;
constexpr int kOutputCountOffset = 12;
constexpr int kPayloadSizeOffset = 16;
constexpr int kSceneIndexOffset = 20;
constexpr int kSceneSlots = 10;

constexpr int kI8O12FileSize = kHeaderSize + kI8O12Layout.recordBytes();
constexpr int kI16O16FileSize = kHeaderSize + kI16O16Layout.recordBytes();
static_assert(kSceneIndexOffset + 4 == kHeaderSize, "header ends with the scene index");
static_assert(kI8O12FileSize == 11932, "8-in/12-out scene file");
static_assert(kI16O16FileSize == 16476, "16-in/16-out scene file");

// What a reader hands on: the scene index as stored (-1 when the file is not valid) and the
// record (empty when not valid).
using ReadResult = QPair<int, QByteArray>;

inline bool isSceneIndex(int index) { return index >= 0 && index < kSceneSlots; }

// A header for a file of the given record, as the writers fill it in.
SceneFileHeader makeHeader(int inputCount, int outputCount, int recordBytes, int sceneIndex);

// The 24 header bytes. decodeHeader needs kHeaderSize bytes at `data`.
QByteArray encodeHeader(const SceneFileHeader &header);
SceneFileHeader decodeHeader(const char *data);

// Header and record, the whole file.
QByteArray encode(const SceneFileHeader &header, const QByteArray &record);

// The reading rules: `bytes` are the first bytes of a file; valid when at least
// kHeaderSize + recordBytes of them are there, the signature is right and the payload size is
// `recordBytes`. Then (stored scene index, the recordBytes bytes after the header); bytes beyond
// are ignored. Otherwise (-1, empty). The reserved word and the counts are not checked, the
// scene index not range-checked (callers do that).
ReadResult parse(const QByteArray &bytes, int recordBytes);

// The file at `path` read by those rules for the current device's family: (-1, empty) when no
// device object of a family is current or the file cannot be opened.
ReadResult readForCurrentDevice(const QString &path);

// Sets the mode value of the high-pass and low-pass bands of every channel block to their
// filters' defaults (3.0 and 4.0). Does nothing, and answers false, unless `record` has exactly
// the layout's record size.
bool fixCrossovers(QByteArray &record, const RecordLayout &layout);

constexpr float kHighPassMode = 3.0f;
constexpr float kLowPassMode = 4.0f;

// "scene-<index + 1><suffix>", the name the export of all scenes gives each file.
QString exportFileName(int sceneIndex, const QString &suffix);

} // namespace SceneFile
