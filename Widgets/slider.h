#pragma once

#include <QFrame>
#include <QMargins>
#include <QPixmap>
#include <QRect>

// Value <-> pixel of a track whose first pixel stands for `min` and whose last (`span` pixels
// further) for `max`. Nearest pixel one way, exact inverse the other, so a value on the pixel
// grid survives the round trip. An empty track or range maps to pixel 0 and back to `min`.
namespace sliderMath {
int pixelOf(double value, double min, double max, int span);
double valueAt(int pixel, double min, double max, int span);
// The value bounded by the range; a value that is not a number reads as `min`.
double clampValue(double value, double min, double max);
} // namespace sliderMath

// A double-valued slider with ticks and an image handle that shows the value.
class Slider : public QFrame
{
    Q_OBJECT
public:
    enum Orientation { Horizontal = 1, Vertical = 2 };
    // Handle images by state; groove images by part.
    enum ImageState { Normal = 0, Pressed = 1, Disabled = 2 };
    enum GroovePart { GrooveLower = 0, GrooveUpper = 1, GrooveDisabled = 2 };

    explicit Slider(QWidget *parent = nullptr);

    void setRange(double min, double max);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setValue(double value);
    void setValueIfChanged(double value);
    double value() const { return m_value; }

    void setTickInterval(double interval);
    void setSubTickCount(int count);
    void setPageStep(double step);
    double pageStep() const { return m_pageStep; }
    void setTicksVisible(bool visible);
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }

    void setGrooveMargins(const QMargins &margins);
    void setHandleMargins(const QMargins &margins);
    // The groove below the value, above it, and whole while disabled.
    void setGrooveImage(int part, const QPixmap &image);
    void setHandleImage(int state, const QPixmap &image);
    void setTickBackground(const QPixmap &image);

    // Geometry of the last layout, for painting and for tests.
    QRect trackRect() const { return m_track; }
    QRect handleRect() const { return m_handle; }
    QRect grooveRect() const { return m_groove; }
    QRect tickRect() const { return m_ticks; }

signals:
    void valueChanged(double v);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    int span() const;
    // Pixel of a value along the track, in widget coordinates.
    int pixelOfValue(double value) const;
    double valueAtPixel(int pixel) const;
    void drawImage(QPainter &p, const QRect &rect, const QPixmap &image, const QMargins &margins,
                   const QColor &fallback) const;

    QRect m_track;
    QRect m_ticks;
    QRect m_groove;
    QRect m_grooveLower;
    QRect m_grooveUpper;
    QRect m_handle;
    QMargins m_grooveMargins;
    QMargins m_handleMargins;
    int m_dragDx = 0;
    int m_dragDy = 0;
    QPixmap m_grooveImages[3];
    QPixmap m_handleImages[3];
    QPixmap m_tickBackground;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_value = 0.0;
    double m_valuePerPixel = 0.0;
    double m_tickInterval = 5.0;
    double m_pageStep = 1.0;
    int m_subTickCount = 4;
    int m_orientation = Vertical;
    bool m_dragging = false;
    bool m_ticksVisible = true;
};
