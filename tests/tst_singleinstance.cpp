#include "testmain.h"

#include "delaycloser.h"
#include "modaldialog.h"
#include "qsingleapplication.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

const char kSecondInstanceArg[] = "--second-instance";
const QString kAppName = QStringLiteral("Korvane DSP ");
constexpr int kStartDeadlineMs = 60000;

// The second instance as the program's entry runs it, with the helper answering its warning.
// Runs in a child process (the test program started with kSecondInstanceArg), because the
// check happens in the application object's constructor.
int runSecondInstance(int argc, char **argv)
{
    QSingleApplication app(argc, argv);
    if (!app.isRunning()) {
        std::printf("running=0\n");
        return 3;
    }
    ModalDialog answer;
    answer.clickButton(QStringLiteral("OK"), QString(), kStartDeadlineMs);
    DelayCloser closer;
    QTimer::singleShot(100, &closer, SLOT(check()));
    const int rc = app.exec();
    std::printf("title=%s\ntext=%s\nanswered=%d\n", qPrintable(answer.title()), qPrintable(answer.text()),
                answer.answeredCount());
    std::fflush(stdout);
    return answer.answeredCount() == 1 && !answer.failed() ? rc : 4;
}

// A child process that is always ended, whatever the test does.
struct Child {
    QProcess process;
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

QString socketPath() { return QSingleApplication::serverPath(kAppName); }

bool answersOnSocket()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    return socket.waitForConnected(1000);
}

} // namespace

class TstSingleInstance : public QObject
{
    Q_OBJECT

    QString program;

    // Starts the real program as the first instance and waits until it listens.
    bool startFirst(Child &child, const QString &workingDirectory = QString())
    {
        if (!workingDirectory.isEmpty())
            child.process.setWorkingDirectory(workingDirectory);
        child.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process.start(program, QStringList());
        if (!child.process.waitForStarted(kStartDeadlineMs))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kStartDeadlineMs) {
            if (child.process.state() != QProcess::Running)
                return false;
            if (answersOnSocket())
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Runs a second instance to its end; returns its exit code (-1 when it did not end).
    int runSecond(QString *output)
    {
        Child second;
        second.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.process.start(QCoreApplication::applicationFilePath(), {QLatin1String(kSecondInstanceArg)});
        if (!second.process.waitForFinished(2 * kStartDeadlineMs))
            return -1;
        *output = QString::fromLocal8Bit(second.process.readAllStandardOutput());
        return second.process.exitStatus() == QProcess::NormalExit ? second.process.exitCode() : -1;
    }

    void verifyWarned(int rc, const QString &output)
    {
        QVERIFY2(rc == 0, qPrintable(QStringLiteral("exit %1: %2").arg(rc).arg(output)));
        QVERIFY2(output.contains(QStringLiteral("title=Warning!!!\n")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("text=The program has been opened, please check!\n")),
                 qPrintable(output));
    }

private slots:
    void initTestCase()
    {
        program = qEnvironmentVariable("DSP_APP_EXE");
        if (program.isEmpty())
            QSKIP("DSP_APP_EXE is not set (run through ctest)");
        QVERIFY(socketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
        QVERIFY(!answersOnSocket());
    }

    // Every killed child leaves its socket behind; each case starts from a clean folder.
    void init() { QLocalServer::removeServer(socketPath()); }

    void secondInstanceWarnsAndQuits()
    {
        Child first;
        QVERIFY(startFirst(first));

        QString output;
        const int rc = runSecond(&output);
        verifyWarned(rc, output);
        if (QTest::currentTestFailed())
            return;

        // The first instance notices nothing and still answers.
        QCOMPARE(first.process.state(), QProcess::Running);
        QVERIFY(answersOnSocket());
    }

    void staleSocketDoesNotDisableDetection()
    {
        // A file carrying the socket's name in the working directory is none of our business.
        QTemporaryDir workDir;
        const QString decoy = workDir.filePath(kAppName);
        {
            QFile file(decoy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }

        {
            Child crashed;
            QVERIFY(startFirst(crashed, workDir.path()));
            crashed.process.kill();
            QVERIFY(crashed.process.waitForFinished(10000));
        }
        QVERIFY2(QFileInfo::exists(socketPath()), "the killed instance should leave its socket behind");
        QVERIFY(!answersOnSocket());

        Child first;
        QVERIFY2(startFirst(first, workDir.path()), "a stale socket kept the new instance from listening");

        QString output;
        verifyWarned(runSecond(&output), output);

        QFile file(decoy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }
};

int main(int argc, char *argv[])
{
    // The child keeps the parent's environment: same runtime folder, same socket.
    if (argc > 1 && std::strcmp(argv[1], kSecondInstanceArg) == 0)
        return runSecondInstance(argc, argv);

    TestEnv::init();
    QApplication app(argc, argv);
    TstSingleInstance tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_singleinstance.moc"
