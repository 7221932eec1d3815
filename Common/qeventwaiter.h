#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>

// A timed wait that keeps the GUI thread live: constructing one runs a local event loop for
// `msec` milliseconds (under the process time scale), so timers, posted events and queued
// signals are still delivered. A negative `msec` returns at once.
//
// Once the application has been told to quit, Qt refuses every new nested event loop and ends
// the running ones, so a wait can no longer see its reply or its time-out. Every nested wait of
// the device and model code therefore runs through runLoop(), which notices this; from then on
// the waits end at once with failure and nothing new is sent to the amplifier.
class QEventWaiter : public QObject
{
public:
    explicit QEventWaiter(int msec, QObject *parent = nullptr);
    ~QEventWaiter() override;

    // False when the wait was cut short because the application is quitting.
    bool isComplete() const { return m_complete; }

    // Runs `loop` until it returns. True when `ended` holds afterwards; false when the loop was
    // refused or ended from outside before `ended` came true: the application is quitting.
    static bool runLoop(QEventLoop &loop, const std::function<bool()> &ended);
    // True once a wait has seen the application quit; cleared when the application's own event
    // loop has returned (aboutToQuit).
    static bool isQuitting();
    // Sets that flag now, for a quit that has been decided but that Qt only carries out when
    // control returns to the application's loop: a wait ending in the same pass must not send.
    static void markQuitting();
    // Marks the program as quitting when closing its last window ends it.
    static void watchLastWindowClosed();
    // What the program's own exit calls: marks it as quitting, then QCoreApplication::quit().
    static void quitApplication();

private:
    QEventLoop m_loop;
    bool m_complete = false;
};
