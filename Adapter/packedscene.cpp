/*
 * Converts scenes between the float record and the compact packed form, one fixed-size block per
 * channel. pack and unpack mirror each other field by field, through helpers that scale decibels
 * and milliseconds into 16-bit integers; the WithTail pair wraps them and copies the tail
 * unchanged. The two directions share one state: unpack keeps each channel's carry byte in g_carry
 * and pack writes it back, so the last scene unpacked decides what the next one packed carries.
 */
#include "packedscene.h"

#include <QtEndian>

#include <cstring>

namespace {

using ParamRecord::roundHalfUpToInt;
using ParamRecord::truncToInt;

constexpr int kVolumeScale = 10; // volumes and gains in 0.1 dB
constexpr int kDelayScale = 100; // delays in 0.01 ms

// Byte 9 of each channel as the amplifier last sent it. Process-wide: a scene read from one
// amplifier and written back later keeps it.
int g_carry[PackedScene8x12::kChannels] = {};

// Scaled values saturate at the range their field is read back in, so an absurd record value
// lands on the nearest end instead of wrapping around to a plausible-looking one.
void putScaledSigned(unsigned char *p, float value, int scale)
{
    // The bound comes before the narrowing: -12.5 at scale 10 is stored as -125, while 4000 would
    // give 40000 and is held at 32767, read back as 3276.7.
    const int v = qBound(-32768, roundHalfUpToInt(double(value) * scale), 32767);
    qToLittleEndian<qint16>(qint16(v), p);
}

void putScaledUnsigned(unsigned char *p, float value, int scale)
{
    // 12.34 at scale 100 is stored as 1234; 700 gives 70000 and is held at 65535, and a negative
    // value becomes 0.
    const int v = qBound(0, roundHalfUpToInt(double(value) * scale), 65535);
    qToLittleEndian<quint16>(quint16(v), p);
}

// Byte fields and frequencies: truncated, then their low byte or low 16 bits.
unsigned char lowByte(float value)
{
    // Unlike the scaled fields these wrap: 300 is stored as 44. Going through quint32 makes the
    // result defined for negative values too, so -1 becomes 255.
    return static_cast<unsigned char>(quint32(truncToInt(double(value))) & 0xffu);
}

void putLow16(unsigned char *p, float value)
{
    // Fractions are dropped and larger values wrap: 20000.7 is stored as 20000, and 70000 as 4464.
    qToLittleEndian<quint16>(quint16(quint32(truncToInt(double(value))) & 0xffffu), p);
}

float scaledSigned(const unsigned char *p, int scale)
{
    // Undoes putScaledSigned down to the stored step: -125 at scale 10 is -12.5 again.
    return float(qFromLittleEndian<qint16>(p) / double(scale));
}

float scaledUnsigned(const unsigned char *p, int scale)
{
    return float(qFromLittleEndian<quint16>(p) / double(scale));
}

bool isCrossover(int band)
{
    // The gain of these two bands is a fixed constant in both directions; the stored value is not
    // looked at.
    return band == ParamRecord::kHighPassBand || band == ParamRecord::kLowPassBand;
}

} // namespace

bool PackedScene8x12::pack(void *out, int outLen, const void *record, int recordLen)
{
    // All checks come before the first write, so a refused call leaves out untouched. The two
    // buffers must not overlap, because out is cleared before the record is read.
    if (!out || !record || outLen < kSize || recordLen < kI8O12Layout.recordBytes())
        return false;
    auto *dst = static_cast<unsigned char *>(out);
    // Bytes no field below writes go out as zero, not as leftovers of the caller's buffer.
    std::memset(dst, 0, std::size_t(kSize));
    // The view is given the record's length and not recordLen, since packWithTail passes a buffer
    // with the tail behind it.
    const ConstRecordView rec(kI8O12Layout, record, kI8O12Layout.recordBytes());

    for (int c = 0; c < kChannels; ++c) {
        unsigned char *blk = dst + blockOffset(c);
        putScaledSigned(blk + kVolume, rec.chn(c, ChnVolume), kVolumeScale);
        putScaledUnsigned(blk + kDelay, rec.chn(c, ChnDelay), kDelayScale);
        blk[kPhase] = lowByte(rec.chn(c, ChnPhase));
        blk[kEnabled] = lowByte(rec.chn(c, ChnEnabled));
        blk[kBypass] = lowByte(rec.chn(c, ChnBypass));
        blk[kSpeakerType] = static_cast<unsigned char>(quint32(rec.speakerType(c)) & 0xffu);
        blk[kSpeakerParam] = static_cast<unsigned char>(quint32(rec.speakerParam(c)) & 0xffu);
        blk[kCarry] = static_cast<unsigned char>(g_carry[c]);

        for (int mode = 0; mode < ParamRecord::kMixModeCount; ++mode) {
            // Modes below the first pair mode mix all inputs, pair modes just two; unpack must use
            // the same count, or the gains would land elsewhere.
            const int inputs = mode < ParamRecord::kFirstPairMode ? kMixInputs : 2;
            for (int i = 0; i < inputs; ++i) {
                putScaledSigned(blk + mixGainOffset(mode, i), rec.mixGain(c, mode, i), kVolumeScale);
                blk[mixFlagOffset(mode, i)] = lowByte(rec.mixFlag(c, mode, i));
            }
        }

        for (int b = 0; b < ParamRecord::kBandCount; ++b) {
            blk[bandOffset(b, BandOn)] = lowByte(rec.band(c, b, BandOn));
            blk[bandOffset(b, BandMode)] = lowByte(rec.band(c, b, BandMode));
            putLow16(blk + bandOffset(b, BandFreq), rec.band(c, b, BandFreq));
            if (isCrossover(b))
                qToLittleEndian<qint16>(kCrossoverGain, blk + bandOffset(b, BandGain));
            else
                putScaledSigned(blk + bandOffset(b, BandGain), rec.band(c, b, BandGain), kVolumeScale);
            // The Q travels bit for bit.
            qToLittleEndian<quint32>(rec.uintAt(kI8O12Layout.bandOffset(c, b, BandQ)),
                                     blk + bandOffset(b, BandQ));
        }
    }
    return true;
}

bool PackedScene8x12::unpack(void *record, int recordLen, const void *in, int inLen)
{
    // The same checks as in pack. Here too the buffers must not overlap: the record is cleared
    // before the input is read.
    if (!record || !in || inLen < kSize || recordLen < kI8O12Layout.recordBytes())
        return false;
    const auto *src = static_cast<const unsigned char *>(in);
    RecordView rec(kI8O12Layout, record, kI8O12Layout.recordBytes());
    // Record fields the packed form does not carry are left at their cleared value.
    rec.clear();

    for (int c = 0; c < kChannels; ++c) {
        const unsigned char *blk = src + blockOffset(c);
        rec.setChn(c, ChnVolume, scaledSigned(blk + kVolume, kVolumeScale));
        rec.setChn(c, ChnDelay, scaledUnsigned(blk + kDelay, kDelayScale));
        rec.setChn(c, ChnPhase, blk[kPhase]);
        rec.setChn(c, ChnEnabled, blk[kEnabled]);
        rec.setChn(c, ChnBypass, blk[kBypass]);
        rec.setSpeakerType(c, blk[kSpeakerType]);
        rec.setSpeakerParam(c, blk[kSpeakerParam]);
        // Kept outside the record, which has no field for it; a later pack of any record writes it
        // back for this channel.
        g_carry[c] = blk[kCarry];

        for (int mode = 0; mode < ParamRecord::kMixModeCount; ++mode) {
            const int inputs = mode < ParamRecord::kFirstPairMode ? kMixInputs : 2;
            for (int i = 0; i < inputs; ++i) {
                rec.setMixGain(c, mode, i, scaledSigned(blk + mixGainOffset(mode, i), kVolumeScale));
                rec.setMixFlag(c, mode, i, blk[mixFlagOffset(mode, i)]);
            }
        }

        for (int b = 0; b < ParamRecord::kBandCount; ++b) {
            rec.setBand(c, b, BandOn, blk[bandOffset(b, BandOn)]);
            rec.setBand(c, b, BandMode, blk[bandOffset(b, BandMode)]);
            rec.setBand(c, b, BandFreq, qFromLittleEndian<quint16>(blk + bandOffset(b, BandFreq)));
            // The packed gain of a crossover band is ignored and the record's own constant put in
            // its place.
            rec.setBand(c, b, BandGain,
                        isCrossover(b) ? ParamRecord::kCrossoverGain
                                       : scaledSigned(blk + bandOffset(b, BandGain), kVolumeScale));
            rec.setUIntAt(kI8O12Layout.bandOffset(c, b, BandQ),
                          qFromLittleEndian<quint32>(blk + bandOffset(b, BandQ)));
        }
    }
    return true;
}

bool PackedScene8x12::packWithTail(void *out, int outLen, const void *recordAndTail, int len)
{
    if (outLen < kSizeWithTail || len < kI8O12Layout.totalBytes())
        return false;
    // Runs before the tail copy because it holds the null checks for both pointers.
    if (!pack(out, outLen, recordAndTail, len))
        return false;
    std::memcpy(static_cast<unsigned char *>(out) + kSize,
                static_cast<const unsigned char *>(recordAndTail) + kI8O12Layout.tailStart(),
                std::size_t(kTailBytes));
    return true;
}

bool PackedScene8x12::unpackWithTail(void *recordAndTail, int len, const void *in, int inLen)
{
    // Null pointers are tested here and not left to unpack, since the initial record is written
    // first.
    if (!recordAndTail || !in || len < kI8O12Layout.totalBytes() || inLen < kSizeWithTail)
        return false;
    // Gives the buffer a complete starting state; unpack then replaces the record and the copy
    // below the tail.
    ParamRecord::buildInitialRecord(RecordView(kI8O12Layout, recordAndTail, len));
    if (!unpack(recordAndTail, len, in, inLen))
        return false;
    std::memcpy(static_cast<unsigned char *>(recordAndTail) + kI8O12Layout.tailStart(),
                static_cast<const unsigned char *>(in) + kSize, std::size_t(kTailBytes));
    return true;
}

int PackedScene8x12::carryByte(int chn)
{
    // An index out of range gives 0, the same as a channel for which nothing has been unpacked
    // yet.
    return chn >= 0 && chn < kChannels ? g_carry[chn] : 0;
}
