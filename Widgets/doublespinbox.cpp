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

bool DoubleSpinBox::shows(double value) const
{
    // The value as setValue would keep it: rounded to the shown decimals, then bounded.
    const double kept = qBound(minimum(), QString::number(value, 'f', decimals()).toDouble(), maximum());
    return kept == this->value() && text() == prefix() + textFromValue(kept) + suffix();
}

void DoubleSpinBox::syncValue(double value)
{
    // A refresh renews every box of a panel: one that already shows the value is not repainted.
    if (shows(value))
        return;
    const QSignalBlocker blocker(this);
    setValue(value);
}

void DoubleSpinBox::moveCursorToEnd()
{
    lineEdit()->end(false);
}
