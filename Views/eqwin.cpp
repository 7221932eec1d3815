#include "eqwin.h"

#include "eqblend.h"

#include "commontools.h"
#include "curvemanager.h"
#include "datamanager.h"
#include "devmanager.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <climits>
#include <cmath>

namespace {

constexpr int kNotch = 120;             // angle delta of one wheel notch
constexpr float kStepPerNotch = 0.1f;   // Q change per notch on an EQ band
constexpr int kFontPixels = 8;          // design pixel size of the scale labels
constexpr int kDbLines = 8;             // +15 dB .. -20 dB in 5-dB steps
constexpr int kDbLinesAbove = 3;        // lines above the 0 dB line
constexpr int kLongTickFrom = -3;
constexpr int kLongTickTo = -13;
constexpr int kShortTickTo = -7;
constexpr int kFreqTick = 4;
constexpr int kFreqLabelGap = 8;
constexpr int kFreqLabelWidth = 120;    // not scaled: the labels keep their rectangles
constexpr int kFreqLabelHeight = 12;
constexpr int kDbLabelX = -40;
constexpr int kDbLabelWidth = 25;
constexpr int kLayerBlock = 64;         // device columns of a block of a layer's runs
// A changed point moves the segments on either side of it; the widest pen (3), its square caps
// and the antialiased edge reach less than this many pixels beyond them.
constexpr int kStripMargin = 4;
constexpr int kMarkMargin = 2;          // the ring's pen and antialiased edge around a handle
constexpr int kStripGuard = 4;          // a clip's cut changes a thin line's pixels less far than this
constexpr int kStripGap = 12;           // changed columns closer than this are drawn as one strip

int whole(double v) { return EqMath::truncToInt(v); }

// The device pixels a widget rectangle covers at a device pixel ratio.
QRect toDevice(const QRect &r, qreal ratio)
{
    const int left = int(std::floor(r.left() * ratio));
    const int top = int(std::floor(r.top() * ratio));
    const int right = int(std::ceil((r.right() + 1) * ratio));
    const int bottom = int(std::ceil((r.bottom() + 1) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

EqScaleGeometry eqScaleGeometry(const EqAxisMapper &m, double xRatio)
{
    EqScaleGeometry g;
    const double s = m.dbStep;
    for (int j = 0; j < kDbLines; ++j) {
        const double line = (j - kDbLinesAbove) * s;
        const int y = whole(line);
        g.lines << QLine(kLongTickFrom, y, kLongTickTo, y);
        if (j < kDbLines - 1) {
            for (int k = 1; k < 5; ++k) {
                const int ys = whole(line + k * s / 5.0);
                g.lines << QLine(kLongTickFrom, ys, kShortTickTo, ys);
            }
        }
        g.labels << EqScaleGeometry::Label{QRect(whole(kDbLabelX * xRatio), whole(line - s / 5.0),
                                                 whole(kDbLabelWidth * xRatio), whole(2.0 * s / 5.0)),
                                           QString::number(15 - 5 * j) + QStringLiteral("dB"),
                                           int(Qt::AlignRight | Qt::AlignVCenter)};
    }
    const int bottom = whole(4.0 * s);
    g.lines << QLine(0, bottom, whole(m.plotWidth), bottom);
    g.lines << QLine(kLongTickFrom, whole(-3.0 * s), kLongTickFrom, bottom);
    for (float f : ThirdOctaveFreqs) {
        const int x = whole(m.freqToX(f));
        g.lines << QLine(x, bottom, x, bottom + kFreqTick);
        g.labels << EqScaleGeometry::Label{QRect(x - kFreqLabelWidth / 2, bottom + kFreqLabelGap, kFreqLabelWidth,
                                                 kFreqLabelHeight),
                                           QString::number(double(f), 'g', 6), int(Qt::AlignCenter)};
    }
    return g;
}

int takeWheelNotches(int *pending, int angleDelta)
{
    if (!pending)
        return 0;
    if ((*pending > 0 && angleDelta < 0) || (*pending < 0 && angleDelta > 0))
        *pending = 0;
    // Deltas come from the window system; keep the sum where an int holds it.
    const qint64 sum = qint64(*pending) + angleDelta;
    const qint64 notches = sum / kNotch;
    *pending = int(sum - notches * kNotch);
    return int(qBound<qint64>(-1000000, notches, 1000000));
}

QVector<int> curvePaintOrder(int count, int current)
{
    count = qBound(0, count, eqwin::kMaxChannels);
    QVector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != current)
            order << i;
    }
    if (current >= 0 && current < eqwin::kMaxChannels)
        order << current;
    return order;
}

eqwin::eqwin(QWidget *parent) : QFrame(parent), mapper(&EqAxisMapper::instance())
{
    DataManager *model = DataManager::instance();
    // A curve for every channel object, whatever the output count at this moment: a device that
    // later reports more outputs still finds its curves.
    for (int i = 0; i < kMaxChannels; ++i) {
        auto c = std::make_unique<EqCurve>(i, model, mapper);
        c->setColor(chnColor(i));
        c->updateAll();
        c->setSelectedHandle(-1);
        c->setCurrent(false);
        curves.push_back(std::move(c));
    }
    currentCurve = curves.front().get();

    if (model) {
        connect(model, &DataManager::selectedChannelChanged, this, &eqwin::doSelectedChannelChanged);
        connect(model, &DataManager::eqParamChanged, this, &eqwin::doEqParamChanged);
        connect(model, &DataManager::dspParamLoaded, this, &eqwin::allCurveInit);
        connect(model, &DataManager::speakerTypeChanged, this, &eqwin::allCurveInit);
        connect(model, &DataManager::eqChannelChanged, this, &eqwin::doEqChannelChanged);
        connect(model, &DataManager::outputEnableChanged, this, &eqwin::doOutputEnableChanged);
        connect(model, &DataManager::allReseted, this, &eqwin::doAllEQReset);
        // The curves read the model they were made with; a graph that outlives it must not.
        connect(model, &QObject::destroyed, this, [this] {
            for (auto &c : curves)
                c->setModel(nullptr);
        });
    }
    CurveManager *curveManager = CurveManager::instance();
    connect(curveManager, &CurveManager::curvesVisableChanged, this, &eqwin::setVisibleCurve);
    setMouseTracking(true);
    // The user turned to another program: a held drag's values must not wait for the pointer.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            endDrag();
    });
    // The graph paints the chart panel's black itself, so a repaint during a drag need not
    // paint the panel beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The stored flags, so a graph made after start-up shows what the DISPLAY buttons show.
    setVisibleCurve(curveManager->curvesVisable());
    // The mouse acts on the curve whose handles are shown.
    if (model && model->selectedChannel())
        doChnSelected(model->selectedChannel()->id());
    else
        currentCurve->setCurrent(true);
}

eqwin::~eqwin() = default;

EqCurve *eqwin::curve(int chn) const
{
    return chn >= 0 && chn < int(curves.size()) ? curves[size_t(chn)].get() : nullptr;
}

int eqwin::channelCount() const
{
    const DevManager *dev = DevManager::instance();
    return qBound(0, dev ? dev->outputCount() : kMaxChannels, int(curves.size()));
}

quint32 eqwin::eqChannelMask() const
{
    quint32 mask = 0;
    if (const DataManager *model = DataManager::instance()) {
        for (const OutputChannel *chn : model->eqChannels()) {
            if (chn && chn->id() >= 0 && chn->id() < kMaxChannels)
                mask |= 1u << chn->id();
        }
    }
    return mask;
}

QPoint eqwin::plotPoint(const QPoint &widgetPos) const
{
    const PlotPoint p = mapper->toPlot(widgetPos.x(), widgetPos.y());
    return QPoint(whole(p.x), whole(p.y));
}

void eqwin::ensureLaidOut(int chn)
{
    EqCurve *c = curve(chn);
    const int columns = qMax(0, whole(mapper->plotWidth));
    if (c && c->polyline().size() != columns) {
        c->updateAll();
        c->relayout(SysManager::fontRatio);
    }
}

// ---- slots ----

void eqwin::doChnSelected(int ci)
{
    EqCurve *selected = curve(ci);
    if (!selected)
        return;
    for (size_t i = 0; i < curves.size(); ++i)
        curves[i]->setCurrent(int(i) == ci);
    selectedHandle = -1;
    currentChannel = ci;
    currentCurve = selected;
    ensureLaidOut(ci);
    currentCurve->updateAll();
    invalidateLayer();
    update();
}

void eqwin::setChnVisable(int id, bool isVisable)
{
    if (EqCurve *c = curve(id)) {
        c->setVisible(isVisable);
        invalidateLayer();
    }
}

void eqwin::doSelectedChannelChanged(OutputChannel *chn)
{
    if (chn)
        doChnSelected(chn->id());
}

void eqwin::doEqParamChanged()
{
    if (!currentCurve)
        return;
    if (selectedHandle == -1) {
        // Not a drag: the edit may have come from anywhere, so the drawn layer is renewed too.
        invalidateLayer();
        syncDisplay();
        return;
    }
    // During a drag only the dragged band is renewed.
    const quint32 mask = eqChannelMask();
    for (int i = 0; i < kMaxChannels; ++i) {
        if (mask & (1u << i))
            curves[size_t(i)]->syncBand(selectedHandle);
    }
}

void eqwin::doAllEQReset() { allCurveInit(); }

void eqwin::doEqChannelChanged()
{
    const quint32 mask = eqChannelMask();
    for (int i = 0; i < kMaxChannels; ++i) {
        if (mask & (1u << i)) {
            curves[size_t(i)]->syncAll();
            // A channel joined to the set shows its curve.
            CurveManager::instance()->setCurveVisable(i, true);
        }
    }
    invalidateLayer();
    update();
}

void eqwin::syncDisplay()
{
    const quint32 mask = eqChannelMask();
    for (int i = 0; i < kMaxChannels; ++i) {
        if (mask & (1u << i))
            curves[size_t(i)]->syncAll();
    }
    update();
}

void eqwin::allCurveInit()
{
    const int count = channelCount();
    for (int i = 0; i < kMaxChannels; ++i) {
        // Curves the device count left out at the last resize are laid out now that they show.
        if (i < count)
            ensureLaidOut(i);
        curves[size_t(i)]->syncAll();
    }
    // A new record, new speaker types or a reset of all outputs must show without waiting for
    // the user to touch the graph.
    invalidateLayer();
    update();
}

void eqwin::setVisibleCurve(const QList<bool> &flags)
{
    const int n = qMin(flags.size(), int(curves.size()));
    for (int i = 0; i < n; ++i)
        curves[size_t(i)]->setVisible(flags.at(i));
    invalidateLayer();
    update();
}

void eqwin::doMainChnChanged(int chn)
{
    for (auto &c : curves)
        c->setCurrent(false);
    DataManager *model = DataManager::instance();
    if (model) {
        if (chn > 0 && chn < int(curves.size())) {
            model->setSelectedChannel(model->channel(chn));
        } else {
            for (OutputChannel *k : model->eqChannels()) {
                const EqCurve *c = k ? curve(k->id()) : nullptr;
                if (c && c->isVisible()) {
                    model->setSelectedChannel(k);
                    break;
                }
            }
        }
    }
    invalidateLayer();
    update();
}

void eqwin::doOutputEnableChanged()
{
    // A muted channel's curve is drawn dotted.
    invalidateLayer();
    update();
}

// ---- events ----

void eqwin::beginDrag()
{
    // Watched only while a drag lasts: a pop-up opened from the keyboard takes the mouse
    // without telling the graph.
    if (selectedHandle >= 0)
        qApp->installEventFilter(this);
}

void eqwin::endDrag()
{
    qApp->removeEventFilter(this);
    const int band = selectedHandle;
    if (band < 0)
        return;
    if (currentCurve) {
        currentCurve->resetMoveCount();
        // Still the dragged band while the model reports the write, so only it is renewed.
        currentCurve->flushBand(band);
        currentCurve->setSelectedHandle(-1);
    }
    selectedHandle = -1;
    update();
}

void eqwin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button ends a drag: the moves that follow carry two buttons and edit nothing.
        endDrag();
    } else {
        const QPoint p = plotPoint(event->pos());
        if (!currentCurve) {
            selectedHandle = -1;
        } else {
            selectedHandle = currentCurve->hitTest(p);
            // A crossover handle is grabbed without a focus change; its ring comes with the
            // first drag move.
            if (selectedHandle <= EqBandLast) {
                currentCurve->setSelectedHandle(selectedHandle);
                CurveManager::instance()->setFocusId(selectedHandle);
            }
        }
        beginDrag();
    }
    update();
}

void eqwin::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton) {
        if (selectedHandle >= 0 && currentCurve) {
            const QPoint p = plotPoint(event->pos());
            currentCurve->dragHandle(selectedHandle, p.x(), p.y(), false);
        }
        updateChanged();
    } else {
        endDrag();
    }
}

void eqwin::mouseReleaseEvent(QMouseEvent *event)
{
    qApp->removeEventFilter(this);
    const QPoint p = plotPoint(event->pos());
    if (currentCurve) {
        currentCurve->resetMoveCount();
        if (selectedHandle >= 0)
            currentCurve->dragHandle(selectedHandle, p.x(), p.y(), true);
        currentCurve->resetMoveCount();
        currentCurve->setSelectedHandle(-1);
    }
    const bool dragged = selectedHandle >= 0;
    selectedHandle = -1;
    // The release writes the release point, which may differ from the last move: show what
    // the amplifier now holds.
    if (dragged) {
        invalidateLayer();
        update();
    }
}

void eqwin::wheelEvent(QWheelEvent *event)
{
    const QPoint p = plotPoint(event->position().toPoint());
    const int band = currentCurve ? currentCurve->hitTest(p) : -1;
    if (band >= 0) {
        if (band != wheelBand)
            wheelPending = 0;
        wheelBand = band;
        const QPoint delta = event->angleDelta();
        const int notches = takeWheelNotches(&wheelPending, delta.y() != 0 ? delta.y() : delta.x());
        if (notches != 0) {
            float applied = 0.0f;
            currentCurve->wheelBand(band, float(notches) * kStepPerNotch, &applied);
        }
    } else {
        wheelPending = 0;
        wheelBand = -1;
    }
    event->accept();
    updateChanged();
}

bool eqwin::event(QEvent *event)
{
    switch (event->type()) {
    // The release will not come here: a box opened, another window took over, the grab went.
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        endDrag();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

bool eqwin::eventFilter(QObject *watched, QEvent *event)
{
    // A menu or a list's pop-up now gets the mouse: the release will not come here.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->windowType() == Qt::Popup)
            endDrag();
    }
    return QFrame::eventFilter(watched, event);
}

void eqwin::hideEvent(QHideEvent *event)
{
    endDrag();
    QFrame::hideEvent(event);
}

void eqwin::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    mapper->setGeometry(float(width()), float(height()));
    const int count = channelCount();
    for (int i = 0; i < count; ++i) {
        curves[size_t(i)]->updateAll();
        curves[size_t(i)]->relayout(SysManager::fontRatio);
    }
    QFont f = SysManager::appFont;
    f.setPixelSize(SysManager::sf(kFontPixels));
    setFont(f);
    scale = eqScaleGeometry(*mapper, SysManager::xRatio);
    invalidateLayer();
    update();
}

void eqwin::setFastPainting(bool on)
{
    fast = on;
    frameValid = false;
    update();
}

void eqwin::paintScale(QPainter *p)
{
    p->save();
    p->translate(qreal(mapper->x0), qreal(mapper->y0));
    p->setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap));
    p->setFont(font());
    p->drawLines(scale.lines);
    for (const EqScaleGeometry::Label &l : qAsConst(scale.labels))
        p->drawText(l.rect, l.flags, l.text);
    p->restore();
}

void eqwin::paintReference(QPainter *p)
{
    p->fillRect(rect(), Qt::black);
    paintScale(p);
    p->translate(qreal(mapper->x0), qreal(mapper->y0));
    p->scale(1, -1);
    for (int i : curvePaintOrder(channelCount(), currentChannel))
        curves[size_t(i)]->paint(p, selectedHandle);
}

QSize eqwin::deviceSize() const
{
    return QSize(int(std::ceil(width() * pixelRatio)), int(std::ceil(height() * pixelRatio)));
}

QTransform eqwin::plotTransform() const
{
    // What the reference drawing's translate, flip and the device's own scale come to.
    return QTransform(pixelRatio, 0, 0, -pixelRatio, qreal(mapper->x0) * pixelRatio, qreal(mapper->y0) * pixelRatio);
}

void eqwin::rebuildLayers()
{
    const QTransform plot = plotTransform();
    background = QImage(deviceSize(), QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::black);
    QPainter bp(&background);
    bp.setTransform(QTransform::fromScale(pixelRatio, pixelRatio));
    paintScale(&bp);
    bp.setTransform(plot);
    layers.clear();
    items.clear();
    const int n = painted.size();
    int k = 0;
    for (; k < n && !painted.at(k).changing; ++k)
        curves[size_t(painted.at(k).chn)]->draw(&bp, 0, INT_MAX);
    bp.end();
    while (k < n) {
        if (painted.at(k).changing) {
            items << painted.at(k++).chn;
            continue;
        }
        Layer layer;
        layer.image = QImage(background.size(), QImage::Format_ARGB32_Premultiplied);
        layer.image.fill(Qt::transparent);
        QPainter lp(&layer.image);
        lp.setTransform(plot);
        for (; k < n && !painted.at(k).changing; ++k)
            curves[size_t(painted.at(k).chn)]->draw(&lp, 0, INT_MAX);
        lp.end();
        // Curves are thin: most of a layer is empty and need not be copied.
        const int w = layer.image.width();
        const int h = layer.image.height();
        layer.blocks.assign(size_t((w + kLayerBlock - 1) / kLayerBlock), {});
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(layer.image.constScanLine(y));
            for (int x = 0; x < w;) {
                if (line[x] == 0) {
                    ++x;
                    continue;
                }
                const int blockEnd = qMin(w, (x / kLayerBlock + 1) * kLayerBlock);
                int end = x + 1;
                while (end < blockEnd && line[end] != 0)
                    ++end;
                layer.blocks[size_t(x / kLayerBlock)].push_back(Layer::Run{y, x, end});
                x = end;
            }
        }
        items << -1 - int(layers.size());
        layers.push_back(std::move(layer));
    }
}

void eqwin::renderArea(QPainter *p, const QRect &area)
{
    p->resetTransform();
    p->setClipRect(area);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(area.topLeft(), background, area);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QTransform plot = plotTransform();
    // A layer's runs are blended straight into the image the painter draws on, as the painter
    // would blend them, where it can take them (an image of its own, not shared).
    QImage *target = p->device() && p->device()->devType() == QInternal::Image ? static_cast<QImage *>(p->device())
                                                                                : nullptr;
    const bool direct = target && target->isDetached() && target->format() == QImage::Format_ARGB32_Premultiplied;
    // The points whose segments reach into the area, and a few more, so the line's ends and
    // caps fall outside it.
    const int from = int(std::floor(area.left() / pixelRatio)) - int(std::ceil(mapper->x0)) - kStripMargin;
    const int to = int(std::ceil((area.right() + 1) / pixelRatio)) - int(std::floor(mapper->x0)) + kStripMargin;
    for (int item : qAsConst(items)) {
        if (item >= 0) {
            p->setTransform(plot);
            curves[size_t(item)]->draw(p, from, to, area);
            continue;
        }
        const Layer &layer = layers[size_t(-1 - item)];
        p->resetTransform();
        const int lastBlock = qMin(area.right() / kLayerBlock, int(layer.blocks.size()) - 1);
        for (int b = qMax(0, area.left() / kLayerBlock); b <= lastBlock; ++b) {
            for (const Layer::Run &run : layer.blocks[size_t(b)]) {
                const int left = qMax(run.left, area.left());
                const int right = qMin(run.right, area.right() + 1);
                if (run.y < area.top() || run.y > area.bottom() || left >= right)
                    continue;
                if (!direct) {
                    p->drawImage(QPoint(left, run.y), layer.image, QRect(left, run.y, right - left, 1));
                    continue;
                }
                const quint32 *src = reinterpret_cast<const quint32 *>(layer.image.constScanLine(run.y));
                quint32 *dst = reinterpret_cast<quint32 *>(target->scanLine(run.y));
                for (int x = left; x < right; ++x)
                    dst[x] = EqBlend::over(src[x], dst[x]);
            }
        }
    }
}

void eqwin::renderStrips(const QVector<QRect> &strips, bool whole)
{
    if (whole) {
        QPainter fp(&frame);
        renderArea(&fp, frame.rect());
        return;
    }
    QVector<QRect> areas;
    areas.reserve(strips.size());
    for (const QRect &strip : strips)
        areas << (toDevice(strip, pixelRatio) & frame.rect());
    if (pixelRatio > 1.0) {
        // Above ratio 1 no line is thin: each is filled with the coverage its outline gives
        // every pixel, and everything else is an image copied or a shape filled, so a clip
        // changes nothing inside it and the strips are drawn in place.
        QPainter fp(&frame);
        for (const QRect &area : qAsConst(areas))
            renderArea(&fp, area);
        return;
    }
    // A thin line cut by a clip is drawn a little differently next to the cut: each strip is
    // drawn wider elsewhere and only its inside is taken.
    const int guard = int(std::ceil(kStripGuard * pixelRatio));
    if (scratch.size() != frame.size())
        scratch = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter sp(&scratch);
    for (const QRect &area : qAsConst(areas))
        renderArea(&sp, area.adjusted(-guard, 0, guard, 0) & frame.rect());
    sp.end();
    QPainter fp(&frame);
    fp.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &area : qAsConst(areas))
        fp.drawImage(area.topLeft(), scratch, area);
}

void eqwin::markChanged(const Painted &was, const Painted &now, QVector<ChangedRows> *columns) const
{
    const int left = int(std::floor(mapper->x0));
    const int right = int(std::ceil(mapper->x0));
    const int last = columns->size() - 1;
    // Plot y grows upwards from the widget's row y0.
    auto mark = [&](int from, int to, float plotLow, float plotHigh, int margin) {
        const int top = int(std::floor(mapper->y0 - plotHigh)) - margin;
        const int bottom = int(std::ceil(mapper->y0 - plotLow)) + margin;
        for (int x = qMax(0, from); x <= qMin(last, to); ++x) {
            ChangedRows &c = (*columns)[x];
            c.top = qMin(c.top, top);
            c.bottom = qMax(c.bottom, bottom);
        }
    };
    const QVector<QPoint> &a = was.polyline;
    const QVector<QPoint> &b = now.polyline;
    if (a.size() != b.size()) {
        mark(0, last, -1e9f, 1e9f, 0);
        return;
    }
    if (a != b) {
        const QPoint *pa = a.constData();
        const QPoint *pb = b.constData();
        const int n = a.size();
        // The segments on either side of the points from i to end, before and after.
        auto rowsOf = [&](int i, int end, float *low, float *high) {
            *low = 1e9f;
            *high = -1e9f;
            for (int k = qMax(0, i - 1); k <= qMin(n - 1, end + 1); ++k) {
                *low = qMin(*low, float(qMin(pa[k].y(), pb[k].y())));
                *high = qMax(*high, float(qMax(pa[k].y(), pb[k].y())));
            }
        };
        for (int i = 0; i < n; ++i) {
            if (pa[i] == pb[i])
                continue;
            float low = 0.0f;
            float high = 0.0f;
            // A dotted line's dots are counted along it from its start: a change moves every
            // dot after it.
            if (now.style.muted) {
                rowsOf(i, n - 1, &low, &high);
                mark(left + i - kStripMargin, last, low, high, kStripMargin);
                break;
            }
            // A run of changed points is marked once.
            int end = i;
            while (end + 1 < n && pa[end + 1] != pb[end + 1])
                ++end;
            rowsOf(i, end, &low, &high);
            mark(left + i - kStripMargin, right + end + kStripMargin, low, high, kStripMargin);
            i = end;
        }
    }
    if (was.marks != now.marks) {
        const int n = qMax(was.marks.size(), now.marks.size());
        for (int i = 0; i < n; ++i) {
            const QRect r0 = was.marks.value(i);
            const QRect r1 = now.marks.value(i);
            if (r0 == r1)
                continue;
            for (const QRect &r : {r0, r1}) {
                if (!r.isNull())
                    mark(left + r.left() - kMarkMargin, right + r.right() + kMarkMargin, float(r.top()),
                         float(r.bottom() + 1), kMarkMargin + 1);
            }
        }
    }
}

QVector<QRect> eqwin::changedAreas(const QVector<ChangedRows> &columns) const
{
    // Runs of changed columns; short gaps are drawn too rather than drawing all the curves once
    // more. Above ratio 1 each keeps to the rows its columns changed in; at ratio 1 a thin line
    // cut by a clip would be drawn a little differently along the cut, so the strips are whole
    // columns there, whose cuts renderStrips hides.
    const bool rows = pixelRatio > 1.0;
    QVector<QRect> areas;
    for (int x = 0; x < columns.size();) {
        if (columns.at(x).top > columns.at(x).bottom) {
            ++x;
            continue;
        }
        int end = x;
        int top = columns.at(x).top;
        int bottom = columns.at(x).bottom;
        while (end + 1 < columns.size() && columns.at(end + 1).top <= columns.at(end + 1).bottom) {
            ++end;
            top = qMin(top, columns.at(end).top);
            bottom = qMax(bottom, columns.at(end).bottom);
        }
        QRect area = rows ? QRect(x, top, end - x + 1, bottom - top + 1) : QRect(x, 0, end - x + 1, height());
        area &= rect();
        if (!areas.isEmpty() && x - areas.last().right() <= kStripGap)
            areas.last() |= area;
        else if (!area.isEmpty())
            areas << area;
        x = end + 1;
    }
    return areas;
}

QRegion eqwin::refreshFrame()
{
    if (const DataManager *model = DataManager::instance()) {
        const int sel = model->selectedChannelId();
        if (sel >= 0 && sel < kMaxChannels)
            currentChannel = sel;
    }
    // The window went to a screen of another density: everything is drawn again for it.
    const qreal ratio = devicePixelRatioF();
    if (ratio != pixelRatio) {
        pixelRatio = ratio;
        frameValid = false;
    }

    const quint32 eqMask = eqChannelMask();
    QVector<Painted> now;
    now.reserve(kMaxChannels);
    for (int i : curvePaintOrder(channelCount(), currentChannel)) {
        EqCurve *c = curves[size_t(i)].get();
        if (!c->isVisible())
            continue;
        const bool changing = i == currentChannel || (eqMask & (1u << i));
        // Only a curve of the EQ set or the edited one follows the dragged band.
        c->prepare(changing ? selectedHandle : -1);
        now.append(Painted{i, changing, c->style(), c->polyline(), c->handleMarks()});
    }

    const QSize pixels = deviceSize();
    bool full = !frameValid || frame.size() != pixels || now.size() != painted.size();
    for (int k = 0; !full && k < now.size(); ++k) {
        const Painted &a = painted.at(k);
        const Painted &b = now.at(k);
        full = a.chn != b.chn || a.changing != b.changing || a.style != b.style
               || (!b.changing && (a.polyline != b.polyline || a.marks != b.marks));
    }
    if (full) {
        painted = now;
        if (frame.size() != pixels)
            frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rebuildLayers();
        renderStrips({}, true);
        frameValid = true;
        return QRegion(rect());
    }
    QVector<ChangedRows> columns(width());
    for (int k = 0; k < now.size(); ++k) {
        if (now.at(k).changing)
            markChanged(painted.at(k), now.at(k), &columns);
    }
    painted = now;
    const QVector<QRect> strips = changedAreas(columns);
    if (strips.isEmpty())
        return QRegion();
    renderStrips(strips, false);
    QRegion changed;
    for (const QRect &strip : strips)
        changed += strip;
    return changed;
}

void eqwin::updateChanged()
{
    // Drawn now, so that only what changed is repainted and shown: at a high density the
    // whole graph is megabytes to copy on every move.
    if (fast && isVisible())
        update(refreshFrame());
    else
        update();
}

void eqwin::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    if (!fast) {
        frameValid = false;
        paintReference(&p);
        return;
    }
    // Whatever changed outside what this paint covers is shown by the next one.
    const QRegion missed = refreshFrame() - event->region();
    if (!missed.isEmpty())
        update(missed);
    // The frame's device pixels one to one onto the widget's; it is opaque, so they are
    // copied rather than blended.
    p.setTransform(QTransform::fromScale(1.0 / pixelRatio, 1.0 / pixelRatio));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : event->region()) {
        const QRect dirty = toDevice(r, pixelRatio) & frame.rect();
        p.drawImage(dirty.topLeft(), frame, dirty);
    }
}
