#include "qeventwaiter.h"

#include "timescale.h"

#include <QTimer>

QEventWaiter::QEventWaiter(int msec, QObject *parent)
    : QObject(parent)
{
    if (msec < 0)
        return;
    QTimer::singleShot(TimeScale::scaled(msec), &m_loop, &QEventLoop::quit);
    m_loop.exec();
}

QEventWaiter::~QEventWaiter() = default;
