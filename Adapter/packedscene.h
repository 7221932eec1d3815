#pragma once

// The 8-in/12-out scene in the compact form that amplifiers with record version 0x0101 move over
// USB: 12 channel blocks of 528 bytes and a 4-byte trailer. Scaled values lose their precision
// beyond 0.1 dB and 0.01 ms, byte fields and frequencies their fractions, and the crossover gains
// travel as a fixed -3.0 dB.

#include "paramrecord.h"

#include <array>

class PackedScene8x12
{
public:
    static constexpr int kChannels = 12;
    static constexpr int kBlockBytes = 528;
    static constexpr int kTrailerBytes = 4;
    static constexpr int kSize = kChannels * kBlockBytes + kTrailerBytes;
    // The long form appends the first 92 tail bytes (all but the version word).
    static constexpr int kTailBytes = 92;
    static constexpr int kSizeWithTail = kSize + kTailBytes;

    // Byte offsets inside a packed channel block.
    static constexpr int kVolume = 0; // int16, dB x 10
    static constexpr int kDelay = 2; // 16 bits, ms x 100, unsigned on the way back
    static constexpr int kPhase = 4; // the rest of the head are bytes
    static constexpr int kEnabled = 5;
    static constexpr int kBypass = 6;
    static constexpr int kSpeakerType = 7;
    static constexpr int kSpeakerParam = 8;
    static constexpr int kCarry = 9; // the amplifier's own byte, handed back unchanged
    static constexpr int kMixInputs = 14;
    static constexpr int kMixGain = 16; // int16 x 10 per input, source mode 0
    static constexpr int kMixFlag = 44; // byte per input, source mode 0
    static constexpr int kMixModeStride = 42; // source mode 1 follows mode 0
    static constexpr int kPairs = 100; // source modes 2..6: int16 left, int16 right, byte, byte
    static constexpr int kPairBytes = 6;
    static constexpr int kBands = 132;
    static constexpr int kBandBytes = 12;
    // Offsets inside a packed band.
    static constexpr int kBandOn = 0; // byte
    static constexpr int kBandMode = 1; // byte
    static constexpr int kBandFreq = 2; // 16 bits, Hz, unsigned on the way back
    static constexpr int kBandGain = 4; // int16 x 10; -30 for bands 31 and 32
    static constexpr int kBandQ = 8; // the record's float as it is
    static constexpr qint16 kCrossoverGain = -30;

    static constexpr int blockOffset(int chn)
    {
        return chn >= 0 && chn < kChannels ? chn * kBlockBytes : kNoRoom;
    }

    // Within a block, addressed like RecordLayout::mixGainOffset: modes 0 and 1 by input
    // (0..13), paired modes 2..6 left for an even input, right for an odd one.
    static constexpr int mixGainOffset(int mode, int input)
    {
        if (input < 0)
            return kNoRoom;
        if (mode == 0 || mode == 1)
            return input < kMixInputs ? kMixGain + kMixModeStride * mode + 2 * input : kNoRoom;
        return isPairMode(mode) ? pairOffset(mode) + 2 * (input & 1) : kNoRoom;
    }
    static constexpr int mixFlagOffset(int mode, int input)
    {
        if (input < 0)
            return kNoRoom;
        if (mode == 0 || mode == 1)
            return input < kMixInputs ? kMixFlag + kMixModeStride * mode + input : kNoRoom;
        return isPairMode(mode) ? pairOffset(mode) + 4 + (input & 1) : kNoRoom;
    }

    // Within a block; field as in BandField.
    static constexpr int bandOffset(int band, int field)
    {
        if (band < 0 || band >= ParamRecord::kBandCount)
            return kNoRoom;
        const int base = kBands + kBandBytes * band;
        switch (field) {
        case BandOn: return base + kBandOn;
        case BandFreq: return base + kBandFreq;
        case BandGain: return base + kBandGain;
        case BandQ: return base + kBandQ;
        case BandMode: return base + kBandMode;
        default: return kNoRoom;
        }
    }

    // Packs the 8-in/12-out record in `record` (at least its 11908 bytes; the tail is not read)
    // into `out` (at least kSize bytes, zeroed first). False, and nothing written, when a buffer
    // is too short. The buffers must not overlap.
    [[nodiscard]] static bool pack(void *out, int outLen, const void *record, int recordLen);

    // Turns a packed scene (at least kSize bytes) back into the 11908 record bytes of `record`
    // (zeroed first; a tail behind them stays as it is) and keeps each channel's carry byte for
    // the next pack. False, and nothing written, when a buffer is too short. The buffers must not
    // overlap.
    [[nodiscard]] static bool unpack(void *record, int recordLen, const void *in, int inLen);

    // The long form: pack() followed by the first 92 tail bytes (kSizeWithTail bytes out; the
    // input holds record and tail).
    [[nodiscard]] static bool packWithTail(void *out, int outLen, const void *recordAndTail, int len);

    // The long form back: an initial record and tail, the packed scene unpacked over the record,
    // the 92 bytes behind it copied over the start of the tail (the version word stays).
    [[nodiscard]] static bool unpackWithTail(void *recordAndTail, int len, const void *in, int inLen);

    // The carry byte last unpacked for a channel (0 before any, and outside 0..11).
    static int carryByte(int chn);

    unsigned char *data() { return bytes.data(); }
    const unsigned char *data() const { return bytes.data(); }

    std::array<unsigned char, kSize> bytes{};

private:
    static constexpr bool isPairMode(int mode)
    {
        return mode >= ParamRecord::kFirstPairMode && mode < ParamRecord::kMixModeCount;
    }
    static constexpr int pairOffset(int mode)
    {
        return kPairs + kPairBytes * (mode - ParamRecord::kFirstPairMode);
    }
};

static_assert(PackedScene8x12::kSize == 6340, "packed 8-in/12-out scene");
static_assert(PackedScene8x12::kSizeWithTail == 6432, "packed scene with tail");
static_assert(sizeof(PackedScene8x12) == PackedScene8x12::kSize, "packed scene buffer");
static_assert(PackedScene8x12::kMixFlag == PackedScene8x12::kMixGain + 2 * PackedScene8x12::kMixInputs,
              "packed mixer gains then flags");
static_assert(PackedScene8x12::kPairs == PackedScene8x12::kMixGain + 2 * PackedScene8x12::kMixModeStride,
              "packed pair records follow modes 0 and 1");
static_assert(PackedScene8x12::kBands == PackedScene8x12::kPairs
                                             + PackedScene8x12::kPairBytes * ParamRecord::kPairModeCount + 2,
              "packed bands behind two zero bytes");
static_assert(PackedScene8x12::kBands + PackedScene8x12::kBandBytes * ParamRecord::kBandCount
                  == PackedScene8x12::kBlockBytes,
              "packed channel block");
static_assert(PackedScene8x12::kSizeWithTail - PackedScene8x12::kSize
                  == kI8O12Layout.tailVersion,
              "the long form carries the tail up to the version word");
