/*
 * Draws a round toggle in a palette colour and reports its state for one channel. The setters keep
 * the old value when the new one is out of range. A click emits the channel with the colour index
 * or -1.
 */
#include "pilotbutton.h"

#include "datamanager.h"
#include "devmanager.h"

#include <QPainter>

namespace {
// Built by the first colors() call and never deleted, so the returned reference stays valid.
QVector<QColor> *colorList = nullptr;
}

const QVector<QColor> &PilotButton::colors()
{
    if (!colorList)
        colorList = new QVector<QColor>{QColor(Qt::red), QColor(Qt::green), QColor(Qt::yellow), QColor(12, 90, 199),
                                        QColor(Qt::green)};
    return *colorList;
}

// The width alone sets the diameter; the height only centres it. A 40x30 button at 0.5 gives d =
// 20 - 1 = 19 and a 20x20 square at (19 - 9, 14 - 9) = (10, 5).
QRect pilotCircleRect(const QSize &size, float diameterRatio)
{
    const int w = size.width();
    const int h = size.height();
    const int d = int(w * diameterRatio) - 1;
    return QRect((w - 1) / 2 - d / 2, (h - 1) / 2 - d / 2, d + 1, d + 1);
}

PilotButton::PilotButton(QWidget *parent)
    : QPushButton(parent)
{
    colors();
    connect(this, &QPushButton::clicked, this, &PilotButton::doBtnClicked);
}

void PilotButton::setColorIndex(int index)
{
    if (index < 0 || index >= colors().size())
        return;
    m_colorIndex = index;
    QWidget::update();
}

void PilotButton::setDiameterRatio(float ratio)
{
    if (!(ratio >= 0.0f && ratio <= 1.0f)) // also refuses NaN
        return;
    m_diameterRatio = ratio;
}

void PilotButton::setChnId(int chnId)
{
    // Without a device manager the limit is kChannelCount, which also caps a larger output count.
    const int outputs = DevManager::instance() ? DevManager::instance()->outputCount() : DataManager::kChannelCount;
    if (chnId < 0 || chnId >= qMin(outputs, int(DataManager::kChannelCount)))
        return;
    m_chnId = chnId;
}

void PilotButton::update()
{
    QWidget::update();
}

void PilotButton::doBtnClicked()
{
    emit pilotChanged(m_chnId, isChecked() ? m_colorIndex : -1);
}

void PilotButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    if (!isEnabled() || isChecked())
        painter.setBrush(colors().value(m_colorIndex));
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(pilotCircleRect(size(), m_diameterRatio));
}

void PilotButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    QWidget::update();
}
