/*
 * Pins down the byte layout of the 8-in/12-out and 16-in/16-out records and of the packed
 * 8-in/12-out scene, and the conversions between them. Offset tests ask the layouts for positions;
 * the other tests write through a RecordView or a builder and then read raw bytes at positions
 * computed by hand. Packing is checked for rounding, for a lossless round trip and for byte 9 of a
 * packed block, which has no place in the record: unpacking stores it per channel in
 * PackedScene8x12 and packing writes it back. That store outlives a single test, so results of
 * pack are compared only within the same stored state.
 */
#include "testmain.h"

#include "dspdevice.h"
#include "i16o16param.h"
#include "i8o12param.h"
#include "packedscene.h"
#include "paramrecord.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Offsets in this file are written out from the record tables (word numbers times 4), not taken
// from the code's constants, so a wrong constant cannot hide behind itself.

namespace {

using Bytes = std::vector<unsigned char>;

// Twelve blocks of 248 words make 11904 bytes, and one word behind them gives 11908; the tail of
// 96 bytes brings the total to 12004. In the same way 16 * 257 * 4 + 4 = 16452, and 104 bytes of
// tail give 16556.
constexpr int k8Record = 11908;
constexpr int k8Total = 12004;
constexpr int k16Record = 16452;
constexpr int k16Total = 16556;
// Twelve packed blocks of 528 bytes take 6336 bytes, so four more bytes belong to the scene.
// Within a block the bands start at 132 and take 12 bytes each: 132 + 33 * 12 = 528.
constexpr int kPacked = 6340;
constexpr int kPackedBlock = 528;
constexpr float kQ = 0.70710677f;

const RecordLayout &layoutOf(int family) { return family == 0 ? kI8O12Layout : kI16O16Layout; }

float f32(const Bytes &b, int off) { return qFromLittleEndian<float>(b.data() + off); }
quint32 u32(const Bytes &b, int off) { return qFromLittleEndian<quint32>(b.data() + off); }
void putF32(Bytes &b, int off, float v) { qToLittleEndian<float>(v, b.data() + off); }
void putU32(Bytes &b, int off, quint32 v) { qToLittleEndian<quint32>(v, b.data() + off); }

// A packed field read back at its width: 1 byte, 2 unsigned 16 bits, -2 signed 16 bits.
int packedField(const Bytes &b, int off, int width)
{
    // The sign of width selects the signedness, not a size: -2 still reads two bytes. Delay and
    // frequency need the unsigned form, since 40000 would come back negative from the signed one.
    switch (width) {
    case 1: return b[std::size_t(off)];
    case 2: return qFromLittleEndian<quint16>(b.data() + off);
    default: return qFromLittleEndian<qint16>(b.data() + off);
    }
}

// The 0xEE fill makes a byte that packing leaves out differ from a written 0. A refusal ends the
// program through qFatal, because QVERIFY can only return from a void function and this helper has
// to return its buffer.
Bytes pack(const Bytes &record)
{
    Bytes out(kPacked, 0xEE);
    if (!I8O12Param::packScene(out.data(), int(out.size()), record.data(), int(record.size())))
        qFatal("pack refused a full record");
    return out;
}

Bytes zeroRecord8() { return Bytes(k8Total, 0); }

} // namespace

// Qt Test runs the private slots in the order of declaration and pairs a slot with the one whose
// name adds _data, calling the test once per row. Each slot is therefore entered afresh for a row,
// and nothing but the carry bytes stored by PackedScene8x12 passes from one run to the next.
class TstRecords : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void offsets_data();
    void offsets();
    void packedOffsets_data();
    void packedOffsets();
    void conversions_data();
    void conversions();
    void packRounding_data();
    void packRounding();
    void packRoundTrip_data();
    void packRoundTrip();
    void carryByteWrittenBack();
    void crossoverGainsForced_data();
    void crossoverGainsForced();
    void packedFormWithTail();
    void initialRecord_data();
    void initialRecord();
    void initialOutputsWithoutOwnInput();
    void initEqBands_data();
    void initEqBands();
    void outOfRoomIgnored_data();
    void outOfRoomIgnored();
    void recordWithoutTail();
    void shortBuffersRefused_data();
    void shortBuffersRefused();
};

void TstRecords::sizes_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    QTest::newRow("8x12 record") << I8O12Record::kRecordBytes << k8Record;
    QTest::newRow("8x12 tail") << I8O12Record::kTailBytes << 96;
    // The sizeof rows would fail if the compiler added padding to a record type, which would move
    // the tail away from where the byte offsets expect it.
    QTest::newRow("8x12 record and tail") << int(sizeof(I8O12Record)) << k8Total;
    QTest::newRow("8x12 block") << kI8O12Layout.blockBytes() << 992;
    QTest::newRow("16x16 record") << I16O16Record::kRecordBytes << k16Record;
    QTest::newRow("16x16 tail") << I16O16Record::kTailBytes << 104;
    QTest::newRow("16x16 record and tail") << int(sizeof(I16O16Record)) << k16Total;
    QTest::newRow("16x16 block") << kI16O16Layout.blockBytes() << 1028;
    QTest::newRow("packed scene") << int(sizeof(PackedScene8x12)) << kPacked;
    // 6340 + 92: the long form carries the 96-byte tail without its last word, the version.
    QTest::newRow("packed scene with tail") << PackedScene8x12::kSizeWithTail << 6432;
}

void TstRecords::sizes()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

void TstRecords::offsets_data()
{
    // The meaning of a, b and c depends on the accessor: channel, mode and input for the mixer,
    // channel, band and field for a band. For the tail a is the field, and for an input flag it is
    // the input. Arguments that an accessor does not take are 0.
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");

    // 8-in/12-out: blocks of 248 words.
    const int B8 = 248;
    QTest::newRow("8: volume 0") << 0 << "chn" << 0 << int(ChnVolume) << 0 << 0;
    QTest::newRow("8: bypass 1") << 0 << "chn" << 1 << int(ChnBypass) << 0 << 4 * (B8 + 4);
    QTest::newRow("8: chn field 5") << 0 << "chn" << 1 << 5 << 0 << kNoRoom;
    QTest::newRow("8: channel 12") << 0 << "chn" << 12 << int(ChnVolume) << 0 << kNoRoom;
    QTest::newRow("8: channel -1") << 0 << "chn" << -1 << int(ChnVolume) << 0 << kNoRoom;
    QTest::newRow("8: block 11") << 0 << "block" << 11 << 0 << 0 << 4 * 11 * B8;
    // Channel 2 starts at word 496 and the gains of mode 0 at word 5, so input 0 lies at 4 * 501 =
    // 2004. The fourteen gains are followed by fourteen flags, and mode 1 repeats that from word
    // 33.
    QTest::newRow("8: gain m0 i0") << 0 << "mixGain" << 2 << 0 << 0 << 4 * (2 * B8 + 5);
    QTest::newRow("8: gain m0 i13") << 0 << "mixGain" << 2 << 0 << 13 << 4 * (2 * B8 + 18);
    QTest::newRow("8: gain m0 i14") << 0 << "mixGain" << 2 << 0 << 14 << kNoRoom;
    QTest::newRow("8: flag m0 i0") << 0 << "mixFlag" << 0 << 0 << 0 << 4 * 19;
    QTest::newRow("8: gain m1 i0") << 0 << "mixGain" << 0 << 1 << 0 << 4 * 33;
    QTest::newRow("8: flag m1 i13") << 0 << "mixFlag" << 0 << 1 << 13 << 4 * 60;
    // From mode 2 on there are just two gains and two flags per mode, and the parity of the input
    // picks the side: even is left, odd is right. Mode 6, input 9 gives flag word 61 + 4 * 4 + 2 +
    // 1 = 80. The input has no upper limit of 14 here, but a negative one is still refused.
    QTest::newRow("8: gain m2 even") << 0 << "mixGain" << 3 << 2 << 0 << 4 * (3 * B8 + 61);
    QTest::newRow("8: gain m3 odd") << 0 << "mixGain" << 3 << 3 << 3 << 4 * (3 * B8 + 66);
    QTest::newRow("8: flag m6 odd") << 0 << "mixFlag" << 3 << 6 << 9 << 4 * (3 * B8 + 80);
    QTest::newRow("8: flag m6 even") << 0 << "mixFlag" << 3 << 6 << 8 << 4 * (3 * B8 + 79);
    QTest::newRow("8: gain m2 input -1") << 0 << "mixGain" << 0 << 2 << -1 << kNoRoom;
    QTest::newRow("8: gain m7") << 0 << "mixGain" << 0 << 7 << 0 << kNoRoom;
    QTest::newRow("8: gain m-1") << 0 << "mixGain" << 0 << -1 << 0 << kNoRoom;
    QTest::newRow("8: pair m2 flag left") << 0 << "pair" << 0 << 2 << int(PairFlagLeft) << 4 * 63;
    // Modes 0 and 1 have a gain per input, not a left and right pair, so the pair accessor has to
    // refuse them.
    QTest::newRow("8: pair m1") << 0 << "pair" << 0 << 1 << int(PairGainLeft) << kNoRoom;
    QTest::newRow("8: pair field 4") << 0 << "pair" << 0 << 2 << 4 << kNoRoom;
    QTest::newRow("8: speaker type 1") << 0 << "speakerType" << 1 << 0 << 0 << 4 * (B8 + 81);
    QTest::newRow("8: speaker param 1") << 0 << "speakerParam" << 1 << 0 << 0 << 4 * (B8 + 82);
    QTest::newRow("8: speaker type 12") << 0 << "speakerType" << 12 << 0 << 0 << kNoRoom;
    QTest::newRow("8: band 0 on") << 0 << "band" << 0 << 0 << int(BandOn) << 4 * 83;
    QTest::newRow("8: band 17 freq") << 0 << "band" << 0 << 17 << int(BandFreq) << 4 * (83 + 85 + 1);
    // Word 11 * 248 + 83 + 32 * 5 + 4 = 2975, at byte 11900. The trailing word follows directly at
    // 11904, so a band index one too high in the last block would reach it.
    QTest::newRow("8: last band word") << 0 << "band" << 11 << 32 << int(BandMode) << 11900;
    QTest::newRow("8: band 33") << 0 << "band" << 0 << 33 << int(BandOn) << kNoRoom;
    QTest::newRow("8: band -1") << 0 << "band" << 0 << -1 << int(BandOn) << kNoRoom;
    QTest::newRow("8: band field 5") << 0 << "band" << 0 << 0 << 5 << kNoRoom;
    QTest::newRow("8: trailing word") << 0 << "trailing" << 0 << 0 << 0 << 11904;
    QTest::newRow("8: master volume 2") << 0 << "tail" << int(TailMasterVolume2) << 0 << 0 << k8Record;
    QTest::newRow("8: master on") << 0 << "tail" << int(TailMasterOn) << 0 << 0 << k8Record + 12;
    QTest::newRow("8: remote ms") << 0 << "tail" << int(TailRemoteMs) << 0 << 0 << k8Record + 64;
    QTest::newRow("8: dsp mode") << 0 << "tail" << int(TailDspMode) << 0 << 0 << k8Record + 72;
    QTest::newRow("8: source mode") << 0 << "tail" << int(TailSourceMode) << 0 << 0 << k8Record + 76;
    QTest::newRow("8: default scene") << 0 << "tail" << int(TailDefaultScene) << 0 << 0 << k8Record + 80;
    QTest::newRow("8: scene mask") << 0 << "tail" << int(TailSceneMask) << 0 << 0 << k8Record + 84;
    QTest::newRow("8: model id") << 0 << "tail" << int(TailModelId) << 0 << 0 << k8Record + 88;
    QTest::newRow("8: version") << 0 << "tail" << int(TailVersion) << 0 << 0 << k8Record + 92;
    QTest::newRow("8: tail field 11") << 0 << "tail" << 11 << 0 << 0 << kNoRoom;
    // The flags fill the bytes from 16 to 63 of the tail, one word per input. Flag 12 would fall
    // on the remote time at 64, hence the refusal below.
    QTest::newRow("8: input flag 0") << 0 << "inputFlag" << 0 << 0 << 0 << k8Record + 16;
    QTest::newRow("8: input flag 11") << 0 << "inputFlag" << 11 << 0 << 0 << k8Record + 60;
    QTest::newRow("8: input flag 12") << 0 << "inputFlag" << 12 << 0 << 0 << kNoRoom;

    // 16-in/16-out: blocks of 257 words, word 5 unused.
    const int B16 = 257;
    QTest::newRow("16: bypass 1") << 1 << "chn" << 1 << int(ChnBypass) << 0 << 4 * (B16 + 4);
    QTest::newRow("16: channel 16") << 1 << "chn" << 16 << int(ChnVolume) << 0 << kNoRoom;
    // The unused word 5 moves the gains one word further than in the other family: they start at
    // 6, so input 15 is word 21. Sixteen gains and sixteen flags then put mode 1 at word 38.
    QTest::newRow("16: gain m0 i15") << 1 << "mixGain" << 15 << 0 << 15 << 4 * (15 * B16 + 21);
    QTest::newRow("16: gain m0 i16") << 1 << "mixGain" << 15 << 0 << 16 << kNoRoom;
    QTest::newRow("16: flag m0 i0") << 1 << "mixFlag" << 0 << 0 << 0 << 4 * 22;
    QTest::newRow("16: gain m1 i0") << 1 << "mixGain" << 0 << 1 << 0 << 4 * 38;
    QTest::newRow("16: flag m1 i15") << 1 << "mixFlag" << 0 << 1 << 15 << 4 * 69;
    QTest::newRow("16: pair m2 gain left") << 1 << "pair" << 1 << 2 << int(PairGainLeft) << 4 * (B16 + 70);
    // Mode 5 is the fourth pair record, at 70 + 3 * 4 = 82, and the odd input 7 selects its right
    // gain, word 83.
    QTest::newRow("16: gain m5 odd") << 1 << "mixGain" << 0 << 5 << 7 << 4 * 83;
    QTest::newRow("16: flag m6 even") << 1 << "mixFlag" << 0 << 6 << 0 << 4 * 88;
    QTest::newRow("16: speaker type 0") << 1 << "speakerType" << 0 << 0 << 0 << 4 * 90;
    QTest::newRow("16: speaker param 0") << 1 << "speakerParam" << 0 << 0 << 0 << 4 * 91;
    QTest::newRow("16: band 0 on") << 1 << "band" << 0 << 0 << int(BandOn) << 4 * 92;
    QTest::newRow("16: last band word") << 1 << "band" << 15 << 32 << int(BandMode) << 16444;
    QTest::newRow("16: trailing word") << 1 << "trailing" << 0 << 0 << 0 << 16448;
    QTest::newRow("16: master volume") << 1 << "tail" << int(TailMasterVolume) << 0 << 0 << k16Record + 4;
    QTest::newRow("16: remote ms") << 1 << "tail" << int(TailRemoteMs) << 0 << 0 << k16Record + 76;
    QTest::newRow("16: dsp mode") << 1 << "tail" << int(TailDspMode) << 0 << 0 << k16Record + 80;
    QTest::newRow("16: source mode") << 1 << "tail" << int(TailSourceMode) << 0 << 0 << k16Record + 84;
    QTest::newRow("16: default scene") << 1 << "tail" << int(TailDefaultScene) << 0 << 0 << k16Record + 88;
    QTest::newRow("16: scene mask") << 1 << "tail" << int(TailSceneMask) << 0 << 0 << k16Record + 92;
    QTest::newRow("16: model id") << 1 << "tail" << int(TailModelId) << 0 << 0 << k16Record + 96;
    QTest::newRow("16: version") << 1 << "tail" << int(TailVersion) << 0 << 0 << k16Record + 100;
    QTest::newRow("16: input flag 14") << 1 << "inputFlag" << 14 << 0 << 0 << k16Record + 72;
    // A 16th flag would land on the remote time.
    QTest::newRow("16: input flag 15") << 1 << "inputFlag" << 15 << 0 << 0 << kNoRoom;
}

void TstRecords::offsets()
{
    QFETCH(int, family);
    QFETCH(QString, accessor);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    const RecordLayout &l = layoutOf(family);
    // Start value for a row whose accessor name matches no branch; it then fails against any row
    // that expects a real offset. The bounds are left to the accessors, which answer kNoRoom.
    int offset = -2;
    if (accessor == "chn")
        offset = l.chnFieldOffset(a, b);
    else if (accessor == "block")
        offset = l.blockOffset(a);
    else if (accessor == "mixGain")
        offset = l.mixGainOffset(a, b, c);
    else if (accessor == "mixFlag")
        offset = l.mixFlagOffset(a, b, c);
    else if (accessor == "pair")
        offset = l.pairOffset(a, b, c);
    else if (accessor == "speakerType")
        offset = l.speakerTypeOffset(a);
    else if (accessor == "speakerParam")
        offset = l.speakerParamOffset(a);
    else if (accessor == "band")
        offset = l.bandOffset(a, b, c);
    else if (accessor == "trailing")
        offset = l.trailingWordOffset();
    else if (accessor == "tail")
        offset = l.tailOffset(a);
    else if (accessor == "inputFlag")
        offset = l.tailInputFlagOffset(a);
    QTEST(offset, "expected");
}

void TstRecords::packedOffsets_data()
{
    // These accessors take no channel: apart from the block rows, the offsets count from the start
    // of a packed block, and the caller adds the channel times 528.
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("block 11") << "block" << 11 << 0 << 11 * kPackedBlock;
    QTest::newRow("block 12") << "block" << 12 << 0 << kNoRoom;
    // The gains of mode 0 start at 16 and take two bytes: 16 + 2 * 13 = 42. The flags take one
    // byte from 44, so input 13 is at 57, and mode 1 follows without a gap at 58.
    QTest::newRow("gain m0 i13") << "mixGain" << 0 << 13 << 42;
    QTest::newRow("gain m0 i14") << "mixGain" << 0 << 14 << kNoRoom;
    QTest::newRow("flag m0 i13") << "mixFlag" << 0 << 13 << 57;
    QTest::newRow("gain m1 i0") << "mixGain" << 1 << 0 << 58;
    QTest::newRow("flag m1 i13") << "mixFlag" << 1 << 13 << 99;
    // A pair record is six bytes, two 16-bit gains and two flag bytes. Mode 6 starts at 100 + 4 *
    // 6 = 124, which puts its right gain at 126 and its right flag at 129.
    QTest::newRow("gain m2 left") << "mixGain" << 2 << 0 << 100;
    QTest::newRow("gain m6 right") << "mixGain" << 6 << 1 << 126;
    QTest::newRow("flag m6 right") << "mixFlag" << 6 << 1 << 129;
    QTest::newRow("gain m7") << "mixGain" << 7 << 0 << kNoRoom;
    // The packed field order differs from the record: mode comes second here and last there. Band
    // 32 starts at 132 + 32 * 12 = 516, so its frequency is at 518, its gain at 520 and its Q at
    // 524.
    QTest::newRow("band 0 on") << "band" << 0 << int(BandOn) << 132;
    QTest::newRow("band 0 mode") << "band" << 0 << int(BandMode) << 133;
    QTest::newRow("band 32 freq") << "band" << 32 << int(BandFreq) << 518;
    QTest::newRow("band 32 gain") << "band" << 32 << int(BandGain) << 520;
    QTest::newRow("band 32 Q") << "band" << 32 << int(BandQ) << 524;
    QTest::newRow("band 33") << "band" << 33 << int(BandOn) << kNoRoom;
}

void TstRecords::packedOffsets()
{
    QFETCH(QString, accessor);
    QFETCH(int, a);
    QFETCH(int, b);
    int offset = -2;
    if (accessor == "block")
        offset = PackedScene8x12::blockOffset(a);
    else if (accessor == "mixGain")
        offset = PackedScene8x12::mixGainOffset(a, b);
    else if (accessor == "mixFlag")
        offset = PackedScene8x12::mixFlagOffset(a, b);
    else if (accessor == "band")
        offset = PackedScene8x12::bandOffset(a, b);
    QTEST(offset, "expected");
}

void TstRecords::conversions_data()
{
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("trunc");
    QTest::addColumn<int>("round");
    // Halves go up, toward plus infinity, and not away from zero: 2.5 gives 3 but -2.5 gives -2.
    // Truncation goes toward zero, so -2.6 gives -2 there and -3 when rounded.
    QTest::newRow("2.5") << 2.5 << 2 << 3;
    QTest::newRow("-2.5") << -2.5 << -2 << -2;
    QTest::newRow("-2.6") << -2.6 << -2 << -3;
    QTest::newRow("-2.4") << -2.4 << -2 << -2;
    // The largest double below 0.5. Adding 0.5 to it rounds to exactly 1.0, so an implementation
    // written as floor(x + 0.5) would answer 1 here.
    QTest::newRow("just below a half") << 0.49999999999999994 << 0 << 0;
    // C++ leaves the conversion of NaN or of a value outside the int range undefined, so the
    // functions must settle these cases before they cast: 0 for NaN, the nearer limit for the
    // rest.
    QTest::newRow("NaN") << std::nan("") << 0 << 0;
    QTest::newRow("+inf") << inf << max << max;
    QTest::newRow("-inf") << -inf << min << min;
    QTest::newRow("3e9") << 3e9 << max << max;
    QTest::newRow("-3e9") << -3e9 << min << min;
    // Truncated, this is max itself; rounded, it would be max + 1. The range check therefore has
    // to allow for the rounding step, not just for the input.
    QTest::newRow("rounds past max") << 2147483647.6 << max << max;
    QTest::newRow("min") << -2147483648.4 << min << min;
}

void TstRecords::conversions()
{
    QFETCH(double, value);
    QTEST(ParamRecord::truncToInt(value), "trunc");
    QTEST(ParamRecord::roundHalfUpToInt(value), "round");
}

void TstRecords::packRounding_data()
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("i1");
    QTest::addColumn<int>("i2");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("offset"); // in the packed channel block
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");

    // Scaled fields: nearest, halves up, saturating at the field's range.
    QTest::newRow("volume -12.5") << "chn" << int(ChnVolume) << 0 << -12.5 << 0 << -2 << -125;
    QTest::newRow("volume 0.25 half up") << "chn" << int(ChnVolume) << 0 << 0.25 << 0 << -2 << 3;
    QTest::newRow("volume -0.25 half up") << "chn" << int(ChnVolume) << 0 << -0.25 << 0 << -2 << -2;
    QTest::newRow("volume -0.75 half up") << "chn" << int(ChnVolume) << 0 << -0.75 << 0 << -2 << -7;
    QTest::newRow("volume -0.26") << "chn" << int(ChnVolume) << 0 << -0.26 << 0 << -2 << -3;
    QTest::newRow("volume NaN") << "chn" << int(ChnVolume) << 0 << nan << 0 << -2 << 0;
    QTest::newRow("volume 1e9") << "chn" << int(ChnVolume) << 0 << 1e9 << 0 << -2 << 32767;
    QTest::newRow("volume -inf") << "chn" << int(ChnVolume) << 0 << -inf << 0 << -2 << -32768;
    // Delay is stored in hundredths as an unsigned number: 400 gives 40000, beyond the signed
    // 16-bit range. A negative delay stops at 0 and does not wrap to a large one.
    QTest::newRow("delay 1.25") << "chn" << int(ChnDelay) << 0 << 1.25 << 2 << 2 << 125;
    QTest::newRow("delay 0.125 half up") << "chn" << int(ChnDelay) << 0 << 0.125 << 2 << 2 << 13;
    QTest::newRow("delay 400 ms") << "chn" << int(ChnDelay) << 0 << 400.0 << 2 << 2 << 40000;
    QTest::newRow("delay negative") << "chn" << int(ChnDelay) << 0 << -1.0 << 2 << 2 << 0;
    QTest::newRow("delay +inf") << "chn" << int(ChnDelay) << 0 << inf << 2 << 2 << 65535;
    QTest::newRow("gain m0 i5 -2.25") << "mixGain" << 0 << 5 << -2.25 << 26 << -2 << -22;
    QTest::newRow("gain m0 i5 2.25") << "mixGain" << 0 << 5 << 2.25 << 26 << -2 << 23;
    QTest::newRow("gain m1 i13 -40") << "mixGain" << 1 << 13 << -40.0 << 84 << -2 << -400;
    QTest::newRow("gain m4 right") << "mixGain" << 4 << 1 << -15.0 << 114 << -2 << -150;
    QTest::newRow("band 5 gain -2.25") << "band" << 5 << int(BandGain) << -2.25 << 196 << -2 << -22;
    // The two crossover bands get -30 whatever gain the record holds, -6 and 12 alike.
    QTest::newRow("band 31 gain -6") << "band" << 31 << int(BandGain) << -6.0 << 508 << -2 << -30;
    QTest::newRow("band 32 gain 12") << "band" << 32 << int(BandGain) << 12.0 << 520 << -2 << -30;

    // Byte fields and frequency: toward zero, then the low byte or low 16 bits.
    QTest::newRow("phase 180") << "chn" << int(ChnPhase) << 0 << 180.0 << 4 << 1 << 180;
    QTest::newRow("phase 179.99") << "chn" << int(ChnPhase) << 0 << 179.99 << 4 << 1 << 179;
    QTest::newRow("on -0.9 toward zero") << "chn" << int(ChnEnabled) << 0 << -0.9 << 5 << 1 << 0;
    // These fields do not saturate. -1 keeps its low byte 255, 256 keeps 0, and speaker type 284,
    // which is 0x11c, keeps 0x1c = 28. Values must be brought into range before packing if
    // wrapping is not wanted.
    QTest::newRow("bypass -1 low byte") << "chn" << int(ChnBypass) << 0 << -1.0 << 6 << 1 << 255;
    QTest::newRow("bypass 256 low byte") << "chn" << int(ChnBypass) << 0 << 256.0 << 6 << 1 << 0;
    QTest::newRow("bypass NaN") << "chn" << int(ChnBypass) << 0 << nan << 6 << 1 << 0;
    QTest::newRow("speaker type 28") << "type" << 0 << 0 << 28.0 << 7 << 1 << 28;
    QTest::newRow("speaker type 0x11c") << "type" << 0 << 0 << 284.0 << 7 << 1 << 0x1c;
    QTest::newRow("speaker param -1") << "param" << 0 << 0 << -1.0 << 8 << 1 << 255;
    QTest::newRow("flag m1 i13 1.9") << "mixFlag" << 1 << 13 << 1.9 << 99 << 1 << 1;
    // Input 3 is odd and so means the right flag. The record of mode 4 starts at 100 + 2 * 6 =
    // 112, and its right flag is five bytes further on.
    QTest::newRow("flag m4 right") << "mixFlag" << 4 << 3 << 1.0 << 117 << 1 << 1;
    QTest::newRow("band 31 slope 8") << "band" << 31 << int(BandOn) << 8.0 << 504 << 1 << 8;
    QTest::newRow("band 5 mode 2.7") << "band" << 5 << int(BandMode) << 2.7 << 193 << 1 << 2;
    QTest::newRow("band 5 freq 1000.9") << "band" << 5 << int(BandFreq) << 1000.9 << 194 << 2 << 1000;
    QTest::newRow("band 5 freq 40000") << "band" << 5 << int(BandFreq) << 40000.0 << 194 << 2 << 40000;
    // 70000 - 65536 = 4464. The 40000 row above still fits the 16 bits and shows that the field is
    // read as unsigned.
    QTest::newRow("band 5 freq 70000") << "band" << 5 << int(BandFreq) << 70000.0 << 194 << 2 << 4464;
    QTest::newRow("band 5 freq NaN") << "band" << 5 << int(BandFreq) << nan << 194 << 2 << 0;
}

void TstRecords::packRounding()
{
    QFETCH(QString, field);
    QFETCH(int, i1);
    QFETCH(int, i2);
    QFETCH(double, value);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(int, expected);

    const int chn = 3;
    Bytes record = zeroRecord8();
    RecordView rec(kI8O12Layout, record.data(), int(record.size()));
    // The record holds floats, so the value is narrowed before it is stored and the packing sees
    // the float, just as it would with real data. The speaker words are integers and take the
    // row's value directly.
    const float v = float(value);
    bool stored = false;
    if (field == "chn")
        stored = rec.setChn(chn, i1, v);
    else if (field == "type")
        stored = rec.setSpeakerType(chn, qint32(value));
    else if (field == "param")
        stored = rec.setSpeakerParam(chn, qint32(value));
    else if (field == "mixGain")
        stored = rec.setMixGain(chn, i1, i2, v);
    else if (field == "mixFlag")
        stored = rec.setMixFlag(chn, i1, i2, v);
    else if (field == "band")
        stored = rec.setBand(chn, i1, i2, v);
    // Without this check a refused index would leave a zero record, and the rows that expect 0
    // would pass for the wrong reason.
    QVERIFY(stored);

    // The reference is packed from a zero record in the same state of the stored carry bytes, so
    // byte 9 is equal in both results. It also holds the forced -30 of the crossover gains, which
    // would otherwise count as changed bytes.
    const Bytes base = pack(zeroRecord8());
    const Bytes packed = pack(record);
    const int at = chn * kPackedBlock + offset;
    QCOMPARE(packedField(packed, at, width), expected);
    // Nothing but the field itself changes.
    const int fieldBytes = width == 1 ? 1 : 2;
    // Walks the whole scene, not just block 3, so a value that spills into the next field or lands
    // in another channel as well is found and its byte named.
    for (int i = 0; i < kPacked; ++i) {
        if (i >= at && i < at + fieldBytes)
            continue;
        if (packed[std::size_t(i)] != base[std::size_t(i)])
            QFAIL(qPrintable(QString("byte %1 changed").arg(i)));
    }
}

void TstRecords::packRoundTrip_data()
{
    QTest::addColumn<bool>("quantised");
    QTest::newRow("quantised values") << true;
    QTest::newRow("arbitrary values") << false;
}

// pack -> unpack -> pack gives the same block, carry bytes included; quantised values also come
// back exactly into the record.
void TstRecords::packRoundTrip()
{
    QFETCH(bool, quantised);
    // Fixed seeds give the same values on every run, so a failure can be repeated.
    QRandomGenerator rng(quantised ? 1234u : 4321u);
    // Picks an integer step from lo to hi, both included, as bounded() leaves out its own limit.
    // Quantised, the result is exactly a step divided by the scale, which packing can hold.
    // Otherwise a part of one step is added, so that packing has to round.
    auto scaled = [&](int lo, int hi, int scale) {
        const int k = lo + int(rng.bounded(hi - lo + 1));
        return quantised ? float(k / double(scale)) : float(k / double(scale) + rng.generateDouble() / scale);
    };
    // For fields that packing truncates. The added part stays below 0.99, so the value never
    // reaches the next whole number, even after narrowing to float at 40000, and truncation
    // returns k.
    auto whole = [&](int lo, int hi) {
        const int k = lo + int(rng.bounded(hi - lo + 1));
        return quantised ? float(k) : float(k + rng.generateDouble() * 0.99);
    };

    Bytes original = zeroRecord8();
    RecordView rec(kI8O12Layout, original.data(), int(original.size()));
    for (int c = 0; c < 12; ++c) {
        rec.setChn(c, ChnVolume, scaled(-400, 120, 10));
        rec.setChn(c, ChnDelay, scaled(0, 65535, 100));
        rec.setChn(c, ChnPhase, rng.bounded(2) ? 180.0f : 0.0f);
        rec.setChn(c, ChnEnabled, whole(0, 1));
        rec.setChn(c, ChnBypass, whole(0, 1));
        rec.setSpeakerType(c, qint32(rng.bounded(29)));
        rec.setSpeakerParam(c, qint32(rng.bounded(256)));
        for (int mode = 0; mode < 7; ++mode) {
            // Modes 0 and 1 have fourteen inputs; the pair modes have one entry for each side.
            for (int i = 0; i < (mode < 2 ? 14 : 2); ++i) {
                rec.setMixGain(c, mode, i, scaled(-400, 0, 10));
                rec.setMixFlag(c, mode, i, whole(0, 1));
            }
        }
        for (int b = 0; b < 33; ++b) {
            const bool xover = b >= 31;
            rec.setBand(c, b, BandOn, whole(0, xover ? 8 : 1));
            rec.setBand(c, b, BandFreq, whole(20, 40000));
            // Packing forces the crossover gain, so any other value than -3 here would break the
            // exact comparison of the quantised run.
            rec.setBand(c, b, BandGain, xover ? -3.0f : scaled(-120, 120, 10));
            // Q is not quantised even in the quantised run: the packed band holds it as a full
            // float, and the byte comparison below relies on that.
            rec.setBand(c, b, BandQ, float(rng.generateDouble() * 20.0));
            rec.setBand(c, b, BandMode, whole(0, 4));
        }
    }
    putU32(original, 11904, 0xdeadbeef); // the word behind the blocks is not carried

    Bytes first = pack(original);
    // Byte 9 of a block stands for nothing in the record, so it is set in the packed scene by
    // hand. A different value per channel, 0xa0 to 0xab, shows up a mix-up of channels.
    for (int c = 0; c < 12; ++c)
        first[std::size_t(c * kPackedBlock + 9)] = static_cast<unsigned char>(0xa0 + c);

    Bytes back(k8Total, 0x5c); // a tail behind the record stays as it is
    QVERIFY(I8O12Param::unpackScene(back.data(), int(back.size()), first.data(), int(first.size())));
    // Unpacking clears the word behind the blocks, although the buffer held 0x5c there and the
    // packed record had a value in it.
    QCOMPARE(u32(back, 11904), 0u);
    for (int i = k8Record; i < k8Total; ++i)
        QCOMPARE(int(back[std::size_t(i)]), 0x5c);
    for (int c = 0; c < 12; ++c)
        QCOMPARE(PackedScene8x12::carryByte(c), 0xa0 + c);

    if (quantised) {
        // Set to 0 to match what unpacking writes, so the comparison can run over the whole
        // record, trailing word included. The tail is left out, since the short packed form does
        // not carry it.
        putU32(original, 11904, 0);
        QVERIFY(std::memcmp(back.data(), original.data(), std::size_t(k8Record)) == 0);
    }

    // Depends on the unpack above: that call stored the carry bytes which this pack writes back.
    // Without it byte 9 would differ from the values set by hand.
    const Bytes second = pack(back);
    QVERIFY(second == first);
}

// A scene read from the amplifier and later written back, after other edits, keeps byte 9.
void TstRecords::carryByteWrittenBack()
{
    Bytes fromAmp(kPacked, 0);
    // The step of 7 gives the twelve channels different bytes; the last is 0x30 + 77 = 0x7d and
    // still fits.
    for (int c = 0; c < 12; ++c)
        fromAmp[std::size_t(c * kPackedBlock + 9)] = static_cast<unsigned char>(0x30 + 7 * c);
    Bytes record = zeroRecord8();
    QVERIFY(I8O12Param::unpackScene(record.data(), int(record.size()), fromAmp.data(), int(fromAmp.size())));

    // A separate record, built after the unpack, is packed here. The byte can therefore only come
    // from what PackedScene8x12 stored, and building an initial record must not reset it.
    I8O12Record other;
    I8O12Param::initParamRecord(other);
    PackedScene8x12 out;
    QVERIFY(I8O12Param::packScene(out.data(), PackedScene8x12::kSize, other.data(),
                                  I8O12Record::kTotalBytes));
    for (int c = 0; c < 12; ++c)
        QCOMPARE(int(out.bytes[std::size_t(c * kPackedBlock + 9)]), 0x30 + 7 * c);
    // A channel outside 0 to 11 reads as 0 and does not index past the store.
    QCOMPARE(PackedScene8x12::carryByte(12), 0);
    QCOMPARE(PackedScene8x12::carryByte(-1), 0);
}

void TstRecords::crossoverGainsForced_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<float>("recordGain");
    QTest::addColumn<int>("packedGain");
    QTest::addColumn<float>("unpackedFrom77"); // a packed gain of 77 read back
    QTest::newRow("EQ band 30") << 30 << -6.0f << -60 << 7.7f;
    QTest::newRow("high-pass") << 31 << -6.0f << -30 << -3.0f;
    QTest::newRow("low-pass") << 32 << 3.0f << -30 << -3.0f;
}

void TstRecords::crossoverGainsForced()
{
    QFETCH(int, band);
    QFETCH(float, recordGain);
    QFETCH(int, packedGain);
    QFETCH(float, unpackedFrom77);

    const int chn = 7;
    Bytes record = zeroRecord8();
    RecordView(kI8O12Layout, record.data(), int(record.size())).setBand(chn, band, BandGain, recordGain);
    Bytes packed = pack(record);
    // A gain lies four bytes into its 12-byte band, hence 132 + 4 = 136. For band 30 of channel 7
    // that is 3696 + 136 + 360 = 4192.
    const int at = chn * kPackedBlock + 136 + 12 * band;
    QCOMPARE(packedField(packed, at, -2), packedGain);

    Bytes back = zeroRecord8();
    QVERIFY(I8O12Param::unpackScene(back.data(), int(back.size()), packed.data(), int(packed.size())));
    // A byte offset despite the name. For band 30 it is 4 * (1736 + 83 + 150 + 2) = 7884.
    const int word = 4 * (chn * 248 + 83 + 5 * band + 2);
    // Band 30 gets its own gain back, -60 / 10 = -6. The crossover bands read -3 whatever was put
    // in.
    QCOMPARE(f32(back, word), band >= 31 ? -3.0f : recordGain);

    // Written past the packing code, so the forced gain is tested on the way in as well: an
    // ordinary band turns 77 into 7.7, while a crossover ignores the packed value and gets -3.
    qToLittleEndian<qint16>(77, packed.data() + at);
    QVERIFY(I8O12Param::unpackScene(back.data(), int(back.size()), packed.data(), int(packed.size())));
    QCOMPARE(f32(back, word), unpackedFrom77);
}

void TstRecords::packedFormWithTail()
{
    I8O12Record source;
    I8O12Param::initParamRecord(source);
    RecordView view = source.view();
    // One value in a channel block and several in the tail, all different from the initial ones,
    // so the way back can tell data from the block apart from values of the initial record.
    view.setChn(4, ChnVolume, -6.5f);
    view.setTailFloat(TailMasterVolume, -10.0f);
    view.setTailInt(TailDefaultScene, 3);
    view.setTailUInt(TailModelId, 0x4800a201u);
    view.setTailUInt(TailVersion, 0x00020253u);

    Bytes longForm(6432, 0xEE);
    QVERIFY(PackedScene8x12::packWithTail(longForm.data(), int(longForm.size()), source.data(),
                                          I8O12Record::kTotalBytes));
    PackedScene8x12 shortForm;
    // The short form needs no tail, so the record size is enough here, while packWithTail above is
    // given the total size. The first 6340 bytes of both forms must agree.
    QVERIFY(I8O12Param::packScene(shortForm.data(), PackedScene8x12::kSize, source.data(),
                                  I8O12Record::kRecordBytes));
    QVERIFY(std::memcmp(longForm.data(), shortForm.data(), std::size_t(kPacked)) == 0);
    // The tail is copied as raw bytes directly behind the short form. 92 bytes take it up to the
    // model id at 88; the version at 92 stays out.
    QVERIFY(std::memcmp(longForm.data() + kPacked, source.tail(), 92) == 0);

    // Back: an initial record under the unpacked one, the tail up to the version word from the block.
    I8O12Record back;
    // The 0x77 fill makes sure that what is read back was written by the unpack call, the trailing
    // word included.
    std::memset(back.data(), 0x77, std::size_t(I8O12Record::kTotalBytes));
    QVERIFY(PackedScene8x12::unpackWithTail(back.data(), I8O12Record::kTotalBytes, longForm.data(),
                                            int(longForm.size())));
    // The cast selects the const overload of view(), so the read-only view is exercised too.
    const ConstRecordView b = static_cast<const I8O12Record &>(back).view();
    QCOMPARE(b.chn(4, ChnVolume), -6.5f);
    QCOMPARE(b.tailFloat(TailMasterVolume), -10.0f);
    QCOMPARE(b.tailInt(TailDefaultScene), 3);
    QCOMPARE(b.tailUInt(TailModelId), 0x4800a201u);
    // The source had another version, but that word is not in the packed form, so the value of the
    // initial record underneath shows through.
    QCOMPARE(b.tailUInt(TailVersion), 0x20180104u);
    QCOMPARE(b.trailingWord(), 0u);
}

void TstRecords::initialRecord_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QChar>("type"); // f float, u unsigned int
    // A double holds any 32-bit unsigned value exactly, so one column serves the floats, the model
    // id and the version. The type column decides how the four bytes are read back.
    QTest::addColumn<double>("expected");

    const int B8 = 248;
    QTest::newRow("8: volume 0") << 0 << 0 << QChar('f') << 0.0;
    QTest::newRow("8: on 5") << 0 << 4 * (5 * B8 + 3) << QChar('f') << 1.0;
    QTest::newRow("8: bypass 5") << 0 << 4 * (5 * B8 + 4) << QChar('f') << 0.0;
    // Output 3 starts with its own input at 0 dB and switched on, while the other inputs below 8
    // are at -40 and off. The own input is gain word 5 + 3 and flag word 19 + 3 of the block.
    QTest::newRow("8: m0 own input gain") << 0 << 4 * (3 * B8 + 5 + 3) << QChar('f') << 0.0;
    QTest::newRow("8: m0 own input flag") << 0 << 4 * (3 * B8 + 19 + 3) << QChar('f') << 1.0;
    QTest::newRow("8: m0 other input gain") << 0 << 4 * (3 * B8 + 5 + 2) << QChar('f') << -40.0;
    QTest::newRow("8: m0 other input flag") << 0 << 4 * (3 * B8 + 19 + 2) << QChar('f') << 0.0;
    QTest::newRow("8: m1 own input gain") << 0 << 4 * (3 * B8 + 33 + 3) << QChar('f') << 0.0;
    QTest::newRow("8: m1 own input flag") << 0 << 4 * (3 * B8 + 47 + 3) << QChar('f') << 1.0;
    // Inputs 8 to 13 start at 0 dB but switched off, so the flag, not the gain, keeps them out of
    // the mix.
    QTest::newRow("8: m0 input 8 gain") << 0 << 4 * (5 + 8) << QChar('f') << 0.0;
    QTest::newRow("8: m1 input 13 flag") << 0 << 4 * (47 + 13) << QChar('f') << 0.0;
    // In the pair modes the parity of the output picks the side that is on: output 9 takes the
    // right at -15, and output 8 below takes the left. The other side is at -40 and off.
    QTest::newRow("8: odd m2 gain left") << 0 << 4 * (9 * B8 + 61) << QChar('f') << -40.0;
    QTest::newRow("8: odd m2 gain right") << 0 << 4 * (9 * B8 + 62) << QChar('f') << -15.0;
    QTest::newRow("8: odd m2 flag left") << 0 << 4 * (9 * B8 + 63) << QChar('f') << 0.0;
    QTest::newRow("8: odd m2 flag right") << 0 << 4 * (9 * B8 + 64) << QChar('f') << 1.0;
    QTest::newRow("8: even m6 gain left") << 0 << 4 * (8 * B8 + 77) << QChar('f') << -15.0;
    QTest::newRow("8: even m6 flag left") << 0 << 4 * (8 * B8 + 79) << QChar('f') << 1.0;
    QTest::newRow("8: even m6 flag right") << 0 << 4 * (8 * B8 + 80) << QChar('f') << 0.0;
    QTest::newRow("8: speaker type") << 0 << 4 * (4 * B8 + 81) << QChar('u') << 0.0;
    QTest::newRow("8: band 0 on") << 0 << 4 * 83 << QChar('f') << 1.0;
    QTest::newRow("8: band 0 freq") << 0 << 4 * 84 << QChar('f') << 20.0;
    QTest::newRow("8: band 0 Q") << 0 << 4 * 86 << QChar('f') << 3.0;
    QTest::newRow("8: band 0 mode") << 0 << 4 * 87 << QChar('f') << 0.0;
    QTest::newRow("8: band 2 freq") << 0 << 4 * (83 + 10 + 1) << QChar('f') << 31.0;
    QTest::newRow("8: band 17 freq") << 0 << 4 * (83 + 85 + 1) << QChar('f') << 1000.0;
    QTest::newRow("8: band 30 freq") << 0 << 4 * (83 + 150 + 1) << QChar('f') << 20000.0;
    QTest::newRow("8: band 30 gain") << 0 << 4 * (83 + 150 + 2) << QChar('f') << 0.0;
    // The crossovers are bands 31 and 32, at 31 * 5 = 155 and 160 words past the first band. They
    // start switched off, with gain -3 and their own mode numbers, 3 for the high-pass and 4 for
    // the low-pass. Channel 11 shows that the last block is filled too.
    QTest::newRow("8: high-pass on") << 0 << 4 * (11 * B8 + 83 + 155) << QChar('f') << 0.0;
    QTest::newRow("8: high-pass freq") << 0 << 4 * (11 * B8 + 83 + 156) << QChar('f') << 20.0;
    QTest::newRow("8: high-pass gain") << 0 << 4 * (11 * B8 + 83 + 157) << QChar('f') << -3.0;
    QTest::newRow("8: high-pass Q") << 0 << 4 * (11 * B8 + 83 + 158) << QChar('f') << double(kQ);
    QTest::newRow("8: high-pass mode") << 0 << 4 * (11 * B8 + 83 + 159) << QChar('f') << 3.0;
    QTest::newRow("8: low-pass on") << 0 << 4 * (11 * B8 + 83 + 160) << QChar('f') << 0.0;
    QTest::newRow("8: low-pass freq") << 0 << 4 * (11 * B8 + 83 + 161) << QChar('f') << 20000.0;
    QTest::newRow("8: low-pass gain") << 0 << 4 * (11 * B8 + 83 + 162) << QChar('f') << -3.0;
    QTest::newRow("8: low-pass Q") << 0 << 4 * (11 * B8 + 83 + 163) << QChar('f') << double(kQ);
    QTest::newRow("8: low-pass mode") << 0 << 4 * (11 * B8 + 83 + 164) << QChar('f') << 4.0;
    QTest::newRow("8: trailing word") << 0 << 11904 << QChar('u') << 0.0;
    QTest::newRow("8: master volume 2") << 0 << k8Record << QChar('f') << 0.0;
    QTest::newRow("8: master on 2") << 0 << k8Record + 8 << QChar('f') << 1.0;
    QTest::newRow("8: master on") << 0 << k8Record + 12 << QChar('f') << 1.0;
    QTest::newRow("8: input flag 11") << 0 << k8Record + 60 << QChar('f') << 0.0;
    QTest::newRow("8: source mode") << 0 << k8Record + 76 << QChar('u') << 0.0;
    // This family starts with model id 0 and the other with a fixed one, while the version word is
    // the same in both.
    QTest::newRow("8: model id") << 0 << k8Record + 88 << QChar('u') << 0.0;
    QTest::newRow("8: version") << 0 << k8Record + 92 << QChar('u') << double(0x20180104);

    const int B16 = 257;
    QTest::newRow("16: on 15") << 1 << 4 * (15 * B16 + 3) << QChar('f') << 1.0;
    QTest::newRow("16: unused word 5") << 1 << 4 * (3 * B16 + 5) << QChar('u') << 0.0;
    // Outputs 8 and up have an input of their own in this family, unlike in the 8-in/12-out one,
    // and the inputs above 7 start at -40 like the others.
    QTest::newRow("16: m0 own input 12 gain") << 1 << 4 * (12 * B16 + 6 + 12) << QChar('f') << 0.0;
    QTest::newRow("16: m0 own input 12 flag") << 1 << 4 * (12 * B16 + 22 + 12) << QChar('f') << 1.0;
    QTest::newRow("16: m0 input 13 gain") << 1 << 4 * (12 * B16 + 6 + 13) << QChar('f') << -40.0;
    QTest::newRow("16: m1 input 15 gain") << 1 << 4 * (12 * B16 + 38 + 15) << QChar('f') << -40.0;
    QTest::newRow("16: m1 own input 15 flag") << 1 << 4 * (15 * B16 + 54 + 15) << QChar('f') << 1.0;
    QTest::newRow("16: odd m3 gain left") << 1 << 4 * (B16 + 74) << QChar('f') << -40.0;
    QTest::newRow("16: odd m3 gain right") << 1 << 4 * (B16 + 75) << QChar('f') << -15.0;
    QTest::newRow("16: odd m3 flag right") << 1 << 4 * (B16 + 77) << QChar('f') << 1.0;
    QTest::newRow("16: speaker param") << 1 << 4 * (2 * B16 + 91) << QChar('u') << 0.0;
    QTest::newRow("16: band 12 freq") << 1 << 4 * (15 * B16 + 92 + 60 + 1) << QChar('f') << 315.0;
    QTest::newRow("16: high-pass mode") << 1 << 4 * (7 * B16 + 92 + 159) << QChar('f') << 3.0;
    QTest::newRow("16: low-pass Q") << 1 << 4 * (7 * B16 + 92 + 163) << QChar('f') << double(kQ);
    QTest::newRow("16: low-pass gain") << 1 << 4 * (7 * B16 + 92 + 162) << QChar('f') << -3.0;
    QTest::newRow("16: trailing word") << 1 << 16448 << QChar('u') << 0.0;
    QTest::newRow("16: master on 2") << 1 << k16Record + 8 << QChar('f') << 1.0;
    QTest::newRow("16: master on") << 1 << k16Record + 12 << QChar('f') << 1.0;
    QTest::newRow("16: input flag 14") << 1 << k16Record + 72 << QChar('f') << 0.0;
    QTest::newRow("16: remote ms") << 1 << k16Record + 76 << QChar('u') << 0.0;
    QTest::newRow("16: source mode") << 1 << k16Record + 84 << QChar('u') << 0.0;
    QTest::newRow("16: model id") << 1 << k16Record + 96 << QChar('u') << double(0xcc00b101u);
    QTest::newRow("16: version") << 1 << k16Record + 100 << QChar('u') << double(0x20180104);
}

void TstRecords::initialRecord()
{
    QFETCH(int, family);
    QFETCH(int, offset);
    QFETCH(QChar, type);
    QFETCH(double, expected);

    // Built over a dirty buffer: everything not listed must come out zero.
    Bytes buf(family == 0 ? k8Total : k16Total, 0xA5);
    const bool built = family == 0 ? I8O12Param::initParamRecord(buf.data(), int(buf.size()))
                                   : I16O16Param::initParamRecord(buf.data(), int(buf.size()));
    QVERIFY(built);
    if (type == 'f')
        QCOMPARE(f32(buf, offset), float(expected));
    else
        QCOMPARE(u32(buf, offset), quint32(expected));

    // The typed buffer gets the same bytes.
    if (family == 0) {
        I8O12Record rec;
        I8O12Param::initParamRecord(rec);
        // The typed buffer is compared over its full size, tail included, so both ways of building
        // the record must agree on bytes that have no row as well.
        QVERIFY(std::memcmp(rec.data(), buf.data(), buf.size()) == 0);
    } else {
        I16O16Record rec;
        I16O16Param::initParamRecord(rec);
        QVERIFY(std::memcmp(rec.data(), buf.data(), buf.size()) == 0);
    }
}

// 8-in/12-out outputs 8..11 have no input of their own: nothing mixed in modes 0 and 1.
void TstRecords::initialOutputsWithoutOwnInput()
{
    I8O12Record rec;
    I8O12Param::initParamRecord(rec);
    const Bytes b(rec.data(), rec.data() + I8O12Record::kTotalBytes);
    for (int out = 8; out < 12; ++out) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int i = 0; i < 14; ++i) {
                // Gains and flags of a mode take 28 words together, so mode 1 lies 28 words behind
                // mode 0: its flags start at 19 + 28 = 47 and its gains at 5 + 28 = 33. The flags
                // are 0 for every input, while the gains still follow the split at input 8.
                QCOMPARE(f32(b, 4 * (out * 248 + 19 + 28 * mode + i)), 0.0f);
                QCOMPARE(f32(b, 4 * (out * 248 + 5 + 28 * mode + i)), i < 8 ? -40.0f : 0.0f);
            }
        }
    }
}

void TstRecords::initEqBands_data()
{
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("viaDevice");
    // 33 bands of five words make 660 bytes. The rows run either ParamRecord or DSPDevice and
    // expect the same result from both.
    QTest::newRow("whole area") << 660 << false;
    QTest::newRow("whole area, device") << 660 << true;
    // 103 bytes hold bands 0 to 4 in full, 100 bytes, and three bytes of the first word of band 5.
    // That word has to be left alone as a whole.
    QTest::newRow("room for 25 words and 3 bytes") << 103 << true;
    QTest::newRow("no room") << 0 << false;
}

void TstRecords::initEqBands()
{
    QFETCH(int, len);
    QFETCH(bool, viaDevice);
    // Exactly len bytes, so a write past them is caught by the sanitizer.
    Bytes area(std::size_t(qMax(len, 1)), 0x11);
    // The mode words are preset to 7, where they fit, because the function treats them in two
    // ways: an ordinary band keeps the mode it finds, and a crossover gets 0. With the plain 0x11
    // fill a kept mode would be hard to tell from a stray write.
    for (int b = 0; b < 33; ++b) {
        const int mode = 4 * (5 * b + 4);
        if (mode + 4 <= len)
            putF32(area, mode, 7.0f);
    }
    const Bytes before = area;
    if (viaDevice)
        DSPDevice::initEqBands(area.data(), len);
    else
        ParamRecord::initEqBands(area.data(), len);

    const float freqs[31] = {20,   25,   31,   40,   50,   63,   80,    100,   125,   160,   200,
                             250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                             3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    for (int b = 0; b < 33; ++b) {
        float want[5];
        if (b < 31) {
            // On, frequency, gain, Q, mode. The 7 is the preset from above, not a value the
            // function writes.
            const float f[5] = {1.0f, freqs[b], 0.0f, 3.0f, 7.0f};
            std::memcpy(want, f, sizeof want);
        } else {
            // These are not the crossovers of the initial record: here they come out switched on,
            // with gain 0 and mode 0, where the initial record has them off, at -3 and with mode 3
            // or 4.
            const float f[5] = {1.0f, b == 31 ? 20.0f : 20000.0f, 0.0f, kQ, 0.0f};
            std::memcpy(want, f, sizeof want);
        }
        for (int f = 0; f < 5; ++f) {
            const int off = 4 * (5 * b + f);
            // Words that do not fit completely are skipped; with 103 bytes the last one compared
            // ends at 100.
            if (off + 4 <= len)
                QCOMPARE(f32(area, off), want[f]);
        }
    }
    // The bytes of a word cut off by len stay as they were.
    for (int i = len - len % 4; i < len; ++i)
        QCOMPARE(area[std::size_t(i)], before[std::size_t(i)]);
}

void TstRecords::outOfRoomIgnored_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    for (int family = 0; family < 2; ++family) {
        // The limits come from the layout, so the same rows probe the first index past the end in
        // both families, for example mixer input 14 in one and 16 in the other. Together with the
        // -1 rows this covers both sides of a range.
        const RecordLayout &l = layoutOf(family);
        const QByteArray f = family == 0 ? "8: " : "16: ";
        QTest::newRow(f + "channel = channels") << family << "chn" << l.channels << int(ChnVolume) << 0;
        QTest::newRow(f + "channel -1") << family << "chn" << -1 << int(ChnDelay) << 0;
        QTest::newRow(f + "chn field 5") << family << "chn" << 0 << 5 << 0;
        QTest::newRow(f + "mixer input = room") << family << "mixGain" << 0 << 0 << l.mixInputs;
        QTest::newRow(f + "mixer input -1") << family << "mixFlag" << 0 << 1 << -1;
        QTest::newRow(f + "mixer mode 7") << family << "mixGain" << 0 << 7 << 0;
        QTest::newRow(f + "mixer channel = channels") << family << "mixFlag" << l.channels << 0 << 0;
        QTest::newRow(f + "pair field 4") << family << "pair" << 0 << 2 << 4;
        QTest::newRow(f + "speaker type channel") << family << "speakerType" << l.channels << 0 << 0;
        QTest::newRow(f + "speaker param -1") << family << "speakerParam" << -1 << 0 << 0;
        QTest::newRow(f + "band 33") << family << "band" << 0 << 33 << int(BandOn);
        QTest::newRow(f + "band -1") << family << "band" << 0 << -1 << int(BandGain);
        QTest::newRow(f + "band channel") << family << "band" << l.channels << 0 << int(BandFreq);
        QTest::newRow(f + "band field 5") << family << "band" << 0 << 32 << 5;
        QTest::newRow(f + "input flag = room") << family << "inputFlag" << l.tailInputRoom << 0 << 0;
        QTest::newRow(f + "input flag -1") << family << "inputFlag" << -1 << 0 << 0;
        QTest::newRow(f + "tail field 11") << family << "tail" << 11 << 0 << 0;
        QTest::newRow(f + "tail field -1") << family << "tail" << -1 << 0 << 0;
    }
}

// Indexes from the amplifier beyond the record's room: nothing written, reads give 0 even though
// the bytes around are not.
void TstRecords::outOfRoomIgnored()
{
    QFETCH(int, family);
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    const RecordLayout &l = layoutOf(family);
    // Four bytes of 0x3f read as about 0.75 as a float and as a large number as an integer. A read
    // that reached the buffer could not pass for the 0 demanded below.
    Bytes buf(std::size_t(l.totalBytes()), 0x3f);
    const Bytes before = buf;
    RecordView rec(l, buf.data(), int(buf.size()));

    // Both start on the failing side, so a row whose op matches no branch does not pass unnoticed.
    bool stored = true;
    float read = -1.0f;
    if (op == "chn") {
        stored = rec.setChn(a, b, 5.0f);
        read = rec.chn(a, b);
    } else if (op == "mixGain") {
        stored = rec.setMixGain(a, b, c, 5.0f);
        read = rec.mixGain(a, b, c);
    } else if (op == "mixFlag") {
        stored = rec.setMixFlag(a, b, c, 5.0f);
        read = rec.mixFlag(a, b, c);
    } else if (op == "pair") {
        stored = rec.setPair(a, b, c, 5.0f);
        read = rec.pair(a, b, c);
    } else if (op == "speakerType") {
        stored = rec.setSpeakerType(a, 5);
        read = float(rec.speakerType(a));
    } else if (op == "speakerParam") {
        stored = rec.setSpeakerParam(a, 5);
        read = float(rec.speakerParam(a));
    } else if (op == "band") {
        stored = rec.setBand(a, b, c, 5.0f);
        read = rec.band(a, b, c);
    } else if (op == "inputFlag") {
        stored = rec.setInputFlag(a, 5.0f);
        read = rec.inputFlag(a);
    } else if (op == "tail") {
        // The tail has three typed setters. A later one runs only if those before it refused, and
        // a single success is enough to make the test fail. The three reads are summed, as each
        // has to give 0.
        stored = rec.setTailInt(a, 5) || rec.setTailFloat(a, 5.0f) || rec.setTailUInt(a, 5u);
        read = float(rec.tailInt(a)) + rec.tailFloat(a) + float(rec.tailUInt(a));
    }
    QVERIFY(!stored);
    QCOMPARE(read, 0.0f);
    QVERIFY(buf == before);
}

// The saved copy holds the record without its tail: the tail reads 0 and is never written.
void TstRecords::recordWithoutTail()
{
    // This buffer ends at byte 11908, just behind the trailing word. The view is told the real
    // size and has to compare offsets with it, not only with the layout, which does have a tail.
    Bytes saved(std::size_t(k8Record), 0x3f);
    RecordView rec(kI8O12Layout, saved.data(), int(saved.size()));
    QVERIFY(!rec.setTailInt(TailVersion, 1));
    QVERIFY(!rec.setInputFlag(0, 1.0f));
    QCOMPARE(rec.tailInt(TailSceneMask), 0);
    QCOMPARE(rec.inputFlag(0), 0.0f);
    // The last band word ends at byte 11904, inside the shortened record, so it must still be
    // writable: a missing tail may not disable the channel blocks.
    QVERIFY(rec.setBand(11, 32, BandMode, 4.0f));
    QCOMPARE(rec.band(11, 32, BandMode), 4.0f);
    rec.clear();
    QVERIFY(std::all_of(saved.begin(), saved.end(), [](unsigned char x) { return x == 0; }));

    // A view is never wider than its layout, whatever size it is given.
    Bytes big(std::size_t(k8Total) + 64, 0x3f);
    RecordView wide(kI8O12Layout, big.data(), int(big.size()));
    // The buffer is 64 bytes longer than the layout. The view cuts its size to 12004, and so
    // clear() below stops before the first byte behind it, which must still be 0x3f.
    QCOMPARE(wide.size(), k8Total);
    wide.clear();
    QCOMPARE(int(big[std::size_t(k8Total)]), 0x3f);
    // A null pointer gives a view of size 0 whatever length comes with it, so no offset fits.
    QCOMPARE(ConstRecordView(kI8O12Layout, nullptr, 100).size(), 0);
}

void TstRecords::shortBuffersRefused_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("outLen");
    QTest::addColumn<int>("inLen");
    // Each row misses one requirement and meets the others, mostly by a single byte, so every
    // length check is tested on its own and at its limit.
    QTest::newRow("pack, short output") << "pack" << kPacked - 1 << k8Record;
    QTest::newRow("pack, short record") << "pack" << kPacked << k8Record - 1;
    QTest::newRow("unpack, short record") << "unpack" << k8Record - 1 << kPacked;
    QTest::newRow("unpack, short block") << "unpack" << k8Record << kPacked - 1;
    QTest::newRow("pack long, short output") << "packWithTail" << 6431 << k8Total;
    // The record is complete but has no tail. The short form would accept it; the long form needs
    // the tail bytes and must refuse.
    QTest::newRow("pack long, record without tail") << "packWithTail" << 6432 << k8Record;
    QTest::newRow("unpack long, short record") << "unpackWithTail" << k8Total - 1 << 6432;
    // A valid short scene, 6340 bytes, is still too short for the long form.
    QTest::newRow("unpack long, short block") << "unpackWithTail" << k8Total << kPacked;
    QTest::newRow("8x12 initial record") << "init8" << k8Total - 1 << 0;
    QTest::newRow("16x16 initial record") << "init16" << k16Total - 1 << 0;
}

void TstRecords::shortBuffersRefused()
{
    QFETCH(QString, op);
    QFETCH(int, outLen);
    QFETCH(int, inLen);
    Bytes out(std::size_t(outLen), 0x42);
    // The initial record rows have no input and give 0; one byte is allocated all the same, so the
    // vector is not empty.
    Bytes in(std::size_t(qMax(inLen, 1)), 0x24);
    const Bytes before = out;
    bool ok = true;
    if (op == "pack")
        ok = I8O12Param::packScene(out.data(), outLen, in.data(), inLen);
    else if (op == "unpack")
        ok = I8O12Param::unpackScene(out.data(), outLen, in.data(), inLen);
    else if (op == "packWithTail")
        ok = PackedScene8x12::packWithTail(out.data(), outLen, in.data(), inLen);
    else if (op == "unpackWithTail")
        ok = PackedScene8x12::unpackWithTail(out.data(), outLen, in.data(), inLen);
    else if (op == "init8")
        ok = I8O12Param::initParamRecord(out.data(), outLen);
    else if (op == "init16")
        ok = I16O16Param::initParamRecord(out.data(), outLen);
    QVERIFY(!ok);
    // A refusal must come before the first write: the output still holds its 0x42 fill, so a
    // caller keeps its old data when the call returns false.
    QVERIFY(out == before);
}

// The test class is declared in a source file, not in a header, so its generated moc code has to
// be included at the end, after the class.
DSP_TEST_MAIN(TstRecords)
#include "tst_records.moc"
