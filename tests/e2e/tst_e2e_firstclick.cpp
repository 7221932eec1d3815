// The first click on a window that never had the focus: the press that activates the window
// must not lose its click, whatever the window does on its first focus change. The press is
// held until the activation has been answered, as a user's press is, and nothing else (no
// move, no click elsewhere) comes before it.

#include "appdriver.h"
#include "e2ewaits.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

constexpr quint32 kSetSource = 0x2000001A;

// Design-size points (the window starts at the design size): the title bar's close button and
// the menu bar's first two source buttons (60 x 28, centred on these points).
constexpr int kCloseX = 1244 - 20 - 12;
constexpr int kCloseY = 16;
constexpr int kSourceY = 53;
constexpr int kSource0X = 146;
constexpr int kSource1X = 211;
// Inside a source button, left of its text: the border image's own colour.
constexpr int kSourceProbeDx = -25;

bool xdotool(const QStringList &args, QString *out = nullptr)
{
    return AppDriver::runTool(QStringLiteral("xdotool"), args, out);
}

QString focusedWindow()
{
    QString out;
    xdotool({QStringLiteral("getwindowfocus")}, &out);
    return out.trimmed();
}

// The source button's look at design point x: lit (checked or pressed: red) or not (dark grey).
bool sourceLit(const QImage &shot, int x)
{
    const QColor c = shot.pixelColor(x + kSourceProbeDx, kSourceY);
    return c.red() - c.green() > 80;
}

} // namespace

class TestE2eFirstClick : public QObject
{
    Q_OBJECT

private slots:
    void firstClick_data();
    void firstClick();
};

void TestE2eFirstClick::firstClick_data()
{
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("target");
    QTest::newRow("close button, no amplifier") << QString() << "close";
    QTest::newRow("close button, 16-in/16-out") << "0x0103" << "close";
    QTest::newRow("source button, no amplifier") << QString() << "source";
    QTest::newRow("source button, 16-in/16-out") << "0x0103" << "source";
}

// A held press and its release on a freshly started window that never had the focus: the close
// button ends the program by returning from main, a source button switches the source.
void TestE2eFirstClick::firstClick()
{
    QFETCH(QString, pid);
    QFETCH(QString, target);

    AppDriver app;
    if (pid.isEmpty())
        app.setEnv("SIMAMP_ABSENT", "1");
    else
        app.setEnv("SIMAMP_PID", pid);
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
    if (!pid.isEmpty())
        QVERIFY2(e2e::waitLoaded(app), qPrintable(app.log()));
    QVERIFY(app.waitNoOtherWindow());
    // The pressed buttons are on the title and menu bars (a text cursor blinks below).
    const QImage before = e2e::settledGrab(app, e2e::kBarsHeight);
    QVERIFY2(!before.isNull(), "the window never settled");
    QCOMPARE(before.size(), QSize(1244, 860));
    QVERIFY2(focusedWindow() != app.mainWindow(), "the window already had the focus");
    if (target == QLatin1String("source")) {
        QVERIFY(sourceLit(before, kSource0X));
        QVERIFY(!sourceLit(before, kSource1X));
    }

    const int x = target == QLatin1String("close") ? kCloseX : kSource1X;
    const int y = target == QLatin1String("close") ? kCloseY : kSourceY;
    const int mark = app.transcript().size();
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), app.mainWindow(), QString::number(x),
                     QString::number(y), QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The press asks for the focus; the release waits until the program has it and has drawn
    // what the activation changed.
    QVERIFY2(e2e::pollUntil([&] { return focusedWindow() == app.mainWindow(); }), "the press never activated the window");
    QVERIFY2(!e2e::settledGrab(app, e2e::kBarsHeight).isNull(), "the window never settled after its activation");
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    if (target == QLatin1String("close")) {
        const int code = app.waitForExit();
        // Printed, not asserted: the by-hand runs under load count exits slower than 20 s.
        qInfo("exit %lld ms after the release", qint64(sinceRelease.elapsed()));
        QVERIFY2(code == 0, qPrintable(QStringLiteral("the click did not end the program (exit %1)\n%2")
                                           .arg(code)
                                           .arg(app.log())));
        return;
    }
    QImage after;
    const bool switched = e2e::pollUntil([&] {
        after = app.grab();
        return !after.isNull() && !sourceLit(after, kSource0X) && sourceLit(after, kSource1X);
    });
    QVERIFY2(switched, "the click left the source as it was");
    if (!pid.isEmpty())
        QVERIFY2(app.waitLine(AppDriver::host(kSetSource), 1, mark) >= 0, "no source command reached the amplifier");
    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

QTEST_GUILESS_MAIN(TestE2eFirstClick)
#include "tst_e2e_firstclick.moc"
