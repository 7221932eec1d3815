#pragma once

// Facts of the amplifiers this program drives, named once for every layer. Counts that arrive
// from the amplifier are bounded by these rooms, whatever the amplifier says.
namespace DspFacts {

// Output channels of the largest model; every per-channel table has this room.
constexpr int kChannelCount = 16;
// Inputs of the largest model.
constexpr int kInputCount = 16;

// Filter bands of a channel: the EQ bands, then the high-pass and the low-pass filter.
constexpr int kEqBandCount = 31;
constexpr int kHighPassBand = 31;
constexpr int kLowPassBand = 32;
constexpr int kBandCount = 33;

// Band types (the mode word of an EQ band) and the crossovers' own kinds.
constexpr int kBandPeak = 0;
constexpr int kBandHighPass = 3;
constexpr int kBandLowPass = 4;
constexpr int kBandAllPass2 = 8;
constexpr int kBandAllPass1 = 9;

// What an EQ band may hold.
constexpr double kEqGainMinDb = -12.0;
constexpr double kEqGainMaxDb = 12.0;
constexpr double kCrossoverGainMinDb = -48.0;
constexpr double kCrossoverGainMaxDb = 0.0;
constexpr double kFreqMinHz = 20.0;
constexpr double kFreqMaxHz = 20000.0;
constexpr double kQMin = 0.7;
constexpr double kQMax = 9.0;

// The crossovers' Q names the filter family: the code each family is written with, and the
// bound below which a Q reads as that family.
constexpr double kButterQ = 0.707107;
constexpr double kBesselQ = 0.72107;
constexpr double kLinkwitzQ = 0.733107;
constexpr double kButterBelowQ = 0.71;
constexpr double kBesselBelowQ = 0.73;
constexpr double kLinkwitzBelowQ = 0.74;

// USB identity: one vendor, two product ids of the 8-in/12-out family and one of the
// 16-in/16-out family.
constexpr unsigned short kVendorId = 0x2018;
constexpr int kProductId0101 = 0x0101; // 8-in/12-out, record read whole
constexpr int kProductId0102 = 0x0102; // 8-in/12-out, tail then scene parts
constexpr int kProductId0103 = 0x0103; // 16-in/16-out

} // namespace DspFacts
