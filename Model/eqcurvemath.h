#pragma once

#include "dspfacts.h"
#include "paramrecord.h"

// Arithmetic of the response graph: the axis mapping between frequency/gain and plot pixels,
// the second-order section designs, the crossover display table and the per-column magnitude
// evaluation. Pure functions and small value types, no event loop.
//
// Band values, response entries, handle positions and the mapper's fields are floats; filter
// coefficients and every step of the section arithmetic are doubles (single-precision
// coefficients put a low-frequency low-pass at the 192 kHz design rate off by a decibel or more).

#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Plot coordinates: origin at the 0 dB line on the plot's left edge, x right, y up.
struct PlotPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// Maps frequency and gain to plot pixels and back. The graph sets the geometry on every resize.
class EqAxisMapper
{
public:
    static EqAxisMapper &instance();

    float y0 = 0.0f;         // widget y of the 0 dB line
    float plotWidth = 0.0f;  // plot width in pixels
    float plotHeight = 0.0f; // plot height in pixels
    float x0 = 0.0f;         // widget x of the plot's left edge
    float xStart = 9.0f;     // plot x of 20 Hz
    float dbStep = 0.0f;     // pixels per 5 dB

    // The graph's layout for a widget of the given size: the plot spans +15..-20 dB in seven
    // 5-dB steps over 80 % of the height, and 93 % of the width.
    void setGeometry(float widgetWidth, float widgetHeight);

    // Frequency clamped to 2..24000 Hz; 20 Hz lies at xStart, 28/9 decades span the plot.
    float freqToX(float freq) const;
    // The inverse, without clamp. A plot with no room right of xStart has no frequency axis:
    // every x then reads as 20 Hz instead of dividing by zero.
    float xToFreq(float x) const;
    float dbToY(float db) const { return db * dbStep / 5.0f; }
    // 0 dB while the plot has no height.
    float yToDb(float y) const;
    // Widget pixel to plot coordinates, each truncated toward zero.
    PlotPoint toPlot(int x, int y) const;

    void reset();
};

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), already divided by a0.
struct BiquadCoeffs
{
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;

    static BiquadCoeffs unity() { return {0.0, 0.0, 1.0, 0.0, 0.0}; }
    bool isUnity() const { return b0 == 1.0 && a1 == 0.0 && a2 == 0.0 && b1 == 0.0 && b2 == 0.0; }
};

// One crossover row: up to four cascaded sections (Q 0 = absent, acts as unity) and the factor
// that moves their corner so the cascade approximates the named slope.
struct CrossoverSections
{
    double q[4];
    double factor;
};

// The crossover display table [family 0..2][slope index 1..8]. Every slope, the odd ones and
// 6 dB/oct included, is drawn with second-order sections only.
class CrossoverTable
{
public:
    static constexpr int kFamilies = 3; // 0 BUTTER, 1 BESSEL, 2 LINKWITZ
    static constexpr int kSlopes = 8;   // index n stands for 6 n dB/oct

    // Bounded: a family outside 0..2 is clamped, a slope index above 8 reads row 8 and one
    // below 1 reads row 1, so values from a loaded record never index outside the table.
    static const CrossoverSections &row(int family, int slope);
};

namespace EqMath {

constexpr double kLowRate = 48000.0;
constexpr double kHighRate = 192000.0;
constexpr double kPi = 3.14159265358979323846;

// Band values within this of 0 count as off.
constexpr double kOnThreshold = 0.001;

// Response contributions are kept within +-1000 dB: far outside the plot, but finite, so a
// degenerate band (a pole on a column, a zero at DC) never turns a sum into NaN or infinity.
constexpr double kMaxResponseDb = 1000.0;

// Float to int toward zero that never hits undefined behaviour: NaN gives 0, values outside
// the int range saturate.
using ParamRecord::truncToInt;
// Nearest integer, halves upward, saturating like truncToInt.
int roundHalfUp(double v);
// Clamp with NaN read as 0 first; never asserts on an inverted range.
double clampFinite(double v, double lo, double hi);
// Double to float, saturating at the float range instead of leaving it (NaN stays NaN).
float toFloat(double v);

// The slope index carried in a crossover band's on value (rounded, halves upward). 0 or less
// means off; values above 8 are passed on and read as row 8 by CrossoverTable::row.
int decodeSlope(double onValue);
// The filter family carried in a crossover band's Q: (Q - 0.70710677) / 0.013 rounded and
// clamped to 0..2, so 0.707107, 0.72107 and 0.733107 give 0, 1 and 2.
int decodeFamily(double q);

// Squared magnitude of one section at w = 2 pi f / fs.
double magnitudeSquared(const BiquadCoeffs &c, double w);
// 20 log10 |H| of one section at frequency f for sampling rate fs, bounded to +-kMaxResponseDb.
double sectionDb(const BiquadCoeffs &c, double freq, double rate);

// 10 log10 of a power ratio without library calls or branches, so the column loops vectorise.
// The ratio is split into 2^e x m with m in [sqrt(1/2), sqrt(2)); ln m comes from the series
// 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716, cut after s^9: the truncation error is
// below 1e-8 dB. NaN reads as a ratio of 1 (0 dB); the ratio is held to [1e-100, 1e100]
// (+-1000 dB), which also keeps zero, denormals and infinity away from the bit split.
constexpr double kMinPower = 1e-100;
constexpr double kMaxPower = 1e100;

inline double boundPower(double p)
{
    p = (p == p) ? p : 1.0;
    p = p > kMinPower ? p : kMinPower;
    return p < kMaxPower ? p : kMaxPower;
}

// The split and the series alone, for a ratio already within [kMinPower, kMaxPower].
inline double boundedPowerToDb(double p)
{
    constexpr std::uint64_t kSqrtHalfBits = 0x3FE6A09E667F3BCDull; // sqrt(0.5)
    constexpr std::uint64_t kMantissaMask = 0x000FFFFFFFFFFFFFull;
    constexpr std::uint64_t kExpMagicBits = 0x4330000000000000ull; // 2^52
    constexpr double kExpMagic = 4503599627370496.0;              // 2^52
    constexpr double kLn2 = 0.69314718055994530942;
    constexpr double kDbPerNeper = 4.3429448190325182765; // 10 / ln 10

    std::uint64_t u;
    std::memcpy(&u, &p, sizeof u);
    // Offset so the shifted exponent stays non-negative: e + 1024 in the top bits.
    const std::uint64_t t = u + (0x4000000000000000ull - kSqrtHalfBits);
    const std::uint64_t mBits = (t & kMantissaMask) + kSqrtHalfBits;
    const std::uint64_t eBits = (t >> 52) | kExpMagicBits;
    double m;
    double e;
    std::memcpy(&m, &mBits, sizeof m);
    std::memcpy(&e, &eBits, sizeof e);
    e -= kExpMagic + 1024.0;
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double lnM =
        2.0 * s * (1.0 + s2 * (1.0 / 3.0 + s2 * (1.0 / 5.0 + s2 * (1.0 / 7.0 + s2 * (1.0 / 9.0)))));
    return (e * kLn2 + lnM) * kDbPerNeper;
}

inline double powerToDb(double p) { return boundedPowerToDb(boundPower(p)); }

// Per-column values that depend only on the plot geometry: each column's frequency and its
// cosine and squared sine at both design rates. Built once per geometry and shared by every
// band of every curve.
struct ColumnTable
{
    float xStart = 0.0f;
    float plotWidth = 0.0f;
    int columns = 0;
    std::vector<float> freq;
    std::vector<double> cosLow, sin2Low;   // at 48 kHz
    std::vector<double> cosHigh, sin2High; // at 192 kHz

    bool matches(const EqAxisMapper &m, int n) const
    {
        return columns == n && xStart == m.xStart && plotWidth == m.plotWidth;
    }
    // The table for this geometry and column count; the last one built is kept and reused.
    static std::shared_ptr<const ColumnTable> get(const EqAxisMapper &m, int n);
};

// Multiplies power[i] by the squared magnitude of one section at every column (or sets it,
// when first is true).
void accumulateSection(const BiquadCoeffs &c, const double *cosw, const double *sin2w, double *power,
                       int n, bool first);
// out[i] = plot y of 10 log10(power[i]), the dB bounded to +-kMaxResponseDb. power is bounded
// in place on the way.
void powerToPlotY(double *power, float *out, int n, float dbStep);

} // namespace EqMath

// Section designs (the second-order forms of the audio-EQ cookbook). A design that cannot give
// finite coefficients (Q at or below 0, non-finite input, an a0 of 0) gives the unity section.
// Peaking: fs 192000 above 1000 Hz, else 48000; Q unclamped when positive.
BiquadCoeffs calcPeaking(float freq, float q, float gainDb);
// High-pass at fs 48000; Q 0 gives the unity section.
BiquadCoeffs calcHighPass(double freq, double q);
// Low-pass at fs 192000; Q 0 gives the unity section, Q below 0.05 is designed as 0.05.
BiquadCoeffs calcLowPass(float freq, float q);
// The low- and high-pass designs with the rate chosen like calcPeaking and without the Q 0
// case (the low-pass floor still applies; a high-pass Q at or below 0 gives unity).
BiquadCoeffs calcLowPassByFreq(float freq, float q);
BiquadCoeffs calcHighPassByFreq(float freq, float q);

// The 31 third-octave centres, the graph's frequency labels and the graphic EQ's band layout.
inline constexpr float ThirdOctaveFreqs[DspFacts::kEqBandCount] = {
    20,   25,   31,   40,   50,   63,   80,   100,  125,  160,   200,   250,   315,   400,   500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
