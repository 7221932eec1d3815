/*
 * Converts the channel blocks of an 8-in/12-out record to the packed scene form and back, one
 * block per output channel. Packing turns the record's float words into fixed-point integers and
 * bytes; unpacking widens them again, so values survive only to the packed precision. Both
 * directions use the same offset table and record layout, so an offset changed here moves a field
 * for both. The speaker words and band Q are copied as integers, without any float conversion.
 */
#include "simpacked.h"

#include <cmath>
#include <cstring>

namespace sim {
namespace packed {
namespace {

// Byte offsets inside one packed channel block.
constexpr size_t kVolume = 0;     // int16, x10
constexpr size_t kDelay = 2;      // int16, x100 (unsigned when read back)
constexpr size_t kPhase = 4;
constexpr size_t kOn = 5;
constexpr size_t kBypass = 6;
constexpr size_t kSpeakerType = 7;
constexpr size_t kSpeakerParam = 8;
constexpr size_t kCarry = 9;
constexpr size_t kMode0Gain = 16; // 14 int16, x10
constexpr size_t kMode0Flag = 44; // 14 bytes
constexpr size_t kMode1Gain = 58;
constexpr size_t kMode1Flag = 86;
constexpr size_t kPairs = 100;    // 5 x {int16 left, int16 right, u8 left, u8 right}
constexpr size_t kPairBytes = 6;
// The pairs end at 100 + 5 * 6 = 130, so bytes 130 and 131 belong to no field and stay 0 when
// packed.
constexpr size_t kBands = 132;    // 33 x 12 bytes
constexpr size_t kBandBytes = 12;
constexpr int kMixInputs = 14;
constexpr int16_t kCrossoverGain = -30; // bands 31 and 32 always carry -3.0 dB
static_assert(kBands + 33 * kBandBytes == kBlockBytes, "packed block layout");

const record::Layout &L()
{
    return record::layout(record::Family::I8O12);
}

// A value from the host may be anything: NaN reads as 0 and the rest saturates before the cut.
int32_t saturate(double v)
{
    if (std::isnan(v))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int32_t
    // is undefined.
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// Halves go up, toward +infinity: 2.5 -> 3, -2.5 -> -2.
uint16_t scaled(float v, double factor)
{
    // Only the low 16 bits are kept, so a result beyond them wraps: 7000.0 at factor 10 gives
    // 70000 and is stored as 4464. A negative result is stored in two's complement: -3.0 gives
    // -30, or 0xFFE2.
    return uint16_t(uint32_t(saturate(std::floor(double(v) * factor + 0.5))) & 0xFFFFu);
}

// Cuts toward zero, unlike scaled(): 2.9 gives 2 and -1.9 gives -1, which a caller's cast to a
// byte turns into 255.
uint32_t truncated(float v)
{
    return uint32_t(saturate(std::trunc(double(v))));
}

void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

float fieldF(const Bytes &rec, int c, int w)
{
    return record::getFloat(rec, L().at(c, w));
}

void setF(Bytes &rec, int c, int w, float v)
{
    record::setFloat(rec, L().at(c, w), v);
}

} // namespace

void packBlock(const Bytes &rec, int c, uint8_t carry, uint8_t *out)
{
    const record::Layout &l = L();
    // Clearing the block first gives the bytes between the fields, such as 10 to 15, a fixed value
    // of 0.
    std::memset(out, 0, kBlockBytes);
    put16(out + kVolume, scaled(fieldF(rec, c, 0), 10.0));
    put16(out + kDelay, scaled(fieldF(rec, c, 1), 100.0));
    out[kPhase] = uint8_t(truncated(fieldF(rec, c, 2)));
    out[kOn] = uint8_t(truncated(fieldF(rec, c, 3)));
    out[kBypass] = uint8_t(truncated(fieldF(rec, c, 4)));
    out[kSpeakerType] = uint8_t(record::getWord(rec, l.at(c, l.speakerType())));
    out[kSpeakerParam] = uint8_t(record::getWord(rec, l.at(c, l.speakerParam())));
    out[kCarry] = carry;
    for (int i = 0; i < kMixInputs; ++i) {
        put16(out + kMode0Gain + 2 * size_t(i), scaled(fieldF(rec, c, l.mixGain(0, i)), 10.0));
        out[kMode0Flag + size_t(i)] = uint8_t(truncated(fieldF(rec, c, l.mixFlag(0, i))));
        put16(out + kMode1Gain + 2 * size_t(i), scaled(fieldF(rec, c, l.mixGain(1, i)), 10.0));
        out[kMode1Flag + size_t(i)] = uint8_t(truncated(fieldF(rec, c, l.mixFlag(1, i))));
    }
    // Modes 0 and 1 have the full mixer areas above; the pair areas begin at mode 2, hence j + 2.
    for (int j = 0; j < record::kPairModes; ++j) {
        uint8_t *p = out + kPairs + kPairBytes * size_t(j);
        put16(p, scaled(fieldF(rec, c, l.pair(j + 2, 0)), 10.0));
        put16(p + 2, scaled(fieldF(rec, c, l.pair(j + 2, 1)), 10.0));
        p[4] = uint8_t(truncated(fieldF(rec, c, l.pair(j + 2, 2))));
        p[5] = uint8_t(truncated(fieldF(rec, c, l.pair(j + 2, 3))));
    }
    for (int b = 0; b < record::kBands; ++b) {
        uint8_t *p = out + kBands + kBandBytes * size_t(b);
        p[0] = uint8_t(truncated(fieldF(rec, c, l.band(b, 0))));
        p[1] = uint8_t(truncated(fieldF(rec, c, l.band(b, 4))));
        // The frequency is cut to a whole number, not rounded: 999.9 is stored as 999.
        put16(p + 2, uint16_t(truncated(fieldF(rec, c, l.band(b, 1)))));
        put16(p + 4, b >= 31 ? uint16_t(kCrossoverGain) : scaled(fieldF(rec, c, l.band(b, 2)), 10.0));
        packet::putU32(p + 8, record::getWord(rec, l.at(c, l.band(b, 3)))); // Q travels as it is
    }
}

uint8_t unpackBlock(const uint8_t *in, int c, Bytes &rec)
{
    const record::Layout &l = L();
    // Record words with no packed counterpart must not keep values from before, so the whole block
    // is cleared first.
    for (int w = 0; w < l.blockWords; ++w)
        record::setWord(rec, l.at(c, w), 0);
    auto s16 = [](const uint8_t *p) { return float(int16_t(get16(p))); };
    setF(rec, c, 0, s16(in + kVolume) / 10.0f);
    // Read unsigned, so a delay of 400.0, packed as 40000, comes back as 400.0 instead of a
    // negative number.
    setF(rec, c, 1, float(get16(in + kDelay)) / 100.0f);
    setF(rec, c, 2, float(in[kPhase]));
    setF(rec, c, 3, float(in[kOn]));
    setF(rec, c, 4, float(in[kBypass]));
    record::setWord(rec, l.at(c, l.speakerType()), in[kSpeakerType]);
    record::setWord(rec, l.at(c, l.speakerParam()), in[kSpeakerParam]);
    for (int i = 0; i < kMixInputs; ++i) {
        setF(rec, c, l.mixGain(0, i), s16(in + kMode0Gain + 2 * size_t(i)) / 10.0f);
        setF(rec, c, l.mixFlag(0, i), float(in[kMode0Flag + size_t(i)]));
        setF(rec, c, l.mixGain(1, i), s16(in + kMode1Gain + 2 * size_t(i)) / 10.0f);
        setF(rec, c, l.mixFlag(1, i), float(in[kMode1Flag + size_t(i)]));
    }
    for (int j = 0; j < record::kPairModes; ++j) {
        const uint8_t *p = in + kPairs + kPairBytes * size_t(j);
        setF(rec, c, l.pair(j + 2, 0), s16(p) / 10.0f);
        setF(rec, c, l.pair(j + 2, 1), s16(p + 2) / 10.0f);
        setF(rec, c, l.pair(j + 2, 2), float(p[4]));
        setF(rec, c, l.pair(j + 2, 3), float(p[5]));
    }
    for (int b = 0; b < record::kBands; ++b) {
        const uint8_t *p = in + kBands + kBandBytes * size_t(b);
        setF(rec, c, l.band(b, 0), float(p[0]));
        setF(rec, c, l.band(b, 4), float(p[1]));
        setF(rec, c, l.band(b, 1), float(get16(p + 2)));
        setF(rec, c, l.band(b, 2), b >= 31 ? -3.0f : s16(p + 4) / 10.0f);
        record::setWord(rec, l.at(c, l.band(b, 3)), packet::getU32(p + 8));
    }
    return in[kCarry];
}

Bytes packScene(const Bytes &rec, const uint8_t carry[12])
{
    // The 4 bytes behind the last block are not written below and so stay 0.
    Bytes out(kSceneBytes, 0);
    for (int c = 0; c < L().channels; ++c)
        packBlock(rec, c, carry[c], out.data() + kBlockBytes * size_t(c));
    return out;
}

Bytes unpackScene(const Bytes &scene, uint8_t carry[12])
{
    Bytes rec(record::recordBytes(record::Family::I8O12), 0);
    // Working on a resized copy lets a short scene be unpacked: its missing bytes read as 0, and
    // bytes past the packed size are dropped.
    Bytes in(scene);
    in.resize(kSceneBytes, 0);
    for (int c = 0; c < L().channels; ++c)
        carry[c] = unpackBlock(in.data() + kBlockBytes * size_t(c), c, rec);
    return rec;
}

} // namespace packed
} // namespace sim
