/*
 * Puts damaged and sound values into words of a record and checks what RecordRules::makeValid
 * leaves there, for both record families. A test builds a record in a plain byte buffer,
 * overwrites words by byte offset, runs the rule through a RecordView on that buffer and then
 * compares bytes. NaN goes back to the initial value of the field, far values go to an end of the
 * range, and switches and modes go to an allowed step. The return value counts the changed words,
 * so 0 stands for a record that was valid already.
 */
#include "testmain.h"

#include "paramrecord.h"
#include "recordrules.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The rule per field that a record from a file passes before it reaches the amplifier. Word
// numbers are written out from the record tables, not taken from the layout's constants.

namespace {

using Bytes = std::vector<unsigned char>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr qint32 kIntMax = std::numeric_limits<qint32>::max();
constexpr qint32 kIntMin = std::numeric_limits<qint32>::min();

// Family 0 is the 8-in/12-out layout and any other number the 16-in/16-out one; the rows use 0 and
// 1.
const RecordLayout &layoutOf(int family) { return family == 0 ? kI8O12Layout : kI16O16Layout; }

Bytes initialRecord(int family)
{
    // The buffer spans totalBytes(), so the tail is there as well as the channel blocks. The view
    // writes straight into b, which is why b is sized before the view is made and can be returned
    // afterwards.
    const RecordLayout &l = layoutOf(family);
    Bytes b(std::size_t(l.totalBytes()), 0);
    ParamRecord::buildInitialRecord(RecordView(l, b.data(), int(b.size())));
    return b;
}

// Blocks lie end to end and a word is four bytes. With 257 words in a 16-in/16-out block, word 93
// of channel 1 is at (257 + 93) * 4 = 1400. Nothing is range-checked here, so chn and word must
// lie inside the layout.
int offsetOf(int family, int chn, int word) { return (chn * layoutOf(family).blockWords + word) * 4; }

float floatAt(const Bytes &b, int off) { return qFromLittleEndian<float>(b.data() + off); }
qint32 intAt(const Bytes &b, int off) { return qFromLittleEndian<qint32>(b.data() + off); }
// Compares the representation, not the value: -0.0 and 0.0 differ here although == calls them
// equal, and a NaN matches another with the same bits although == does not.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

class TstRecordRules : public QObject
{
    Q_OBJECT

private slots:
    // One word of the initial record replaced by `value`: after the rule the word holds
    // `expected`, and nothing else of the record changed.
    void floatFields_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("chn");
        QTest::addColumn<int>("word");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("expected");
        // 16-in/16-out, channel 1: volume 0, delay 1, phase 2, on 3, bypass 4; mixer gains from
        // 6 (mode 0) and 38 (mode 1), flags from 22 and 54; pair records from 70; bands from 92.
        const struct { const char *name; int word; float value, expected; } rows16[] = {
            {"volume NaN", 0, kNaN, 0.0f},
            {"volume +inf", 0, kInf, 6.0f},
            {"volume -inf", 0, -kInf, -40.0f},
            {"volume 1e30", 0, 1e30f, 6.0f},
            {"volume -1e30", 0, -1e30f, -40.0f},
            {"volume in range", 0, -12.5f, -12.5f},
            {"volume 6.5", 0, 6.5f, 6.0f},
            {"delay NaN", 1, kNaN, 0.0f},
            {"delay +inf", 1, kInf, 10.0f},
            {"delay -0.5", 1, -0.5f, 0.0f},
            {"delay in range", 1, 3.25f, 3.25f},
            {"phase NaN", 2, kNaN, 0.0f},
            {"phase 170", 2, 170.0f, 180.0f},
            {"phase 89", 2, 89.0f, 0.0f},
            {"phase 91", 2, 91.0f, 180.0f},
            {"phase +inf", 2, kInf, 180.0f},
            {"phase -1e30", 2, -1e30f, 0.0f},
            {"on NaN", 3, kNaN, 1.0f},
            {"on 0.7", 3, 0.7f, 1.0f},
            {"on 0.2", 3, 0.2f, 0.0f},
            {"on 1e30", 3, 1e30f, 1.0f},
            {"bypass -1e30", 4, -1e30f, 0.0f},
            {"bypass NaN", 4, kNaN, 0.0f},
            {"bypass 2", 4, 2.0f, 1.0f},
            {"mixer gain of another input NaN", 6, kNaN, -40.0f},
            {"mixer gain of its own input NaN", 7, kNaN, 0.0f},
            {"mixer gain 3", 6, 3.0f, 0.0f},
            {"mixer gain -1e30", 6, -1e30f, -40.0f},
            {"mixer gain in range", 6, -20.5f, -20.5f},
            {"mixer flag of its own input NaN", 23, kNaN, 1.0f},
            {"mixer flag 0.4", 23, 0.4f, 0.0f},
            {"mode-1 gain NaN", 39, kNaN, 0.0f},
            {"mode-1 flag +inf", 54, kInf, 1.0f},
            {"pair gain left NaN", 70, kNaN, -40.0f},
            {"pair gain right NaN", 71, kNaN, -15.0f},
            {"pair gain 5", 70, 5.0f, 0.0f},
            {"pair flag right NaN", 73, kNaN, 1.0f},
            {"pair flag -3", 73, -3.0f, 0.0f},
            {"band 0 on NaN", 92, kNaN, 1.0f},
            {"band 0 on 7", 92, 7.0f, 1.0f},
            {"band 0 frequency NaN", 93, kNaN, 20.0f},
            {"band 0 frequency 1e30", 93, 1e30f, 20000.0f},
            {"band 0 frequency -inf", 93, -kInf, 20.0f},
            {"band 0 frequency 10", 93, 10.0f, 20.0f},
            {"band 0 frequency in range", 93, 1000.5f, 1000.5f},
            {"band 5 gain NaN", 119, kNaN, 0.0f},
            {"band 5 gain 1e30", 119, 1e30f, 12.0f},
            {"band 5 gain -13", 119, -13.0f, -12.0f},
            {"band 5 Q NaN", 120, kNaN, 3.0f},
            {"band 5 Q 0.5", 120, 0.5f, 0.7f},
            {"band 5 Q 1e30", 120, 1e30f, 9.0f},
            {"band 5 mode NaN", 121, kNaN, 0.0f},
            {"band 5 mode 8.4", 121, 8.4f, 8.0f},
            {"band 5 mode 8.6", 121, 8.6f, 9.0f},
            {"band 5 mode 4 (a tie)", 121, 4.0f, 0.0f},
            {"band 5 mode 5", 121, 5.0f, 8.0f},
            {"band 5 mode +inf", 121, kInf, 9.0f},
            {"band 5 mode -inf", 121, -kInf, 0.0f},
            {"high-pass slope NaN", 247, kNaN, 0.0f},
            {"high-pass slope 3.4", 247, 3.4f, 3.0f},
            {"high-pass slope 9", 247, 9.0f, 8.0f},
            {"high-pass slope -1", 247, -1.0f, 0.0f},
            {"high-pass slope +inf", 247, kInf, 8.0f},
            {"high-pass frequency NaN", 248, kNaN, 20.0f},
            {"high-pass gain NaN", 249, kNaN, -3.0f},
            {"high-pass gain -60", 249, -60.0f, -48.0f},
            {"high-pass gain 1", 249, 1.0f, 0.0f},
            {"high-pass gain -6", 249, -6.0f, -6.0f},
            {"high-pass Q NaN", 250, kNaN, 0.70710677f},
            {"high-pass Q of a family", 250, 0.72107f, 0.72107f},
            {"high-pass mode NaN", 251, kNaN, 3.0f},
            {"high-pass mode 0", 251, 0.0f, 0.0f},
            {"high-pass mode 2", 251, 2.0f, 3.0f},
            {"low-pass mode NaN", 256, kNaN, 4.0f},
            {"low-pass mode 9", 256, 9.0f, 4.0f},
            {"low-pass frequency 1e30", 253, 1e30f, 20000.0f},
        };
        // Channel 1 fixes several expected values. Its own input is word 6 + 1 = 7, with the flag
        // at 22 + 1 = 23, and as an odd output its pair gains start at -40 left and -15 right. A
        // band takes five words, so band 5 starts at 92 + 25 = 117 and its Q is word 120; the
        // high-pass is band 31, from 92 + 155 = 247.
        for (const auto &r : rows16)
            QTest::addRow("16-in/16-out, %s", r.name) << 1 << 1 << r.word << r.value << r.expected;
        // 8-in/12-out: mixer gains from 5, flags from 19, bands from 83; outputs 8..11 start
        // with inputs 8..13 at 0 dB, off.
        QTest::newRow("8-in/12-out, volume NaN") << 0 << 2 << 0 << kNaN << 0.0f;
        // Input 8 is gain word 5 + 8 = 13 and flag word 19 + 8 = 27. NaN gives 0 dB here but -40
        // for input 0 in the next row, so the replacement must come from the initial value of that
        // very word, not from one default per kind of field.
        QTest::newRow("8-in/12-out, gain of input 8 on output 9, NaN") << 0 << 9 << 13 << kNaN << 0.0f;
        QTest::newRow("8-in/12-out, gain of input 0 on output 9, NaN") << 0 << 9 << 5 << kNaN << -40.0f;
        QTest::newRow("8-in/12-out, flag of input 8 on output 9, NaN") << 0 << 9 << 27 << kNaN << 0.0f;
        QTest::newRow("8-in/12-out, pair gain right of an even output, NaN") << 0 << 2 << 62 << kNaN << -40.0f;
        QTest::newRow("8-in/12-out, high-pass slope +inf") << 0 << 0 << 238 << kInf << 8.0f;
        QTest::newRow("8-in/12-out, high-pass mode NaN") << 0 << 0 << 242 << kNaN << 3.0f;
        QTest::newRow("8-in/12-out, low-pass mode NaN") << 0 << 11 << 247 << kNaN << 4.0f;
        QTest::newRow("8-in/12-out, band 30 Q -inf") << 0 << 11 << 83 + 150 + 3 << -kInf << 0.7f;

        // The crossovers' Q names a filter family: BUTTER below 0.71, BESSEL below 0.73,
        // LINKWITZ below 0.74, written as 0.707107, 0.72107 and 0.733107. A Q that reads as a
        // family keeps its bytes; above, LINKWITZ; at or below 0, BUTTER; NaN, the initial
        // 0.70710677.
        const float butter = 0.707107f;
        const float linkwitz = 0.733107f;
        // The two spellings of BUTTER are different floats: NaN must give the initial 0.70710677,
        // while 0 and below give 0.707107. The pairs around 0.71 and 0.73 show that crossing from
        // one family to the next changes no bytes, and 0.74 itself is already above the last
        // family.
        const struct { const char *name; float value, expected; } crossoverQ[] = {
            {"+inf", kInf, linkwitz},
            {"-inf", -kInf, butter},
            {"NaN", kNaN, 0.70710677f},
            {"0", 0.0f, butter},
            {"-0", -0.0f, butter},
            {"-1", -1.0f, butter},
            {"5.0", 5.0f, linkwitz},
            {"9.0", 9.0f, linkwitz},
            {"1e30", 1e30f, linkwitz},
            {"0.74", 0.74f, linkwitz},
            {"0.7399", 0.7399f, 0.7399f},
            {"0.7301", 0.7301f, 0.7301f},
            {"0.7299", 0.7299f, 0.7299f},
            {"0.7101", 0.7101f, 0.7101f},
            {"0.7099", 0.7099f, 0.7099f},
            {"0.5", 0.5f, 0.5f},
            {"1e-30", 1e-30f, 1e-30f},
            {"0.70710677", 0.70710677f, 0.70710677f},
            {"BUTTER 0.707107", butter, butter},
            {"BESSEL 0.72107", 0.72107f, 0.72107f},
            {"LINKWITZ 0.733107", linkwitz, linkwitz},
        };
        // Block words of the two crossovers' Q: 16-in/16-out 250 and 255, 8-in/12-out 241 and 246.
        for (const auto &r : crossoverQ) {
            // The channels include the first and the last output of the 8-in/12-out layout and the
            // last of the 16-in/16-out one, so a rule that stops one block early fails here.
            QTest::addRow("16-in/16-out, high-pass Q %s", r.name) << 1 << 2 << 250 << r.value << r.expected;
            QTest::addRow("16-in/16-out, low-pass Q %s", r.name) << 1 << 15 << 255 << r.value << r.expected;
            QTest::addRow("8-in/12-out, high-pass Q %s", r.name) << 0 << 0 << 241 << r.value << r.expected;
            QTest::addRow("8-in/12-out, low-pass Q %s", r.name) << 0 << 11 << 246 << r.value << r.expected;
        }
    }
    void floatFields()
    {
        QFETCH(int, family);
        QFETCH(int, chn);
        QFETCH(int, word);
        QFETCH(float, value);
        QFETCH(float, expected);
        const Bytes initial = initialRecord(family);
        Bytes rec = initial;
        const int off = offsetOf(family, chn, word);
        qToLittleEndian<float>(value, rec.data() + off);
        // Taken from the bits before the rule runs. A row whose value is already the expected one
        // demands a count of 0; any other row demands exactly 1, so the count also fails if the
        // rule touches a second word.
        const bool wasValid = sameBits(value, expected);
        const int changed = RecordRules::makeValid(RecordView(layoutOf(family), rec.data(), int(rec.size())));
        // QCOMPARE on floats is a fuzzy comparison and would take 0.70710677 for 0.707107, and it
        // would not tell -0.0 from 0.0. The bit comparison keeps those rows meaningful, and the
        // message prints the value found.
        QVERIFY2(sameBits(floatAt(rec, off), expected), qPrintable(QString::number(double(floatAt(rec, off)))));
        QCOMPARE(changed, wasValid ? 0 : 1);
        // With the tested word put back to its initial bytes, the whole buffer must equal the
        // untouched copy. That covers the neighbouring words, the other channels and the tail in
        // one comparison.
        qToLittleEndian<float>(floatAt(initial, off), rec.data() + off);
        QVERIFY(rec == initial);
    }

    // Speaker type 0..28; speaker parameter 0..255 (one byte in the packed scene).
    void intFields_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("word");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("expected");
        // Out-of-range integers go to the nearer end: -5 becomes 0, 29 becomes 28. The int min and
        // int max rows also catch a rule that overflows while it clamps.
        QTest::newRow("16-in/16-out, speaker type -5") << 1 << 90 << -5 << 0;
        QTest::newRow("16-in/16-out, speaker type 29") << 1 << 90 << 29 << 28;
        QTest::newRow("16-in/16-out, speaker type int min") << 1 << 90 << kIntMin << 0;
        QTest::newRow("16-in/16-out, speaker type int max") << 1 << 90 << kIntMax << 28;
        QTest::newRow("16-in/16-out, speaker type 17") << 1 << 90 << 17 << 17;
        QTest::newRow("16-in/16-out, speaker parameter -1") << 1 << 91 << -1 << 0;
        QTest::newRow("16-in/16-out, speaker parameter 256") << 1 << 91 << 256 << 255;
        QTest::newRow("16-in/16-out, speaker parameter 3") << 1 << 91 << 3 << 3;
        QTest::newRow("8-in/12-out, speaker type 1000") << 0 << 81 << 1000 << 28;
        QTest::newRow("8-in/12-out, speaker parameter int max") << 0 << 82 << kIntMax << 255;
    }
    void intFields()
    {
        QFETCH(int, family);
        QFETCH(int, word);
        QFETCH(qint32, value);
        QFETCH(qint32, expected);
        Bytes rec = initialRecord(family);
        const int off = offsetOf(family, 3, word);
        qToLittleEndian<qint32>(value, rec.data() + off);
        RecordRules::makeValid(RecordView(layoutOf(family), rec.data(), int(rec.size())));
        QCOMPARE(intAt(rec, off), expected);
    }

    // Valid values keep their bytes, and what is no field stays as it is: the unused word 5 of
    // a 16-in/16-out block, the word behind the blocks and the tail.
    void leavesTheRestAlone_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("8-in/12-out") << 0;
        QTest::newRow("16-in/16-out") << 1;
    }
    void leavesTheRestAlone()
    {
        QFETCH(int, family);
        const RecordLayout &l = layoutOf(family);
        Bytes rec = initialRecord(family);
        QCOMPARE(RecordRules::makeValid(RecordView(l, rec.data(), int(rec.size()))), 0);
        QVERIFY(rec == initialRecord(family));

        // -0.0 is a valid 0: it stays -0.0.
        qToLittleEndian<float>(-0.0f, rec.data() + offsetOf(family, 0, 1));
        // Word 5 is free in the 16-in/16-out block only. In the 8-in/12-out block it is the first
        // mixer gain, where a NaN would rightly be replaced and counted.
        if (family == 1)
            qToLittleEndian<float>(kNaN, rec.data() + offsetOf(family, 4, 5));
        qToLittleEndian<float>(kNaN, rec.data() + l.trailingWordOffset());
        // Infinity would be pulled into range in a channel field, so the tail keeping it shows
        // that the rule stops at the end of the blocks.
        for (int off = l.tailStart(); off < l.totalBytes(); off += 4)
            qToLittleEndian<float>(kInf, rec.data() + off);
        const Bytes before = rec;
        QCOMPARE(RecordRules::makeValid(RecordView(l, rec.data(), int(rec.size()))), 0);
        QVERIFY(rec == before);
    }

    // A record of nothing but NaN becomes the initial record in every field; a record of
    // record size only (as a scene file carries it) is enough.
    void allNaNGivesInitial()
    {
        const RecordLayout &l = kI16O16Layout;
        const Bytes initial = initialRecord(1);
        // Sized by recordBytes(), without the tail, so a rule that reached for tail words would
        // run past the end of this buffer.
        Bytes rec(std::size_t(l.recordBytes()), 0);
        for (int off = 0; off < l.recordBytes(); off += 4)
            qToLittleEndian<float>(kNaN, rec.data() + off);
        RecordRules::makeValid(RecordView(l, rec.data(), int(rec.size())));
        for (int c = 0; c < l.channels; ++c) {
            for (int w = 0; w < l.blockWords; ++w) {
                const int off = offsetOf(1, c, w);
                // The usual quiet NaN pattern read as an integer is a large positive number. The
                // speaker words are therefore clamped to their upper ends, not set to the initial
                // 0, and cannot be compared with the initial record.
                if (w == 5 || w == 90 || w == 91) // unused; the ints have no NaN
                    continue;
                QVERIFY2(sameBits(floatAt(rec, off), floatAt(initial, off)),
                         qPrintable(QStringLiteral("channel %1 word %2").arg(c).arg(w)));
            }
        }
    }
};

DSP_TEST_MAIN(TstRecordRules)
#include "tst_recordrules.moc"
