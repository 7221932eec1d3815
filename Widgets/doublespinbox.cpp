#include "doublespinbox.h"

#include "wheelguard.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

DoubleSpinBox::DoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    setKeyboardTracking(false);
    WheelGuard::install(this);
}

void DoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    if (WheelGuard::accept(this, event))
        QDoubleSpinBox::wheelEvent(event);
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
