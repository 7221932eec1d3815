#pragma once

#include <QWidget>

class QLabel;

// Value <-> handle offset of a slider whose handle travels `travel` pixels over [min, max].
// Both ways round to the nearest, so a value survives the trip to its offset and back whenever the
// track has at least one pixel per step. An empty track or range maps everything to offset 0 and
// every offset to `min`.
namespace baseSliderMath {
int handleOffset(int value, int min, int max, int travel);
int valueAtOffset(int offset, int min, int max, int travel);
} // namespace baseSliderMath

// A small integer slider whose handle is a label showing the value.
class BaseSlider : public QWidget
{
    Q_OBJECT
public:
    enum Type { Horizontal = 1, Vertical = 2 };

    explicit BaseSlider(QWidget *parent = nullptr, int type = Horizontal);

    void setValue(int value);
    int value() const { return m_value; }

    // Only store: no clamping, no repositioning.
    void setStep(int step) { m_step = step; }
    void setMax(int max) { m_maximum = max; }
    void setMin(int min) { m_minimum = min; }
    void setRange(int min, int max)
    {
        m_minimum = min;
        m_maximum = max;
    }
    int step() const { return m_step; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int sliderType() const { return m_sliderType; }

    void applyFont(const QFont &font);

    // Pixels the handle can move; 0 when the slider is no longer than its handle.
    int travel() const;

signals:
    void valueChange(int value);

public slots:
    void slot_addValue();
    void slot_subValue();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHandle();
    void updateValue();
    int handleOffsetNow() const;

    int m_sliderType;
    int m_value = 0;
    int m_step = 1;
    int m_maximum = 100;
    int m_minimum = 0;
    bool m_dragging = false;
    QWidget *groove;
    QLabel *handle;
    int m_lastValue = 0;
    int m_moveCount = 0;
};
