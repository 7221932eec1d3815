/*
 * Keeps a number box and a slider in step and writes user edits to DataManager. An edit in either
 * one moves the other with its signals blocked, then applyValue stores the result and emits the
 * change. setValue and doDelayUnitChanged block both, so a refresh never comes back as an edit.
 * Delays pass through the channel's delayUnitConver, which setMode or setChnId attaches, in
 * whichever order they are called. Until both a mode and a channel are set, edits move the display
 * but reach no model.
 */
#include "spinboxandslider.h"

#include "datamanager.h"
#include "delayunitconver.h"
#include "devmanager.h"
#include "dspfacts.h"
#include "sysmanager.h"
#include "ui_spinboxandslider.h"
#include "wheelguard.h"

#include <QSignalBlocker>
#include <QWheelEvent>

#include <cmath>

namespace {

// Design sizes, scaled by SysManager in applyLayout.
constexpr int kSpinWidth = 36;
constexpr int kSpinHeight = 18;
constexpr int kSliderWidth = 80;
constexpr int kSliderHeight = 16;
// The converter list and every view hold sixteen channels.
constexpr int kChannelRoom = DspFacts::kChannelCount;

// Bounds before the cast, since a double beyond the int range has no valid int result; NaN becomes
// 0.
int saturatedRound(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(std::lround(v));
}

} // namespace

SpinBoxAndSlider::SpinBoxAndSlider(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SpinBoxAndSlider)
{
    ui->setupUi(this);
    connect(ui->slider, &QSlider::valueChanged, this, &SpinBoxAndSlider::doSliderChanged);
    connect(ui->spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SpinBoxAndSlider::doSpinBoxChanged);
    WheelGuard::install(ui->slider);
    // The filter sees the slider's wheel events before the slider does.
    ui->slider->installEventFilter(this);
}

bool SpinBoxAndSlider::eventFilter(QObject *watched, QEvent *event)
{
    // Ignored and filtered: the slider stays still and the wheel goes on to the scroll area.
    if (watched == ui->slider && event->type() == QEvent::Wheel
        && !WheelGuard::accept(ui->slider, static_cast<QWheelEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

SpinBoxAndSlider::~SpinBoxAndSlider()
{
    delete ui;
}

void SpinBoxAndSlider::setMode(int mode)
{
    m_mode = mode;
    // Setting up the ranges is no edit.
    const QSignalBlocker spinBlock(ui->spinBox);
    const QSignalBlocker sliderBlock(ui->slider);
    if (mode == Volume) {
        // Decimals come before the range, because the box rounds its bounds to them and scale()
        // reads them. One decimal makes -40.0..6.0 into -400..60 on the slider.
        ui->spinBox->setDecimals(1);
        ui->spinBox->setRange(-40.0, 6.0);
        ui->spinBox->setSingleStep(0.1);
        ui->slider->setRange(-400, 60);
        ui->slider->setSingleStep(1);
        ui->slider->setPageStep(1);
    } else {
        // Delay and None share this set-up: two decimals, so a box step of 0.02 is a slider step
        // of 2.
        ui->spinBox->setDecimals(2);
        ui->spinBox->setRange(0.0, 10.0);
        ui->spinBox->setSingleStep(0.02);
        ui->slider->setRange(0, 1000);
        ui->slider->setSingleStep(2);
        ui->slider->setPageStep(2);
    }
    // With signals blocked the slider does not follow the box by itself, and the new range may
    // have moved the box's value.
    ui->slider->setValue(sliderPosition(ui->spinBox->value()));
    // A channel given before the mode still gets its converter, so a delay edit always has one.
    if (mode == Delay && !m_converter && m_chnId >= 0) {
        // Fetched only when there is no converter yet, so a repeated setMode call does not connect
        // twice.
        m_converter = delayUnitConver::converters().at(m_chnId);
        connect(m_converter, &delayUnitConver::unitChanged, this, &SpinBoxAndSlider::doDelayUnitChanged);
    }
}

void SpinBoxAndSlider::setChnId(int index)
{
    const DevManager *dev = DevManager::instance();
    const int room = qMin(kChannelRoom, dev ? dev->outputCount() : kChannelRoom);
    // With 8 outputs 0 to 7 are taken; 8 is ignored and the former channel stays.
    if (index < -1 || index >= room)
        return;
    if (m_mode == Delay) {
        // Without this the box would go on following the former channel's unit. Giving the same
        // channel again still leaves one connection.
        if (m_converter)
            disconnect(m_converter, &delayUnitConver::unitChanged, this, &SpinBoxAndSlider::doDelayUnitChanged);
        m_converter = index >= 0 ? delayUnitConver::converters().at(index) : nullptr;
        if (m_converter)
            connect(m_converter, &delayUnitConver::unitChanged, this, &SpinBoxAndSlider::doDelayUnitChanged);
    }
    m_chnId = index;
}

// One decimal gives 10, two give 100, none gives 1, so slider positions change meaning whenever
// the decimals do.
double SpinBoxAndSlider::scale() const { return std::pow(10.0, ui->spinBox->decimals()); }

// The slider holds the box's value times 10^decimals; rounded, so 0.29 is 29 and not 28.
int SpinBoxAndSlider::sliderPosition(double value) const { return saturatedRound(value * scale()); }

double SpinBoxAndSlider::boundedValue(double value) const
{
    // NaN has no order, so qBound could not place it.
    if (std::isnan(value))
        return ui->spinBox->minimum();
    return qBound(ui->spinBox->minimum(), value, ui->spinBox->maximum());
}

void SpinBoxAndSlider::setValue(float value)
{
    {
        const QSignalBlocker spinBlock(ui->spinBox);
        const QSignalBlocker sliderBlock(ui->slider);
        ui->spinBox->setValue(boundedValue(value));
        // Taken from the box after its rounding: a volume of 3.14 shows as 3.1 and puts the slider
        // at 31.
        ui->slider->setValue(sliderPosition(ui->spinBox->value()));
    }
    // The converter remembers the delay an edit starts from: take it from the model, not from the
    // rounded display, and write nothing back.
    const DataManager *model = DataManager::instance();
    if (m_mode == Delay && m_converter && m_chnId >= 0 && model)
        m_converter->setMs(model->chnDelay(m_chnId));
}

void SpinBoxAndSlider::addValue(float delta)
{
    // Starts from the displayed value; a NaN delta counts as no change.
    const double s = ui->spinBox->value() + (std::isnan(delta) ? 0.0 : double(delta));
    {
        const QSignalBlocker spinBlock(ui->spinBox);
        const QSignalBlocker sliderBlock(ui->slider);
        ui->spinBox->setValue(boundedValue(s));
        ui->slider->setValue(sliderPosition(boundedValue(s)));
    }
    // The model gets the bounded sum before the box rounds it: 1.0 plus 0.04 in Volume mode shows
    // 1.0 but stores about 1.04. A sum of 6.4 is stored as 6.0.
    applyValue(boundedValue(s));
}

void SpinBoxAndSlider::applyValue(double value)
{
    DataManager *model = DataManager::instance();
    if (m_mode == None || m_chnId < 0 || !model)
        return;
    if (m_mode == Volume) {
        const double old = model->chnVolume(m_chnId);
        // The old volume is read before this write, and the enabled state is passed back as it
        // was.
        model->setChnVolume(m_chnId, value, model->isChnEnabled(m_chnId));
        emit valueChanged(float(value - old));
    } else if (m_converter) {
        const double old = m_converter->value();
        m_converter->setValue(value);
        // The converter must take the new value first, as ms() then gives it in milliseconds for
        // the model, whatever unit is shown.
        model->setChnDelay(m_chnId, m_converter->ms(), true);
        emit valueChanged(float(value - old));
    }
}

void SpinBoxAndSlider::doSliderChanged(int v)
{
    {
        const QSignalBlocker spinBlock(ui->spinBox);
        ui->spinBox->setValue(v / scale());
    }
    // Reads the box back, so the model gets what is shown: slider 35 in Volume mode is 3.5.
    applyValue(ui->spinBox->value());
}

void SpinBoxAndSlider::doSpinBoxChanged(double v)
{
    {
        const QSignalBlocker sliderBlock(ui->slider);
        ui->slider->setValue(sliderPosition(v));
    }
    applyValue(v);
}

// Refits box and slider to the converter's unit without writing to the model; the unit is read
// from the converter, not the argument.
void SpinBoxAndSlider::doDelayUnitChanged(int)
{
    if (!m_converter)
        return;
    const QSignalBlocker spinBlock(ui->spinBox);
    const QSignalBlocker sliderBlock(ui->slider);
    const bool distance = m_converter->unit() != delayUnitConver::Ms;
    // Must come first: the ranges and sliderPosition below depend on the decimals. Distances are
    // whole numbers, milliseconds have two decimals.
    ui->spinBox->setDecimals(distance ? 0 : 2);
    ui->spinBox->setRange(m_converter->minValue(), m_converter->maxValue());
    ui->spinBox->setSingleStep(distance ? 1.0 : 0.01);
    ui->slider->setPageStep(1);
    ui->slider->setRange(sliderPosition(m_converter->minValue()), sliderPosition(m_converter->maxValue()));
    // Read from the converter, since the box still holds a number in the former unit, possibly cut
    // by the new range.
    const double shown = m_converter->value();
    ui->spinBox->setValue(shown);
    ui->slider->setValue(sliderPosition(shown));
}

void SpinBoxAndSlider::applyFont(const QFont &font)
{
    ui->spinBox->applyFont(font);
    // Kept as the widget's own font too, because applyLayout gives font() to the box again at
    // every resize.
    setFont(font);
}

void SpinBoxAndSlider::applyLayout()
{
    ui->spinBox->setFixedSize(SysManager::sx(kSpinWidth), SysManager::sy(kSpinHeight));
    ui->slider->setFixedSize(SysManager::sx(kSliderWidth), SysManager::sy(kSliderHeight));
    ui->spinBox->applyFont(font());
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout->setSpacing(0);
}

void SpinBoxAndSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void SpinBoxAndSlider::paintEvent(QPaintEvent *)
{
    // The children draw themselves; the control itself has no face.
}
