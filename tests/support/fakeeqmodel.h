/*
 * Keeps 16 channels of 33 bands in plain arrays and answers the curve code's reads straight from
 * them. A setter takes one path: it logs the call as given, stores it if channel and band are in
 * range, then reports the band through onWrite. setEQParam names its channel, while the four
 * single-value setters write to whatever `selected` holds at that moment. It all happens
 * synchronously, so the new value is in place before onWrite runs.
 */
#pragma once

// An in-memory stand-in for the data model's band values and setters, for the curve tests and
// the curve benchmark. Writes are recorded and applied to the written channel only (no EQ
// channel set, no delta rule); onWrite runs after each write, like the model's change signal.

#include "eqbandmodel.h"

#include <array>
#include <functional>
#include <vector>

class FakeEqModel : public EqBandModel
{
public:
    struct Band
    {
        double on = 0.0;
        int freq = 1000;
        double gain = 0.0;
        double q = 3.0;
        int mode = 0;
    };
    // One setter call with its raw arguments. Numbers the setter was not given stay 0, so read
    // only those that go with `kind`; `chn` is the channel selected at the time, except for Param,
    // which brings its own.
    struct Write
    {
        enum Kind { Param, Gain, Q, Freq, Enabled } kind;
        int chn;
        int band;
        int freq;
        double gain;
        double q;
        double value; // enabled / on value
        bool send;
    };

    static constexpr int kChannels = 16;
    static constexpr int kBands = 33;

    FakeEqModel()
    {
        for (auto &chn : bands) {
            for (int b = 0; b < 31; ++b)
                chn[size_t(b)] = Band{0.0, 1000, 0.0, 3.0, 0};
            // Both start at the gain the setters force on bands 31 and up, so that value holds
            // from the beginning.
            chn[31] = Band{0.0, 80, -3.0, 0.707107, 3};
            chn[32] = Band{0.0, 8000, -3.0, 0.707107, 4};
        }
        enabled.fill(true);
    }

    // Not range-checked, unlike the const readers: the setters call valid() first. A change made
    // through this reference is neither logged nor signalled.
    Band &band(int chn, int b) { return bands[size_t(chn)][size_t(b)]; }

    qreal eqEnabled(int chn, int b) const override { return valid(chn, b) ? at(chn, b).on : 0.0; }
    int eqFreq(int chn, int b) const override { return valid(chn, b) ? at(chn, b).freq : 0; }
    qreal eqGain(int chn, int b) const override { return valid(chn, b) ? at(chn, b).gain : 0.0; }
    qreal eqQ(int chn, int b) const override { return valid(chn, b) ? at(chn, b).q : 0.0; }
    int eqMode(int chn, int b) const override { return valid(chn, b) ? at(chn, b).mode : 0; }
    bool isChnEnabled(int chn) const override { return chn >= 0 && chn < kChannels && enabled[size_t(chn)]; }
    int selectedChannelId() const override { return selected; }
    EqLimits eqLimits() const override { return limits; }

    void setEQParam(int chn, int b, int freq, qreal gain, qreal q, int on, bool send) override
    {
        // Logged before the range check and with the gain as given: a write of gain 6 to band 31
        // logs 6 but stores -3.
        writes.push_back({Write::Param, chn, b, freq, gain, q, double(on), send});
        if (valid(chn, b)) {
            Band &x = band(chn, b);
            x.freq = freq;
            x.gain = b >= 31 ? -3.0 : gain;
            x.q = q;
            x.on = on;
        }
        changed(b);
    }
    void setEQGain(int b, qreal gain) override
    {
        writes.push_back({Write::Gain, selected, b, 0, gain, 0, 0, true});
        if (valid(selected, b))
            band(selected, b).gain = b >= 31 ? -3.0 : gain;
        changed(b);
    }
    void setEQQ(int b, qreal q) override
    {
        writes.push_back({Write::Q, selected, b, 0, 0, q, 0, true});
        if (valid(selected, b))
            band(selected, b).q = q;
        changed(b);
    }
    void setEQFreq(int b, int freq) override
    {
        writes.push_back({Write::Freq, selected, b, freq, 0, 0, 0, true});
        if (valid(selected, b))
            band(selected, b).freq = freq;
        changed(b);
    }
    void setEQEnabled(int b, qreal value) override
    {
        writes.push_back({Write::Enabled, selected, b, 0, 0, 0, value, true});
        if (valid(selected, b))
            band(selected, b).on = value;
        changed(b);
    }

    std::array<std::array<Band, kBands>, kChannels> bands;
    std::array<bool, kChannels> enabled;
    int selected = 0;
    EqLimits limits;
    std::vector<Write> writes;
    // Optional; gets the band but not the channel, and is called for an out-of-range write too.
    std::function<void(int band)> onWrite;

private:
    static bool valid(int chn, int b) { return chn >= 0 && chn < kChannels && b >= 0 && b < kBands; }
    const Band &at(int chn, int b) const { return bands[size_t(chn)][size_t(b)]; }
    void changed(int b)
    {
        if (onWrite)
            onWrite(b);
    }
};
