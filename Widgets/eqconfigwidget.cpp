/*
 * Edits one EQ band and keeps its controls and the data model in step. The setters fill the
 * controls from the model with signals held back, while user edits arrive in the slots and are
 * written to the model under m_band. setBand() must therefore come before any edit can take
 * effect. The type box only displays, and its items must stay in the order that eqTypeIndex()
 * returns.
 */
#include "eqconfigwidget.h"

#include "datamanager.h"
#include "dspfacts.h"
#include "sysmanager.h"
#include "ui_eqconfigwidget.h"

#include <QSignalBlocker>

namespace {
constexpr int kBoxWidth = 35;
constexpr int kBoxHeight = 18;
constexpr int kButtonSide = 12;
constexpr int kBottomMargin = 8;
constexpr int kFontPixels = 9;
// One arrow step moves the frequency by this share of itself (about 1/14 octave).
constexpr double kFreqStepShare = 0.07139515068224825;
} // namespace

// The result is a position in the list that loadLanguage() fills, so reordering either one alone
// would show the wrong type.
int eqTypeIndex(int modelType)
{
    switch (modelType) {
    case DspFacts::kBandPeak:
        return 0; // PEAK
    case DspFacts::kBandAllPass1:
        return 1; // APF1
    case DspFacts::kBandAllPass2:
        return 2; // APF2
    default:
        return -1;
    }
}

double eqFreqStep(double freq)
{
    // The step grows with the frequency: at 100 it is about 7.1, at 1000 about 71.4.
    return freq * kFreqStepShare;
}

EqConfigWidget::EqConfigWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EqConfigWidget)
{
    ui->setupUi(this);
    connect(ui->freqBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &EqConfigWidget::doEditVlaueChanged);
    connect(ui->gainBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &EqConfigWidget::doEditVlaueChanged);
    connect(ui->qBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &EqConfigWidget::doEditVlaueChanged);
    connect(ui->bypassBtn, &QPushButton::clicked, this, &EqConfigWidget::doByPassClicked);
    connect(ui->typeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &EqConfigWidget::doCurrIndexChanged);
}

EqConfigWidget::~EqConfigWidget()
{
    delete ui;
}

void EqConfigWidget::setFreq(int freq)
{
    // The value goes in first because the step below is computed from what the box holds after
    // rounding and bounding.
    ui->freqBox->syncValue(freq);
    // From the value the box shows, so an out-of-range frequency cannot give a dead or reversed step.
    const double step = eqFreqStep(ui->freqBox->value());
    if (ui->freqBox->singleStep() != step)
        ui->freqBox->setSingleStep(step);
}

void EqConfigWidget::setGain(double gain)
{
    ui->gainBox->syncValue(gain);
}

void EqConfigWidget::setQ(double q)
{
    ui->qBox->syncValue(q);
}

void EqConfigWidget::setBandEnabled(bool enabled)
{
    const QSignalBlocker blocker(ui->bypassBtn);
    ui->bypassBtn->setChecked(enabled);
}

void EqConfigWidget::setType(int type)
{
    const int index = eqTypeIndex(type);
    // An unlisted type keeps the previous choice; passing -1 on would clear the box.
    if (index < 0)
        return;
    const QSignalBlocker blocker(ui->typeComboBox);
    ui->typeComboBox->setCurrentIndex(index);
}

void EqConfigWidget::loadLanguage()
{
    // Clearing and refilling moves the current index, which must not look like a user's choice.
    // Afterwards the first item, PEAK, is current, so setType() has to be called again to show the
    // band's real type.
    const QSignalBlocker blocker(ui->typeComboBox);
    ui->typeComboBox->clear();
    ui->typeComboBox->addItems({tr("PEAK"), tr("APF1"), tr("APF2")});
}

double EqConfigWidget::freq() const { return ui->freqBox->value(); }

double EqConfigWidget::gain() const { return ui->gainBox->value(); }

double EqConfigWidget::q() const { return ui->qBox->value(); }

// Covers the three number boxes only; the type box and the on/off button keep their state.
void EqConfigWidget::setEditEnabled(bool enabled)
{
    ui->freqBox->setEnabled(enabled);
    ui->qBox->setEnabled(enabled);
    ui->gainBox->setEnabled(enabled);
}

bool EqConfigWidget::hasBand() const
{
    // The initial band of -1 fails this test, so an editor without a band writes nothing to the
    // model.
    return m_band >= 0 && m_band < DataManager::kEqBandCount;
}

void EqConfigWidget::doEditVlaueChanged(double value)
{
    DataManager *model = DataManager::instance();
    if (!hasBand() || !model)
        return;
    // One slot serves all three boxes and tells them apart by the signal's sender; called
    // directly, without a signal, it would write nothing. The frequency is cut to a whole number,
    // so 99.9 is stored as 99.
    const QObject *from = sender();
    if (from == ui->gainBox)
        model->setEQGain(m_band, value);
    else if (from == ui->freqBox)
        model->setEQFreq(m_band, int(value));
    else if (from == ui->qBox)
        model->setEQQ(m_band, value);
}

void EqConfigWidget::doByPassClicked()
{
    DataManager *model = DataManager::instance();
    if (!hasBand() || !model)
        return;
    // Checked means the band is on, despite the button's name, and setBandEnabled() uses the same
    // sense. The model takes the state as 1.0 or 0.0.
    model->setEQEnabled(m_band, ui->bypassBtn->isChecked() ? 1.0 : 0.0);
}

void EqConfigWidget::doCurrIndexChanged(int)
{
    // The type is shown only; choosing one changes nothing in the model.
}

void EqConfigWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void EqConfigWidget::resizeContents()
{
    ui->verticalLayout->setContentsMargins(0, 0, 0, SysManager::sy(kBottomMargin));
    ui->verticalLayout->setSpacing(0);
    const QSize box(SysManager::sx(kBoxWidth), SysManager::sy(kBoxHeight));
    ui->typeComboBox->setFixedSize(box);
    ui->freqBox->setFixedSize(box);
    ui->gainBox->setFixedSize(box);
    ui->qBox->setFixedSize(box);
    // Both sides use the vertical scale, which keeps the button square when the two scales differ.
    ui->bypassBtn->setFixedSize(SysManager::sy(kButtonSide), SysManager::sy(kButtonSide));

    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    ui->freqBox->applyFont(font);
    ui->gainBox->applyFont(font);
    ui->qBox->applyFont(font);
    ui->typeComboBox->applyFont(font);
    applyFont(font);
}

void EqConfigWidget::applyFont(const QFont &font)
{
    setFont(font);
}
