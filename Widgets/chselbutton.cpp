/*
 * Draws a channel label above a sound toggle and passes user input to the data model. A press on
 * the widget selects the channel, while a click on the toggle writes the sound flag. The toggle's
 * checked state is the only copy of that flag here, and the label colour is read from it at paint
 * time. All live buttons are kept in one shared list, so a change made through one can repaint the
 * others.
 */
#include "chselbutton.h"

#include "datamanager.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
constexpr int kLabelFontPixels = 9;
constexpr int kMuteGap = 6;
const QColor kSelectedColor(161, 136, 127);

QList<ChSelButton *> &buttonList()
{
    static QList<ChSelButton *> list;
    return list;
}
} // namespace

QColor chSelLabelColor(bool selected, bool soundOn)
{
    if (selected)
        return kSelectedColor;
    return soundOn ? QColor(Qt::red) : QColor(Qt::white);
}

ChSelButton::ChSelButton(QWidget *parent)
    : QWidget(parent)
{
    // Checked means the sound is on, despite the member's name; the icon and the label colour
    // follow the same sense.
    muteBtn = new QToolButton(this);
    muteBtn->setCheckable(true);
    muteBtn->setIcon(QIcon(QStringLiteral(":/Resource/Image/hornSmallM.png")));
    connect(muteBtn, &QToolButton::clicked, this, &ChSelButton::doMuteBtnClicked);
    // A button built before the model exists does not get this connection and then repaints only
    // through the other calls to updateAll().
    if (DataManager *model = DataManager::instance())
        connect(model, &DataManager::selectedChannelChanged, this, &ChSelButton::doSelectedChanged);
    buttonList().append(this);
}

ChSelButton::~ChSelButton()
{
    // updateAll() dereferences every pointer in the list, so a destroyed button must leave it.
    buttonList().removeAll(this);
}

const QList<ChSelButton *> &ChSelButton::allButtons()
{
    return buttonList();
}

void ChSelButton::setChnId(int chnId)
{
    m_chnId = chnId;
    update();
}

void ChSelButton::setText(const QString &) {}

bool ChSelButton::hasChannel() const
{
    return m_chnId >= 0 && m_chnId < DataManager::kChannelCount;
}

void ChSelButton::showMuteIcon(bool soundOn)
{
    muteBtn->setIcon(QIcon(soundOn ? QStringLiteral(":/Resource/Image/hornSmallS.png")
                                   : QStringLiteral(":/Resource/Image/hornSmallM.png")));
}

void ChSelButton::setEnableState(bool enabled)
{
    {
        // setChecked() would emit toggled; blocking it keeps showing a state apart from a user's
        // click.
        const QSignalBlocker blocker(muteBtn);
        muteBtn->setChecked(enabled);
    }
    showMuteIcon(enabled);
    update();
}

bool ChSelButton::enableState() const
{
    return muteBtn->isChecked();
}

void ChSelButton::updateAll()
{
    for (ChSelButton *button : buttonList())
        button->update();
}

void ChSelButton::doMuteBtnClicked(bool checked)
{
    DataManager *model = DataManager::instance();
    if (!hasChannel() || !model) {
        // Nothing was written, so the toggle goes back to what it showed.
        const QSignalBlocker blocker(muteBtn);
        muteBtn->setChecked(!checked);
        return;
    }
    showMuteIcon(checked);
    // The call takes volume and flag together, so the current volume is passed back unchanged.
    model->setChnVolume(m_chnId, model->chnVolume(m_chnId), checked);
    updateAll();
}

void ChSelButton::doSelectedChanged(OutputChannel *)
{
    updateAll();
}

void ChSelButton::mousePressEvent(QMouseEvent *event)
{
    DataManager *model = DataManager::instance();
    if (!hasChannel() || !model) {
        // The base class ignores the press, which lets it go on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    model->setSelectedChannel(model->channel(m_chnId));
    updateAll();
}

void ChSelButton::paintEvent(QPaintEvent *)
{
    const DataManager *model = DataManager::instance();
    const OutputChannel *selected = model ? model->selectedChannel() : nullptr;
    const bool isSelected = selected && selected->id() == m_chnId;

    QPainter painter(this);
    painter.setPen(chSelLabelColor(isSelected, muteBtn->isChecked()));
    QFont font = this->font();
    font.setPixelSize(SysManager::sf(kLabelFontPixels));
    painter.setFont(font);
    // Channel ids count from 0 and labels from 1, so id 0 reads "CH1".
    painter.drawText(textRect, Qt::AlignCenter, tr("CH") + QString::number(m_chnId + 1));
}

void ChSelButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ChSelButton::layoutChildren()
{
    const int w = width();
    const int h = height();
    textRect = QRect(int(0.15 * w), int(0.05 * h), int(0.7 * w), int(0.4 * h));
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. At height 100 the
    // label covers rows 5 to 44 and the toggle starts at 50.
    muteBtn->setGeometry(int(0.3 * w), textRect.bottom() + kMuteGap, int(0.4 * w), int(0.4 * h));
    muteBtn->setIconSize(muteBtn->size());
}
