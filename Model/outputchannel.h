#pragma once

#include "dspdevice.h"

#include <QObject>

// One output channel as the views and signals name it. It carries only its index; every getter
// asks the data model, so it always reads the current device.
class OutputChannel : public QObject
{
    Q_OBJECT
public:
    OutputChannel(int id, QObject *parent = nullptr);

    int id() const { return m_id; }

    qreal eqGain(int band) const;
    qreal eqQ(int band) const;
    int eqFreq(int band) const;
    qreal eqEnabled(int band) const; // on/off, or the slope index for bands 31 and 32
    int eqMode(int band) const;
    int speakerType() const;
    int speakerParam() const;
    qreal volume() const;
    qreal delay() const;
    qreal phase() const;
    bool isEnabled() const; // false: muted
    bool isEQBypass() const;
    qreal speakerDelay() const;
    qreal speakerDistance() const;
    qreal speakerPhase() const;
    SweepCurve sweepCurve() const;

private:
    const int m_id;
};
