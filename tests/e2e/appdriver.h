#pragma once

// Drives the real program as a user would, under the X server the test runs in
// (scripts/with-xvfb.sh): started with the simulated amplifier preloaded, its window found by
// process id, clicks at design-size points, keys typed, the window grabbed. What it asserts about
// the wire comes from the amplifier's transcript file; every wait ends at a deadline with a
// failure. Its folder (settings, transcript, the program's log) goes with it, unless the case
// failed: then it stays and the output says where.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AppDriver
{
public:
    // A settings folder and a runtime folder of its own (shared with `peer` when given, so two
    // instances meet on one socket), a transcript file and a control FIFO.
    explicit AppDriver(const AppDriver *peer = nullptr);
    ~AppDriver();

    // SIMAMP_* and other variables for the next start.
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    // The stored language, written before the start.
    void setStoredLanguage(int language);
    // A control line written to the FIFO before the program starts (applied before its first
    // open) or while it runs.
    void control(const QString &line);
    // Waits until the amplifier has noted a control line (a fault is armed, a plug is done).
    bool waitControlled(const QString &line, int timeoutMs = 30000);

    // False, with "the X server did not come up" in log(), when no X server answers.
    bool start();
    // The program's main window (its largest visible window), once it has one. When none came,
    // log() begins with why: the program ended, the X server went away, or no window in time.
    bool waitForWindow(int timeoutMs = 90000);
    // Windows of the process other than the main one (message boxes, dialogs).
    QStringList otherWindows() const;
    bool waitForOtherWindow(int timeoutMs = 30000);
    // A window other than the main one, at least `minWidth` wide and not among `besides`.
    bool waitForOtherWindow(int minWidth, const QStringList &besides, int timeoutMs = 30000);
    QString otherWindow(int minWidth, const QStringList &besides = QStringList()) const;
    bool waitNoOtherWindow(int timeoutMs = 30000);

    // Lines of the transcript file.
    QStringList transcript() const;
    // Waits until `count` lines match (counted from line `from`); returns the index after the
    // last matching line, or -1 at the deadline.
    int waitLine(const QRegularExpression &re, int count = 1, int from = 0, int timeoutMs = 60000) const;
    int countLines(const QRegularExpression &re, int from = 0) const;
    // The 64-byte packets of the lines that match, from line `from` on.
    QList<QByteArray> packets(const QRegularExpression &re, int from = 0) const;

    // Gives a window (the main one by default) the focus, as a window manager would on a click,
    // and returns once the X server has done so.
    void activate(const QString &window = QString());
    // A click at a design-size point of the main window (scaled with its size), after the
    // window is activated, as the keys are.
    void click(int x, int y);
    void doubleClick(int x, int y);
    // A click at a point of another window given as fractions of its size.
    void clickIn(const QString &window, double fx, double fy);
    // Keys typed into a window (the main one by default).
    void type(const QString &text, const QString &window = QString());
    void key(const QString &keysym, const QString &window = QString());

    // Keys to whatever has the keyboard (an open menu, a dialog), through the XTEST extension.
    void pressKeys(const QStringList &keysyms);
    // Text typed into whatever has the keyboard.
    void typeText(const QString &text);
    bool isRunning() const { return m_proc && m_proc->state() == QProcess::Running; }

    QImage grab() const;
    // Another window of the program, on its own.
    QImage grab(const QString &window) const;

    // Waits for the process to end by itself; its exit code, or -1 at the deadline.
    int waitForExit(int timeoutMs = 60000);
    void kill();

    QString settingsFile() const;
    QString readSettings() const;
    // The end of the program's output, after the reason a start or a window wait failed.
    QString log() const;
    QString mainWindow() const { return m_window; }
    qint64 pid() const { return m_proc ? m_proc->processId() : 0; }
    QString workDir() const { return m_work.path(); }

    // Transcript patterns: a valid packet of `cmd` from the host ("H>") or the amplifier ("A>").
    static QRegularExpression host(quint32 cmd);
    static QRegularExpression amp(quint32 cmd);

    // A Qt helper is given `runtimeDir`: without one Qt makes a shared runtime-<user> folder in
    // the temporary folder.
    static bool runTool(const QString &program, const QStringList &args, QString *out = nullptr,
                        const QString &runtimeDir = QString());

private:
    void fail(const QString &reason);

    QTemporaryDir m_work;
    QString m_failure;
    QString m_runtime;
    QString m_config;
    QString m_transcript;
    QString m_fifo;
    int m_fifoFd = -1;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_proc;
    QString m_window;
};
