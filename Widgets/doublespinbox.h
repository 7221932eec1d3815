#pragma once

#include <QDoubleSpinBox>

// Number box that always shows and reads a decimal point, whatever the user's locale, and
// reports a typed value only when editing finishes.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget *parent = nullptr);

    void applyFont(const QFont &font);
    // Shows a model value without announcing it as an edit.
    void syncValue(double value);
    // The box holds and shows exactly what setValue(value) would make it hold and show.
    bool shows(double value) const;
    void moveCursorToEnd();

protected:
    void wheelEvent(QWheelEvent *event) override;
};
