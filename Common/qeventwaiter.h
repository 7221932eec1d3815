#pragma once

#include <QEventLoop>
#include <QObject>

// A timed wait that keeps the GUI thread live: constructing one runs a local event loop for
// `msec` milliseconds (under the process time scale), so timers, posted events and queued
// signals are still delivered. A negative `msec` returns at once.
class QEventWaiter : public QObject
{
public:
    explicit QEventWaiter(int msec, QObject *parent = nullptr);
    ~QEventWaiter() override;

private:
    QEventLoop m_loop;
};
