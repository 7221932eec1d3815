#include "mpushbutton.h"

#include <QPainter>

namespace {
const QColor kCheckedFill(0, 128, 0);
// Corner roundness in Qt's relative mode: per cent of half the width and half the height.
constexpr qreal kRoundX = 25;
constexpr qreal kRoundY = 100;
} // namespace

MPushButton::MPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void MPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::white);
    painter.setBrush(isChecked() ? QBrush(kCheckedFill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRect(0, 0, width() - 2, height() - 2), kRoundX, kRoundY, Qt::RelativeSize);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void MPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    update();
}
