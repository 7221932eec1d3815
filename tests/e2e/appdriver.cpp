/*
 * Runs the program as a child process and plays the user through short-lived xdotool calls, while
 * the simulated amplifier preloaded into it records traffic in a transcript and takes orders from
 * a FIFO. The constructor lays out the folder, FIFO and environment, start() spawns the process,
 * and waitForWindow() then finds the window id that clicks, typing and grabs fall back on. Nothing
 * is cached besides that id: window lists, geometry and transcript lines are fetched anew on each
 * call, so waits simply repeat a query until it holds. Failures of a start or window wait are kept
 * as text for log().
 */
#include "appdriver.h"
#include "e2ewaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests give click points in this coordinate space; click() and doubleClick() scale them to the
// window's real size.
constexpr int kDesignWidth = 1244;
constexpr int kDesignHeight = 860;
constexpr int kPollMs = 50;

QString exe(const char *variable)
{
    return QString::fromLocal8Bit(qgetenv(variable));
}

// Takes the deadline first so that a long lambda can stand last in the call. The condition is
// tested before the clock, so even a timeout of 0 tests it once.
template <typename F>
bool pollUntil(int timeoutMs, F ready)
{
    return e2e::pollUntil(ready, timeoutMs, kPollMs);
}

// All zeros also stands for a window that could not be measured, so its area and width lose every
// size comparison.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Reads the KEY=value lines that --shell prints: "WIDTH=1244" splits at index 5 into the key WIDTH
// and the value 1244. Keys not listed here are ignored, and a failed call gives the zero geometry.
Geometry geometryOf(const QString &window)
{
    Geometry g;
    QString out;
    if (!AppDriver::runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &out))
        return g;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const int v = line.mid(eq + 1).toInt();
        if (key == QLatin1String("X"))
            g.x = v;
        else if (key == QLatin1String("Y"))
            g.y = v;
        else if (key == QLatin1String("WIDTH"))
            g.width = v;
        else if (key == QLatin1String("HEIGHT"))
            g.height = v;
    }
    return g;
}

QString display()
{
    return QString::fromLocal8Bit(qgetenv("DISPLAY"));
}

// Asking for the display size needs a working connection, so success shows that the server
// responds and not just that DISPLAY is set.
bool xServerAnswers()
{
    return !display().isEmpty() && AppDriver::runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
}

// The result of runTool is ignored on purpose: a search without a match exits with an error, and
// the empty output already means no windows.
QStringList windowsOf(qint64 pid)
{
    QString out;
    AppDriver::runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)},
                       &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// With a peer, the settings and runtime folders lie inside the peer's temporary folder, so the
// peer must outlive this driver. The transcript, FIFO and log stay separate, which lets a test
// tell the two programs' traffic apart.
AppDriver::AppDriver(const AppDriver *peer)
    : m_work(QDir::tempPath() + QStringLiteral("/dsptest-e2e-XXXXXX"))
{
    m_runtime = peer ? peer->m_runtime : m_work.filePath(QStringLiteral("runtime"));
    m_config = peer ? peer->m_config : m_work.filePath(QStringLiteral("config"));
    QDir().mkpath(m_runtime);
    // Qt expects the runtime folder to be accessible to its owner alone and complains about wider
    // permissions.
    QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(m_config);
    m_transcript = m_work.filePath(QStringLiteral("wire.txt"));
    m_fifo = m_work.filePath(QStringLiteral("control"));
    QFile(m_transcript).open(QIODevice::WriteOnly);
    ::mkfifo(QFile::encodeName(m_fifo).constData(), 0600);
    // Read and write, so writing never blocks on a program that has not opened its end yet.
    m_fifoFd = ::open(QFile::encodeName(m_fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The preload goes into the program's environment only; runTool() builds its own from the
    // system environment, so the helpers are not given it.
    m_env.insert(QStringLiteral("LD_PRELOAD"), exe("SIMAMP_PRELOAD_LIB"));
    m_env.insert(QStringLiteral("SIMAMP_TRANSCRIPT"), m_transcript);
    m_env.insert(QStringLiteral("SIMAMP_CONTROL"), m_fifo);
    // The whole program runs sanitized in the sanitizer tree; its exit is checked by code, and
    // the objects it leaves to the end of the process by design are not this test's matter.
    m_env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    m_env.remove(QStringLiteral("LSAN_OPTIONS"));
}

AppDriver::~AppDriver()
{
    // The program must be gone before its folder is: m_work is declared first among the members
    // and is therefore destroyed last, after the process and the FIFO are done with it.
    kill();
    if (m_fifoFd >= 0)
        ::close(m_fifoFd);
    // This asks about the test function now running, so a driver has to be destroyed inside its
    // test for the folder to be kept.
    if (QTest::currentTestFailed()) {
        m_work.setAutoRemove(false);
        qWarning("kept the program's folder (app.log, wire.txt, config): %s", qPrintable(m_work.path()));
    }
}

void AppDriver::fail(const QString &reason)
{
    m_failure = reason;
    qWarning("%s", qPrintable(reason));
}

// Replaces the whole settings file, so anything stored earlier is dropped. Call it before start().
void AppDriver::setStoredLanguage(int language)
{
    QDir().mkpath(m_config + QStringLiteral("/orvk"));
    QFile f(settingsFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("[Start]\nLanguage=%1\n").arg(language).toUtf8());
}

QString AppDriver::settingsFile() const
{
    return m_config + QStringLiteral("/orvk/tamx.conf");
}

QString AppDriver::readSettings() const
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The newline ends the command. As the driver keeps its descriptor open, a line sent before the
// program starts waits in the pipe. A full pipe gives a warning instead of blocking the test.
void AppDriver::control(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_fifoFd >= 0 && ::write(m_fifoFd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qWarning("control FIFO: short write");
}

// The line is escaped and anchored at both ends, so "plug 0x0103" matches only "# control plug
// 0x0103". The search begins at the top of the transcript, so when the same line is sent twice,
// the first note already satisfies the second wait.
bool AppDriver::waitControlled(const QString &line, int timeoutMs)
{
    const QRegularExpression re(QStringLiteral("^# control ") + QRegularExpression::escape(line) + QLatin1Char('$'));
    return waitLine(re, 1, 0, timeoutMs) >= 0;
}

// True means only that the process was spawned; waitForWindow() must follow before anything that
// uses the main window. A repeated start replaces the earlier QProcess, whose destructor kills a
// program still running, and app.log begins afresh while the transcript is kept.
bool AppDriver::start()
{
    m_failure.clear();
    // Not the program's failure: said so, and the program is not started.
    if (!xServerAnswers()) {
        fail(QStringLiteral("the X server did not come up: nothing answers on DISPLAY=\"%1\"").arg(display()));
        return false;
    }
    m_proc = std::make_unique<QProcess>();
    m_proc->setProcessEnvironment(m_env);
    m_proc->setProcessChannelMode(QProcess::MergedChannels);
    m_proc->setStandardOutputFile(m_work.filePath(QStringLiteral("app.log")));
    m_proc->start(exe("DSP_APP_EXE"), QStringList());
    if (m_proc->waitForStarted(30000))
        return true;
    fail(QStringLiteral("the program could not be started: ") + m_proc->errorString());
    return false;
}

bool AppDriver::waitForWindow(int timeoutMs)
{
    m_window.clear();
    m_failure.clear();
    // Without an event loop the process's state is only brought up to date by a wait.
    const auto ended = [this] {
        return !m_proc || m_proc->state() == QProcess::NotRunning || m_proc->waitForFinished(0);
    };
    // An ended program stops the polling early by returning true; the check of m_window after the
    // poll turns that into a failure without waiting for the deadline.
    const bool shown = pollUntil(timeoutMs, [&] {
        if (ended())
            return true; // fails below
        int best = 0;
        for (const QString &w : windowsOf(m_proc->processId())) {
            const Geometry g = geometryOf(w);
            // The strict comparison passes over windows that could not be measured, whose area is
            // 0.
            if (g.width * g.height > best) {
                best = g.width * g.height;
                m_window = w;
            }
        }
        // Keeps a message box or other small window from being taken for the main one: 360 x 190
        // is 68400 pixels, below the bound of 700000, while 1244 x 860 is 1069840.
        if (best < 1000 * 700)
            m_window.clear();
        return !m_window.isEmpty();
    }) && !m_window.isEmpty();
    if (shown)
        return true;
    // The causes are tried from the most specific down, since an ended program or a lost X server
    // would also look like a plain timeout.
    if (ended()) {
        const QString how = !m_proc ? QStringLiteral("never started")
            : m_proc->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                          : QStringLiteral("exit code %1").arg(m_proc->exitCode());
        fail(QStringLiteral("the program ended before it showed its window (%1)").arg(how));
    } else if (!xServerAnswers()) {
        fail(QStringLiteral("the X server on DISPLAY=\"%1\" stopped answering: no window could be looked for").arg(display()));
    } else {
        fail(QStringLiteral("the program did not show its window within %1 ms").arg(timeoutMs));
    }
    return false;
}

// Before waitForWindow() has found a main window m_window is empty, so every visible window counts
// as another one. A program that shows nothing but a message box can be driven this way.
QStringList AppDriver::otherWindows() const
{
    QStringList others;
    if (!m_proc)
        return others;
    for (const QString &w : windowsOf(m_proc->processId()))
        if (w != m_window)
            others << w;
    return others;
}

bool AppDriver::waitForOtherWindow(int timeoutMs)
{
    return pollUntil(timeoutMs, [this] { return !otherWindows().isEmpty(); });
}

bool AppDriver::waitNoOtherWindow(int timeoutMs)
{
    return pollUntil(timeoutMs, [this] { return otherWindows().isEmpty(); });
}

// Splitting "a\nb\n" leaves an empty last piece and splitting "a\nb" leaves the unfinished "b";
// dropping the last piece is right for both. The resulting indices are what the `from` arguments
// refer to.
QStringList AppDriver::transcript() const
{
    QFile f(m_transcript);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // A line still being written is not a line yet.
    if (!lines.isEmpty())
        lines.removeLast();
    return lines;
}

int AppDriver::countLines(const QRegularExpression &re, int from) const
{
    const QStringList lines = transcript();
    int n = 0;
    for (int i = qMax(0, from); i < lines.size(); ++i)
        if (re.match(lines.at(i)).hasMatch())
            ++n;
    return n;
}

// The packet is the last space-separated field, in hex. Matching lines that do not decode to
// exactly 64 bytes are left out, so the list can be shorter than countLines() for the same
// pattern.
QList<QByteArray> AppDriver::packets(const QRegularExpression &re, int from) const
{
    QList<QByteArray> out;
    const QStringList lines = transcript();
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        if (!re.match(lines.at(i)).hasMatch())
            continue;
        const QByteArray packet = QByteArray::fromHex(lines.at(i).section(QLatin1Char(' '), -1).toLatin1());
        if (packet.size() == 64)
            out << packet;
    }
    return out;
}

// Each poll counts again from `from`, so lines already present count too. With from 10, count 2
// and matches at 12 and 15 the result is 16: usable as the next `from`, with the matching line at
// the result minus 1.
int AppDriver::waitLine(const QRegularExpression &re, int count, int from, int timeoutMs) const
{
    int after = -1;
    pollUntil(timeoutMs, [&] {
        const QStringList lines = transcript();
        int n = 0;
        for (int i = qMax(0, from); i < lines.size(); ++i) {
            if (re.match(lines.at(i)).hasMatch() && ++n == count) {
                after = i + 1;
                return true;
            }
        }
        return false;
    });
    return after;
}

// windowfocus sets the input focus directly, whereas windowactivate would need a window manager.
void AppDriver::activate(const QString &window)
{
    const QString w = window.isEmpty() ? m_window : window;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), w});
}

// Multiplies before dividing to keep precision in whole numbers: in a window 1866 wide, x 608
// becomes 608 * 1866 / 1244 = 912. Move and click share one xdotool call, so the button is pressed
// where the pointer has just arrived.
void AppDriver::click(int x, int y)
{
    activate();
    const Geometry g = geometryOf(m_window);
    const int px = x * qMax(1, g.width) / kDesignWidth;
    const int py = y * qMax(1, g.height) / kDesignHeight;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                                        QString::number(px), QString::number(py), QStringLiteral("click"),
                                        QStringLiteral("1")});
}

// Naming the window makes xdotool send synthetic events, which dialogs do not take; for those use
// key() or typeText().
void AppDriver::type(const QString &text, const QString &window)
{
    const QString w = window.isEmpty() ? m_window : window;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), w});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--window"), w,
                                        QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void AppDriver::key(const QString &keysym, const QString &window)
{
    const QString w = window.isEmpty() ? m_window : window;
    // Focus first, then a real key through XTEST: dialogs take no synthetic key events.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), w});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keysym});
}

// Both presses come from one xdotool call, to fall within the double-click interval; two click()
// calls would focus and measure the window in between.
void AppDriver::doubleClick(int x, int y)
{
    activate();
    const Geometry g = geometryOf(m_window);
    const int px = x * qMax(1, g.width) / kDesignWidth;
    const int py = y * qMax(1, g.height) / kDesignHeight;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                                        QString::number(px), QString::number(py), QStringLiteral("click"),
                                        QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

// Fractions keep the point right at whatever size the window has: 0.5 in a window 280 wide is
// pixel 140. They should stay below 1.0, which already lies one pixel past the edge.
void AppDriver::clickIn(const QString &window, double fx, double fy)
{
    activate(window);
    const Geometry g = geometryOf(window);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                        QString::number(int(g.width * fx)), QString::number(int(g.height * fy)),
                                        QStringLiteral("click"), QStringLiteral("1")});
}

// Only reports that such a window exists; call otherWindow() with the same arguments for its id,
// which is empty if the window has closed meanwhile.
bool AppDriver::waitForOtherWindow(int minWidth, const QStringList &besides, int timeoutMs)
{
    return pollUntil(timeoutMs, [&] {
        for (const QString &w : otherWindows())
            if (!besides.contains(w) && geometryOf(w).width >= minWidth)
                return true;
        return false;
    });
}

QString AppDriver::otherWindow(int minWidth, const QStringList &besides) const
{
    for (const QString &w : otherWindows())
        if (!besides.contains(w) && geometryOf(w).width >= minWidth)
            return w;
    return QString();
}

// One call sends the keys in order, 80 ms apart. The focus is left alone, because setting it could
// take the keyboard from the open menu or dialog the keys are meant for.
void AppDriver::pressKeys(const QStringList &keysyms)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")};
    runTool(QStringLiteral("xdotool"), args + keysyms);
}

void AppDriver::typeText(const QString &text)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QImage AppDriver::grab() const
{
    return grab(m_window);
}

// The helper gets a screen rectangle and not a window id, so the window's current position is
// looked up for each grab.
QImage AppDriver::grab(const QString &window) const
{
    const Geometry g = geometryOf(window);
    const QString out = m_work.filePath(QStringLiteral("grab.png"));
    // Without this, a helper that wrote nothing could leave the previous grab to be read as the
    // new one.
    QFile::remove(out);
    if (!runTool(exe("DSP_GRAB_EXE"), {QString::number(g.x), QString::number(g.y), QString::number(g.width),
                                       QString::number(g.height), out},
                 nullptr, m_runtime))
        return QImage();
    return QImage(out);
}

// -1 stands for a program never started, still running at the deadline, or crashed. The state is
// checked first because waitForFinished() also returns false for a process that has already
// finished.
int AppDriver::waitForExit(int timeoutMs)
{
    if (!m_proc)
        return -1;
    if (m_proc->state() != QProcess::NotRunning && !m_proc->waitForFinished(timeoutMs))
        return -1;
    return m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
}

// Ends the program at once, with no chance to ask or save anything; waitForExit() afterwards
// returns -1, as a killed process is no normal exit.
void AppDriver::kill()
{
    if (m_proc && m_proc->state() != QProcess::NotRunning) {
        m_proc->kill();
        m_proc->waitForFinished(30000);
    }
}

// Gives the last 4000 bytes of output, or the failure reason alone when there is no log file.
QString AppDriver::log() const
{
    QFile f(m_work.filePath(QStringLiteral("app.log")));
    if (!f.open(QIODevice::ReadOnly))
        return m_failure;
    const QString tail = QString::fromLocal8Bit(f.readAll().right(4000));
    return m_failure.isEmpty() ? tail : m_failure + QLatin1Char('\n') + tail;
}

// The command is matched as eight lowercase hex digits, padded with zeros: 0x1712005F is looked
// for as "1712005f". Only lines marked ok match.
QRegularExpression AppDriver::host(quint32 cmd)
{
    return QRegularExpression(QStringLiteral("^ *[0-9.]+ H> ok +%1 ").arg(cmd, 8, 16, QLatin1Char('0')));
}

QRegularExpression AppDriver::amp(quint32 cmd)
{
    return QRegularExpression(QStringLiteral("^ *[0-9.]+ A> ok +%1 ").arg(cmd, 8, 16, QLatin1Char('0')));
}

// False covers a tool that did not start, took over 30 seconds, crashed or exited with a nonzero
// code. `out` is filled for any tool that finished, even one that failed, and is left untouched
// otherwise.
bool AppDriver::runTool(const QString &program, const QStringList &args, QString *out, const QString &runtimeDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Helpers see the X server, not the test's own offscreen platform.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (!runtimeDir.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
