#pragma once

#include <QWidget>

class delayUnitConver;

namespace Ui {
class SpinBoxAndSlider;
}

// A number box paired with a slider for one output channel's volume (dB) or delay (in the
// channel's delay unit). Every user edit goes straight into the data model; a display refresh
// only shows.
class SpinBoxAndSlider : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Volume = 0, Delay = 1, None = 2 };

    explicit SpinBoxAndSlider(QWidget *parent = nullptr);
    ~SpinBoxAndSlider() override;

    void setMode(int mode);
    int mode() const { return m_mode; }

    // -1 (none) up to the device's output count; anything else is ignored.
    void setChnId(int index);
    int chnId() const { return m_chnId; }

    // Shows a model value (bounded by the box's range) without writing it back or announcing it.
    void setValue(float value);
    // Moves the value by `delta` and writes the result (a linked channel following its partner).
    void addValue(float delta);

    void applyFont(const QFont &font);
    void applyLayout();

signals:
    // New value minus the model's old one, in the displayed unit.
    void valueChanged(float delta);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The slider is a plain QSlider of the form: its wheel is guarded here.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void doSliderChanged(int v);
    void doSpinBoxChanged(double v);
    void doDelayUnitChanged(int unit);

private:
    double scale() const;
    int sliderPosition(double value) const;
    double boundedValue(double value) const;
    void applyValue(double value);

    Ui::SpinBoxAndSlider *ui;
    int m_mode = None;
    int m_chnId = -1;
    delayUnitConver *m_converter = nullptr;
};
