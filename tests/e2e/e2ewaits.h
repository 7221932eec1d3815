#pragma once

// Waits the whole-program tests share. Each polls something the program shows (its window
// through a grab, the amplifier's transcript) up to a bound and says whether it came; none waits
// for a fixed time.

#include "appdriver.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QThread>
#include <QtEndian>

#include <cstring>

namespace e2e {

constexpr quint32 kGetDevInfo = 0x60000300;
constexpr quint32 kGetModel = 0x60000301;
// Height of the title bar and the menu bar together, at design size.
constexpr int kBarsHeight = 90;
// The row through the middle of the menu bar's buttons, at design size.
constexpr int kMenuButtonsY = 53;

// Polls `ready` until it holds or `timeoutMs` has passed.
template <typename F>
bool pollUntil(F ready, int timeoutMs = 60000, int pauseMs = 50)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (ready())
            return true;
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pauseMs);
    }
}

// The model request is the last step of a load: its reply means the record is in.
inline bool waitLoaded(const AppDriver &app, int from = 0)
{
    return app.waitLine(AppDriver::amp(kGetModel), 1, from) >= 0;
}

// Pixels that differ; every pixel when the sizes do.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return qMax(1, a.width() * a.height());
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A window is mapped before its first paint, black until then. Painted, the menu bar's row of
// buttons (borders, texts, the lit source) has many colours.
inline bool painted(const QImage &shot)
{
    if (shot.height() <= kMenuButtonsY)
        return false;
    QSet<QRgb> colours;
    for (int x = 0; x < shot.width() && colours.size() < 3; x += 7)
        colours.insert(shot.pixel(x, kMenuButtonsY));
    return colours.size() >= 3;
}

// The main window's grab once painted and two grabs in a row alike over its top `rows` rows
// (all of it when 0): the program has drawn what it was sent. A null image when that did not
// come within the bound.
inline QImage settledGrab(const AppDriver &app, int rows = 0, int timeoutMs = 60000)
{
    const auto top = [rows](const QImage &shot) {
        return rows > 0 ? shot.copy(0, 0, shot.width(), qMin(rows, shot.height())) : shot;
    };
    QImage last;
    QImage now;
    const bool settled = pollUntil(
        [&] {
            last = now;
            now = app.grab();
            return painted(now) && !last.isNull() && differingPixels(top(last), top(now)) == 0;
        },
        timeoutMs, 100);
    return settled ? now : QImage();
}

// The words a chunked read moved, put together from the amplifier's replies in the transcript
// (payload word 0 the offset, word 1 the count, then the data), from line `from` on.
inline QByteArray assembled(const AppDriver &app, quint32 cmd, int from)
{
    QByteArray data;
    for (const QByteArray &packet : app.packets(AppDriver::amp(cmd), from)) {
        const quint32 offset = qFromLittleEndian<quint32>(packet.constData() + 16);
        const quint32 count = qMin<quint32>(10, qFromLittleEndian<quint32>(packet.constData() + 20));
        const int end = int(offset + count) * 4;
        if (data.size() < end)
            data.resize(end);
        std::memcpy(data.data() + offset * 4, packet.constData() + 24, count * 4);
    }
    return data;
}

// The window settles: no packet for `quietMs`, within a bound.
inline void settle(const AppDriver &app, int quietMs = 800)
{
    QElapsedTimer total;
    total.start();
    int seen = app.transcript().size();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs && total.elapsed() < 20000) {
        QThread::msleep(100);
        const int now = app.transcript().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
    }
}

// Starts the program on the amplifier of `pid` and waits until its record is loaded and no
// message is open.
inline bool startLoaded(AppDriver &app, const char *pid)
{
    app.setEnv("SIMAMP_PID", pid);
    return app.start() && app.waitForWindow() && waitLoaded(app) && app.waitNoOtherWindow();
}

// Starts the program on an amplifier of a type it does not know and waits for its "Device
// mismatch..." box; the transcript line of the device information's reply, or -1.
inline int startMismatched(AppDriver &app)
{
    app.setEnv("SIMAMP_PID", "0x0103");
    app.setEnv("SIMAMP_DEVINFO", "0:0x34,1:0x12,14:3");
    if (!app.start() || !app.waitForWindow())
        return -1;
    const int info = app.waitLine(AppDriver::amp(kGetDevInfo));
    return info >= 0 && app.waitForOtherWindow() ? info : -1;
}

// What a failed step leaves to look at: the screen over the main window saved in the program's
// folder, the other windows and the program's log.
inline QString failureShot(const AppDriver &app)
{
    const QString path = app.workDir() + QStringLiteral("/failure.png");
    app.grab().save(path);
    return QStringLiteral("screen in %1, other windows: %2\n%3")
        .arg(path, app.otherWindows().join(QLatin1Char(' ')), app.log());
}

// The file dialog that a command opened (wider than any menu) takes a path typed into its
// name field, and Return until it is gone. The dialog's first opening reads the icon and
// file-type databases, slow on a busy machine under the sanitizers; keys that come before it
// has taken the keyboard are lost, so the path goes in once the dialog has painted and stays
// alike, and again (while the dialog is still there) when two Returns did not close it. While the
// folder is still being listed the name field's completer can open its list and take a Return
// for itself.
inline bool answerFileDialog(AppDriver &app, const QString &path)
{
    if (!app.waitForOtherWindow(400, {}, 180000))
        return false;
    const QString dialog = app.otherWindow(400);
    QImage last;
    QImage now;
    pollUntil(
        [&] {
            last = now;
            now = app.grab(dialog);
            return !now.isNull() && !last.isNull() && differingPixels(last, now) == 0;
        },
        60000, 300);
    int returns = 0;
    return pollUntil(
        [&] {
            if (!app.otherWindows().contains(dialog))
                return true;
            if (returns % 2 == 0) {
                app.key("ctrl+a", dialog);
                app.typeText(path);
            }
            app.key("Return", dialog);
            ++returns;
            return false;
        },
        180000, 3000);
}

} // namespace e2e
