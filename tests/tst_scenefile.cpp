/*
 * Checks the SceneFile functions on byte arrays in memory, with neither files nor devices. Headers
 * are built, encoded and compared with literal hex, then decoded again; parse() is given good
 * files and files with one thing changed; fixCrossovers() is run on patterned records so that any
 * stray write shows. Each test reads its rows from the _data method of the same name. Expected
 * bytes come from the helpers here and not from SceneFile::encode(), so an error shared by writer
 * and reader cannot cancel out.
 */
#include "testmain.h"

#include "scenefile.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

// The scene-file format as plain functions: the header bytes, the reading rules and the
// crossover fix-up, checked against layouts written out here by hand.

namespace {

// Each is channels x floats per block x 4 bytes, plus 4: 12 x 248 x 4 + 4 = 11908 and 16 x 257 x 4
// + 4 = 16452.
constexpr int kRec8 = 11908;
constexpr int kRec16 = 16452;

// A file laid out by hand: the six header words, then `payload`, then `extra` bytes.
QByteArray fileBytes(quint32 signature, quint32 payloadSize, qint32 index, const QByteArray &payload,
                     int extra = 0, quint32 reserved = 0, quint32 inputs = 8, quint32 outputs = 12)
{
    // payloadSize and payload are independent, so a row can announce one size and supply another.
    // The counts default to 8 and 12 even for 16-in/16-out records, which parse() accepts.
    QByteArray out(24, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(signature, p);
    qToLittleEndian<quint32>(reserved, p + 4);
    qToLittleEndian<quint32>(inputs, p + 8);
    qToLittleEndian<quint32>(outputs, p + 12);
    qToLittleEndian<quint32>(payloadSize, p + 16);
    qToLittleEndian<qint32>(index, p + 20);
    out += payload;
    for (int i = 0; i < extra; ++i)
        out += char(0xE0 + (i & 15));
    return out;
}

// The i >> 8 term shifts the values by one for each 256 bytes; without it the bytes would repeat
// with that period and a misplaced block could go unnoticed.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + 7 * i + (i >> 8));
    return b;
}

// Takes a position in floats, not bytes: 242 reads the four bytes from 968 on. There is no bounds
// check, so the index must lie within the record. The value is read as little-endian on any host.
float floatAt(const QByteArray &rec, int floatIndex)
{
    return qFromLittleEndian<float>(reinterpret_cast<const uchar *>(rec.constData()) + 4 * floatIndex);
}

} // namespace

class TstSceneFile : public QObject
{
    Q_OBJECT

private slots:
    void headerBytes_data()
    {
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("recordBytes");
        QTest::addColumn<int>("scene");
        QTest::addColumn<QByteArray>("hex");
        // Each word has its low byte first: 0x20180104 becomes 04011820, and 11908, or 0x2e84,
        // becomes 842e0000. The digits must be lower case to match toHex().
        QTest::newRow("8-in/12-out, scene 3")
            << 8 << 12 << kRec8 << 3 << QByteArray("040118200000000008000000" "0c000000842e000003000000");
        QTest::newRow("16-in/16-out, scene 9")
            << 16 << 16 << kRec16 << 9 << QByteArray("040118200000000010000000" "1000000044400000" "09000000");
        // The index is signed and stored as it stands, -1 as ffffffff; makeHeader() does no range
        // check.
        QTest::newRow("negative index as stored")
            << 16 << 16 << kRec16 << -1 << QByteArray("040118200000000010000000" "1000000044400000" "ffffffff");
    }
    void headerBytes()
    {
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        QFETCH(int, recordBytes);
        QFETCH(int, scene);
        QFETCH(QByteArray, hex);
        const SceneFileHeader h = SceneFile::makeHeader(inputs, outputs, recordBytes, scene);
        const QByteArray bytes = SceneFile::encodeHeader(h);
        QCOMPARE(bytes.toHex(), hex);

        // decodeHeader() gets a bare pointer and no length, so the caller has to make sure that 24
        // bytes are there.
        const SceneFileHeader back = SceneFile::decodeHeader(bytes.constData());
        QCOMPARE(back.signature, 0x20180104u);
        QCOMPARE(back.reserved, 0u);
        QCOMPARE(int(back.inputCount), inputs);
        QCOMPARE(int(back.outputCount), outputs);
        QCOMPARE(int(back.payloadSize), recordBytes);
        QCOMPARE(int(back.sceneIndex), scene);

        const QByteArray rec = pattern(recordBytes, scene + 5);
        const QByteArray file = SceneFile::encode(h, rec);
        QCOMPARE(file.size(), 24 + recordBytes);
        QCOMPARE(file.left(24), bytes);
        QCOMPARE(file.mid(24), rec);
    }

    // The reading rules: what is read, and what makes a file invalid.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("recordBytes");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");

        const QByteArray r8 = pattern(kRec8, 1);
        const QByteArray r16 = pattern(kRec16, 2);
        const QByteArray none;
        QTest::newRow("8-in/12-out, index 3") << fileBytes(0x20180104, kRec8, 3, r8) << kRec8 << 3 << r8;
        QTest::newRow("16-in/16-out, index 9") << fileBytes(0x20180104, kRec16, 9, r16) << kRec16 << 9 << r16;
        QTest::newRow("100 bytes more, ignored")
            << fileBytes(0x20180104, kRec8, 2, r8, 100) << kRec8 << 2 << r8;
        QTest::newRow("reserved word and counts not checked")
            << fileBytes(0x20180104, kRec8, 1, r8, 0, 0xdeadbeef, 99, 0) << kRec8 << 1 << r8;
        // parse() does not judge the index: 12 and -7 come back with their records. Rejecting them
        // is left to isSceneIndex(), so a caller needs both.
        QTest::newRow("index 12 as stored") << fileBytes(0x20180104, kRec8, 12, r8) << kRec8 << 12 << r8;
        QTest::newRow("index -7 as stored") << fileBytes(0x20180104, kRec16, -7, r16) << kRec16 << -7 << r16;
        QTest::newRow("16-in/16-out file read as 8-in/12-out")
            << fileBytes(0x20180104, kRec16, 0, r16) << kRec8 << -1 << none;
        // With 5000 extra bytes the file has 11908 + 5000 = 16908 after the header, more than the
        // 16452 asked for, so the length cannot be the reason for refusing it; the size word is.
        QTest::newRow("8-in/12-out file read as 16-in/16-out")
            << fileBytes(0x20180104, kRec8, 0, r8, 5000) << kRec16 << -1 << none;
        QTest::newRow("one byte short") << fileBytes(0x20180104, kRec8, 0, r8).left(24 + kRec8 - 1) << kRec8 << -1
                                         << none;
        QTest::newRow("header only") << fileBytes(0x20180104, kRec8, 0, QByteArray()) << kRec8 << -1 << none;
        // One byte less than the 24 a header takes; the length has to be checked before any word
        // is read.
        QTest::newRow("shorter than a header") << QByteArray(23, '\0') << kRec8 << -1 << none;
        QTest::newRow("empty") << QByteArray() << kRec16 << -1 << none;
        QTest::newRow("wrong signature") << fileBytes(0x20180105, kRec8, 0, r8) << kRec8 << -1 << none;
        // The bytes 20 18 01 04, as a big-endian writer would leave them; the reader does not try
        // the other byte order.
        QTest::newRow("signature byte-swapped") << fileBytes(0x04011820, kRec8, 0, r8) << kRec8 << -1 << none;
        // The header says 11904 while 11908 bytes follow, so having enough data does not make up
        // for a wrong size word.
        QTest::newRow("payload size off by 4, right length")
            << fileBytes(0x20180104, kRec8 - 4, 0, r8) << kRec8 << -1 << none;
        QTest::newRow("payload size of the other family")
            << fileBytes(0x20180104, kRec16, 0, r8) << kRec8 << -1 << none;
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, recordBytes);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        const SceneFile::ReadResult r = SceneFile::parse(bytes, recordBytes);
        QCOMPARE(r.first, index);
        // The sizes are compared first, so a failure prints both lengths before the contents are
        // looked at.
        QCOMPARE(r.second.size(), payload.size());
        QVERIFY(r.second == payload);
    }

    void sceneIndexRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        // The lowest int, the farthest value below the accepted range of 0 to 9.
        QTest::newRow("-2147483648") << int(0x80000000) << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("10") << 10 << false;
        QTest::newRow("12") << 12 << false;
    }
    void sceneIndexRange()
    {
        QFETCH(int, index);
        QFETCH(bool, valid);
        QCOMPARE(SceneFile::isSceneIndex(index), valid);
    }

    // Band 31's and band 32's mode values (the fifth value of each band) in every channel block;
    // the float positions are worked out from the block sizes: 248 floats per 8-in/12-out block,
    // 257 per 16-in/16-out block, the two bands the last ten floats of a block.
    void crossoverFixup_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("blockFloats");
        QTest::addColumn<int>("hpfFloat");
        QTest::addColumn<int>("lpfFloat");
        // The last ten floats start at 248 - 10 = 238. The fifth value of the first band is 238 +
        // 4 = 242, that of the second 243 + 4 = 247, the block's last float. For 257 floats the
        // same steps give 251 and 256.
        QTest::newRow("8-in/12-out") << 0 << 12 << 248 << 242 << 247;
        QTest::newRow("16-in/16-out") << 1 << 16 << 257 << 251 << 256;
    }
    void crossoverFixup()
    {
        QFETCH(int, family);
        QFETCH(int, channels);
        QFETCH(int, blockFloats);
        QFETCH(int, hpfFloat);
        QFETCH(int, lpfFloat);
        const RecordLayout &layout = family == 0 ? kI8O12Layout : kI16O16Layout;
        // The 4 bytes added at the end lie outside the channel blocks, so the loops below never
        // address them.
        const int bytes = channels * blockFloats * 4 + 4;
        QCOMPARE(layout.recordBytes(), bytes);

        const QByteArray before = pattern(bytes, 9);
        QByteArray rec = before;
        QVERIFY(SceneFile::fixCrossovers(rec, layout));
        QCOMPARE(rec.size(), bytes);
        for (int c = 0; c < channels; ++c) {
            // Whatever the record held before, the first mode value becomes 3 and the second 4, in
            // each channel.
            QCOMPARE(floatAt(rec, c * blockFloats + hpfFloat), 3.0f);
            QCOMPARE(floatAt(rec, c * blockFloats + lpfFloat), 4.0f);
        }
        // Nothing else moved.
        QByteArray masked = rec;
        QByteArray maskedBefore = before;
        for (int c = 0; c < channels; ++c) {
            for (int f : {hpfFloat, lpfFloat}) {
                // Zeroes the two changed floats in both copies, so the comparison covers all other
                // bytes, including the 4 behind the last block.
                masked.replace(4 * (c * blockFloats + f), 4, QByteArray(4, '\0'));
                maskedBefore.replace(4 * (c * blockFloats + f), 4, QByteArray(4, '\0'));
            }
        }
        QVERIFY(masked == maskedBefore);
    }

    void crossoverFixupNeedsTheFamilySize_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("size");
        QTest::newRow("8-in/12-out layout, 16-in/16-out record") << 0 << kRec16;
        QTest::newRow("16-in/16-out layout, 8-in/12-out record") << 1 << kRec8;
        QTest::newRow("one byte more") << 0 << kRec8 + 1;
        QTest::newRow("empty") << 1 << 0;
    }
    void crossoverFixupNeedsTheFamilySize()
    {
        QFETCH(int, family);
        QFETCH(int, size);
        const QByteArray before = pattern(size, 4);
        QByteArray rec = before;
        // Any size other than the layout's own, smaller or larger by even one byte, gives false
        // and leaves the record untouched.
        QVERIFY(!SceneFile::fixCrossovers(rec, family == 0 ? kI8O12Layout : kI16O16Layout));
        QVERIFY(rec == before);
    }

    void exportFileName_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        // The name counts scenes from 1, so index 2 becomes scene-3, and the suffix is added as
        // given, with its own dot.
        QTest::newRow("index 2, 8-in/12-out") << 2 << ".dspcfg2" << "scene-3.dspcfg2";
        QTest::newRow("index 0, 16-in/16-out") << 0 << ".dspcfg3" << "scene-1.dspcfg3";
        QTest::newRow("index 9") << 9 << ".dspcfg3" << "scene-10.dspcfg3";
    }
    void exportFileName()
    {
        QFETCH(int, scene);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        QCOMPARE(SceneFile::exportFileName(scene, suffix), name);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and has no
// header.
DSP_TEST_MAIN(TstSceneFile)
#include "tst_scenefile.moc"
