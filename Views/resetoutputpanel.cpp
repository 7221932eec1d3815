#include "resetoutputpanel.h"
#include "ui_resetoutputpanel.h"

#include "datamanager.h"
#include "dspfacts.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {
constexpr int HighPassBand = 31;
constexpr int LowPassBand = 32;
constexpr qreal ButterQ = DspFacts::kButterQ;
constexpr qreal BesselQ = DspFacts::kBesselQ;
constexpr qreal LinkwitzQ = DspFacts::kLinkwitzQ;
} // namespace

qreal filterFamilyQ(int index)
{
    switch (index) {
    case 1:
        return BesselQ;
    case 2:
        return LinkwitzQ;
    default:
        return ButterQ;
    }
}

int filterFamilyIndex(qreal q)
{
    if (q < DspFacts::kButterBelowQ)
        return 0;
    if (q < DspFacts::kBesselBelowQ)
        return 1;
    if (q < DspFacts::kLinkwitzBelowQ)
        return 2;
    return -1;
}

ResetOutputPanel::ResetOutputPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ResetOutputPanel)
{
    ui->setupUi(this);
    // Filled now, not only on a language change: with a stored language outside the known ones
    // no such event ever comes.
    loadTexts();
    // Every choice writes, also of the item shown: the amplifier may hold another family than
    // the list showed a moment ago.
    connect(ui->lp_type_combobox, SIGNAL(activated(int)), this, SLOT(doLpComboBoxChanged(int)));
    connect(ui->hp_type_combobox, SIGNAL(activated(int)), this, SLOT(doHpComboBoxChanged(int)));
    if (DataManager *model = DataManager::instance()) {
        connect(model, SIGNAL(selectedChannelChanged(OutputChannel *)), this, SLOT(syncDisplay()));
        // Loads, scene recalls and file imports arrive as a new record; presets, resets and
        // crossover edits as band or speaker-type changes.
        connect(model, SIGNAL(dspParamLoaded()), this, SLOT(syncDisplay()));
        connect(model, SIGNAL(eqParamChanged()), this, SLOT(syncDisplay()));
        connect(model, SIGNAL(speakerTypeChanged()), this, SLOT(syncDisplay()));
        connect(model, SIGNAL(allReseted()), this, SLOT(syncDisplay()));
    }
    syncDisplay();
}

ResetOutputPanel::~ResetOutputPanel()
{
    delete ui;
}

void ResetOutputPanel::loadTexts()
{
    ui->retranslateUi(this);
    const QSignalBlocker lp(ui->lp_type_combobox);
    const QSignalBlocker hp(ui->hp_type_combobox);
    for (QComboBox *box : {static_cast<QComboBox *>(ui->lp_type_combobox), static_cast<QComboBox *>(ui->hp_type_combobox)}) {
        box->clear();
        box->addItems({tr("BUTTER"), tr("BESSEL"), tr("LINKWITZ")});
    }
    // Refilled lists show their first item, which need not be the amplifier's family.
    syncDisplay();
}

void ResetOutputPanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    if (!model || !model->selectedChannel())
        return;
    const int chn = model->selectedChannel()->id();
    const int low = filterFamilyIndex(model->eqQ(chn, LowPassBand));
    const int high = filterFamilyIndex(model->eqQ(chn, HighPassBand));
    const QSignalBlocker lp(ui->lp_type_combobox);
    const QSignalBlocker hp(ui->hp_type_combobox);
    if (low >= 0)
        ui->lp_type_combobox->setCurrentIndex(low);
    if (high >= 0)
        ui->hp_type_combobox->setCurrentIndex(high);
}

void ResetOutputPanel::doLpComboBoxChanged(int index)
{
    if (DataManager *model = DataManager::instance())
        model->setEQQ(LowPassBand, filterFamilyQ(index));
}

void ResetOutputPanel::doHpComboBoxChanged(int index)
{
    if (DataManager *model = DataManager::instance())
        model->setEQQ(HighPassBand, filterFamilyQ(index));
}

bool ResetOutputPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        loadTexts();
    return QWidget::event(event);
}

void ResetOutputPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void ResetOutputPanel::resizeContents()
{
    QFont labelFont = SysManager::appFont;
    labelFont.setPixelSize(SysManager::sf(13));
    ui->lp_type_label->setFont(labelFont);
    ui->hp_type_label->setFont(labelFont);
    QFont listFont = SysManager::appFont;
    listFont.setPixelSize(SysManager::sf(10));
    for (ComboBox *box : {ui->lp_type_combobox, ui->hp_type_combobox}) {
        box->applyFont(listFont);
        box->setFixedHeight(SysManager::sy(30));
    }
}
