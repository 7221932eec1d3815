#pragma once

#include <QtGlobal>

// The EQ limits of the data model. The graph's drag clamps to them taken as whole numbers.
struct EqLimits
{
    double gainMin = -12.0;
    double gainMax = 12.0;
    double freqMin = 20.0;
    double freqMax = 20000.0;
    double qMin = 0.7;
    double qMax = 9.0;
};

// What the response curves read and write: the band values of the current device and the band
// setters that apply an edit to the EQ channel set. The data model implements it; the names
// and arguments are the data model's own getters and setters.
//
// Bands 0..30 are the EQ bands, 31 the high-pass and 32 the low-pass filter. For bands 31 and
// 32 the on value carries the slope index and Q the filter family. The getters return what the
// device shows, so a channel whose EQ is bypassed reads as its flat default bands.
class EqBandModel
{
public:
    virtual ~EqBandModel() = default;

    virtual qreal eqEnabled(int chn, int band) const = 0;
    virtual int eqFreq(int chn, int band) const = 0;
    virtual qreal eqGain(int chn, int band) const = 0;
    virtual qreal eqQ(int chn, int band) const = 0;
    virtual int eqMode(int chn, int band) const = 0; // 0 PEAK, 8 APF2, 9 APF1, 3 HPF, 4 LPF
    virtual bool isChnEnabled(int chn) const = 0;    // false: the channel is muted
    virtual int selectedChannelId() const = 0;       // -1: none
    virtual EqLimits eqLimits() const = 0;

    // The drag write: channel chn's band, carried to the EQ channel set as deltas.
    virtual void setEQParam(int chn, int band, int freq, qreal gain, qreal q, int enabled, bool send) = 0;
    // Writes relative to the selected channel, carried to the EQ channel set.
    virtual void setEQGain(int band, qreal gain) = 0;
    virtual void setEQQ(int band, qreal q) = 0;
    virtual void setEQFreq(int band, int freq) = 0;
    virtual void setEQEnabled(int band, qreal value) = 0;
};
