#pragma once

#include "dspfacts.h"

// The amplifier's parameter records: one block of 32-bit words per output channel, one word
// behind the blocks, then the global tail. Both families share one description of where each
// field lies (RecordLayout), so code that reads and writes fields is written once over it.
//
// Records are plain byte buffers. Every field is reached through the little-endian helpers of
// the views below at an offset the layout computes; an index the record has no room for gives
// kNoRoom, reads as 0 and is never written. The channel and input counts the amplifier reports
// may exceed that room, so callers bound by them as well, never instead.

#include <QtGlobal>

#include <array>
#include <cstddef>

// Offset given for an index that lies outside the record.
constexpr int kNoRoom = -1;

// Words 0..4 of a channel block.
enum ChnField { ChnVolume = 0, ChnDelay, ChnPhase, ChnEnabled, ChnBypass, ChnFieldCount };

// The five words of a filter band. For bands 31 and 32 BandOn carries the slope index.
enum BandField { BandOn = 0, BandFreq, BandGain, BandQ, BandMode, BandFieldCount };

// The four words of a paired source mode (2..6).
enum PairField { PairGainLeft = 0, PairGainRight, PairFlagLeft, PairFlagRight, PairFieldCount };

// Fields of the global tail. The first four and the input flags are floats, the rest int32.
enum TailField {
    TailMasterVolume2 = 0,
    TailMasterVolume,
    TailMasterOn2,
    TailMasterOn,
    TailRemoteMs,
    TailDspMode,
    TailSourceMode,
    TailDefaultScene,
    TailSceneMask,
    TailModelId,
    TailVersion,
    TailFieldCount
};

namespace ParamRecord {

constexpr int kWordBytes = 4;
constexpr int kBandCount = DspFacts::kBandCount; // the EQ bands, then the high-pass and the low-pass filter
constexpr int kEqBandCount = DspFacts::kEqBandCount;
constexpr int kHighPassBand = DspFacts::kHighPassBand;
constexpr int kLowPassBand = DspFacts::kLowPassBand;
constexpr int kMixModeCount = 7; // modes 0 and 1 hold a word per input, 2..6 one input pair each
constexpr int kFirstPairMode = 2;
constexpr int kPairModeCount = kMixModeCount - kFirstPairMode;
constexpr int kTailInputFlags = 16; // tail byte offset of input flag 0
constexpr qint32 kNoVersion = 0x20180104; // version word of a record this program built
constexpr float kDefaultQ = 0.70710677f;
constexpr float kCrossoverGain = -3.0f; // what bands 31 and 32 always carry as gain

} // namespace ParamRecord

// Where each field of one family's record and tail lies. Every offset accessor returns a byte
// offset into the buffer of record and tail (the tail starts at recordBytes()), or kNoRoom.
struct RecordLayout
{
    int channels;
    int blockWords;
    int mixInputs; // inputs per area of source modes 0 and 1
    int mixGainWord; // block word of the gain of input 0, source mode 0
    int mixFlagWord; // block word of the flag of input 0, source mode 0
    int mixModeStride; // words from source mode 0 to source mode 1
    int pairWord; // block word of the pair record of source mode 2
    int speakerTypeWord;
    int speakerParamWord;
    int bandWord; // block word of field 0 of band 0
    int tailBytes;
    int tailInputRoom; // input flags the tail has room for
    int tailRemoteMs; // tail-relative byte offsets of the int fields
    int tailDspMode;
    int tailSourceMode;
    int tailDefaultScene;
    int tailSceneMask;
    int tailModelId;
    int tailVersion;
    quint32 initialModelId; // product model id of the initial record
    int initialMixInputs; // inputs the initial record routes one to one (i to output i)

    constexpr int blockBytes() const { return blockWords * ParamRecord::kWordBytes; }
    constexpr int recordBytes() const { return channels * blockBytes() + ParamRecord::kWordBytes; }
    constexpr int totalBytes() const { return recordBytes() + tailBytes; }
    constexpr int tailStart() const { return recordBytes(); }
    constexpr int trailingWordOffset() const { return channels * blockBytes(); }

    constexpr bool isChannel(int chn) const { return chn >= 0 && chn < channels; }

    constexpr int blockOffset(int chn) const { return isChannel(chn) ? chn * blockBytes() : kNoRoom; }

    constexpr int chnWordOffset(int chn, int word) const
    {
        return isChannel(chn) && word >= 0 && word < blockWords
                   ? (chn * blockWords + word) * ParamRecord::kWordBytes
                   : kNoRoom;
    }

    constexpr int chnFieldOffset(int chn, int field) const
    {
        return field >= 0 && field < ChnFieldCount ? chnWordOffset(chn, field) : kNoRoom;
    }

    constexpr int pairOffset(int chn, int mode, int field) const
    {
        return mode >= ParamRecord::kFirstPairMode && mode < ParamRecord::kMixModeCount && field >= 0
                       && field < PairFieldCount
                   ? chnWordOffset(chn, pairWord + 4 * (mode - ParamRecord::kFirstPairMode) + field)
                   : kNoRoom;
    }

    // Modes 0 and 1: the word of input `input` (0..mixInputs-1). Paired modes 2..6: the left word
    // for an even input, the right one for an odd input, as the mixer operations address them.
    constexpr int mixGainOffset(int chn, int mode, int input) const
    {
        return mixOffset(chn, mode, input, mixGainWord, PairGainLeft);
    }
    constexpr int mixFlagOffset(int chn, int mode, int input) const
    {
        return mixOffset(chn, mode, input, mixFlagWord, PairFlagLeft);
    }

    constexpr int speakerTypeOffset(int chn) const { return chnWordOffset(chn, speakerTypeWord); }
    constexpr int speakerParamOffset(int chn) const { return chnWordOffset(chn, speakerParamWord); }

    constexpr int bandOffset(int chn, int band, int field) const
    {
        return band >= 0 && band < ParamRecord::kBandCount && field >= 0 && field < BandFieldCount
                   ? chnWordOffset(chn, bandWord + BandFieldCount * band + field)
                   : kNoRoom;
    }

    constexpr int tailOffset(int field) const
    {
        int rel = kNoRoom;
        switch (field) {
        case TailMasterVolume2: rel = 0; break;
        case TailMasterVolume: rel = 4; break;
        case TailMasterOn2: rel = 8; break;
        case TailMasterOn: rel = 12; break;
        case TailRemoteMs: rel = tailRemoteMs; break;
        case TailDspMode: rel = tailDspMode; break;
        case TailSourceMode: rel = tailSourceMode; break;
        case TailDefaultScene: rel = tailDefaultScene; break;
        case TailSceneMask: rel = tailSceneMask; break;
        case TailModelId: rel = tailModelId; break;
        case TailVersion: rel = tailVersion; break;
        default: break;
        }
        return rel == kNoRoom ? kNoRoom : tailStart() + rel;
    }

    constexpr int tailInputFlagOffset(int input) const
    {
        return input >= 0 && input < tailInputRoom
                   ? tailStart() + ParamRecord::kTailInputFlags + ParamRecord::kWordBytes * input
                   : kNoRoom;
    }

private:
    constexpr int mixOffset(int chn, int mode, int input, int firstWord, int pairLeft) const
    {
        if (input < 0)
            return kNoRoom;
        if (mode == 0 || mode == 1)
            return input < mixInputs ? chnWordOffset(chn, firstWord + mixModeStride * mode + input) : kNoRoom;
        return pairOffset(chn, mode, pairLeft + (input & 1));
    }
};

// Field order: channels, blockWords, mixInputs, mixGainWord, mixFlagWord, mixModeStride,
// pairWord, speakerTypeWord, speakerParamWord, bandWord; tailBytes, tailInputRoom, tailRemoteMs,
// tailDspMode, tailSourceMode, tailDefaultScene, tailSceneMask, tailModelId, tailVersion;
// initialModelId, initialMixInputs.

// 8-in/12-out: 12 blocks of 248 words, 14 mixer inputs, a 96-byte tail with 12 input flags
// (tail +68 is carried but has no field).
inline constexpr RecordLayout kI8O12Layout{
    12,  248, 14, 5,  19, 28, 61, 81, 82, 83,
    96,  12,  64, 72, 76, 80, 84, 88, 92,
    0u,  8};

// 16-in/16-out: 16 blocks of 257 words (word 5 unused), 16 mixer inputs, a 104-byte tail with
// 15 input flags.
inline constexpr RecordLayout kI16O16Layout{
    16,  257, 16, 6,  22, 32, 70, 90, 91, 92,
    104, 15,  76, 80, 84, 88, 92, 96, 100,
    0xcc00b101u, 16};

namespace ParamRecord {
// A layout's fields follow one another without gaps or overlaps; a mistyped number fails here.
constexpr bool isConsistentLayout(const RecordLayout &l)
{
    return l.mixFlagWord == l.mixGainWord + l.mixInputs
           && l.mixGainWord + l.mixModeStride == l.mixFlagWord + l.mixInputs
           && l.pairWord == l.mixGainWord + 2 * l.mixModeStride
           && l.speakerTypeWord == l.pairWord + 4 * ParamRecord::kPairModeCount
           && l.speakerParamWord == l.speakerTypeWord + 1 && l.bandWord == l.speakerParamWord + 1
           && l.blockWords == l.bandWord + BandFieldCount * ParamRecord::kBandCount
           && l.tailRemoteMs >= ParamRecord::kTailInputFlags + ParamRecord::kWordBytes * l.tailInputRoom
           && l.tailSourceMode > l.tailDspMode && l.tailDspMode > l.tailRemoteMs
           && l.tailDefaultScene == l.tailSourceMode + 4 && l.tailSceneMask == l.tailDefaultScene + 4
           && l.tailModelId == l.tailSceneMask + 4 && l.tailVersion == l.tailModelId + 4
           && l.tailBytes == l.tailVersion + ParamRecord::kWordBytes
           && l.initialMixInputs <= l.mixInputs;
}
} // namespace ParamRecord
static_assert(ParamRecord::isConsistentLayout(kI8O12Layout), "8-in/12-out layout");
static_assert(ParamRecord::isConsistentLayout(kI16O16Layout), "16-in/16-out layout");

// A read-only look at a record (with or without its tail) in a byte buffer of `size` bytes.
// Whatever lies past the buffer reads as 0.
class ConstRecordView
{
public:
    ConstRecordView(const RecordLayout &layout, const void *data, int size);

    const RecordLayout &layout() const { return *m_layout; }
    const unsigned char *constData() const { return m_data; }
    int size() const { return m_size; }
    bool hasRoom(int offset, int bytes = ParamRecord::kWordBytes) const;

    // Words at byte offsets (kNoRoom or past the buffer: 0).
    float floatAt(int offset) const;
    qint32 intAt(int offset) const;
    quint32 uintAt(int offset) const;

    float chn(int chn, int field) const { return floatAt(m_layout->chnFieldOffset(chn, field)); }
    float mixGain(int chn, int mode, int input) const
    {
        return floatAt(m_layout->mixGainOffset(chn, mode, input));
    }
    float mixFlag(int chn, int mode, int input) const
    {
        return floatAt(m_layout->mixFlagOffset(chn, mode, input));
    }
    float pair(int chn, int mode, int field) const { return floatAt(m_layout->pairOffset(chn, mode, field)); }
    qint32 speakerType(int chn) const { return intAt(m_layout->speakerTypeOffset(chn)); }
    qint32 speakerParam(int chn) const { return intAt(m_layout->speakerParamOffset(chn)); }
    float band(int chn, int band, int field) const { return floatAt(m_layout->bandOffset(chn, band, field)); }
    float tailFloat(int field) const { return floatAt(m_layout->tailOffset(field)); }
    qint32 tailInt(int field) const { return intAt(m_layout->tailOffset(field)); }
    quint32 tailUInt(int field) const { return uintAt(m_layout->tailOffset(field)); }
    float inputFlag(int input) const { return floatAt(m_layout->tailInputFlagOffset(input)); }
    quint32 trailingWord() const { return uintAt(m_layout->trailingWordOffset()); }

protected:
    const RecordLayout *m_layout;
    const unsigned char *m_data;
    int m_size;
};

// A writable look at a record. Each setter returns false, and writes nothing, when the record
// has no room for the index.
class RecordView : public ConstRecordView
{
public:
    RecordView(const RecordLayout &layout, void *data, int size);

    unsigned char *data() const { return m_mutable; }

    // Zeroes record and tail, as far as the buffer holds them.
    void clear();

    bool setFloatAt(int offset, float value);
    bool setIntAt(int offset, qint32 value);
    bool setUIntAt(int offset, quint32 value);

    bool setChn(int chn, int field, float v) { return setFloatAt(m_layout->chnFieldOffset(chn, field), v); }
    bool setMixGain(int chn, int mode, int input, float v)
    {
        return setFloatAt(m_layout->mixGainOffset(chn, mode, input), v);
    }
    bool setMixFlag(int chn, int mode, int input, float v)
    {
        return setFloatAt(m_layout->mixFlagOffset(chn, mode, input), v);
    }
    bool setPair(int chn, int mode, int field, float v)
    {
        return setFloatAt(m_layout->pairOffset(chn, mode, field), v);
    }
    bool setSpeakerType(int chn, qint32 v) { return setIntAt(m_layout->speakerTypeOffset(chn), v); }
    bool setSpeakerParam(int chn, qint32 v) { return setIntAt(m_layout->speakerParamOffset(chn), v); }
    bool setBand(int chn, int band, int field, float v)
    {
        return setFloatAt(m_layout->bandOffset(chn, band, field), v);
    }
    bool setTailFloat(int field, float v) { return setFloatAt(m_layout->tailOffset(field), v); }
    bool setTailInt(int field, qint32 v) { return setIntAt(m_layout->tailOffset(field), v); }
    bool setTailUInt(int field, quint32 v) { return setUIntAt(m_layout->tailOffset(field), v); }
    bool setInputFlag(int input, float v) { return setFloatAt(m_layout->tailInputFlagOffset(input), v); }

private:
    unsigned char *m_mutable;
};

// A family's record followed by its tail, as CmdCode_DSP_GetAllParam delivers them.
template <const RecordLayout &L>
class ParamRecordBuffer
{
public:
    static constexpr int kRecordBytes = L.recordBytes();
    static constexpr int kTailBytes = L.tailBytes;
    static constexpr int kTotalBytes = L.totalBytes();

    static const RecordLayout &layout() { return L; }

    unsigned char *data() { return m_bytes.data(); }
    const unsigned char *data() const { return m_bytes.data(); }
    unsigned char *tail() { return m_bytes.data() + kRecordBytes; }
    const unsigned char *tail() const { return m_bytes.data() + kRecordBytes; }

    RecordView view() { return RecordView(L, m_bytes.data(), kTotalBytes); }
    ConstRecordView view() const { return ConstRecordView(L, m_bytes.data(), kTotalBytes); }

    bool operator==(const ParamRecordBuffer &other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const ParamRecordBuffer &other) const { return m_bytes != other.m_bytes; }

private:
    std::array<unsigned char, std::size_t(L.totalBytes())> m_bytes{};
};

using I8O12Record = ParamRecordBuffer<kI8O12Layout>;
using I16O16Record = ParamRecordBuffer<kI16O16Layout>;

static_assert(I8O12Record::kRecordBytes == 11908, "8-in/12-out record size");
static_assert(I8O12Record::kTailBytes == 96, "8-in/12-out tail size");
static_assert(sizeof(I8O12Record) == 12004, "8-in/12-out record and tail");
static_assert(I16O16Record::kRecordBytes == 16452, "16-in/16-out record size");
static_assert(I16O16Record::kTailBytes == 104, "16-in/16-out tail size");
static_assert(sizeof(I16O16Record) == 16556, "16-in/16-out record and tail");

namespace ParamRecord {

// Record floats reach ints only through these: NaN gives 0, anything beyond int saturates.
int truncToInt(double value); // toward zero
int roundHalfUpToInt(double value); // nearest, halves toward +infinity (2.5 -> 3, -2.5 -> -2)

// The ISO third-octave centres of bands 0..30, 20 Hz to 20 kHz.
const std::array<float, kEqBandCount> &isoBandFrequencies();

// Default filter bands into the band area that starts at band0 and holds len bytes: bands 0..30
// {1.0, f, 0.0, 3.0} with their mode word kept, band 31 {1.0, 20, 0.0, Q, 0}, band 32
// {1.0, 20000, 0.0, Q, 0}. Words past len are left alone.
void initEqBands(void *band0, int len);
void initEqBands(RecordView record, int chn);

// The record a family starts from, over the whole view (zeroed first).
void buildInitialRecord(RecordView record);

} // namespace ParamRecord
