/*
 * Shows the noise gate's switch, level and time, and writes each change by the user straight to
 * the data model, with no confirming step. In the other direction syncDisplay() copies the model's
 * values into the controls, when the view is shown or a device signals mixChnLoad. Signals are
 * blocked during that copy, so loading does not write back.
 */
#include "noisesetview.h"
#include "ui_noisesetview.h"

#include "datamanager.h"
#include "dspdevice.h"
#include "sysmanager.h"

#include <QEvent>
#include <QSignalBlocker>

NoiseSetView::NoiseSetView(QWidget *parent)
    : DialogContent(parent)
    , ui(new Ui::NoiseSetView)
{
    ui->setupUi(this);
    ui->switch_btn->setCheckable(true);
    // The ranges are set before the signals are connected. A time box still at 0 is pushed up to
    // 50 by its range, and that must not reach the model as a user's change.
    ui->level_spin->setRange(-100.0, 0.0);
    ui->level_spin->setSingleStep(0.5);
    ui->level_spin->setDecimals(1);
    ui->level_spin->setSuffix(QStringLiteral("dB"));
    ui->attack_spin->setRange(50.0, 3000.0);
    ui->attack_spin->setSingleStep(1.0);
    ui->attack_spin->setDecimals(0);
    ui->attack_spin->setSuffix(QStringLiteral("ms"));
    // The casts give the braced list a single element type, which the range loop has to deduce.
    for (QDoubleSpinBox *spin : {static_cast<QDoubleSpinBox *>(ui->level_spin), static_cast<QDoubleSpinBox *>(ui->attack_spin)}) {
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignCenter);
    }

    connect(ui->switch_btn, SIGNAL(clicked(bool)), this, SLOT(doNoiseBtnClicked(bool)));
    connect(ui->attack_spin, SIGNAL(valueChanged(double)), this, SLOT(doNoiseDelayMsChanged(double)));
    connect(ui->level_spin, SIGNAL(valueChanged(double)), this, SLOT(doNoiseThresholdChaned(double)));
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family))
            connect(dev, SIGNAL(mixChnLoad()), this, SLOT(syncDisplay()));
    }
}

NoiseSetView::~NoiseSetView()
{
    delete ui;
}

Dialog *NoiseSetView::showDialog()
{
    auto *view = new NoiseSetView;
    auto *dialog = new Dialog(view, tr("Noise Gate"));
    dialog->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // show() returns at once, so the caller goes on while the dialog is open.
    dialog->show();
    return dialog;
}

QSize NoiseSetView::contentSize() const
{
    return QSize(320, 180);
}

void NoiseSetView::syncDisplay()
{
    const DataManager *model = DataManager::instance();
    if (!model)
        return;
    // Without the blocks, setValue() would send rounded or clamped values back through the slots.
    // A stored 20 ms is displayed as 50 here, while the model keeps 20.
    const QSignalBlocker attack(ui->attack_spin);
    const QSignalBlocker level(ui->level_spin);
    const QSignalBlocker button(ui->switch_btn);
    ui->attack_spin->setValue(model->noiseDelayMs());
    ui->level_spin->setValue(model->noiseThreshold());
    ui->switch_btn->setChecked(model->isNoiseGateEnabled());
    ui->switch_btn->setText(ui->switch_btn->isChecked() ? tr("ON") : tr("OFF"));
}

void NoiseSetView::doNoiseBtnClicked(bool isChecked)
{
    if (DataManager *model = DataManager::instance())
        model->setNoiseGateEnabled(isChecked);
    // setChecked() does not emit clicked(), so the text is set both here and in syncDisplay().
    ui->switch_btn->setText(isChecked ? tr("ON") : tr("OFF"));
}

void NoiseSetView::doNoiseDelayMsChanged(double ms)
{
    if (DataManager *model = DataManager::instance())
        model->setNoiseDelayMs(float(ms));
}

// The argument is the level in dB from level_spin, whatever its name says.
void NoiseSetView::doNoiseThresholdChaned(double ms)
{
    if (DataManager *model = DataManager::instance())
        model->setNoiseThreshold(float(ms));
}

void NoiseSetView::retranslate()
{
    ui->retranslateUi(this);
}

bool NoiseSetView::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return DialogContent::event(event);
}

void NoiseSetView::showEvent(QShowEvent *event)
{
    DialogContent::showEvent(event);
    // Texts first, values second: syncDisplay() writes ON or OFF last and so replaces whatever the
    // form puts on the switch.
    retranslate();
    syncDisplay();
}

void NoiseSetView::resizeEvent(QResizeEvent *event)
{
    DialogContent::resizeEvent(event);
    resizeContents();
}

void NoiseSetView::resizeContents()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(14));
    for (QWidget *w : {static_cast<QWidget *>(ui->switch_lb), static_cast<QWidget *>(ui->level_lb),
                       static_cast<QWidget *>(ui->attack_lb), static_cast<QWidget *>(ui->switch_btn)})
        w->setFont(font);
    ui->level_spin->applyFont(font);
    ui->attack_spin->applyFont(font);
    // One size, scaled separately in width and height, serves both boxes and the switch, so they
    // stay equal at every ratio.
    const QSize size(SysManager::sx(105), SysManager::sy(35));
    ui->level_spin->setFixedSize(size);
    ui->attack_spin->setFixedSize(size);
    ui->switch_btn->setFixedSize(size);
}
