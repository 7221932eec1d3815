#pragma once

#include "dspfacts.h"
#include "eqcurve.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLine>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class OutputChannel;

// The scale of the response graph, in the painter's frame: origin at the plot's (x0, y0), y
// growing downwards from the 0 dB line. Computed at layout time; painting only reads it.
struct EqScaleGeometry
{
    QVector<QLine> lines; // ticks and axes
    struct Label
    {
        QRect rect;
        QString text;
        int flags;
    };
    QVector<Label> labels;
};

// The dB ticks from +15 to -20 dB with their labels, the two axes, and the 31 third-octave
// frequency ticks with their labels. xRatio scales the dB labels' rectangles only.
EqScaleGeometry eqScaleGeometry(const EqAxisMapper &mapper, double xRatio);

// Adds a wheel's angle delta to what is pending and takes out the whole notches (120 each),
// keeping the rest, so a touchpad's small steps add up instead of being lost. A turn the
// other way drops what was pending first.
int takeWheelNotches(int *pending, int angleDelta);

// The order the curves are painted in: every channel below `count` (at most 16) except
// `current`, then `current` when it is a channel at all, so the edited curve lies on top.
QVector<int> curvePaintOrder(int count, int current);

// The interactive response graph: the dB and frequency scales and one curve per output channel,
// the edited channel's on top with its band handles. Drags and wheel turns on the handles go to
// the data model, which applies them to the EQ channel set and reports them back.
class eqwin : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxChannels = DspFacts::kChannelCount;

    explicit eqwin(QWidget *parent = nullptr);
    ~eqwin() override;

    int getCurrentChannel() const { return currentChannel; }
    int selectedBand() const { return selectedHandle; }
    EqCurve *curve(int chn) const;

signals:
    void channelchanged(int chnidx);

private slots:
    void doChnSelected(int ci);
    void setChnVisable(int id, bool isVisable);
    void doSelectedChannelChanged(OutputChannel *chn);
    void doEqParamChanged();
    void doAllEQReset();
    void doEqChannelChanged();
    void syncDisplay();
    void allCurveInit();
    void setVisibleCurve(const QList<bool> &curves);
    void doMainChnChanged(int chn);
    void doOutputEnableChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The output count of this moment, bounded to the 16 curves there are.
    int channelCount() const;
    // Channels of the EQ set as a mask of bits 0..15.
    quint32 eqChannelMask() const;
    QPoint plotPoint(const QPoint &widgetPos) const;
    // Ends a drag that ends other than by a release at a point: the dragged band's values that
    // the throttle held back go out, and the selection is cleared.
    void endDrag();
    // Lays out a curve that has not been laid out for the present plot (one that was beyond the
    // output count at the last resize).
    void ensureLaidOut(int chn);
    void invalidateLayer() { layerValid = false; }
    void paintLayer(quint32 cachedMask);

    int selectedHandle = -1;
    int currentChannel = 0;
    EqAxisMapper *mapper;
    std::vector<std::unique_ptr<EqCurve>> curves;
    EqCurve *currentCurve = nullptr;

    EqScaleGeometry scale;
    int wheelPending = 0;
    int wheelBand = -1;

    // What does not change during a drag: the scale and the curves of the visible channels
    // outside the EQ set (and other than the edited one), drawn once.
    QImage layer;
    bool layerValid = false;
    quint32 layerMask = 0;
};
