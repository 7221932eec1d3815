#pragma once

class QWheelEvent;
class QWidget;

// Inside a scroll area the wheel belongs to the scrolling: a control there edits on it only
// when it already has the keyboard focus (clicked or tabbed into), and a wheel never gives it
// that focus. Elsewhere a control keeps Qt's wheel editing.
namespace WheelGuard {

// Takes the wheel out of the control's focus policy. Qt focuses a wheel-focus widget before
// its wheel handler runs, so a focus test alone would let every wheel through.
void install(QWidget *control);

// True when the wheel may edit `control` now.
bool mayEdit(const QWidget *control);

// For a control's wheel handler: false, with the event ignored so that it reaches the scroll
// area, when the control must not edit.
bool accept(const QWidget *control, QWheelEvent *event);

} // namespace WheelGuard
