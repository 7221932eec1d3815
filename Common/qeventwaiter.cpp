#include "qeventwaiter.h"

#include "timescale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace {

bool g_quitting = false;

void noteQuitting()
{
    if (g_quitting)
        return;
    g_quitting = true;
    // Qt takes its refusal back once the application's loop has returned; so do we, for a
    // program (or a test) that runs its loop again.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        static bool connected = false;
        if (!connected) {
            connected = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { g_quitting = false; });
        }
    }
}

} // namespace

QEventWaiter::QEventWaiter(int msec, QObject *parent)
    : QObject(parent)
{
    if (msec < 0) {
        m_complete = true;
        return;
    }
    if (g_quitting)
        return;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &m_loop, [this, &timedOut] {
        timedOut = true;
        m_loop.quit();
    });
    timer.start(TimeScale::scaled(msec));
    m_complete = runLoop(m_loop, [&timedOut] { return timedOut; });
}

QEventWaiter::~QEventWaiter() = default;

bool QEventWaiter::runLoop(QEventLoop &loop, const std::function<bool()> &ended)
{
    if (g_quitting)
        return ended();
    loop.exec();
    if (ended())
        return true;
    // Either Qt refused the loop (exec() gave -1 at once) or the application's exit ended it,
    // as it ends every loop of the thread: nothing this wait waits for can come any more.
    noteQuitting();
    return false;
}

bool QEventWaiter::isQuitting()
{
    return g_quitting;
}

void QEventWaiter::markQuitting()
{
    noteQuitting();
}

void QEventWaiter::watchLastWindowClosed()
{
    static bool connected = false;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (connected || !app)
        return;
    connected = true;
    // Qt emits it only from the application's own loop, and quits after it unless told not to.
    QObject::connect(app, &QGuiApplication::lastWindowClosed, app, [] {
        if (QGuiApplication::quitOnLastWindowClosed())
            noteQuitting();
    });
}

void QEventWaiter::quitApplication()
{
    noteQuitting();
    QCoreApplication::quit();
}
