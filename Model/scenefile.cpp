/*
 * Packs one scene's parameter record into file bytes and unpacks it again. Writers build a header
 * with makeHeader and join it to the record with encode; readForCurrentDevice picks the record
 * size from the current device, reads that much and leaves the judging to parse. A refusal comes
 * back as index -1 with an empty record. The empty record is the sure sign, because a stored index
 * is passed on unchecked and may itself be -1.
 */
#include "scenefile.h"

#include "dspdevice.h"

#include <QFile>
#include <QtEndian>

namespace SceneFile {

SceneFileHeader makeHeader(int inputCount, int outputCount, int recordBytes, int sceneIndex)
{
    SceneFileHeader h;
    h.signature = kSignature;
    h.reserved = 0;
    h.inputCount = quint32(inputCount);
    h.outputCount = quint32(outputCount);
    h.payloadSize = quint32(recordBytes);
    h.sceneIndex = qint32(sceneIndex);
    return h;
}

QByteArray encodeHeader(const SceneFileHeader &header)
{
    // Each field is written at its named offset, so neither struct padding nor the host's byte
    // order reaches the file.
    QByteArray out(kHeaderSize, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(header.signature, p + kSignatureOffset);
    qToLittleEndian<quint32>(header.reserved, p + kReservedOffset);
    qToLittleEndian<quint32>(header.inputCount, p + kInputCountOffset);
    qToLittleEndian<quint32>(header.outputCount, p + kOutputCountOffset);
    qToLittleEndian<quint32>(header.payloadSize, p + kPayloadSizeOffset);
    qToLittleEndian<qint32>(header.sceneIndex, p + kSceneIndexOffset);
    return out;
}

SceneFileHeader decodeHeader(const char *data)
{
    const uchar *p = reinterpret_cast<const uchar *>(data);
    SceneFileHeader h;
    h.signature = qFromLittleEndian<quint32>(p + kSignatureOffset);
    h.reserved = qFromLittleEndian<quint32>(p + kReservedOffset);
    h.inputCount = qFromLittleEndian<quint32>(p + kInputCountOffset);
    h.outputCount = qFromLittleEndian<quint32>(p + kOutputCountOffset);
    h.payloadSize = qFromLittleEndian<quint32>(p + kPayloadSizeOffset);
    h.sceneIndex = qFromLittleEndian<qint32>(p + kSceneIndexOffset);
    return h;
}

QByteArray encode(const SceneFileHeader &header, const QByteArray &record)
{
    return encodeHeader(header) + record;
}

ReadResult parse(const QByteArray &bytes, int recordBytes)
{
    // Subtracting the header size, rather than adding it to recordBytes, cannot overflow. For a
    // record of 11908 bytes, a file of 11931 leaves 11907 and is refused.
    if (recordBytes <= 0 || bytes.size() < kHeaderSize || bytes.size() - kHeaderSize < recordBytes)
        return ReadResult(-1, QByteArray());
    const SceneFileHeader h = decodeHeader(bytes.constData());
    // The payload size tells the families apart: a 16-in/16-out file is long enough for an
    // 11908-byte record but declares 16452.
    if (h.signature != kSignature || h.payloadSize != quint32(recordBytes))
        return ReadResult(-1, QByteArray());
    return ReadResult(h.sceneIndex, bytes.mid(kHeaderSize, recordBytes));
}

bool fixCrossovers(QByteArray &record, const RecordLayout &layout)
{
    // Must come before the view, through which the loop writes into the record's own bytes.
    if (record.size() != layout.recordBytes())
        return false;
    RecordView view(layout, record.data(), record.size());
    for (int chn = 0; chn < layout.channels; ++chn) {
        view.setBand(chn, ParamRecord::kHighPassBand, BandMode, kHighPassMode);
        view.setBand(chn, ParamRecord::kLowPassBand, BandMode, kLowPassMode);
    }
    return true;
}

QString exportFileName(int sceneIndex, const QString &suffix)
{
    // The suffix goes in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("scene-%1%2").arg(sceneIndex + 1).arg(suffix);
}

ReadResult readForCurrentDevice(const QString &path)
{
    const DSPDevice *current = DSPDevice::currentDevice();
    int recordBytes = 0;
    // Without the null test, having no current device would match a family whose device object is
    // null too.
    if (current && current == DSPDevice::device(0))
        recordBytes = kI8O12Layout.recordBytes();
    else if (current && current == DSPDevice::device(1))
        recordBytes = kI16O16Layout.recordBytes();
    if (recordBytes == 0)
        return ReadResult(-1, QByteArray());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult(-1, QByteArray());
    // Only the family's size is read: anything behind it is not ours to look at.
    const QByteArray head = file.read(kHeaderSize + recordBytes);
    file.close();
    return parse(head, recordBytes);
}

} // namespace SceneFile
