/*
 * Shows and edits the master volume and mute, keeping a spin box in dB and a slider in tenths of a
 * dB in step. A user's edit in one control is copied to the other with its signals blocked and
 * then sent once to DataManager. In the other direction dspParamLoaded makes syncDisplay() refill
 * the controls without sending anything back.
 */
#include "mastervolpanel.h"
#include "ui_mastervolpanel.h"

#include "datamanager.h"
#include "sysmanager.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {
constexpr double VolumeMin = -40.0;
constexpr double VolumeMax = 6.0;
constexpr int TenthsPerDb = 10;
} // namespace

MasterVolPanel::MasterVolPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MasterVolPanel)
{
    ui->setupUi(this);
    ui->muteBtn->setCheckable(true);
    ui->volSpin->setRange(VolumeMin, VolumeMax);
    ui->volSpin->setSingleStep(0.1);
    ui->volSpin->setDecimals(1);
    ui->volSpin->setAlignment(Qt::AlignCenter);
    ui->volSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The slider holds integers only, so it runs from -400 to 60 and one step is 0.1 dB, the same
    // as in the spin box.
    ui->verticalSlider->setRange(int(VolumeMin * TenthsPerDb), int(VolumeMax * TenthsPerDb));
    ui->verticalSlider->setSingleStep(1);
    ui->verticalSlider->setPageStep(1);

    // Connected after the ranges are set, so that setting up the controls cannot write to the
    // model.
    connect(ui->volSpin, SIGNAL(valueChanged(double)), this, SLOT(doVolSpinValueChanged(double)));
    connect(ui->verticalSlider, SIGNAL(valueChanged(int)), this, SLOT(doSliderValueChanged(int)));
    // clicked() comes from the user's press and not from setChecked(), so showing a loaded state
    // does not count as an edit.
    connect(ui->muteBtn, SIGNAL(clicked(bool)), this, SLOT(doMuteBtnClicked(bool)));
    if (DataManager *model = DataManager::instance())
        connect(model, SIGNAL(dspParamLoaded()), this, SLOT(syncDisplay()));
}

MasterVolPanel::~MasterVolPanel()
{
    // The Ui object is not a QObject child and has to be deleted here; the widgets it points to
    // belong to the panel.
    delete ui;
}

void MasterVolPanel::doVolSpinValueChanged(double value)
{
    {
        // Without the blocker the slider would answer with its own valueChanged and the volume
        // would be sent twice.
        const QSignalBlocker blocker(ui->verticalSlider);
        ui->verticalSlider->setValue(int(value * TenthsPerDb));
    }
    applyVolume(value);
}

void MasterVolPanel::doSliderValueChanged(int value)
{
    // Slider position -125 becomes -12.5 dB.
    const double dB = value / double(TenthsPerDb);
    {
        const QSignalBlocker blocker(ui->volSpin);
        ui->volSpin->setValue(dB);
    }
    applyVolume(dB);
}

void MasterVolPanel::doMuteBtnClicked(bool checked)
{
    // A checked button means muted while the model takes "enabled", hence the negation. The volume
    // goes along unchanged.
    if (DataManager *model = DataManager::instance())
        model->setMasterVolume(ui->volSpin->value(), !checked);
}

void MasterVolPanel::applyVolume(double dB)
{
    // A volume edit carries the present mute state, so moving the slider does not unmute.
    if (DataManager *model = DataManager::instance())
        model->setMasterVolume(dB, !ui->muteBtn->isChecked());
}

void MasterVolPanel::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    if (!model)
        return;
    const double v = model->masterVolume();
    const bool enabled = model->isMasterEnabled();
    {
        // All three controls are filled with signals blocked: a volume signal would reach
        // applyVolume() while the mute button still shows the old state, and would write that
        // state over the loaded one.
        const QSignalBlocker blocker(ui->volSpin);
        ui->volSpin->setValue(v);
    }
    {
        const QSignalBlocker blocker(ui->verticalSlider);
        ui->verticalSlider->setValue(int(v * TenthsPerDb));
    }
    {
        const QSignalBlocker blocker(ui->muteBtn);
        ui->muteBtn->setChecked(!enabled);
    }
}

bool MasterVolPanel::event(QEvent *event)
{
    // Puts the form's texts into the new language while the panel is open.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    return QWidget::event(event);
}

void MasterVolPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel does not listen for ratio changes itself; it rescales when the main panel gives it
    // a new size.
    resizeContents();
}

void MasterVolPanel::resizeContents()
{
    const double rx = SysManager::xRatio, ry = SysManager::yRatio;
    // Sizes are truncated, not rounded: at a vertical ratio of 1.25 the margin is 12 (from 12.5)
    // and an 18 pixel row becomes 22 (from 22.5).
    ui->verticalLayout->setContentsMargins(0, int(10 * ry), 0, int(10 * ry));
    QFont titleFont = SysManager::appFont;
    titleFont.setPixelSize(SysManager::sf(10));
    ui->title->setFont(titleFont);
    QFont spinFont = SysManager::appFont;
    spinFont.setPixelSize(SysManager::sf(12));
    ui->volSpin->applyFont(spinFont);
    ui->title->setFixedHeight(int(18 * ry));
    ui->muteBtn->setFixedHeight(int(18 * ry));
    ui->volSpin->setFixedHeight(int(18 * ry));
    ui->verticalSlider->setFixedHeight(int(98 * ry));
    ui->muteBtn->setFixedWidth(int(25 * rx));
    ui->volSpin->setFixedWidth(int(45 * rx));
}
