/*
 * Writes the values of parameter commands into the record, its tail or the separate sub-info
 * block. apply() picks a handler by command code; the handler reads payload words by index, checks
 * those that have a range, and copies raw words or sets float flags at offsets taken from the
 * layout. Indices are read as signed, so a word such as 0xFFFFFFFF becomes -1 and fails the lower
 * bound.
 */
#include "simparams.h"

#include "simcodes.h"

#include <algorithm>

namespace sim {
namespace {

constexpr int kSourceModes = 6;    // 0..5, as SetSource and SetDspMode take them
constexpr int kMixModes = 7;       // the record holds mixer areas for source modes 0..6
constexpr int kSubWords = 12;
constexpr int kSubBlockFirst = 1;  // sub-channel block: words 1..7
constexpr int kSubBlockWords = 7;
constexpr int kGateFirst = 8;      // noise gate: words 8..11
constexpr int kGateWords = 4;

uint32_t w(const Bytes &p, int index)
{
    return packet::getU32(p, size_t(index) * 4);
}

int32_t i32(const Bytes &p, int index)
{
    return int32_t(w(p, index));
}

} // namespace

bool ParamApplier::apply(uint32_t cmd, const Bytes &p, int inputs, Bytes &rec) const
{
    switch (cmd) {
    case code::SetMasterVol:
    case code::SetMasterVol2:
        masterValues(p, rec);
        return true;
    case code::SetChnParam:
        channelValues(p, rec);
        return true;
    case code::SetInputVol:
        inputVolume(p, rec);
        return true;
    case code::SetInputEnable:
        inputEnable(p, inputs, rec);
        return true;
    case code::SetInputMask:
        inputMask(p, inputs, rec);
        return true;
    case code::SetEQ:
    case code::SetHPF:
    case code::SetLPF:
        band(cmd, p, rec);
        return true;
    case code::SetSpeakerType:
        speakerType(p, rec);
        return true;
    case code::SetSource:
        tailInt(l_.tailSource, i32(p, 0), 0, kSourceModes - 1, rec);
        return true;
    case code::SetDspMode:
        tailInt(l_.tailDspMode, i32(p, 0), 0, kSourceModes - 1, rec);
        return true;
    case code::SetDefaultScene:
        tailInt(l_.tailDefaultScene, i32(p, 0), 0, record::kSceneSlots - 1, rec);
        return true;
    case code::SetRemoutMs:
        // Only negative values are refused here, as the upper limit is the largest int32_t.
        tailInt(l_.tailRemote, i32(p, 0), 0, INT32_MAX, rec);
        return true;
    default:
        return false;
    }
}

// Both master commands carry the same four values and land on the same four tail words.
void ParamApplier::masterValues(const Bytes &p, Bytes &rec) const
{
    // The tail is addressed in bytes, so the four words go to tail offsets 0, 4, 8 and 12.
    for (int i = 0; i < 4; ++i)
        record::setWord(rec, l_.tail(4 * i), w(p, i));
}

void ParamApplier::channelValues(const Bytes &p, Bytes &rec) const
{
    const int32_t chn = i32(p, 0);
    if (chn < 0 || chn >= l_.channels)
        return;
    // Payload word 0 is the channel, so the values start at word 1 and fill words 0 to 4 of the
    // channel block.
    for (int i = 0; i < 5; ++i) // volume, delay, phase, on, EQ bypass
        record::setWord(rec, l_.at(chn, i), w(p, 1 + i));
}

void ParamApplier::inputVolume(const Bytes &p, Bytes &rec) const
{
    const int32_t out = i32(p, 0);
    const int32_t in = i32(p, 2);
    const uint32_t dB = w(p, 3);
    const int32_t mode = i32(p, 5);
    if (out < 0 || out >= l_.channels || in < 0 || mode < 0 || mode >= kMixModes)
        return;
    if (mode < 2) {
        if (in < l_.mixInputs)
            record::setWord(rec, l_.at(out, l_.mixGain(mode, in)), dB);
        return;
    }
    // For mode 3 the base is 2, so input 2 gives side 0, input 3 gives side 1, and any other input
    // changes nothing.
    const int side = in - (2 * mode - 4); // the mode's pair: inputs 2m-4 (left) and 2m-3 (right)
    if (side == 0 || side == 1)
        record::setWord(rec, l_.at(out, l_.pair(mode, side)), dB);
}

void ParamApplier::inputEnable(const Bytes &p, int inputs, Bytes &rec) const
{
    const int32_t out = i32(p, 0);
    const uint32_t mask = w(p, 1);
    const int32_t mode = i32(p, 5);
    if (out < 0 || out >= l_.channels || mode < 0 || mode >= kMixModes)
        return;
    auto flag = [](uint32_t m, int bit) { return (m >> bit) & 1u ? 1.0f : 0.0f; };
    if (mode < 2) {
        // A negative input count becomes 0 and a count above the mixer's room is cut. Flags from n
        // upward keep their old value: with inputs = 8, a mask of 0xFFFF changes only flags 0 to
        // 7.
        const int n = std::min(std::max(inputs, 0), l_.mixInputs);
        for (int i = 0; i < n; ++i)
            record::setFloat(rec, l_.at(out, l_.mixFlag(mode, i)), flag(mask, i));
        return;
    }
    // Paired modes: input i is bit i + 4, so the pair of mode m sits at bits 2m and 2m + 1.
    record::setFloat(rec, l_.at(out, l_.pair(mode, 2)), flag(mask, 2 * mode));
    record::setFloat(rec, l_.at(out, l_.pair(mode, 3)), flag(mask, 2 * mode + 1));
}

void ParamApplier::inputMask(const Bytes &p, int inputs, Bytes &rec) const
{
    const uint32_t mask = w(p, 0);
    const int n = std::min(std::max(inputs, 0), l_.tailInputFlags);
    // The flags are floats that start at tail byte 16, directly behind the four master words.
    for (int i = 0; i < n; ++i)
        record::setFloat(rec, l_.tail(16 + 4 * i), (mask >> i) & 1u ? 1.0f : 0.0f);
}

// The code names the band kind; a band index that does not belong to it is not taken.
void ParamApplier::band(uint32_t cmd, const Bytes &p, Bytes &rec) const
{
    const int32_t chn = i32(p, 0);
    const int32_t b = i32(p, 1);
    const bool fits = cmd == code::SetHPF ? b == 31 : cmd == code::SetLPF ? b == 32 : b >= 0 && b <= 30;
    if (!fits || chn < 0 || chn >= l_.channels)
        return;
    for (int f = 0; f < 5; ++f) // on/slope, frequency, gain, Q, mode at payload bytes 16..35
        record::setWord(rec, l_.at(chn, l_.band(b, f)), w(p, 4 + f));
}

void ParamApplier::speakerType(const Bytes &p, Bytes &rec) const
{
    const int32_t chn = i32(p, 0);
    if (chn < 0 || chn >= l_.channels)
        return;
    record::setWord(rec, l_.at(chn, l_.speakerType()), w(p, 1));
    record::setWord(rec, l_.at(chn, l_.speakerParam()), w(p, 2));
}

// Both limits are inclusive, and a value outside them leaves the word unchanged rather than being
// clamped.
void ParamApplier::tailInt(int offset, int32_t value, int32_t min, int32_t max, Bytes &rec) const
{
    if (value >= min && value <= max)
        record::setWord(rec, l_.tail(offset), uint32_t(value));
}

// Payload word 0 goes to the first word of the command's area, so words 0 to 3 of SetNoiseGate
// land in sub-info words 8 to 11. Word 0 of the block is written by neither command.
bool ParamApplier::applySubInfo(uint32_t cmd, const Bytes &p, Bytes &subInfo)
{
    int first = 0, count = 0;
    if (cmd == code::SetSubParam) {
        first = kSubBlockFirst;
        count = kSubBlockWords;
    } else if (cmd == code::SetNoiseGate) {
        first = kGateFirst;
        count = kGateWords;
    } else {
        return false;
    }
    // The block may arrive empty or short, so it is grown to 48 bytes; a longer one keeps its
    // size.
    subInfo.resize(std::max<size_t>(subInfo.size(), kSubWords * 4), 0);
    for (int i = 0; i < count; ++i)
        packet::putU32(subInfo, size_t(first + i) * 4, w(p, i));
    return true;
}

} // namespace sim
