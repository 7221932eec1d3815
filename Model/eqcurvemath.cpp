/*
 * Turns filter settings into plot heights. A calc function designs one second-order section,
 * accumulateSection multiplies its squared magnitude into one power value per pixel column, and
 * powerToPlotY takes the logarithm once for the whole cascade and scales it to pixels.
 * Coefficients do not carry their sampling rate, so a section has to be evaluated with the rate,
 * or the ColumnTable columns, it was designed for. The columns derive from the EqAxisMapper
 * geometry, so setGeometry has to run before they are requested.
 */
#include "eqcurvemath.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kMinAxisFreq = 2.0f;
constexpr float kMaxAxisFreq = 24000.0f;
constexpr float kLog20 = 1.0f + 0.30103004f; // log10(20 Hz), the axis start
// About 3.11 decades, which puts the right edge near 25.8 kHz, just beyond the 24 kHz clamp.
// freqToX writes out the reciprocal 9/28, so both have to change together or the two mappings stop
// being inverses.
constexpr float kDecadesPerPlot = 28.0f / 9.0f;
constexpr double kPeakingRateSwitch = 1000.0; // designs above this use the high rate
constexpr double kLowPassMinQ = 0.05;

// [family][slope index - 1]; the values are this system's display model of each slope, not
// textbook pole tables: the factor moves the corner so that second-order sections alone
// approximate the odd slopes too.
constexpr CrossoverSections kCrossoverRows[CrossoverTable::kFamilies][CrossoverTable::kSlopes] = {
    { // BUTTER
     {{0.4, 0, 0, 0}, 0.465},
     {{0.673624308, 0, 0, 0}, 1},
     {{0.707, 0.707, 0, 0}, 0.8333},
     {{1.31, 0.539999967, 0, 0}, 1},
     {{1.414, 0.707, 0.56666, 0}, 0.915},
     {{0.52, 0.71, 1.93, 0}, 1},
     {{0.653333, 0.53, 2.199, 0}, 1.03},
     {{0.509999478, 0.6, 0.899999993, 2.56}, 1}},
    { // BESSEL
     {{0.526, 0, 0, 0}, 0.695},
     {{0.56666667, 0, 0, 0}, 1},
     {{0.526, 0.56666667, 0, 0}, 0.725},
     {{0.539999957, 0.666666667, 0, 0}, 0.945},
     {{0.666666667, 0.666666667, 0.5, 0}, 0.87},
     {{0.529999957, 0.666666667, 0.666666678, 0}, 0.92},
     {{0.539999957, 0.666666678, 0.710000002, 0}, 1},
     {{0.509999998, 0.560000002, 0.710000002, 0.99999}, 1}},
    { // LINKWITZ
     {{0.333333333, 0, 0, 0}, 0.65},
     {{0.5, 0, 0, 0}, 1},
     {{0.5, 0.71, 0, 0}, 0.83},
     {{0.71, 0.71, 0, 0}, 1},
     {{0.56, 0.71, 1, 0}, 0.91},
     {{0.5, 1, 1, 0}, 1},
     {{0.633333, 1, 0.54, 1.34}, 0.965},
     {{0.54, 1.34, 0.54, 1.34}, 1}},
};

bool isFinite(const BiquadCoeffs &c)
{
    return std::isfinite(c.a1) && std::isfinite(c.a2) && std::isfinite(c.b0) && std::isfinite(c.b1)
           && std::isfinite(c.b2);
}

// One NaN or infinite coefficient would spoil the product of a whole cascade, so such a section is
// replaced by one that passes everything unchanged.
BiquadCoeffs finiteOrUnity(const BiquadCoeffs &c) { return isFinite(c) ? c : BiquadCoeffs::unity(); }

BiquadCoeffs designHighPass(double freq, double q, double rate)
{
    if (!(q > 0.0))
        return BiquadCoeffs::unity();
    const double w = 2.0 * EqMath::kPi * freq / rate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    BiquadCoeffs c;
    // b0 + b1 + b2 comes to 0, so the response vanishes at DC; the dB bounds then hold that point
    // at -1000 instead of minus infinity.
    c.b0 = (1.0 + cw) / 2.0 / a0;
    c.b2 = c.b0;
    c.b1 = -(1.0 + cw) / a0;
    c.a1 = -2.0 * cw / a0;
    c.a2 = (1.0 - alpha) / a0;
    return finiteOrUnity(c);
}

BiquadCoeffs designLowPass(double freq, double q, double rate)
{
    const double w = 2.0 * EqMath::kPi * freq / rate;
    const double cw = std::cos(w);
    // Below the floor 2 Q is held at 0.1, so a Q of 0 or less still gives a finite, heavily damped
    // section. A NaN Q fails the comparison and ends as unity in finiteOrUnity.
    const double alpha = std::sin(w) / (q < kLowPassMinQ ? 2.0 * kLowPassMinQ : 2.0 * q);
    const double a0 = 1.0 + alpha;
    BiquadCoeffs c;
    c.b0 = (1.0 - cw) / 2.0 / a0;
    c.b2 = c.b0;
    c.b1 = (1.0 - cw) / a0;
    c.a1 = -2.0 * cw / a0;
    c.a2 = (1.0 - alpha) / a0;
    return finiteOrUnity(c);
}

double rateFor(double freq) { return freq > kPeakingRateSwitch ? EqMath::kHighRate : EqMath::kLowRate; }

} // namespace

// ---- EqAxisMapper ----

EqAxisMapper &EqAxisMapper::instance()
{
    static EqAxisMapper mapper;
    return mapper;
}

void EqAxisMapper::setGeometry(float widgetWidth, float widgetHeight)
{
    plotHeight = 0.8f * widgetHeight;
    // Three of the seven steps lie above 0 dB. A height of 700 gives plotHeight 560, dbStep 80 and
    // y0 = 70 + 240 = 310, so +15 dB falls on the plot's top edge at 70.
    y0 = 0.1f * widgetHeight + 3.0f / 7.0f * plotHeight;
    x0 = 0.035f * widgetWidth;
    plotWidth = widgetWidth - 2.0f * x0;
    dbStep = plotHeight / 7.0f;
}

float EqAxisMapper::freqToX(float freq) const
{
    // Written so NaN lands on the low clamp.
    const float f = !(freq >= kMinAxisFreq) ? kMinAxisFreq : (freq > kMaxAxisFreq ? kMaxAxisFreq : freq);
    return xStart + (plotWidth - xStart) * (std::log10(f) - kLog20) * 9.0f / 28.0f;
}

float EqAxisMapper::xToFreq(float x) const
{
    // Before the first setGeometry the span is 0 - 9, so the guard also covers a mapper that has
    // no size yet.
    const float span = plotWidth - xStart;
    if (!(span > 0.0f))
        return 20.0f;
    return std::pow(10.0f, (x - xStart) * kDecadesPerPlot / span + kLog20);
}

float EqAxisMapper::yToDb(float y) const
{
    if (!(dbStep > 0.0f))
        return 0.0f;
    return y * 5.0f / dbStep;
}

PlotPoint EqAxisMapper::toPlot(int x, int y) const
{
    PlotPoint p;
    p.x = float(EqMath::truncToInt(double(float(x) - x0)));
    p.y = float(EqMath::truncToInt(double(-(float(y) - y0))));
    return p;
}

void EqAxisMapper::reset() { *this = EqAxisMapper(); }

// ---- CrossoverTable ----

const CrossoverSections &CrossoverTable::row(int family, int slope)
{
    family = qBound(0, family, kFamilies - 1);
    // Slope 0, which decodeSlope uses for off, would read as the 6 dB/oct row here, so off has to
    // be told apart before the call.
    slope = qBound(1, slope, kSlopes);
    return kCrossoverRows[family][slope - 1];
}

// ---- EqMath ----

namespace EqMath {

int roundHalfUp(double v) { return std::isnan(v) ? 0 : truncToInt(std::floor(v + 0.5)); }

double clampFinite(double v, double lo, double hi)
{
    if (std::isnan(v))
        v = 0.0;
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

float toFloat(double v)
{
    constexpr double kMax = double(std::numeric_limits<float>::max());
    if (v > kMax)
        return std::numeric_limits<float>::max();
    if (v < -kMax)
        return -std::numeric_limits<float>::max();
    return float(v);
}

int decodeSlope(double onValue) { return roundHalfUp(onValue); }

int decodeFamily(double q)
{
    return qBound(0, roundHalfUp((q - 0.70710677) / 0.013), CrossoverTable::kFamilies - 1);
}

double magnitudeSquared(const BiquadCoeffs &c, double w)
{
    const double cw = std::cos(w);
    const double sw = std::sin(w);
    // Numerator and denominator are both multiplied by e^(jw), whose magnitude is 1. That leaves
    // b1 and a1 real and pairs the outer coefficients into sums on the cosine and differences on
    // the sine.
    const double nr = (c.b0 + c.b2) * cw + c.b1;
    const double ni = (c.b0 - c.b2) * sw;
    const double dr = (1.0 + c.a2) * cw + c.a1;
    const double di = (1.0 - c.a2) * sw;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

double sectionDb(const BiquadCoeffs &c, double freq, double rate)
{
    const double db = 10.0 * std::log10(magnitudeSquared(c, 2.0 * kPi * freq / rate));
    if (std::isnan(db))
        return 0.0;
    return qBound(-kMaxResponseDb, db, kMaxResponseDb);
}

std::shared_ptr<const ColumnTable> ColumnTable::get(const EqAxisMapper &m, int n)
{
    // The graph and its curves live in the GUI thread; one table serves them all.
    static std::shared_ptr<const ColumnTable> last;
    n = qMax(0, n);
    // The comparison is exact and leaves out the height, which affects no column. A caller still
    // holding an older table keeps it alive through its shared pointer after a new geometry
    // replaces last.
    if (last && last->matches(m, n))
        return last;
    auto t = std::make_shared<ColumnTable>();
    t->xStart = m.xStart;
    t->plotWidth = m.plotWidth;
    t->columns = n;
    t->freq.resize(size_t(n));
    t->cosLow.resize(size_t(n));
    t->sin2Low.resize(size_t(n));
    t->cosHigh.resize(size_t(n));
    t->sin2High.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float f = m.xToFreq(float(i));
        const double wl = 2.0 * kPi * double(f) / kLowRate;
        const double wh = 2.0 * kPi * double(f) / kHighRate;
        const double sl = std::sin(wl);
        const double sh = std::sin(wh);
        t->freq[size_t(i)] = f;
        t->cosLow[size_t(i)] = std::cos(wl);
        t->sin2Low[size_t(i)] = sl * sl;
        t->cosHigh[size_t(i)] = std::cos(wh);
        t->sin2High[size_t(i)] = sh * sh;
    }
    last = t;
    return last;
}

void accumulateSection(const BiquadCoeffs &c, const double *cosw, const double *sin2w, double *power,
                       int n, bool first)
{
    const double sumB = c.b0 + c.b2;
    const double difB = c.b0 - c.b2;
    const double difB2 = difB * difB;
    const double sumA = 1.0 + c.a2;
    const double difA = 1.0 - c.a2;
    const double difA2 = difA * difA;
    const double b1 = c.b1;
    const double a1 = c.a1;
    // The first section overwrites power, so the buffer needs no initial value; later ones
    // multiply, which adds their decibels. The formula is that of magnitudeSquared with the sine
    // squared in advance.
    if (first) {
        for (int i = 0; i < n; ++i) {
            const double nr = sumB * cosw[i] + b1;
            const double dr = sumA * cosw[i] + a1;
            power[i] = (nr * nr + difB2 * sin2w[i]) / (dr * dr + difA2 * sin2w[i]);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const double nr = sumB * cosw[i] + b1;
            const double dr = sumA * cosw[i] + a1;
            power[i] *= (nr * nr + difB2 * sin2w[i]) / (dr * dr + difA2 * sin2w[i]);
        }
    }
}

void powerToPlotY(double *power, float *out, int n, float dbStep)
{
    // Two passes: GCC does not vectorise the bounds and the bit split as one loop.
    for (int i = 0; i < n; ++i)
        power[i] = boundPower(power[i]);
    for (int i = 0; i < n; ++i) {
        // The ratio is already a squared magnitude, so a power of 100 is 20 dB and comes out as
        // four times dbStep.
        const float db = float(boundedPowerToDb(power[i]));
        out[i] = db * dbStep / 5.0f;
    }
}

} // namespace EqMath

// ---- designs ----

BiquadCoeffs calcPeaking(float freq, float q, float gainDb)
{
    if (!(q > 0.0f))
        return BiquadCoeffs::unity();
    const double f = freq;
    const double w = 2.0 * EqMath::kPi * f / rateFor(f);
    // The gain is split evenly between numerator and denominator: at the centre the magnitude is a
    // * a, so +12 dB gives a = 1.995 and a magnitude of 3.98. At 0 dB a is 1, both halves match
    // and the band is flat.
    const double a = std::pow(10.0, double(gainDb) / 40.0);
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * double(q));
    const double a0 = 1.0 + alpha / a;
    BiquadCoeffs c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * cw / a0;
    c.a1 = c.b1;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a2 = (1.0 - alpha / a) / a0;
    return finiteOrUnity(c);
}

BiquadCoeffs calcHighPass(double freq, double q) { return designHighPass(freq, q, EqMath::kLowRate); }

BiquadCoeffs calcLowPass(float freq, float q)
{
    // Q 0 marks an absent section in a crossover row. Without this test the Q floor in
    // designLowPass would turn it into a real filter; calcHighPass needs no such test because its
    // design gives unity there.
    if (q == 0.0f)
        return BiquadCoeffs::unity();
    return designLowPass(freq, q, EqMath::kHighRate);
}

BiquadCoeffs calcLowPassByFreq(float freq, float q) { return designLowPass(freq, q, rateFor(freq)); }

BiquadCoeffs calcHighPassByFreq(float freq, float q) { return designHighPass(freq, q, rateFor(freq)); }
