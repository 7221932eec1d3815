/*
 * Lets one output channel belong to one of three colour-marked link groups or to none, by way of
 * three toggle buttons of which a click leaves at most one checked. setChnId hands the channel to
 * the buttons, setLinkGroup picks a button by its colour index, and a button's pilotChanged is
 * passed on as the panel's own signal after a range check.
 */
#include "linksettingpanel.h"

#include "ui_linksettingpanel.h"

#include "devmanager.h"
#include "dspfacts.h"
#include "pilotbutton.h"
#include "sysmanager.h"

namespace {

// Colour indexes of the three buttons: yellow, blue, green.
constexpr int kGroupColours[] = {2, 3, 4};
constexpr float kDiameterRatio = 0.7f;
constexpr int kSideMargin = 4;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 28;

int outputCount()
{
    const DevManager *dev = DevManager::instance();
    return dev ? dev->outputCount() : DspFacts::kChannelCount;
}

} // namespace

LinkSettingPanel::LinkSettingPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LinkSettingPanel)
{
    ui->setupUi(this);
    // An exclusive group would not let the checked button be clicked off, and no group is a valid
    // state here; doBtnGroupClicked clears the other buttons instead.
    m_group.setExclusive(false);
    int i = 0;
    for (PilotButton *btn : buttons()) {
        m_group.addButton(btn);
        btn->setCheckable(true);
        btn->setColorIndex(kGroupColours[i++]);
        btn->setDiameterRatio(kDiameterRatio);
        connect(btn, &PilotButton::pilotChanged, this, &LinkSettingPanel::doPilotChanged);
    }
    connect(&m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &LinkSettingPanel::doBtnGroupClicked);
}

LinkSettingPanel::~LinkSettingPanel()
{
    delete ui;
}

// The order pairs each button with kGroupColours, giving pilotBtn1 to pilotBtn3 the colour indexes
// 2, 3 and 4.
QList<PilotButton *> LinkSettingPanel::buttons() const
{
    return {ui->pilotBtn1, ui->pilotBtn2, ui->pilotBtn3};
}

void LinkSettingPanel::setChnId(int id)
{
    if (id < 0 || id >= outputCount())
        return;
    m_chnId = id;
    for (PilotButton *btn : buttons())
        btn->setChnId(id);
}

// click() rather than setChecked() makes the group emit buttonClicked, so the other buttons are
// cleared: setLinkGroup(3) clicks pilotBtn2. An index no button has changes nothing.
void LinkSettingPanel::setLinkGroup(int idx)
{
    for (PilotButton *btn : buttons()) {
        if (btn->colorIndex() != idx)
            continue;
        // A click toggles: showing the group that is already shown must not clear it.
        if (!btn->isChecked())
            btn->click();
        return;
    }
}

// Counted from the buttons themselves: a non-exclusive group remembers only the button checked
// last, which need not be the one still checked.
int LinkSettingPanel::checkedId() const
{
    for (PilotButton *btn : buttons()) {
        if (btn->isChecked())
            return m_group.id(btn);
    }
    return -1;
}

int LinkSettingPanel::linkGroup() const
{
    for (PilotButton *btn : buttons()) {
        if (btn->isChecked())
            return btn->colorIndex();
    }
    return -1;
}

void LinkSettingPanel::doPilotChanged(int chnId, int idx)
{
    if (chnId < 0 || chnId >= outputCount())
        return;
    emit pilotChanged(chnId, idx);
}

void LinkSettingPanel::doBtnGroupClicked(QAbstractButton *button)
{
    // A button just switched off needs no action and leaves no group chosen. setChecked does not
    // emit buttonClicked, so the loop cannot call this slot again.
    if (!button || !button->isChecked())
        return;
    for (PilotButton *btn : buttons()) {
        if (btn != button)
            btn->setChecked(false);
    }
}

void LinkSettingPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void LinkSettingPanel::resizeContents()
{
    const int side = SysManager::sx(kSideMargin);
    ui->horizontalLayout->setContentsMargins(side, 0, side, 0);
    for (PilotButton *btn : buttons())
        btn->setFixedSize(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
}
