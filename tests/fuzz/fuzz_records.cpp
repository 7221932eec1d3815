// Parameter records and packed scenes from the amplifier or a file: every field reader over a
// buffer of any size, every index in and around the room, the float-to-int conversions, and the
// packed 8-in/12-out form both ways.
#include "packedscene.h"
#include "paramrecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile qint64 g_sink;

void readAll(const ConstRecordView &v)
{
    const RecordLayout &l = v.layout();
    qint64 s = 0;
    for (int chn = -1; chn <= l.channels + 1; ++chn) {
        // Sums in 64 bits: the values are the amplifier's, any int.
        for (int f = -1; f <= ChnFieldCount; ++f)
            s += ParamRecord::truncToInt(v.chn(chn, f));
        for (int mode = -1; mode <= ParamRecord::kMixModeCount; ++mode)
            for (int input = -1; input <= l.mixInputs + 1; ++input) {
                s += ParamRecord::roundHalfUpToInt(v.mixGain(chn, mode, input));
                s += ParamRecord::truncToInt(v.mixFlag(chn, mode, input));
            }
        for (int mode = -1; mode <= ParamRecord::kMixModeCount; ++mode)
            for (int f = -1; f <= PairFieldCount; ++f)
                s += ParamRecord::roundHalfUpToInt(v.pair(chn, mode, f) * 10.0);
        s += qint64(v.speakerType(chn)) + qint64(v.speakerParam(chn));
        for (int band = -1; band <= ParamRecord::kBandCount; ++band)
            for (int f = -1; f <= BandFieldCount; ++f)
                s += ParamRecord::roundHalfUpToInt(double(v.band(chn, band, f)) * 100.0);
    }
    for (int f = -1; f <= TailFieldCount; ++f)
        s += qint64(ParamRecord::truncToInt(v.tailFloat(f))) + qint64(v.tailInt(f)) + qint64(v.tailUInt(f));
    for (int input = -1; input <= 17; ++input)
        s += ParamRecord::truncToInt(v.inputFlag(input));
    s += v.trailingWord();
    g_sink = s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    // The views read the fuzzer's own buffer, so a read past its end is caught.
    readAll(ConstRecordView(kI8O12Layout, data, int(size)));
    readAll(ConstRecordView(kI16O16Layout, data, int(size)));

    // Writes through a view never leave the buffer either.
    std::vector<unsigned char> copy(data, data + size);
    RecordView writable(kI16O16Layout, copy.data(), int(copy.size()));
    for (int chn = -1; chn <= 17; ++chn)
        for (int band = 30; band <= 33; ++band)
            writable.setBand(chn, band, BandQ, 1.0f);

    // Packed scene in, record out, packed again: a second round trip changes nothing more.
    I8O12Record record;
    if (!PackedScene8x12::unpack(record.data(), I8O12Record::kRecordBytes, data, int(size))) {
        if (size >= size_t(PackedScene8x12::kSize))
            abort();
    } else {
        readAll(record.view());
        PackedScene8x12 once;
        PackedScene8x12 twice;
        if (!PackedScene8x12::pack(once.data(), PackedScene8x12::kSize, record.data(), I8O12Record::kRecordBytes))
            abort();
        I8O12Record again;
        if (!PackedScene8x12::unpack(again.data(), I8O12Record::kRecordBytes, once.data(), PackedScene8x12::kSize))
            abort();
        if (!PackedScene8x12::pack(twice.data(), PackedScene8x12::kSize, again.data(), I8O12Record::kRecordBytes))
            abort();
        if (once.bytes != twice.bytes)
            abort();
    }
    I8O12Record withTail;
    (void)PackedScene8x12::unpackWithTail(withTail.data(), I8O12Record::kTotalBytes, data, int(size));
    return 0;
}
