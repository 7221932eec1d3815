/*
 * Turns one band's stored values into filter coefficients, a handle position and a per-column
 * response, and writes drag and wheel edits back to the band model. The band values are not copied
 * into working state: each getter asks the model, so after a write the curve is computed from what
 * the model kept. Every writer ends in updateResponse, which compares its inputs with those of the
 * last run, redesigns the sections, multiplies their power per column and converts that to plot
 * units. setBand must have supplied a band and channel first.
 */
#include "eqcurvepoint.h"

#include "eqbandmodel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWheelQMin = 0.1;
constexpr double kWheelQMax = 126.0;
constexpr int kSlopeMin = 1;
constexpr int kSlopeMax = CrossoverTable::kSlopes;
constexpr double kCrossoverGain = -3.0; // the device keeps this gain on both crossover bands

// Scratch for one band's per-column power; the curves only ever run in the GUI thread.
std::vector<double> &powerScratch(int n)
{
    // Grows and never shrinks, and keeps the previous band's numbers. The first pass must
    // therefore overwrite the first n entries, and end() may lie beyond them.
    thread_local std::vector<double> power;
    if (power.size() < size_t(n))
        power.resize(size_t(n));
    return power;
}

quint64 g_responseComputations = 0; // GUI thread only, as every curve

} // namespace

// Both pointers are borrowed. The mapper has to outlive the band; the model may go earlier if
// setModel(nullptr) is called.
EqCurvePoint::EqCurvePoint(EqBandModel *model, EqAxisMapper *mapper)
    : m_mapper(mapper ? mapper : &EqAxisMapper::instance()), m_model(model)
{
}

const CrossoverTable &EqCurvePoint::initFilterTable()
{
    static const CrossoverTable table;
    return table;
}

// Neither the handle nor the response follows here; updateHandleAndResponse brings them in line.
void EqCurvePoint::setBand(int band, int channel)
{
    m_band = band;
    m_channel = channel;
}

bool EqCurvePoint::hasBand() const
{
    return m_model && m_channel >= 0 && m_band >= EqBandFirst && m_band < EqBandCount;
}

double EqCurvePoint::eqEnabled() const { return hasBand() ? m_model->eqEnabled(m_channel, m_band) : 0.0; }
double EqCurvePoint::q() const { return hasBand() ? m_model->eqQ(m_channel, m_band) : 0.0; }
int EqCurvePoint::type() const { return hasBand() ? m_model->eqMode(m_channel, m_band) : 0; }
float EqCurvePoint::freq() const { return hasBand() ? float(m_model->eqFreq(m_channel, m_band)) : 0.0f; }
double EqCurvePoint::gain() const { return hasBand() ? m_model->eqGain(m_channel, m_band) : 0.0; }

double EqCurvePoint::sectionRate() const
{
    if (m_band == EqBandHighPass)
        return EqMath::kLowRate;
    // A crossover filter's rate is fixed by its kind, while an EQ band's depends on its frequency:
    // 1000 Hz still uses the low rate, 1001 Hz the high one. Evaluating at another rate than the
    // design's would shift the curve along the frequency axis.
    if (m_band == EqBandLowPass)
        return EqMath::kHighRate;
    // The rate the peaking design used.
    return freq() > 1000.0f ? EqMath::kHighRate : EqMath::kLowRate;
}

void EqCurvePoint::updateHandle()
{
    m_handleX = m_mapper->freqToX(freq());
    m_handleY = m_mapper->dbToY(EqMath::toFloat(gain()));
}

void EqCurvePoint::updateCoefficients()
{
    if (!hasBand())
        return;
    if (!isCrossover()) {
        m_coeffs = calcPeaking(freq(), EqMath::toFloat(q()), EqMath::toFloat(gain()));
        return;
    }
    // On a crossover band the model's enabled value carries the slope and its Q the filter family.
    const int slope = EqMath::decodeSlope(eqEnabled());
    if (slope <= 0)
        return; // switched off: the band contributes nothing and keeps its last sections
    const CrossoverSections &row = CrossoverTable::row(EqMath::decodeFamily(q()), slope);
    const double f = double(m_model->eqFreq(m_channel, m_band));
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // The row's factor moves the corner in opposite directions: with f = 1000 and a factor of
        // 1.25, the high-pass is designed at 1250 Hz and the low-pass at 800 Hz.
        if (m_band == EqBandHighPass)
            m_sections[i] = calcHighPass(f * row.factor, row.q[i]);
        else
            m_sections[i] = calcLowPass(EqMath::toFloat(f / row.factor), float(row.q[i]));
    }
}

// Uses the sections as last designed and does not look at whether the band is on, so
// updateCoefficients must have run since the last change.
float EqCurvePoint::responseDb(float freq) const
{
    const double rate = sectionRate();
    if (!isCrossover())
        return float(EqMath::sectionDb(m_coeffs, freq, rate));
    double db = 0.0;
    for (const BiquadCoeffs &s : m_sections)
        db += EqMath::sectionDb(s, freq, rate);
    return float(qBound(-EqMath::kMaxResponseDb, db, EqMath::kMaxResponseDb));
}

quint64 EqCurvePoint::responseComputations() { return g_responseComputations; }

// Any further value that comes to influence the response must be added here and to the comparison,
// or updateResponse will skip a needed recomputation.
EqCurvePoint::ResponseInputs EqCurvePoint::currentInputs() const
{
    ResponseInputs in;
    in.freq = freq();
    in.gain = gain();
    in.q = q();
    in.on = eqEnabled();
    in.columns = int(m_response.size());
    in.xStart = m_mapper->xStart;
    in.plotWidth = m_mapper->plotWidth;
    in.dbStep = m_mapper->dbStep;
    return in;
}

void EqCurvePoint::updateResponse()
{
    // A drag's write has evaluated the band already; the paint that follows finds it current.
    const ResponseInputs in = currentInputs();
    if (m_computed && in == m_computedFrom)
        return;
    m_computedFrom = in;
    m_computed = true;
    ++g_responseComputations;
    updateCoefficients();
    const int n = int(m_response.size());
    const double g = gain();
    const double on = eqEnabled();
    // A gain of 0 silences crossover bands too, although their design does not use the gain; the
    // fixed crossover gain keeps them past this test.
    if (n == 0 || !hasBand() || g == 0.0 || (on > -EqMath::kOnThreshold && on < EqMath::kOnThreshold)) {
        std::fill(m_response.begin(), m_response.end(), 0.0f);
        m_silent = true;
        return;
    }

    if (!m_columns || !m_columns->matches(*m_mapper, n))
        m_columns = EqMath::ColumnTable::get(*m_mapper, n);
    const bool high = sectionRate() == EqMath::kHighRate;
    const double *cosw = high ? m_columns->cosHigh.data() : m_columns->cosLow.data();
    const double *sin2w = high ? m_columns->sin2High.data() : m_columns->sin2Low.data();

    // The product of the sections' squared magnitudes, so one logarithm per column suffices.
    std::vector<double> &power = powerScratch(n);
    // Multiplying powers equals adding decibels: two sections at 0.5 give 0.25, about -6 dB, the
    // same as -3 dB twice.
    if (!isCrossover()) {
        EqMath::accumulateSection(m_coeffs, cosw, sin2w, power.data(), n, true);
    } else {
        // The first section used overwrites the scratch, later ones multiply into it. If all are
        // unity, nothing was written and the power is filled with 1, which is 0 dB.
        bool first = true;
        for (const BiquadCoeffs &s : m_sections) {
            if (s.isUnity())
                continue;
            EqMath::accumulateSection(s, cosw, sin2w, power.data(), n, first);
            first = false;
        }
        if (first)
            std::fill(power.begin(), power.begin() + n, 1.0);
    }
    EqMath::powerToPlotY(power.data(), m_response.data(), n, m_mapper->dbStep);
    m_silent = false;
}

void EqCurvePoint::resizeResponse(int columns)
{
    m_response.assign(size_t(qMax(0, columns)), 0.0f);
    // The entries were just zeroed, so with an unchanged column count the inputs would compare
    // equal and the zeros would stay.
    m_computed = false;
    updateResponse();
}

void EqCurvePoint::updateHandleAndResponse()
{
    updateHandle();
    updateResponse();
}

void EqCurvePoint::setParams(int freq, double gain, double q, int enabled, bool send)
{
    if (!hasBand())
        return;
    // The model's limits as whole numbers: 20..20000 Hz, -12..12 dB and Q 0..9, so a Q of 9.5
    // read from the amplifier is written back as 9.
    const EqLimits lim = m_model->eqLimits();
    const int fMin = EqMath::truncToInt(lim.freqMin);
    const int fMax = EqMath::truncToInt(lim.freqMax);
    freq = freq < fMin ? fMin : (freq > fMax ? fMax : freq);
    gain = EqMath::clampFinite(gain, EqMath::truncToInt(lim.gainMin), EqMath::truncToInt(lim.gainMax));
    q = EqMath::clampFinite(q, EqMath::truncToInt(lim.qMin), EqMath::truncToInt(lim.qMax));
    m_model->setEQParam(m_channel, m_band, freq, gain, q, enabled, send);
    updateResponse();
}

void EqCurvePoint::applyWheel(bool positive, float step, float *applied)
{
    if (!positive)
        step = -step;
    if (!std::isfinite(step))
        step = 0.0f;
    if (!hasBand())
        return;
    // Reports the signed step before the Q is clamped; for a crossover band *applied is left
    // untouched.
    if (!isCrossover() && applied)
        *applied = step;
    // No notch, no change: a step of 0 must not lower a crossover slope.
    if (step == 0.0f)
        return;
    if (isCrossover()) {
        // Rolling toward the user steepens the slope; the wheel never switches a filter off.
        const double slope = eqEnabled() + (step < 0.0f ? 1.0 : -1.0);
        m_model->setEQEnabled(m_band, EqMath::clampFinite(slope, kSlopeMin, kSlopeMax));
    } else {
        m_model->setEQQ(m_band, EqMath::clampFinite(q() + double(step), kWheelQMin, kWheelQMax));
    }
    updateResponse();
}

void EqCurvePoint::setFreq(float freq)
{
    if (!hasBand())
        return;
    const EqLimits lim = m_model->eqLimits();
    const double f = EqMath::clampFinite(freq, EqMath::truncToInt(lim.freqMin), EqMath::truncToInt(lim.freqMax));
    m_model->setEQFreq(m_band, EqMath::truncToInt(f));
    // Read back from the model, so the handle shows the stored whole-number frequency; its y is
    // unaffected.
    m_handleX = m_mapper->freqToX(this->freq());
    updateResponse();
}

void EqCurvePoint::setQ(float q)
{
    if (!hasBand())
        return;
    const EqLimits lim = m_model->eqLimits();
    m_model->setEQQ(m_band, EqMath::clampFinite(q, EqMath::truncToInt(lim.qMin), EqMath::truncToInt(lim.qMax)));
    updateResponse();
}

void EqCurvePoint::setGain(float gain)
{
    if (!hasBand())
        return;
    const EqLimits lim = m_model->eqLimits();
    // A crossover band ignores the argument. Storing 0 instead would make updateResponse treat the
    // filter as silent.
    const double g = isCrossover()
                         ? kCrossoverGain
                         : EqMath::clampFinite(gain, EqMath::truncToInt(lim.gainMin), EqMath::truncToInt(lim.gainMax));
    m_model->setEQGain(m_band, g);
    m_handleY = m_mapper->dbToY(EqMath::toFloat(this->gain()));
    updateResponse();
}

void EqCurvePoint::setEnabled(float value)
{
    if (!hasBand())
        return;
    // NaN is stored as 0, which switches the band off; other values pass unclamped.
    m_model->setEQEnabled(m_band, std::isnan(value) ? 0.0 : double(value));
    updateResponse();
}
