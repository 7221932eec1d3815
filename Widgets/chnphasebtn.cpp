#include "chnphasebtn.h"

#include "datamanager.h"

#include <QPainter>

namespace {
constexpr qreal kPhaseInverted = 180.0;
constexpr qreal kPhaseNormal = 0.0;
} // namespace

QRect phaseTextRect(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    return QRect(int(0.05 * w), int(0.2 * h), int(0.4 * w), int(0.6 * h));
}

QRect phaseImageRect(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    const int side = int(0.4 * w);
    return QRect(int(0.55 * w), int((h - 0.4 * w) / 2), side, side);
}

ChnPhaseBtn::ChnPhaseBtn(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    connect(this, &QPushButton::clicked, this, &ChnPhaseBtn::doBtnClicked);
}

void ChnPhaseBtn::doBtnClicked(bool checked)
{
    // A button not (or wrongly) bound to a channel has nothing to write to.
    if (m_chnId < 0 || m_chnId >= DataManager::kChannelCount)
        return;
    if (DataManager *model = DataManager::instance())
        model->setChnPhase(m_chnId, checked ? kPhaseInverted : kPhaseNormal);
}

void ChnPhaseBtn::paintEvent(QPaintEvent *)
{
    const bool inverted = isChecked();
    const QString label = inverted ? QStringLiteral("180°") : QStringLiteral("0°");
    // The checked state may be set with signals blocked, so the text follows it here.
    if (text() != label)
        setText(label);

    QPainter painter(this);
    painter.setPen(inverted ? Qt::red : Qt::white);
    painter.setFont(font());
    // "180°" is a little wider than its box; it keeps the box's centre and reads whole in the
    // room beside it (the button's margin and the gap before the image).
    painter.drawText(phaseTextRect(size()), Qt::AlignCenter | Qt::TextDontClip, label);
    painter.drawPixmap(phaseImageRect(size()), QPixmap(inverted ? QStringLiteral(":/Resource/Image/phase180.png")
                                                                : QStringLiteral(":/Resource/Image/phase0.png")));
}
