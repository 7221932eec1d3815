/*
 * Decides from keyboard focus and the chain of parents whether a wheel event edits a control or is
 * left to scrolling.
 */
#include "wheelguard.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>
#include <QWidget>

namespace WheelGuard {

void install(QWidget *control)
{
    // WheelFocus includes StrongFocus plus a wheel bit, so weaker policies stay as they are.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

bool mayEdit(const QWidget *control)
{
    if (control->hasFocus())
        return true;
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return false;
        // A scroll area outside the control's own window does not count.
        if (w->isWindow())
            break;
    }
    return true;
}

bool accept(const QWidget *control, QWheelEvent *event)
{
    if (mayEdit(control))
        return true;
    event->ignore();
    return false;
}

} // namespace WheelGuard
