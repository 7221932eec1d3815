#pragma once

#include "dspfacts.h"
#include "eqcurve.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLine>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <QVector>

#include <climits>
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

    // Off: every paint draws the scale and every curve anew, point by point, with nothing
    // cached (the reference the faster drawing is checked against). On by default.
    void setFastPainting(bool on);
    bool fastPainting() const { return fast; }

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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The output count of this moment, bounded to the 16 curves there are.
    int channelCount() const;
    // Channels of the EQ set as a mask of bits 0..15.
    quint32 eqChannelMask() const;
    QPoint plotPoint(const QPoint &widgetPos) const;
    // A press grabbed a handle: from now on a pop-up anywhere ends the drag.
    void beginDrag();
    // Ends a drag that ends other than by a release at a point: the dragged band's values that
    // the throttle held back go out, and the selection is cleared.
    void endDrag();
    // Lays out a curve that has not been laid out for the present plot (one that was beyond the
    // output count at the last resize).
    void ensureLaidOut(int chn);
    void invalidateLayer() { frameValid = false; }

    // What a paint draws, in order: a curve or a layer of curves that did not change.
    struct Painted
    {
        int chn;
        bool changing; // in the EQ set or the edited one: a drag redraws it
        EqCurve::Style style;
        QVector<QPoint> polyline;
        QVector<QRect> marks;
    };
    void paintReference(QPainter *p);
    void paintScale(QPainter *p);
    // The widget in device pixels at `pixelRatio`, and the plot's frame in them.
    QSize deviceSize() const;
    QTransform plotTransform() const;
    void rebuildLayers();
    // Brings the frame up to what is to be shown; the widget area that changed.
    QRegion refreshFrame();
    // Schedules the repaint of what changed since the last frame.
    void updateChanged();
    // area: device pixels.
    void renderArea(QPainter *p, const QRect &area);
    // strips: widget rectangles; whole: the whole widget.
    void renderStrips(const QVector<QRect> &strips, bool whole);
    // The widget rows a change touches in one widget column (none while top > bottom).
    struct ChangedRows
    {
        int top = INT_MAX;
        int bottom = INT_MIN;
    };
    // Marks the widget pixels a change between what was drawn and what is to be drawn touches,
    // column by column.
    void markChanged(const Painted &was, const Painted &now, QVector<ChangedRows> *columns) const;
    // The changed columns as areas to draw again, in widget pixels.
    QVector<QRect> changedAreas(const QVector<ChangedRows> &columns) const;

    int selectedHandle = -1;
    int currentChannel = 0;
    EqAxisMapper *mapper;
    std::vector<std::unique_ptr<EqCurve>> curves;
    EqCurve *currentCurve = nullptr;

    EqScaleGeometry scale;
    int wheelPending = 0;
    int wheelBand = -1;

    bool fast = true;
    // The last picture and what it shows. The scale and the curves below every changing one
    // lie in `background`; each later run of curves that do not change lies in its own
    // transparent layer, copied only where it has pixels. A drag redraws only the columns its
    // curves and handles changed, everything in its order. The images hold device pixels at
    // `pixelRatio`, the device pixel ratio they were drawn for.
    qreal pixelRatio = 1.0;
    QImage frame;
    QImage scratch;
    bool frameValid = false;
    QVector<Painted> painted;
    QImage background;
    struct Layer
    {
        QImage image;
        // The pixels with something in them, as runs along rows (right: one past the last),
        // kept by the block of columns they lie in (a run ends at a block's edge), so that an
        // area looks only at its own.
        struct Run
        {
            int y;
            int left;
            int right;
        };
        std::vector<std::vector<Run>> blocks;
    };
    std::vector<Layer> layers;
    QVector<int> items; // a channel, or -1 - n for layer n
};
