// Quitting the application while a wait is nested. Qt refuses every new nested event loop once
// the application has been told to quit, so each case runs the real application loop in a child
// process (this program started with a case argument) and checks there that the process gets
// out of its waits by itself and that the amplifier receives nothing after the quit.

#include "testmain.h"

#include "datatransfer.h"
#include "i16o16fixture.h"
#include "mainwindow.h"
#include "qeventwaiter.h"
#include "timescale.h"
#include "wire.h"

#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

const char kCaseArg[] = "--quit-case";
constexpr int kChildBoundMs = 60000; // a child that never gets out of its wait is killed here

int report(bool ok, const QString &what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", qPrintable(what));
    std::fflush(stdout);
    return ok ? 0 : 1;
}

int hostPackets()
{
    return int(sim::Control::received().size());
}

// A drag has queued edits whose first reply is slow; a menu command waits for its own turn
// behind them; the application is told to quit during that wait.
int quitDuringSyncCommand(QApplication &app)
{
    fam::setUpProcess();
    std::unique_ptr<I16O16Param> dev = fam::openUnloaded();
    if (!dev)
        return report(false, QStringLiteral("no device"));

    sim::Fault slow{sim::FaultKind::DelayReply};
    slow.cmd = CmdCode_PARAM_SetChnParam;
    slow.times = -1;
    slow.delayMs = 400;
    sim::Control::addFault(slow);
    for (int chn = 0; chn < 3; ++chn)
        dev->setChnVolume(chn, -3.0 - chn, true);

    int packetsAtQuit = -1;
    int saved = -1;
    // The command goes once the first edit is on the wire, however long a busy machine takes to
    // send it; its slow reply keeps the command waiting well past the quit 30 ms later.
    QTimer firstOnWire;
    firstOnWire.setInterval(5);
    QObject::connect(&firstOnWire, &QTimer::timeout, dev.get(), [&] {
        if (hostPackets() < 1)
            return;
        firstOnWire.stop();
        QTimer::singleShot(30, dev.get(), [&] {
            packetsAtQuit = hostPackets();
            QCoreApplication::quit();
        });
        saved = dev->saveParams() ? 1 : 0;
    });
    firstOnWire.start();
    app.exec();

    // The I/O threads are joined at aboutToQuit: whatever the amplifier got, it has by now.
    const int after = hostPackets();
    return report(packetsAtQuit >= 1 && after == packetsAtQuit && saved == 0
                      && wire::countOf(CmdCode_DSP_SaveParam) == 0,
                  QStringLiteral("packets at quit %1, after %2, saved %3, edits sent %4")
                      .arg(packetsAtQuit)
                      .arg(after)
                      .arg(saved)
                      .arg(wire::countOf(CmdCode_PARAM_SetChnParam)));
}

// An upgrade file the family accepts by its name, in `files`; empty when it cannot be written.
QString writeUpgradeImage(const QTemporaryDir &files)
{
    const QString path = files.filePath(QStringLiteral("Halvo-12_APP_V2.2.90.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wire::pattern(64, 3)) != 64)
        return QString();
    return path;
}

// A firmware upgrade polls the loader, which never answers; the application is told to quit
// while a poll waits for its reply.
int quitDuringLoaderPoll(QApplication &app)
{
    fam::setUpProcess();
    const TestEnv::UpgradeClock upgradeClock; // the loader never answers
    std::unique_ptr<I16O16Param> dev = fam::openUnloaded();
    if (!dev)
        return report(false, QStringLiteral("no device"));
    QTemporaryDir files;
    const QString path = writeUpgradeImage(files);
    if (path.isEmpty())
        return report(false, QStringLiteral("no image file"));

    int polls = 0;
    int packetsAtQuit = -1;
    sim::Control::setHandler(CmdCode_AMP_GetReady, [&](const sim::Bytes &) {
        // In the writer thread: the quit reaches the GUI thread while it waits for this reply.
        if (++polls == 2)
            QMetaObject::invokeMethod(qApp, [&] {
                packetsAtQuit = hostPackets();
                QCoreApplication::quit();
            }, Qt::QueuedConnection);
        return std::vector<sim::Bytes>();
    });

    ModalDialog dialogs;
    dialogs.acceptFile(path, QStringLiteral("Select a upgrade file")).clickButton(QStringLiteral("OK"), QStringLiteral("Device will reboot"));
    int result = -1;
    QTimer::singleShot(0, dev.get(), [&] { result = dev->firmwareUpgrde() ? 1 : 0; });
    app.exec();

    const int after = hostPackets();
    return report(packetsAtQuit >= 1 && after == packetsAtQuit && result == 0
                      && wire::countOf(CmdCode_AMP_SendApp) == 0,
                  QStringLiteral("packets at quit %1, after %2, polls %3, result %4")
                      .arg(packetsAtQuit)
                      .arg(after)
                      .arg(wire::countOf(CmdCode_AMP_GetReady))
                      .arg(result));
}

// The program quits, by its close button or by its last window closing, while the upgrade pauses
// between two loader polls, and in the same pass of the event loop as the pause's own timer
// ends: the pause then ends as if nothing happened, and the poll after it must still not go out.
int quitDuringPollPause(QApplication &app, bool byCloseButton)
{
    fam::setUpProcess();
    QEventWaiter::watchLastWindowClosed();
    std::unique_ptr<I16O16Param> dev = fam::openUnloaded();
    if (!dev)
        return report(false, QStringLiteral("no device"));
    QTemporaryDir files;
    const QString path = writeUpgradeImage(files);
    if (path.isEmpty())
        return report(false, QStringLiteral("no image file"));
    const TestEnv::UpgradeClock upgradeClock; // the loader never answers
    sim::Control::setHandler(CmdCode_AMP_GetReady, [](const sim::Bytes &) { return std::vector<sim::Bytes>(); });

    WndTitleBar bar;
    QWidget window;
    window.show();
    int packetsAtQuit = -1;
    auto *transfer = dev->findChild<DataTransfer *>();
    if (!transfer)
        return report(false, QStringLiteral("no transfer"));
    // A poll was given up: the pause starts as soon as the poll's wait has returned. The GUI
    // thread is then held until both the quit's timer and the pause's are due, so both run in
    // one pass, the quit first.
    const int pauseMs = TimeScale::scaled(100);
    QObject::connect(transfer, &DataTransfer::reloadTimeOut, &bar, [&] {
        if (packetsAtQuit >= 0)
            return;
        packetsAtQuit = 0;
        QTimer::singleShot(0, &bar, [pauseMs] { QThread::msleep(ulong(pauseMs) * 4 + 20); });
        QTimer::singleShot(1, Qt::PreciseTimer, &bar, [&] {
            packetsAtQuit = hostPackets();
            if (byCloseButton)
                bar.closeWindow();
            else
                window.close();
        });
    });

    ModalDialog dialogs;
    dialogs.acceptFile(path, QStringLiteral("Select a upgrade file")).clickButton(QStringLiteral("OK"), QStringLiteral("Device will reboot"));
    int result = -1;
    QTimer::singleShot(0, dev.get(), [&] { result = dev->firmwareUpgrde() ? 1 : 0; });
    app.exec();

    const int after = hostPackets();
    return report(packetsAtQuit >= 1 && after == packetsAtQuit && result == 0,
                  QStringLiteral("packets at quit %1, after %2, polls %3, result %4")
                      .arg(packetsAtQuit)
                      .arg(after)
                      .arg(wire::countOf(CmdCode_AMP_GetReady))
                      .arg(result));
}

int runCase(const char *name, int argc, char **argv)
{
    TestEnv::init(0.02);
    QApplication app(argc, argv);
    if (std::strcmp(name, "sync") == 0)
        return quitDuringSyncCommand(app);
    if (std::strcmp(name, "loader") == 0)
        return quitDuringLoaderPoll(app);
    if (std::strcmp(name, "pause-close") == 0)
        return quitDuringPollPause(app, true);
    if (std::strcmp(name, "pause-lastwindow") == 0)
        return quitDuringPollPause(app, false);
    return report(false, QStringLiteral("unknown case"));
}

} // namespace

class TstQuitWait : public QObject
{
    Q_OBJECT

private slots:
    void quitEndsWaits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("synchronous command behind a drag's edits") << "sync";
        QTest::newRow("loader poll of a firmware upgrade") << "loader";
        QTest::newRow("pause between loader polls, close button") << "pause-close";
        QTest::newRow("pause between loader polls, last window closed") << "pause-lastwindow";
    }
    void quitEndsWaits()
    {
        QFETCH(QString, name);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kCaseArg), name});
        QVERIFY(child.waitForStarted(kChildBoundMs));
        const bool ended = child.waitForFinished(kChildBoundMs);
        if (!ended) {
            child.kill();
            child.waitForFinished(10000);
        }
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(QStringLiteral("the process did not get out of its wait: ") + output));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
    }

    // The latch the waits share: a refused loop sets it, the application's own loop ending
    // clears it, and a timed wait cut short says so.
    void refusedLoopIsNoticed()
    {
        QVERIFY(!QEventWaiter::isQuitting());
        QEventWaiter plain(1);
        QVERIFY(plain.isComplete());

        // Told to quit outside of exec(): Qt refuses every nested loop until exec() runs again.
        QCoreApplication::quit();
        QEventWaiter cut(50);
        QVERIFY(!cut.isComplete());
        QVERIFY(QEventWaiter::isQuitting());
        QEventLoop loop;
        QVERIFY(!QEventWaiter::runLoop(loop, [] { return false; }));
        QVERIFY(QEventWaiter::runLoop(loop, [] { return true; }));

        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        QVERIFY(!QEventWaiter::isQuitting());
        QEventWaiter again(1);
        QVERIFY(again.isComplete());
    }
};

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], kCaseArg) == 0)
        return TestEnv::finish(runCase(argv[2], argc, argv));
    TestEnv::init();
    QApplication app(argc, argv);
    TstQuitWait tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return TestEnv::finish(QTest::qExec(&tc, argc, argv));
}

#include "tst_quitwait.moc"
