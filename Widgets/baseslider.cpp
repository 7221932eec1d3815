/*
 * Integer slider made of a groove and a label handle that shows the number. The value and the
 * handle's pixel position are two views of one state: updateHandle() places the handle from the
 * value, while updateValue() reads a dragged handle back into a value. Wheel and arrow keys step
 * the value and then place the handle; a drag moves the handle first and derives the value from
 * it. Both conversions go through baseSliderMath with the same travel(), so they must stay inverse
 * to each other.
 */
#include "baseslider.h"

#include "wheelguard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <cmath>

namespace {

const char kHandleImage[] = ":/Resource/Image/sceneOn.png";
// The vertical artwork was never compiled in; the paths stay so the look is unchanged should it be.
const char kVerticalGrooveImage[] = ":/Image/OverarmV.png";
const char kVerticalHandleImage[] = ":/Image/Slider.png";

int bounded(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

QPixmap scaledImage(const char *path, int w, int h)
{
    // Scaling a null pixmap makes Qt print a warning, so an image that failed to load is returned
    // as it is.
    const QPixmap image(path);
    return image.isNull() ? image : image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPalette imagePalette(const QPalette &base, const QPixmap &image)
{
    QPalette pal = base;
    pal.setBrush(QPalette::Window, QBrush(image));
    pal.setColor(QPalette::WindowText, Qt::white);
    return pal;
}

} // namespace

namespace baseSliderMath {

// The range is subtracted as double, so limits far apart cannot overflow int. With 0..100 over 200
// pixels, value 25 gives 200 * 0.25 = offset 50.
int handleOffset(int value, int min, int max, int travel)
{
    if (travel <= 0 || max <= min)
        return 0;
    const double v = bounded(value, min, max);
    return int(std::lround(travel * ((v - min) / (double(max) - min))));
}

// The inverse of handleOffset(), exact only with a pixel per step: over 0..100 with 10 pixels of
// travel, value 33 sits at offset 3, and offset 3 reads back as 30.
int valueAtOffset(int offset, int min, int max, int travel)
{
    if (travel <= 0 || max <= min)
        return min;
    // A drag can leave the handle one pixel past the travel because both sizes are truncated. At
    // 200 by 21 the handle is 31 wide and may reach 169, while travel() is 168; the clamp makes
    // that the maximum.
    const double off = bounded(offset, 0, travel);
    return bounded(int(std::lround(min + off / travel * (double(max) - min))), min, max);
}

} // namespace baseSliderMath

BaseSlider::BaseSlider(QWidget *parent, int type)
    : QWidget(parent)
    , m_sliderType(type)
    , groove(new QWidget(this))
    , handle(new QLabel(this))
{
    handle->setAlignment(Qt::AlignCenter);
    // The parts only draw; every press, move and release belongs to the slider itself.
    groove->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = m_sliderType == Vertical ? width() : height();
    handle->setGeometry(0, 0, side, side);
    // Clicks and Tab focus it; the wheel does not (see WheelGuard).
    setFocusPolicy(Qt::StrongFocus);
}

// Emits nothing, so a caller showing a stored value does not trigger its own valueChange handler.
// The value is clamped to the limits in force now, so set the range first.
void BaseSlider::setValue(int value)
{
    m_value = bounded(value, m_minimum, m_maximum);
    updateHandle();
}

void BaseSlider::applyFont(const QFont &font)
{
    handle->setFont(font);
    setFont(font);
}

// The 1.5 is the handle's length relative to the slider's short side and must match the size given
// in resizeEvent(). A horizontal slider of 200 by 20 has a handle of 30 and a travel of 170.
int BaseSlider::travel() const
{
    const int t = m_sliderType == Vertical ? int(height() - 1.5 * width()) : int(width() - 1.5 * height());
    return qMax(0, t);
}

void BaseSlider::slot_addValue()
{
    // The sum is formed in 64 bits, so a large step near the end of int stops at the maximum
    // instead of wrapping.
    m_value = int(qMin<qint64>(qint64(m_value) + m_step, m_maximum));
    emit valueChange(m_value);
    updateHandle();
}

void BaseSlider::slot_subValue()
{
    m_value = int(qMax<qint64>(qint64(m_value) - m_step, m_minimum));
    emit valueChange(m_value);
    updateHandle();
}

int BaseSlider::handleOffsetNow() const { return m_sliderType == Vertical ? handle->y() : handle->x(); }

void BaseSlider::updateHandle()
{
    // The range setters do not come here, so a changed range shows only at the next value, step or
    // resize.
    const int offset = baseSliderMath::handleOffset(m_value, m_minimum, m_maximum, travel());
    if (m_sliderType == Vertical)
        handle->move(0, offset);
    else
        handle->move(offset, 0);
    handle->setText(QString::number(m_value));
}

void BaseSlider::updateValue()
{
    const int offset = handleOffsetNow();
    // A handle still where the value put it keeps that value: on a track shorter than the range
    // several values share a pixel, and reading the pixel back would change the value.
    int v = m_value;
    if (offset != baseSliderMath::handleOffset(m_value, m_minimum, m_maximum, travel()))
        v = baseSliderMath::valueAtOffset(offset, m_minimum, m_maximum, travel());
    v = bounded(v, m_minimum, m_maximum);
    m_value = v;
    if (v != m_lastValue)
        emit valueChange(v);
    m_lastValue = v;
    handle->setText(QString::number(v));
}

void BaseSlider::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the handle starts a drag; pressing the groove does not make the handle jump.
    m_dragging = handle->geometry().contains(event->pos());
    // Restarting the count means the first move after a press is skipped and the second is
    // followed.
    m_moveCount = 0;
    event->accept();
}

void BaseSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Half the moves are enough to follow the mouse, and each one may reach the amplifier.
    if (++m_moveCount % 2 != 0 || !m_dragging)
        return;
    if (m_sliderType == Vertical) {
        // Centres the handle under the mouse and keeps it inside the widget. The qMax keeps the
        // upper bound from going negative when the slider is shorter than its handle.
        const int top = bounded(event->pos().y() - handle->height() / 2, 0, qMax(0, height() - handle->height()));
        handle->move(0, top);
    } else {
        const int left = bounded(event->pos().x() - handle->width() / 2, 0, qMax(0, width() - handle->width()));
        handle->move(left, 0);
    }
    updateValue();
}

void BaseSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The value is taken from where the handle stands, not from the release point, so a last move
    // that was skipped is not made up for.
    m_dragging = false;
    updateValue();
    event->accept();
}

void BaseSlider::wheelEvent(QWheelEvent *event)
{
    if (!WheelGuard::accept(this, event))
        return;
    const QPoint angle = event->angleDelta();
    // Sideways scrolling counts only when there is no vertical part. Just the sign is used: each
    // event is one step, however large its angle.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // A touchpad ends its scroll with an event of no movement; that is no step.
    if (delta > 0)
        slot_subValue();
    else if (delta < 0)
        slot_addValue();
    event->accept();
}

void BaseSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        slot_subValue();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        slot_addValue();
        break;
    default:
        break;
    }
    // Keys without a meaning here are accepted too, so they do not travel on to the parent widget.
    event->accept();
}

void BaseSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (m_sliderType == Vertical) {
        groove->setGeometry(0, 0, w, h);
        groove->setPalette(imagePalette(groove->palette(), scaledImage(kVerticalGrooveImage, w, h)));
        groove->setAutoFillBackground(true);
        handle->setPalette(imagePalette(handle->palette(), scaledImage(kVerticalHandleImage, w, w)));
        handle->setFont(font());
        handle->setAutoFillBackground(true);
        handle->resize(w, int(1.5 * w));
    } else {
        // The groove is a thin bar in the middle: at height 20 it starts at 8 and is 4 high.
        groove->setGeometry(0, int(0.4f * float(h)), w, int(0.2f * float(h)));
        QPalette pal = groove->palette();
        pal.setBrush(QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
        pal.setColor(QPalette::WindowText, Qt::white);
        groove->setPalette(pal);
        groove->setAutoFillBackground(true);
        const int handleWidth = int(1.5 * h);
        handle->setPalette(imagePalette(handle->palette(), scaledImage(kHandleImage, handleWidth, h)));
        handle->setFont(font());
        handle->setAutoFillBackground(true);
        handle->resize(handleWidth, h);
    }
    // A new size changes travel(), so the handle is placed again from the value, which itself
    // stays the same.
    updateHandle();
}
