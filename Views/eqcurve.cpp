#include "eqcurve.h"

#include "dspfacts.h"
#include "eqbandmodel.h"

#include <QDateTime>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

constexpr int kChannelObjects = DspFacts::kChannelCount;   // the data model's channel objects, ids 0..15
constexpr int kEqHandleSide = 11;     // design size of an EQ band handle
constexpr int kFilterHandleSide = 7;  // design size of a crossover handle
constexpr qint64 kDragPauseMs = 300;  // a longer pause starts a new throttle run
constexpr int kHandleAlpha = 166;
constexpr int kRingGrow = 3;
constexpr int kFarPixel = 1 << 24;
constexpr double kPhaseSteps = 256.0;  // sub-pixel steps a handle image is drawn at

EqCurve::Clock g_clock = nullptr;
// The time of the previous drag move, shared by all curves.
qint64 g_dragClock = 0;
bool g_dragClockSet = false;

qint64 nowMs() { return g_clock ? g_clock() : QDateTime::currentMSecsSinceEpoch(); }

// A handle coordinate as a whole pixel; far-off values are held where QRect arithmetic is safe.
int pixel(float v) { return qBound(-kFarPixel, EqMath::truncToInt(v), kFarPixel); }

} // namespace

EqCurve::EqCurve(int channel, EqBandModel *model, EqAxisMapper *mapper)
    : m_channel(channel), m_mapper(mapper ? mapper : &EqAxisMapper::instance()), m_model(model)
{
    EqCurvePoint::initFilterTable();
    const int chn = (channel >= 0 && channel < kChannelObjects) ? channel : -1;
    m_points.reserve(EqBandCount);
    for (int band = 0; band < EqBandCount; ++band) {
        m_points.push_back(std::make_unique<EqCurvePoint>(model, m_mapper));
        m_points.back()->setBand(band, chn);
        m_handleRects.append(QRect());
    }
    m_dirtyBands.reserve(EqBandCount + 1);
}

EqCurve::~EqCurve() = default;

void EqCurve::setModel(EqBandModel *model)
{
    m_model = model;
    for (auto &p : m_points)
        p->setModel(model);
    syncAll();
}

void EqCurve::setCurrent(bool current)
{
    m_current = current;
    m_selectedHandle = -1;
}

EqCurvePoint *EqCurve::point(int band) const { return validBand(band) ? m_points[size_t(band)].get() : nullptr; }

QRect EqCurve::handleRect(int band) const { return validBand(band) ? m_handleRects.at(band) : QRect(); }

void EqCurve::markDirty(int band)
{
    // Each band at most once: an invisible curve keeps its flags across many model changes.
    if (!validBand(band) || (m_dirtyMask & (quint64(1) << band)))
        return;
    m_dirtyMask |= quint64(1) << band;
    m_dirtyBands.append(band);
}

void EqCurve::syncAll()
{
    for (int band = 0; band < EqBandCount; ++band)
        syncBand(band);
}

void EqCurve::syncBand(int band)
{
    if (!validBand(band))
        return;
    m_points[size_t(band)]->updateHandle();
    markDirty(band);
}

void EqCurve::updateAll()
{
    for (int band = 0; band < EqBandCount; ++band) {
        EqCurvePoint *p = m_points[size_t(band)].get();
        p->updateHandleAndResponse();
        centerHandle(band, pixel(p->handleX()), pixel(p->handleY()));
    }
    sumResponse();
}

void EqCurve::relayout(double fontRatio)
{
    const int n = qMax(0, EqMath::truncToInt(m_mapper->plotWidth));
    m_polyline.fill(QPoint(0, 0), n);
    const int eqSide = qMax(0, EqMath::truncToInt(kEqHandleSide * fontRatio));
    const int filterSide = qMax(0, EqMath::truncToInt(kFilterHandleSide * fontRatio));
    for (int band = 0; band < EqBandCount; ++band) {
        EqCurvePoint *p = m_points[size_t(band)].get();
        p->resizeResponse(n);
        const int side = band <= EqBandLast ? eqSide : filterSide;
        m_handleRects[band] = QRect(pixel(p->handleX()), pixel(p->handleY()), side, side);
    }
    sumResponse();
}

void EqCurve::sumResponse()
{
    if (!(m_mapper->plotWidth > 0.0f))
        return;
    const int n = m_polyline.size();
    thread_local std::vector<float> sum;
    sum.assign(size_t(n), 0.0f);
    if (!m_flat && m_model) {
        // Band by band, so each column still adds its bands in the order 0..32.
        for (int band = 0; band < EqBandCount; ++band) {
            const EqCurvePoint *p = m_points[size_t(band)].get();
            if (p->isSilent() || !(p->eqEnabled() > EqMath::kOnThreshold))
                continue;
            if (band <= EqBandLast) {
                // All-pass bands change the phase only; their handles still show.
                const int type = p->type();
                if (type == DspFacts::kBandAllPass1 || type == DspFacts::kBandAllPass2)
                    continue;
            }
            const std::vector<float> &r = p->response();
            const int m = qMin(n, int(r.size()));
            for (int i = 0; i < m; ++i)
                sum[size_t(i)] += r[size_t(i)];
        }
    }
    for (int i = 0; i < n; ++i)
        m_polyline[i] = QPoint(i, EqMath::truncToInt(sum[size_t(i)]));
}

void EqCurve::centerHandle(int band, int x, int y)
{
    if (!validBand(band))
        return;
    QRect &r = m_handleRects[band];
    x = qBound(-kFarPixel, x, kFarPixel);
    y = qBound(-kFarPixel, y, kFarPixel);
    r.moveTo(x - (r.width() - 1) / 2, y - (r.height() - 1) / 2);
}

int EqCurve::hitTest(const QPoint &p) const
{
    // What is not drawn cannot be grabbed: a hidden curve's handles would edit unseen.
    if (!m_visible)
        return -1;
    for (int band = 0; band < EqBandCount; ++band) {
        if (m_handleRects.at(band).contains(p, false)
            && m_points[size_t(band)]->eqEnabled() > EqMath::kOnThreshold)
            return band;
    }
    return -1;
}

void EqCurve::dragHandle(int band, int x, int y, bool commit)
{
    if (!validBand(band))
        return;
    m_selectedHandle = band;
    const float freq = m_mapper->xToFreq(float(x));
    const float gain = m_mapper->yToDb(float(y));

    // Throttle: the first move after a pause (or after the clock went back) is sent, then every
    // sendEvery-th move, and the release always.
    const qint64 now = nowMs();
    if (!g_dragClockSet) {
        g_dragClock = now;
        g_dragClockSet = true;
    }
    const qint64 elapsed = now - g_dragClock;
    const int previous = (elapsed > kDragPauseMs || elapsed < 0) ? 0 : m_moveCount;
    g_dragClock = now;
    m_moveCount = previous + 1;
    const bool send = commit || (m_sendEvery > 0 && previous % m_sendEvery == 0);

    // A drag moves frequency and gain only: Q and the on value go back as they are.
    EqCurvePoint *p = m_points[size_t(band)].get();
    p->setParams(EqMath::truncToInt(freq), gain, p->q(), EqMath::truncToInt(p->eqEnabled()), send);
    // The model's change signal has renewed the handle by now.
    centerHandle(band, pixel(p->handleX()), pixel(p->handleY()));
}

void EqCurve::flushBand(int band)
{
    if (!validBand(band) || !m_model || m_channel < 0 || m_channel >= kChannelObjects)
        return;
    const EqCurvePoint *p = m_points[size_t(band)].get();
    // The values as stored, not clamped again: the model's deltas are 0, so each channel of the
    // set keeps its own values and only those not yet sent go out.
    m_model->setEQParam(m_channel, band, EqMath::truncToInt(p->freq()), p->gain(), p->q(),
                        EqMath::truncToInt(p->eqEnabled()), true);
}

void EqCurve::wheelBand(int band, float step, float *applied) { wheelBandSigned(band, true, step, applied); }

void EqCurve::wheelBandSigned(int band, bool positive, float step, float *applied)
{
    if (m_wheelLock || !validBand(band))
        return;
    m_points[size_t(band)]->applyWheel(positive, step, applied);
}

void EqCurve::setGraphicLayout(bool lock)
{
    m_wheelLock = lock;
    for (int band = 0; band <= EqBandLast; ++band) {
        m_points[size_t(band)]->setFreq(ThirdOctaveFreqs[band]);
        m_points[size_t(band)]->setQ(2.0f);
    }
}

QVector<QPolygon> EqCurve::visibleRuns(const QVector<QPoint> &points, float floorY)
{
    QVector<QPolygon> runs;
    QPolygon run;
    for (const QPoint &p : points) {
        if (float(p.y()) > floorY) {
            run.append(p);
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

void EqCurve::setClock(Clock clock) { g_clock = clock; }

void EqCurve::drawHandles(QPainter *painter, const QVector<QRect> &rects, const QColor &colour, HandleShape shape)
{
    if (rects.isEmpty())
        return;
    // The transform maps plot pixels straight onto device pixels (the device's own ratio is 1:
    // any density is in the transform), scaled at most.
    const QTransform t = painter->transform();
    const bool direct = t.type() <= QTransform::TxScale && painter->device()
                        && painter->device()->devicePixelRatioF() == 1.0;
    if (!direct) {
        for (const QRect &r : rects) {
            if (shape == HandleShape::Square)
                painter->drawRect(r);
            else
                painter->drawEllipse(r);
        }
        return;
    }
    // Every handle of a kind has the same size; at the sub-pixel phase it lies at (one phase at
    // a whole scale, the plot origin's; a few at a fractional one) one image drawn like the
    // handle itself serves them all, and an image copied is cut by a clip exactly where the
    // shape drawn would be. A ring's pen reaches beyond the ellipse: its image has a margin.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const qreal pen = shape == HandleShape::Ring ? std::abs(t.m11()) : 0.0;
    const int margin = shape == HandleShape::Ring ? int(std::ceil(pen / 2.0)) + 1 : 0;
    painter->save();
    painter->resetTransform();
    for (const QRect &r : rects) {
        const QRectF d = t.mapRect(QRectF(r));
        // Rounded, so the last bits of the sums cannot tell handles at one phase apart.
        const QPointF phase(std::round((d.left() - std::floor(d.left())) * kPhaseSteps) / kPhaseSteps,
                            std::round((d.top() - std::floor(d.top())) * kPhaseSteps) / kPhaseSteps);
        const HandleSprite &sprite = handleSprite(colour, d.size(), phase, antialiased, shape, pen, margin);
        painter->drawImage(QPointF(std::floor(d.left()) - margin, std::floor(d.top()) - margin), sprite.image);
    }
    painter->restore();
}

const EqCurve::HandleSprite &EqCurve::handleSprite(const QColor &colour, const QSizeF &size, const QPointF &phase,
                                                   bool antialiased, HandleShape shape, qreal pen, int margin)
{
    for (const HandleSprite &s : m_sprites) {
        if (s.colour == colour && s.size == size && s.phase == phase && s.antialiased == antialiased
            && s.shape == shape && s.pen == pen)
            return s;
    }
    HandleSprite s;
    const QSize pixels(int(std::ceil(phase.x() + size.width())) + 1 + 2 * margin,
                       int(std::ceil(phase.y() + size.height())) + 1 + 2 * margin);
    s.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    s.image.fill(Qt::transparent);
    QPainter sp(&s.image);
    sp.setRenderHint(QPainter::Antialiasing, antialiased);
    if (shape == HandleShape::Ring) {
        sp.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        sp.setBrush(Qt::NoBrush);
    } else {
        sp.setPen(Qt::NoPen);
        sp.setBrush(colour);
    }
    const QRectF r(phase + QPointF(margin, margin), size);
    if (shape == HandleShape::Square)
        sp.drawRect(r);
    else
        sp.drawEllipse(r);
    sp.end();
    s.colour = colour;
    s.size = size;
    s.phase = phase;
    s.antialiased = antialiased;
    s.shape = shape;
    s.pen = pen;
    // A new colour or size makes the old ones useless.
    if (m_sprites.size() >= kSpriteCount)
        m_sprites.clear();
    m_sprites.push_back(std::move(s));
    return m_sprites.back();
}

void EqCurve::paint(QPainter *painter, int draggedBand)
{
    if (!m_visible || !painter)
        return;

    markDirty(draggedBand);
    for (int band : qAsConst(m_dirtyBands))
        m_points[size_t(band)]->updateResponse();
    m_dirtyBands.clear();
    m_dirtyMask = 0;
    sumResponse();
    drawLineAndHandles(painter, 0, m_polyline.size() - 1, false, QRect());
}

void EqCurve::prepare(int draggedBand)
{
    if (!m_visible)
        return;
    markDirty(draggedBand);
    // Nothing flagged, nothing changed: the sum stands.
    if (m_dirtyBands.isEmpty())
        return;
    for (int band : qAsConst(m_dirtyBands))
        m_points[size_t(band)]->updateResponse();
    m_dirtyBands.clear();
    m_dirtyMask = 0;
    sumResponse();
}

void EqCurve::draw(QPainter *painter, int from, int to, const QRect &clip)
{
    if (m_visible && painter)
        drawLineAndHandles(painter, from, to, true, clip);
}

EqCurve::Style EqCurve::style() const
{
    Style s;
    s.color = m_color.rgba();
    s.current = m_current;
    s.selected = m_model && m_model->selectedChannelId() == m_channel;
    s.muted = m_model && !m_model->isChnEnabled(m_channel);
    s.flat = m_flat;
    return s;
}

QVector<QRect> EqCurve::handleMarks() const
{
    QVector<QRect> marks;
    if (!m_current)
        return marks;
    marks.reserve(EqBandCount + 1);
    QRect ring;
    for (int band = 0; band < EqBandCount; ++band) {
        const EqCurvePoint *p = m_points[size_t(band)].get();
        // Centred as paint centres it.
        QRect r = m_handleRects.at(band);
        const int x = pixel(p->handleX());
        const int y = pixel(p->handleY());
        r.moveTo(x - (r.width() - 1) / 2, y - (r.height() - 1) / 2);
        if (band == m_selectedHandle)
            ring = r.adjusted(-kRingGrow, -kRingGrow, kRingGrow, kRingGrow);
        const bool drawn = p->eqEnabled() >= EqMath::kOnThreshold && (band > EqBandLast || !m_flat);
        marks.append(drawn ? r : QRect());
    }
    marks.append(ring);
    return marks;
}

template <typename Draw>
void EqCurve::forEachRun(int from, int to, float floorY, bool dropInLine, Draw draw) const
{
    // The runs visibleRuns gives. With dropInLine, a point in line with both its neighbours
    // (the same step in y on either side: x steps by one) is left out: it adds nothing to a
    // wide line's outline but one more corner. The cosmetic line drawer keeps every point (it
    // places the pixels of one long segment a little differently).
    thread_local QVector<QPoint> kept;
    const QPoint *p = m_polyline.constData();
    const int last = qMin(to, m_polyline.size() - 1);
    auto drawRun = [&](int a, int b) {
        kept.resize(0);
        kept.append(p[a]);
        for (int i = a + 1; i < b; ++i) {
            if (!dropInLine || p[i].y() - p[i - 1].y() != p[i + 1].y() - p[i].y())
                kept.append(p[i]);
        }
        if (b > a)
            kept.append(p[b]);
        draw(kept.constData(), kept.size());
    };
    int start = -1;
    for (int i = qMax(0, from); i <= last; ++i) {
        if (float(p[i].y()) > floorY) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            drawRun(start, i - 1);
            start = -1;
        }
    }
    if (start >= 0)
        drawRun(start, last);
}

void EqCurve::drawLineAndHandles(QPainter *painter, int from, int to, bool fast, const QRect &clip)
{
    painter->save();
    const Style s = style();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const int penWidth = s.selected ? 3 : 1;
    painter->setPen(QPen(m_color, penWidth, s.muted ? Qt::DotLine : Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // The curve is clipped at the bottom of the plot: points on or below -20 dB are left out.
    const float floorY = m_mapper->dbToY(-20.0f);
    if (!fast || s.muted) {
        for (const QPolygon &run : visibleRuns(m_polyline, floorY))
            painter->drawPolyline(run);
    } else {
        from = qMax(0, from);
        to = qMin(m_polyline.size() - 1, to);
        const QTransform t = painter->transform();
        QPaintDevice *device = painter->device();
        QImage *image = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
        // A line wider than one device pixel (the wide one, or any at a device pixel ratio
        // above 1) the painter would outline and fill through its general path filler, which
        // costs most of a drag's time there: it is drawn straight into the image instead, with
        // the same outline and coverage. The image must not be shared, or writing to it would
        // copy it away from the painter.
        if (penWidth * std::abs(t.m11()) > 1.0 && image && image->devicePixelRatioF() == 1.0 && image->isDetached()
            && EqWideLine::canDraw(*image, t) && painter->compositionMode() == QPainter::CompositionMode_SourceOver
            && painter->opacity() == 1.0) {
            forEachRun(from, to, floorY, true, [&](const QPoint *points, int count) {
                m_wideLine.draw(image, clip, t, points, count, penWidth, m_color.rgba());
            });
        } else {
            forEachRun(from, to, floorY, false,
                       [painter](const QPoint *points, int count) { painter->drawPolyline(points, count); });
        }
    }

    if (m_current) {
        QColor fill = m_color;
        fill.setAlpha(kHandleAlpha);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        QVector<QRect> ellipses;
        QVector<QRect> squares;
        ellipses.reserve(EqBandLast + 1);
        for (int band = 0; band < EqBandCount; ++band) {
            const EqCurvePoint *p = m_points[size_t(band)].get();
            centerHandle(band, pixel(p->handleX()), pixel(p->handleY()));
            if (!(p->eqEnabled() >= EqMath::kOnThreshold))
                continue;
            if (band > EqBandLast)
                squares.append(m_handleRects.at(band));
            else if (!m_flat)
                ellipses.append(m_handleRects.at(band));
        }
        if (fast) {
            drawHandles(painter, squares, fill, HandleShape::Square);
            drawHandles(painter, ellipses, fill, HandleShape::Ellipse);
        } else {
            for (const QRect &r : qAsConst(squares))
                painter->drawRect(r);
            for (const QRect &r : qAsConst(ellipses))
                painter->drawEllipse(r);
        }
        if (validBand(m_selectedHandle)) {
            painter->setPen(QPen(m_color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->setBrush(Qt::NoBrush);
            const QRect ring = m_handleRects.at(m_selectedHandle).adjusted(-kRingGrow, -kRingGrow, kRingGrow, kRingGrow);
            if (fast)
                drawHandles(painter, {ring}, m_color, HandleShape::Ring);
            else
                painter->drawEllipse(ring);
        }
    }
    painter->restore();
}
