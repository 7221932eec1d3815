#pragma once

// The 12-word sub-info block: the 48-byte reply of CmdCode_DSP_GetSubInfo. Words 1..7 are the
// sub-channel block that SetSubParam carries, words 8..11 the noise-gate block of SetNoiseGate.
namespace SubInfo {

// Word 0 is kept as the amplifier sent it; word 7 travels in the sub-channel block unedited.
enum Word {
    WordSubOn = 1,
    WordSubSource = 2,
    WordSubGain = 3,
    WordSubParam3 = 4,
    WordSubParam4 = 5,
    WordSubParam5 = 6,
    WordGateOn = 8,
    WordGateThreshold = 9,
    WordGateDelay = 10,
    WordGateParam3 = 11,
};

constexpr int kWords = 12;
constexpr int kBytes = 4 * kWords;
constexpr int kSubBlockFirst = WordSubOn;
constexpr int kSubBlockWords = 7;
constexpr int kNoiseBlockFirst = WordGateOn;
constexpr int kNoiseBlockWords = 4;

static_assert(4 * kSubBlockWords == 28, "SetSubParam carries 28 bytes");
static_assert(4 * kNoiseBlockWords == 16, "SetNoiseGate carries 16 bytes");
static_assert(kSubBlockFirst + kSubBlockWords == kNoiseBlockFirst, "the sub-channel block ends at the gate");
static_assert(kNoiseBlockFirst + kNoiseBlockWords == kWords, "the noise gate ends the block");

} // namespace SubInfo
