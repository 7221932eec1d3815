/*
 * Draws and drives a slider for a double value, running left to right or bottom to top.
 * layoutParts turns the value, the contents rectangle and the SysManager ratios into stored
 * rectangles, which painting and hit-testing then read. A change to the value, range, orientation
 * or tick visibility therefore needs layoutParts before the repaint, while images, margins and
 * tick spacing need only update(). Keys go through setValue; a drag turns a pixel back into a
 * value and stores it directly.
 */
#include "slider.h"

#include "sysmanager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

namespace {

const char kDefaultHandle[] = ":/Resource/Image/sceneOn.png";
// Focus artwork that was never compiled in: the handle then draws as a plain shape.
const char kFocusHandle[] = ":/Resource/PNG/handleRed.png";
const char kBlurHandle[] = ":/Resource/PNG/handleBlack.png";

const QColor kTickColor(200, 200, 200);
const QColor kGrooveLowerFallback(Qt::white);
const QColor kGrooveUpperFallback(153, 153, 153);
const QColor kHandleFallback(90, 90, 90);

// Both image arrays hold three entries, so one test guards groove parts and handle states alike.
bool validIndex(int i) { return i >= 0 && i < 3; }

} // namespace

namespace sliderMath {

double clampValue(double value, double min, double max)
{
    // A NaN fails both comparisons below and would pass through, so it is caught first.
    if (std::isnan(value))
        return min;
    if (value > max)
        value = max;
    // Tested last, so the lower bound wins in a reversed range: 5 in 10..0 gives 10.
    if (value < min)
        value = min;
    return value;
}

int pixelOf(double value, double min, double max, int span)
{
    // Written as a negation so that a NaN bound counts as an empty range too.
    if (span <= 0 || !(max > min))
        return 0;
    const double v = clampValue(value, min, max);
    // Value 25 of 0..100 on a span of 199 gives 49.75, so pixel 50; valueAt turns pixel 50 into
    // about 25.13.
    return int(std::lround((v - min) / (max - min) * span));
}

double valueAt(int pixel, double min, double max, int span)
{
    if (span <= 0 || !(max > min))
        return min;
    return clampValue(min + double(pixel) * (max - min) / span, min, max);
}

} // namespace sliderMath

Slider::Slider(QWidget *parent)
    : QFrame(parent)
{
    const QPixmap handle(kDefaultHandle);
    for (QPixmap &image : m_handleImages)
        image = handle;
    // Focus comes by click or Tab, not by wheel. Nothing is laid out yet: the track is empty and
    // span() is -1, which the sliderMath functions accept.
    setFocusPolicy(Qt::StrongFocus);
}

void Slider::setRange(double min, double max)
{
    if (min == m_minimum && max == m_maximum)
        return;
    m_minimum = min;
    m_maximum = max;
    // A value outside the new range moves to the nearer end without valueChanged being emitted.
    m_value = sliderMath::clampValue(m_value, m_minimum, m_maximum);
    layoutParts();
    update();
}

void Slider::setValue(double value)
{
    m_value = sliderMath::clampValue(value, m_minimum, m_maximum);
    // Emitted even when the value stays the same, and before layoutParts, so a directly connected
    // slot reads the new value but still the old rectangles.
    emit valueChanged(m_value);
    layoutParts();
    update();
}

void Slider::setValueIfChanged(double value)
{
    // Compares before clamping: at 100 in 0..100, a call with 120 still goes through and emits 100
    // again.
    if (value != m_value)
        setValue(value);
}

void Slider::setTickInterval(double interval)
{
    m_tickInterval = interval;
    update();
}

void Slider::setSubTickCount(int count)
{
    m_subTickCount = count;
    update();
}

void Slider::setPageStep(double step) { m_pageStep = step; }

void Slider::setTicksVisible(bool visible)
{
    m_ticksVisible = visible;
    // Hidden ticks give their strip zero thickness, so the layout changes too.
    layoutParts();
    update();
}

void Slider::setOrientation(int orientation)
{
    if (orientation != Horizontal && orientation != Vertical)
        return;
    m_orientation = orientation;
    layoutParts();
    update();
}

void Slider::setGrooveMargins(const QMargins &margins)
{
    m_grooveMargins = margins;
    update();
}

void Slider::setHandleMargins(const QMargins &margins)
{
    m_handleMargins = margins;
    update();
}

void Slider::setGrooveImage(int part, const QPixmap &image)
{
    if (validIndex(part)) {
        m_grooveImages[part] = image;
        update();
    }
}

void Slider::setHandleImage(int state, const QPixmap &image)
{
    if (validIndex(state)) {
        m_handleImages[state] = image;
        update();
    }
}

void Slider::setTickBackground(const QPixmap &image)
{
    m_tickBackground = image;
    update();
}

int Slider::span() const
{
    // 101 pixels have 100 steps between the first and the last.
    return m_orientation == Horizontal ? m_track.width() - 1 : m_track.height() - 1;
}

int Slider::pixelOfValue(double value) const
{
    const int offset = sliderMath::pixelOf(value, m_minimum, m_maximum, span());
    return m_orientation == Horizontal ? m_track.left() + offset : m_track.bottom() - offset;
}

double Slider::valueAtPixel(int pixel) const
{
    const int offset = m_orientation == Horizontal ? pixel - m_track.left() : m_track.bottom() - pixel;
    // A pixel beyond either end gives an offset outside the span, which valueAt bounds to the
    // range.
    return sliderMath::valueAt(offset, m_minimum, m_maximum, span());
}

// The track must be set first, because pixelOfValue reads it; handle, groove and ticks then follow
// from the value's pixel.
void Slider::layoutParts()
{
    const QRect c = contentsRect();
    if (m_orientation == Horizontal) {
        const int inset = int(10 * SysManager::xRatio) / 4;
        m_track = c.adjusted(inset, 0, -inset, 0);
        // At a ratio of 1 the handle is 13 by 10 and starts 5 pixels before the value's pixel.
        // That offset is half the height, not half the width, and mouseMoveEvent adds the same
        // amount back, so the two must change together.
        const int h = int(10 * SysManager::xRatio);
        const int w = int(1.3 * h);
        const int px = pixelOfValue(m_value);
        m_handle = QRect(px - h / 2, c.top() + int(SysManager::yRatio), w, h);
        const int thick = int(8 * SysManager::xRatio);
        const int middle = m_handle.top() + h / 2;
        m_groove = QRect(m_track.left(), middle - thick / 2, m_track.width(), thick);
        // The lower part includes the value's pixel and the upper part starts just after it, so
        // together they fill the groove without overlap; at the maximum the upper part is empty.
        m_grooveLower = QRect(m_groove.left(), m_groove.top(), px - m_groove.left() + 1, thick);
        m_grooveUpper = QRect(px + 1, m_groove.top(), m_groove.right() - px, thick);
        m_ticks = QRect(m_track.left(), m_handle.bottom() + 1, m_track.width(),
                        m_ticksVisible ? int(6 * SysManager::yRatio) : 0);
    } else {
        // The horizontal layout turned on its side, counted up from the bottom.
        const int inset = int(10 * SysManager::yRatio) / 4;
        m_track = c.adjusted(0, inset, 0, -inset);
        const int w = int(10 * SysManager::yRatio);
        const int h = int(1.3 * w);
        const int px = pixelOfValue(m_value);
        m_handle = QRect(c.left() + int(SysManager::xRatio), px - w / 2, w, h);
        const int thick = int(8 * SysManager::yRatio);
        const int middle = m_handle.left() + w / 2;
        m_groove = QRect(middle - thick / 2, m_track.top(), thick, m_track.height());
        m_grooveLower = QRect(m_groove.left(), px, thick, m_groove.bottom() - px + 1);
        m_grooveUpper = QRect(m_groove.left(), m_groove.top(), thick, px - m_groove.top());
        m_ticks = QRect(m_handle.right() + 1, m_track.top(), m_ticksVisible ? int(6 * SysManager::xRatio) : 0,
                        m_track.height());
    }
    const int s = span();
    // Used by paintEvent to decide whether sub-ticks have room.
    m_valuePerPixel = s > 0 ? (m_maximum - m_minimum) / s : 0.0;
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on the handle starts a drag; a press on the groove moves nothing.
    if (event->button() == Qt::LeftButton && m_handle.contains(event->pos())) {
        m_dragging = true;
        // Where the handle was grabbed, so that it does not jump to the mouse on the first move.
        m_dragDx = event->pos().x() - m_handle.left();
        m_dragDy = event->pos().y() - m_handle.top();
        update();
    }
    event->accept();
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Without a track there is nothing to slide along.
    if (!m_dragging || span() <= 0)
        return;
    // The handle's corner follows the mouse; the value pixel sits half the handle's thickness in.
    const int pixel = m_orientation == Horizontal ? event->pos().x() - m_dragDx + m_handle.height() / 2
                                                  : event->pos().y() - m_dragDy + m_handle.width() / 2;
    // Still on the value's own pixel: keep the value rather than snap it to the pixel grid.
    if (pixel == pixelOfValue(m_value))
        return;
    const double v = valueAtPixel(pixel);
    // Pulled further past an end, the value stays at the bound and no repeated signal goes out.
    if (v == m_value)
        return;
    // No setValue here: valueAtPixel has already bounded the value, and the rectangles are up to
    // date before the signal.
    m_value = v;
    layoutParts();
    update();
    emit valueChanged(m_value);
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        update();
    }
    event->accept();
}

void Slider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Arrow and page keys move by the same step, and setValue stops it at the end of the
        // range.
        setValue(m_value + m_pageStep);
        event->accept();
        break;
    case Qt::Key_Minus:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        setValue(m_value - m_pageStep);
        event->accept();
        break;
    default:
        // Left and Right end up here as well, even for a horizontal slider.
        QFrame::keyPressEvent(event);
        break;
    }
}

void Slider::focusInEvent(QFocusEvent *event)
{
    // Replaces what setHandleImage gave Normal and Pressed; Disabled keeps its image. A null
    // pixmap makes drawImage use the fallback colour.
    const QPixmap image(kFocusHandle);
    m_handleImages[Normal] = image;
    m_handleImages[Pressed] = image;
    QFrame::focusInEvent(event);
    update();
}

void Slider::focusOutEvent(QFocusEvent *event)
{
    const QPixmap image(kBlurHandle);
    m_handleImages[Normal] = image;
    m_handleImages[Pressed] = image;
    QFrame::focusOutEvent(event);
    update();
}

void Slider::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

// The margins mark the image's border: corners keep their size while the rest is fitted to the
// rectangle.
void Slider::drawImage(QPainter &p, const QRect &rect, const QPixmap &image, const QMargins &margins,
                       const QColor &fallback) const
{
    if (rect.isEmpty())
        return;
    if (image.isNull())
        p.fillRect(rect, fallback);
    else
        qDrawBorderPixmap(&p, rect, margins, image);
}

void Slider::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Opened after the base call, since a widget takes one painter at a time and the frame is
    // drawn with its own.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_ticksVisible && !m_ticks.isEmpty()) {
        if (!m_tickBackground.isNull())
            p.drawPixmap(m_ticks, m_tickBackground);
        const double range = m_maximum - m_minimum;
        const int s = span();
        // A tick every interval, never more than one per pixel of the track.
        if (m_tickInterval > 0 && range > 0 && s > 0 && range / m_tickInterval <= s) {
            p.setPen(QPen(kTickColor, 1));
            const bool horizontal = m_orientation == Horizontal;
            const int across = horizontal ? m_ticks.height() : m_ticks.width();
            // Four sub-ticks split an interval of 5 into steps of 1; qMax keeps the divisor at 1
            // or more for a negative count.
            const double sub = m_tickInterval / (qMax(0, m_subTickCount) + 1);
            // Sub-ticks must lie more than two pixels apart: over a range of 100, steps of 1 show
            // at a span of 300 but not at 180.
            const bool subTicks = m_subTickCount > 0 && sub > 2 * m_valuePerPixel;
            auto line = [&](double value, int length) {
                const int px = pixelOfValue(value);
                if (horizontal)
                    p.drawLine(px, m_ticks.top(), px, m_ticks.top() + length - 1);
                else
                    p.drawLine(m_ticks.left(), px, m_ticks.left() + length - 1, px);
            };
            const int count = int(range / m_tickInterval);
            for (int i = 0; i <= count; ++i) {
                const double t = m_minimum + i * m_tickInterval;
                line(t, across);
                for (int k = 1; subTicks && k <= m_subTickCount; ++k) {
                    const double ts = t + k * sub;
                    // Ends a partial last interval: in 0..100 with ticks every 30 and four
                    // sub-ticks, 96 is drawn after 90 but 102 is not.
                    if (ts >= m_maximum)
                        break;
                    line(ts, across / 2);
                }
            }
        }
    }

    if (isEnabled()) {
        drawImage(p, m_grooveLower, m_grooveImages[GrooveLower], m_grooveMargins, kGrooveLowerFallback);
        drawImage(p, m_grooveUpper, m_grooveImages[GrooveUpper], m_grooveMargins, kGrooveUpperFallback);
    } else {
        drawImage(p, m_groove, m_grooveImages[GrooveDisabled], m_grooveMargins, kGrooveUpperFallback);
    }
    // Disabled takes precedence over a drag still in progress.
    const int state = !isEnabled() ? Disabled : (m_dragging ? Pressed : Normal);
    drawImage(p, m_handle, m_handleImages[state], m_handleMargins, kHandleFallback);
    p.setPen(Qt::white);
    p.setFont(font());
    // Rounded for display only: 49.6 reads 50 while value() stays 49.6.
    p.drawText(m_handle, Qt::AlignCenter, QString::number(m_value, 'f', 0));
    event->accept();
}
