#pragma once

#include "dspfacts.h"

#include <QList>
#include <QObject>

// Which channels' response curves the graph shows (stored in the settings) and which curve has
// the focus (not stored). One instance, made on first use and kept to process end.
class CurveManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChannelCount = DspFacts::kChannelCount;

    static CurveManager *instance();

    const QList<bool> &curvesVisable() const { return m_visible; }
    // Emits and saves on every call with a channel 0..15, also when the flag is unchanged.
    void setCurveVisable(int index, bool visible);
    void setCurvesVisable(const QList<bool> &visible);
    void setFocusId(int id);
    int focusId() const { return m_focusId; }

signals:
    void curvesVisableChanged(QList<bool>);
    void focusIdChanged(int focusIdChanged);

private:
    CurveManager();
    void save();
    void normalise();

    QList<bool> m_visible;
    int m_focusId = 0;
};
