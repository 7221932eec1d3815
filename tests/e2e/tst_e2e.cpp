// The whole program against the preloaded simulated amplifier, under Xvfb: what crosses the
// process and platform boundaries (start-up, USB arrival and removal, the single-instance
// socket, the settings file, the window's keys and clicks). The unit tests hold the rest.

#include "appdriver.h"

#include <QtTest>

namespace {

constexpr quint32 kGetDevInfo = 0x60000300;
constexpr quint32 kGetModel = 0x60000301;
constexpr quint32 kGetAllParam = 0x17120053;
constexpr quint32 kGetGlobalParam = 0x1712005F;

// Design-size point of the title bar's close button: 23 x 23 at the right, 20 from the edge.
constexpr int kCloseX = 1244 - 20 - 12;
constexpr int kCloseY = 16;

// The model request is the last step of a load: its reply means the record is in.
bool waitLoaded(const AppDriver &app, int from = 0)
{
    return app.waitLine(AppDriver::amp(kGetModel), 1, from) >= 0;
}

} // namespace

class TestE2e : public QObject
{
    Q_OBJECT

private slots:
    void startAndLoad_data();
    void startAndLoad();
    void plugAfterStart();
    void unplugDuringLoad();
    void incompatibleDeviceAndDiagnosticWord();
    void secondInstance();
};

void TestE2e::startAndLoad_data()
{
    QTest::addColumn<QString>("pid");
    QTest::addColumn<quint32>("recordCmd");
    QTest::newRow("8-in/12-out 0x0101") << "0x0101" << kGetAllParam;
    QTest::newRow("8-in/12-out 0x0102, two stages") << "0x0102" << kGetGlobalParam;
    QTest::newRow("16-in/16-out 0x0103") << "0x0103" << kGetAllParam;
    QTest::newRow("no amplifier") << QString() << 0u;
}

// Start-up finds the amplifier, loads device information, record and model, and the close
// button ends the program at once (nothing changed, so no question).
void TestE2e::startAndLoad()
{
    QFETCH(QString, pid);
    QFETCH(quint32, recordCmd);

    AppDriver app;
    if (pid.isEmpty())
        app.setEnv("SIMAMP_ABSENT", "1");
    else
        app.setEnv("SIMAMP_PID", pid);
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));

    if (pid.isEmpty()) {
        // The open attempts come before the window: nothing was ever sent.
        QCOMPARE(app.countLines(QRegularExpression("^ *[0-9.]+ H> ")), 0);
    } else {
        const int info = app.waitLine(AppDriver::amp(kGetDevInfo));
        QVERIFY2(info >= 0, qPrintable(app.log()));
        QVERIFY2(app.waitLine(AppDriver::amp(recordCmd), 1, info) >= 0, qPrintable(app.log()));
        QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
        // A family loads only its own record form.
        if (recordCmd == kGetGlobalParam)
            QCOMPARE(app.countLines(AppDriver::host(kGetAllParam)), 0);
    }

    const QImage shot = app.grab();
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), QSize(1244, 860));
    // The window's own background, between the panels, right of the channel page.
    const QColor bg = shot.pixelColor(1236, 300);
    QVERIFY2(qAbs(bg.red() - 43) <= 10 && qAbs(bg.green() - 43) <= 10 && qAbs(bg.blue() - 43) <= 10,
             qPrintable(bg.name()));

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// An amplifier plugged in after start-up reaches the watcher through udev and is loaded.
void TestE2e::plugAfterStart()
{
    AppDriver app;
    app.setEnv("SIMAMP_ABSENT", "1");
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
    QCOMPARE(app.countLines(QRegularExpression("^ *[0-9.]+ H> ")), 0);

    app.control("plug 0x0103");
    QVERIFY(app.waitControlled("plug 0x0103"));
    const int info = app.waitLine(AppDriver::amp(kGetDevInfo));
    QVERIFY2(info >= 0, qPrintable(app.log()));
    QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
    QVERIFY(app.countLines(AppDriver::amp(kGetAllParam), info) > 0);

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// The amplifier leaves the bus in the middle of the record (armed at the fifth chunk request,
// before the program starts, so it never races the test): the program shows a message that
// can be closed, keeps running, and loads again when the amplifier is back.
void TestE2e::unplugDuringLoad()
{
    AppDriver app;
    app.setEnv("SIMAMP_PID", "0x0103");
    app.control(QStringLiteral("fault unplug cmd=%1 nth=5").arg(kGetAllParam));
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
    QVERIFY(app.waitControlled(QStringLiteral("fault unplug cmd=%1 nth=5").arg(kGetAllParam)));

    // Four chunks answered, the fifth asked for and never answered.
    const int cut = app.waitLine(AppDriver::host(kGetAllParam), 5);
    QVERIFY2(cut >= 0, qPrintable(app.log()));
    QCOMPARE(app.countLines(AppDriver::amp(kGetAllParam)), 4);
    QCOMPARE(app.countLines(AppDriver::amp(kGetModel)), 0);

    // The cut leaves a message that can be closed; then the window takes input again.
    QVERIFY2(app.waitForOtherWindow(), "no message after the cut");
    for (const QString &w : app.otherWindows())
        app.key("Return", w);
    QVERIFY(app.waitNoOtherWindow());

    app.control("plug 0x0103");
    QVERIFY(app.waitControlled("plug 0x0103"));
    const int info = app.waitLine(AppDriver::amp(kGetDevInfo), 1, cut);
    QVERIFY2(info >= 0, qPrintable(app.log()));
    QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// A device of an unknown model and type fails the compatibility test: a message, and no record
// is read. The diagnostic word typed into the window switches the test off, which re-reads the
// record of the open device.
void TestE2e::incompatibleDeviceAndDiagnosticWord()
{
    AppDriver app;
    app.setEnv("SIMAMP_PID", "0x0103");
    app.setEnv("SIMAMP_DEVINFO", "0:0x34,1:0x12,14:3");
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
    const int info = app.waitLine(AppDriver::amp(kGetDevInfo));
    QVERIFY2(info >= 0, qPrintable(app.log()));
    QVERIFY2(app.waitForOtherWindow(), "no mismatch message");
    QCOMPARE(app.countLines(AppDriver::host(kGetAllParam)), 0);

    for (const QString &w : app.otherWindows())
        app.key("Return", w);
    QVERIFY(app.waitNoOtherWindow());

    app.type("xxvixel");
    QVERIFY2(app.waitLine(AppDriver::amp(kGetAllParam), 1, info) >= 0, qPrintable(app.log()));
    QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
    QVERIFY(app.waitNoOtherWindow());

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// A second start finds the first on the single-instance socket: it warns, never touches the
// amplifier, and ends when its message is closed; the first keeps running.
void TestE2e::secondInstance()
{
    AppDriver first;
    first.setEnv("SIMAMP_ABSENT", "1");
    QVERIFY(first.start());
    QVERIFY2(first.waitForWindow(), qPrintable(first.log()));

    AppDriver second(&first);
    second.setEnv("SIMAMP_PID", "0x0103");
    QVERIFY(second.start());
    QVERIFY2(second.waitForOtherWindow(60000), qPrintable(second.log()));
    const QStringList boxes = second.otherWindows();
    QCOMPARE(boxes.size(), 1);
    second.key("Return", boxes.first());
    QCOMPARE(second.waitForExit(), 0);
    QCOMPARE(second.countLines(QRegularExpression("^ *[0-9.]+ [HA]> ")), 0);

    QVERIFY(first.otherWindows().isEmpty());
    first.click(kCloseX, kCloseY);
    QCOMPARE(first.waitForExit(), 0);
}

QTEST_GUILESS_MAIN(TestE2e)
#include "tst_e2e.moc"
