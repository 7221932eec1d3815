/*
 * Keeps two columns of checkable buttons in step with the shared model, where a button's place in
 * its list is also its channel number. A click on a link button hands the model a new EQ channel
 * set, and the model's eqChannelChanged signal brings the result back to the buttons and into the
 * settings. A click on a display button sends the whole list of visible flags to CurveManager,
 * whose change signal ticks the buttons again. The constructor loads the stored state after
 * connecting these signals, and device changes decide how many buttons of each column show.
 */
#include "eqsetuppanel.h"
#include "ui_eqsetuppanel.h"

#include "configmanger.h"
#include "curvemanager.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// Sizes in design pixels, which resizeContents scales through SysManager.
constexpr int kTitleFontPixels = 9;
constexpr int kTitleHeight = 15;
constexpr int kLabelHeight = 10;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 20;
constexpr int kButtonFontPixels = 10;
// The two separator values are used as they stand, without scaling.
constexpr int kSeparatorWidth = 2;
constexpr int kSeparatorOffset = 2;

} // namespace

// A negative count gives 0, 6 gives 6, and a count above kChannels gives kChannels.
int visibleChannelButtons(int outputCount) { return qBound(0, outputCount, EqSetupPanel::kChannels); }

EqSetupPanel::EqSetupPanel(QWidget *parent)
    : QWidget(parent), ui(new Ui::EqSetupPanel), linkGroup(new QButtonGroup(this)), displayGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    linkBtns = {ui->link1,  ui->link2,  ui->link3,  ui->link4,  ui->link5,  ui->link6,  ui->link7,  ui->link8,
                ui->link9,  ui->link10, ui->link11, ui->link12, ui->link13, ui->link14, ui->link15, ui->link16};
    // Button groups are exclusive by default, which would allow one linked channel at a time.
    linkGroup->setExclusive(false);
    for (int i = 0; i < linkBtns.size(); ++i) {
        linkBtns.at(i)->setCheckable(true);
        // All link buttons share this name from here on, so they can't be told apart by object
        // name, only by list index or group id.
        linkBtns.at(i)->setObjectName(QStringLiteral("linkBtn"));
        // The id is the zero-based channel index: link5 gets id 4, which doLinkBtnClicked reads
        // back.
        linkGroup->addButton(linkBtns.at(i), i);
    }
    connect(linkGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &EqSetupPanel::doLinkBtnClicked);

    displayBtns = {ui->pushButton_1,  ui->pushButton_2,  ui->pushButton_3,  ui->pushButton_4,
                   ui->pushButton_5,  ui->pushButton_6,  ui->pushButton_7,  ui->pushButton_8,
                   ui->pushButton_9,  ui->pushButton_10, ui->pushButton_11, ui->pushButton_12,
                   ui->pushButton_13, ui->pushButton_14, ui->pushButton_15, ui->pushButton_16};
    displayGroup->setExclusive(false);
    for (int i = 0; i < displayBtns.size(); ++i) {
        displayBtns.at(i)->setCheckable(true);
        displayGroup->addButton(displayBtns.at(i), i);
    }
    connect(displayGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &EqSetupPanel::doDisplayBtnClicked);

    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->topLayout->setContentsMargins(0, 0, 0, 0);

    CurveManager *curves = CurveManager::instance();
    const QList<bool> &visible = curves->curvesVisable();
    // A flag list shorter than the column leaves the remaining buttons as the form set them.
    for (int i = 0; i < displayBtns.size() && i < visible.size(); ++i)
        displayBtns.at(i)->setChecked(visible.at(i));

    if (DataManager *model = DataManager::instance()) {
        connect(model, &DataManager::eqChannelChanged, this, &EqSetupPanel::doEqChannelChanged);
        connect(model, &DataManager::selectedChannelChanged, this, &EqSetupPanel::doSelectedChannelChanged);
    }
    for (int family = 0; family < 2; ++family) {
        // Either family's device may be absent; a count change from one that exists refreshes both
        // columns.
        if (DSPDevice *dev = DSPDevice::device(family))
            connect(dev, &DSPDevice::chnCntChanged, this, &EqSetupPanel::doDevChanged);
    }
    connect(curves, &CurveManager::curvesVisableChanged, this, &EqSetupPanel::doCurvesVisableChanged);

    if (const ConfigManger *config = ConfigManger::instance()) {
        const QList<bool> links = config->eqLinks();
        // Setting a check from code does not emit buttonClicked, so restoring the links does not
        // run doLinkBtnClicked.
        for (int i = 0; i < linkBtns.size() && i < links.size(); ++i)
            linkBtns.at(i)->setChecked(links.at(i));
    }
    // The buttons a device has no channel for stay hidden from the start.
    doDevChanged();
    resizeContents();
}

// The form object is not a QObject and needs deleting here; both button groups are children of the
// panel and go with it.
EqSetupPanel::~EqSetupPanel() { delete ui; }

void EqSetupPanel::retranslate() { ui->retranslateUi(this); }

// Rebuilds the set from every checked button instead of adding or removing the clicked one, so it
// comes out in ascending channel order.
void EqSetupPanel::doLinkBtnClicked(QAbstractButton *button)
{
    DataManager *model = DataManager::instance();
    if (!model || !button)
        return;
    const OutputChannel *selected = model->selectedChannel();
    QList<OutputChannel *> set;
    for (int i = 0; i < linkBtns.size(); ++i) {
        if (!linkBtns.at(i)->isChecked())
            continue;
        OutputChannel *chn = model->channel(i);
        if (chn)
            set << chn;
        linkBtns.at(i)->setFlat(chn && chn == selected);
    }
    // The set never becomes empty: the last linked channel stays linked.
    if (set.isEmpty()) {
        // The click has already cleared the button, so it is checked again, and the model has not
        // been told anything yet.
        button->setChecked(true);
        return;
    }
    model->setEQChannels(set);
    const int id = linkGroup->id(button);
    // Linking also shows the curve; unlinking leaves its visibility alone.
    if (button->isChecked())
        CurveManager::instance()->setCurveVisable(id, true);
    // The selected channel must belong to the set. If channel 2 was selected and 4 and 7 remain
    // linked, channel 4 takes over.
    if (!set.contains(model->selectedChannel()))
        model->setSelectedChannel(set.first());
}

void EqSetupPanel::doDisplayBtnClicked(QAbstractButton *)
{
    const DataManager *model = DataManager::instance();
    // Without a model the id is -1, which matches no button, so none is drawn flat.
    const int selected = model ? model->selectedChannelId() : -1;
    QList<bool> visible;
    for (int i = 0; i < displayBtns.size(); ++i) {
        visible << displayBtns.at(i)->isChecked();
        displayBtns.at(i)->setFlat(i == selected);
    }
    CurveManager::instance()->setCurvesVisable(visible);
}

void EqSetupPanel::doEqChannelChanged()
{
    const DataManager *model = DataManager::instance();
    if (!model)
        return;
    {
        const QSignalBlocker block(linkGroup);
        const int selected = model->selectedChannelId();
        for (int i = 0; i < linkBtns.size(); ++i) {
            // Every button is cleared first, so channels that left the set lose their check before
            // the current members get theirs.
            linkBtns.at(i)->setChecked(false);
            linkBtns.at(i)->setFlat(i == selected);
        }
        for (const OutputChannel *chn : model->eqChannels()) {
            if (chn && chn->id() >= 0 && chn->id() < linkBtns.size())
                linkBtns.at(chn->id())->setChecked(true);
        }
    }
    QList<bool> links;
    for (const QPushButton *b : qAsConst(linkBtns))
        links << b->isChecked();
    if (ConfigManger *config = ConfigManger::instance())
        config->setEqLinks(links);
}

void EqSetupPanel::doDevChanged()
{
    const DevManager *dev = DevManager::instance();
    // With no device manager, all the buttons show.
    const int shown = visibleChannelButtons(dev ? dev->outputCount() : kChannels);
    for (int i = 0; i < kChannels; ++i) {
        linkBtns.at(i)->setVisible(i < shown);
        displayBtns.at(i)->setVisible(i < shown);
    }
    // The separator ends at the last shown link button, so it has to be painted again.
    update();
}

void EqSetupPanel::doCurvesVisableChanged(const QList<bool> &visible)
{
    const QSignalBlocker block(displayGroup);
    for (int i = 0; i < displayBtns.size() && i < visible.size(); ++i)
        displayBtns.at(i)->setChecked(visible.at(i));
}

void EqSetupPanel::doSelectedChannelChanged(OutputChannel *chn)
{
    // The selected channel's curve always shows.
    if (chn)
        CurveManager::instance()->setCurveVisable(chn->id(), true);
}

// Sizes come from SysManager's scale and not from the panel's own size, so repeated calls from
// resizeEvent do not add up.
void EqSetupPanel::resizeContents()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kTitleFontPixels));
    ui->title->setFont(font);
    ui->title->setFixedHeight(SysManager::sy(kTitleHeight));
    for (QLabel *label : {ui->linkLabel, ui->displayLabel}) {
        label->setFont(font);
        label->setFixedHeight(SysManager::sy(kLabelHeight));
    }
    QFont buttonFont = SysManager::appFont;
    buttonFont.setPixelSize(SysManager::sf(kButtonFontPixels));
    for (const QList<QPushButton *> *column : {&linkBtns, &displayBtns}) {
        for (QPushButton *b : *column) {
            b->setFixedSize(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
            b->setFont(buttonFont);
        }
    }
}

QLine EqSetupPanel::separator() const
{
    const QPushButton *last = nullptr;
    for (const QPushButton *b : linkBtns) {
        // isHidden tests the button's own flag; isVisible would also be false while the panel
        // itself is not on screen.
        if (!b->isHidden())
            last = b;
    }
    if (!last)
        return QLine();
    const QRect label = ui->linkLabel->geometry();
    // Only the spacing is halved, and a negative one counts as zero: a right edge of 49 and a
    // spacing of 6 give 49 + 3 + 2 = 54.
    const int x = label.right() + qMax(0, ui->horizontalLayout->spacing()) / 2 + kSeparatorOffset;
    return QLine(x, label.top(), x, last->geometry().bottom());
}

bool EqSetupPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    return QWidget::event(event);
}

void EqSetupPanel::paintEvent(QPaintEvent *)
{
    const QLine line = separator();
    // A null line means that no link button is shown, so there is nothing to separate.
    if (line.isNull())
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, kSeparatorWidth));
    p.drawLine(line);
}

void EqSetupPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}
