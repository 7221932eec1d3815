/*
 * Shows one mixer cell and reports the user's changes through signals, without writing to the
 * model itself. A level is remembered for each source mode, and the model's current mode picks the
 * entry each time one is read or stored. Calls from the program change the controls silently; only
 * user actions emit.
 */
#include "inputmixwidget.h"

#include "datamanager.h"
#include "ui_inputmixwidget.h"

#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 100;

int currentSourceMode()
{
    const DataManager *model = DataManager::instance();
    return model ? model->sourceMode() : 0;
}

// Guards each index into m_levels, as the mode comes from the model and may lie outside the array.
bool knownMode(int mode) { return mode >= 0 && mode < InputMixWidget::kSourceModes; }

} // namespace

InputMixWidget::InputMixWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InputMixWidget)
    // OTG starts where the other digital sources do, so no level is ever unset.
    , m_levels{kMaxLevel, kMaxLevel, kDefaultLevel, kDefaultLevel, kDefaultLevel, kDefaultLevel}
{
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &InputMixWidget::doEnableChanged);
    connect(ui->slider, &BaseSlider::valueChange, this, &InputMixWidget::doSliderValueChanged);
}

InputMixWidget::~InputMixWidget()
{
    delete ui;
}

void InputMixWidget::setChn(int inChn, int outChn)
{
    m_inChn = inChn;
    m_outChn = outChn;
}

// Shared by the program's path and the user's, so the slider is usable exactly when the button
// reads ON.
void InputMixWidget::showState(bool enabled)
{
    ui->slider->setEnabled(enabled);
    ui->pushButton->setText(enabled ? tr("ON") : tr("OFF"));
}

void InputMixWidget::setEnableState(bool enabled)
{
    const QSignalBlocker blocker(ui->pushButton);
    ui->pushButton->setChecked(enabled);
    showState(enabled);
}

bool InputMixWidget::enableState() const { return ui->pushButton->isChecked(); }

void InputMixWidget::setSliderValue(int value)
{
    // With signals blocked, the slot that stores levels does not run: the slider can be moved to 0
    // while the remembered level, say 63, is kept for later.
    const QSignalBlocker blocker(ui->slider);
    ui->slider->setValue(value);
}

int InputMixWidget::sliderValue() const { return ui->slider->value(); }

void InputMixWidget::setSourceLevel(int level)
{
    const int mode = currentSourceMode();
    // Levels are bounded here, so 120 is kept as 100; in an unknown mode the call does nothing.
    if (knownMode(mode))
        m_levels[mode] = qBound(kMinLevel, level, kMaxLevel);
}

int InputMixWidget::sourceLevel() const
{
    const int mode = currentSourceMode();
    return knownMode(mode) ? m_levels[mode] : kDefaultLevel;
}

void InputMixWidget::doEnableChanged(bool en)
{
    // The click has already toggled the button, so only the slider and the text need to follow
    // before listeners are told.
    showState(en);
    emit enableChanged(en);
}

void InputMixWidget::doSliderValueChanged(int v)
{
    const int mode = currentSourceMode();
    // Stored before the signal goes out, so a listener that calls sourceLevel() already gets the
    // new level.
    if (knownMode(mode))
        m_levels[mode] = v;
    emit sliderChanged(v);
}

void InputMixWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    ui->slider->setFixedSize(int(0.9 * w), int(0.3 * h));
    ui->pushButton->setFixedSize(int(0.5 * w), int(0.27 * h));
    ui->pushButton->setFont(font());
    ui->slider->applyFont(font());
}

void InputMixWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::white, 2));
    // The pen is 2 px wide and centred on the outline, so the right and bottom lines are pulled
    // in: at width 100 the right one runs at 97 and is not clipped.
    p.drawRect(0, 0, width() - 3, height() - 3);
}
