#pragma once

#include <QList>
#include <QObject>

// One output channel's delay, kept in milliseconds, shown and entered in the unit the user
// chose (ms, cm or inch at 340 m/s). The unit only changes how the delay reads; it is not
// stored across runs.
class delayUnitConver : public QObject
{
    Q_OBJECT
public:
    enum Unit { Ms = 0, Cm = 1, Inch = 2 };

    static constexpr double kMaxMs = 10.0;
    static constexpr double kCmPerMs = 34.0;
    static constexpr double kInchPerMs = 13.386;

    explicit delayUnitConver(QObject *parent = nullptr);

    // The 16 converters, one per output channel, made on first use and kept to process end.
    static const QList<delayUnitConver *> &converters();

    void setMs(double ms); // clamped to 0..10
    double ms() const { return m_ms; }

    // 0 ms, 1 cm, 2 inch; anything else is ignored. Emits unitChanged on every accepted call.
    void setUnit(int unit);
    int unit() const { return m_unit; }

    // In the current unit.
    void setValue(double value);
    double value() const;
    double maxValue() const;
    double minValue() const { return 0.0; }

    void setCm(double cm);
    void setInch(double inch);
    double cm() const { return m_ms * kCmPerMs; }
    double inch() const { return m_ms * kInchPerMs; }

signals:
    void unitChanged(int unit);

private:
    double m_ms = 0.0;
    int m_unit = Ms;
};
