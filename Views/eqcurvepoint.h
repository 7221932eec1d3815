#pragma once

#include "dspfacts.h"
#include "eqcurvemath.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class EqBandModel;

// Band indexes of one channel: 0..30 the EQ bands, 31 the high-pass and 32 the low-pass filter.
enum EqBandIndex {
    EqBandFirst = 0,
    EqBandLast = DspFacts::kEqBandCount - 1,
    EqBandHighPass = DspFacts::kHighPassBand,
    EqBandLowPass = DspFacts::kLowPassBand,
    EqBandCount = DspFacts::kBandCount
};

// One band of one channel's curve: its designed sections, its per-column response and its
// handle position, and the drag and wheel writes of that band.
class EqCurvePoint
{
public:
    // model null: the band reads as switched off and writes nothing. mapper null: the shared one.
    explicit EqCurvePoint(EqBandModel *model = nullptr, EqAxisMapper *mapper = nullptr);

    // The crossover table (constant; kept as the step every curve runs before its points).
    static const CrossoverTable &initFilterTable();

    // channel -1: no channel, the band reads as switched off and writes nothing.
    void setBand(int band, int channel);
    // null: the model is gone; the band reads as switched off from now on.
    void setModel(EqBandModel *model) { m_model = model; }
    int band() const { return m_band; }
    int channel() const { return m_channel; }

    void updateHandle();
    void updateCoefficients();
    // The band's magnitude at one frequency, in dB, evaluated directly (no column cache).
    float responseDb(float freq) const;
    // Redesigns the band and evaluates it at every column of the response, unless nothing it
    // depends on (the band's values, the columns, the plot's scale) changed since the last time.
    void updateResponse();
    // How many times a band's response was evaluated in this process (not the skipped ones).
    static quint64 responseComputations();
    // The response becomes `columns` zeros (the truncated plot width), then updateResponse.
    void resizeResponse(int columns);
    void updateHandleAndResponse();

    // The drag write: clamps to the model's limits taken as whole numbers, writes, recomputes.
    void setParams(int freq, double gain, double q, int enabled, bool send);
    // The wheel write: a Q step on an EQ band, a slope step on a crossover band. A step of 0
    // (or NaN) changes nothing.
    void applyWheel(bool positive, float step, float *applied);

    double eqEnabled() const;
    double q() const;
    int type() const;
    float freq() const;
    double gain() const;

    void setFreq(float freq);
    void setQ(float q);
    void setGain(float gain);
    void setEnabled(float value);

    float handleX() const { return m_handleX; }
    float handleY() const { return m_handleY; }
    void setHandleX(float x) { m_handleX = x; }
    void setHandleY(float y) { m_handleY = y; }
    void setHandlePos(float x, float y)
    {
        m_handleX = x;
        m_handleY = y;
    }

    // One entry per plot column, in plot y units; 0 where the band contributes nothing.
    const std::vector<float> &response() const { return m_response; }
    // True when every entry is known to be 0 (an off or 0 dB band), so a sum may skip it.
    bool isSilent() const { return m_silent; }
    const BiquadCoeffs &coeffs() const { return m_coeffs; }
    const std::array<BiquadCoeffs, 4> &sections() const { return m_sections; }

private:
    bool hasBand() const;
    bool isCrossover() const { return m_band == EqBandHighPass || m_band == EqBandLowPass; }
    double sectionRate() const;

    std::vector<float> m_response;
    float m_handleX = 0.0f;
    float m_handleY = 0.0f;
    EqAxisMapper *m_mapper;
    int m_channel = -1;
    int m_band = 0;
    BiquadCoeffs m_coeffs;
    std::array<BiquadCoeffs, 4> m_sections{};
    EqBandModel *m_model;

    std::shared_ptr<const EqMath::ColumnTable> m_columns;
    bool m_silent = true;

    // What the present response was evaluated from.
    struct ResponseInputs
    {
        float freq = 0.0f;
        double gain = 0.0;
        double q = 0.0;
        double on = 0.0;
        int columns = -1;
        float xStart = 0.0f;
        float plotWidth = 0.0f;
        float dbStep = 0.0f;
        bool operator==(const ResponseInputs &o) const
        {
            return freq == o.freq && gain == o.gain && q == o.q && on == o.on && columns == o.columns
                   && xStart == o.xStart && plotWidth == o.plotWidth && dbStep == o.dbStep;
        }
    };
    ResponseInputs currentInputs() const;
    ResponseInputs m_computedFrom;
    bool m_computed = false;
};
