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
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSecondInstanceArg[] = "--second-instance";
const char kProbeArg[] = "--probe-instance";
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

// An instance that only reports what its check found.
int runProbe(int argc, char **argv)
{
    QSingleApplication app(argc, argv);
    std::printf("running=%d\n", app.isRunning() ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

// No runtime folder from the session, and a temporary folder of the test's own: the per-user
// folder is looked for there. Restores both on destruction.
struct NoRuntimeDir {
    QTemporaryDir tmp;
    QByteArray oldXdg = qgetenv("XDG_RUNTIME_DIR");
    QByteArray oldTmp = qgetenv("TMPDIR");
    NoRuntimeDir()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    }
    ~NoRuntimeDir()
    {
        qputenv("XDG_RUNTIME_DIR", oldXdg);
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }
    QString folder() const { return tmp.filePath(QStringLiteral("korvane-dsp-%1").arg(::geteuid())); }
    QString shared() const { return tmp.filePath(kAppName); }
};

constexpr uid_t kOtherUser = 65534; // nobody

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

    // Without a runtime folder the socket goes into a per-user folder under the temporary
    // folder, private to the user, and never into the shared temporary folder itself.
    void folderWithoutRuntimeDir_data()
    {
        QTest::addColumn<QString>("before"); // what is in the per-user folder's place
        QTest::addColumn<bool>("usable");
        QTest::newRow("nothing: created private") << "none" << true;
        QTest::newRow("ours, open to everyone: made private") << "open" << true;
        QTest::newRow("ours, private") << "private" << true;
        QTest::newRow("a link to a folder of ours") << "link" << false;
        QTest::newRow("another user's folder") << "foreign" << false;
        QTest::newRow("a file") << "file" << false;
    }
    void folderWithoutRuntimeDir()
    {
        QFETCH(QString, before);
        QFETCH(bool, usable);
        NoRuntimeDir env;
        QVERIFY(env.tmp.isValid());
        const QByteArray folder = QFile::encodeName(env.folder());
        QTemporaryDir elsewhere;
        if (before == "open" || before == "private" || before == "foreign") {
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
            QCOMPARE(::chmod(folder.constData(), before == "private" ? 0700 : 0777), 0);
        }
        if (before == "foreign" && ::chown(folder.constData(), kOtherUser, kOtherUser) != 0)
            QSKIP("needs to give a folder to another user");
        if (before == "link")
            QCOMPARE(::symlink(QFile::encodeName(elsewhere.path()).constData(), folder.constData()), 0);
        if (before == "file") {
            QFile f(env.folder());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Left there by someone while everyone could write into the folder.
        QLocalServer squatter;
        if (before == "open")
            QVERIFY(squatter.listen(env.folder() + QLatin1Char('/') + kAppName));

        const QString path = QSingleApplication::serverPath(kAppName);
        QVERIFY(path != env.shared());
        if (!usable) {
            QVERIFY2(path.isEmpty(), qPrintable(path));
            return;
        }
        QCOMPARE(path, env.folder() + QLatin1Char('/') + kAppName);
        struct stat st {};
        QCOMPARE(::lstat(folder.constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, ::geteuid());
        QVERIFY(!QFileInfo::exists(path)); // a socket someone left while it was open is gone
    }

    // Where the folder cannot be made private the check is skipped and the program starts,
    // whatever listens in the shared temporary folder.
    void startsWithoutPrivateFolder()
    {
        NoRuntimeDir env;
        QVERIFY(env.tmp.isValid());
        const QByteArray folder = QFile::encodeName(env.folder());
        QCOMPARE(::mkdir(folder.constData(), 0777), 0);
        if (::chown(folder.constData(), kOtherUser, kOtherUser) != 0)
            QSKIP("needs to give a folder to another user");
        QLocalServer squatter;
        QVERIFY(squatter.listen(env.shared()));

        Child probe;
        probe.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.process.start(QCoreApplication::applicationFilePath(), {QLatin1String(kProbeArg)});
        QVERIFY(probe.process.waitForFinished(kStartDeadlineMs));
        const QString output = QString::fromLocal8Bit(probe.process.readAllStandardOutput());
        QCOMPARE(probe.process.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("running=0")), qPrintable(output));
    }
};

int main(int argc, char *argv[])
{
    // The child keeps the parent's environment: same runtime folder, same socket.
    if (argc > 1 && std::strcmp(argv[1], kSecondInstanceArg) == 0)
        return runSecondInstance(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kProbeArg) == 0)
        return runProbe(argc, argv);

    TestEnv::init();
    QApplication app(argc, argv);
    TstSingleInstance tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return TestEnv::finish(QTest::qExec(&tc, argc, argv));
}

#include "tst_singleinstance.moc"
