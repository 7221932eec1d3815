#include "delayunitconver.h"

#include "dspfacts.h"

#include <cmath>

namespace {

constexpr double kMaxCm = 340.0;
// What the unit's range reports, and what an entry may reach before it reads as the maximum.
constexpr double kMaxInchShown = 133.8;
constexpr double kMaxInchEntered = 133.9;

// The one place every delay passes: 0..10 ms, and a value that is not a number reads as 0.
double boundedMs(double ms)
{
    if (std::isnan(ms) || ms < 0.0)
        return 0.0;
    return ms > delayUnitConver::kMaxMs ? delayUnitConver::kMaxMs : ms;
}

} // namespace

delayUnitConver::delayUnitConver(QObject *parent)
    : QObject(parent)
{
}

const QList<delayUnitConver *> &delayUnitConver::converters()
{
    static const QList<delayUnitConver *> list = [] {
        QList<delayUnitConver *> made;
        for (int i = 0; i < DspFacts::kChannelCount; ++i)
            made << new delayUnitConver;
        return made;
    }();
    return list;
}

void delayUnitConver::setMs(double ms) { m_ms = boundedMs(ms); }

void delayUnitConver::setUnit(int unit)
{
    if (unit != Ms && unit != Cm && unit != Inch)
        return;
    m_unit = unit;
    emit unitChanged(unit);
}

void delayUnitConver::setValue(double value)
{
    switch (m_unit) {
    case Cm:
        setCm(value);
        break;
    case Inch:
        setInch(value);
        break;
    default:
        setMs(value);
        break;
    }
}

double delayUnitConver::value() const
{
    switch (m_unit) {
    case Cm:
        return cm();
    case Inch:
        return inch();
    default:
        return m_ms;
    }
}

double delayUnitConver::maxValue() const
{
    switch (m_unit) {
    case Cm:
        return kMaxCm;
    case Inch:
        return kMaxInchShown;
    default:
        return kMaxMs;
    }
}

void delayUnitConver::setCm(double cm) { m_ms = boundedMs(cm > kMaxCm ? kMaxMs : cm / kCmPerMs); }

// Entries up to 133.9 inch are taken as typed, which would be just over 10 ms; the delay range
// ends at 10 ms all the same.
void delayUnitConver::setInch(double inch)
{
    m_ms = boundedMs(inch > kMaxInchEntered ? kMaxMs : inch / kInchPerMs);
}
