#include "doublespinbox.h"

#include <QLineEdit>
#include <QSignalBlocker>

DoubleSpinBox::DoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    setKeyboardTracking(false);
}

void DoubleSpinBox::applyFont(const QFont &font)
{
    setFont(font);
    lineEdit()->setFont(font);
}

void DoubleSpinBox::syncValue(double value)
{
    const QSignalBlocker blocker(this);
    setValue(value);
}

void DoubleSpinBox::moveCursorToEnd()
{
    lineEdit()->end(false);
}
