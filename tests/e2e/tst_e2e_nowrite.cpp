// Nothing reaches the amplifier that the user did not ask for, driven through the real program
// under Xvfb: a mouse wheel over the channel page or the input router scrolls it unless the
// control under the pointer already has the keyboard, and a device that failed the
// compatibility test takes no writes from the panels that stay usable.

#include "appdriver.h"
#include "e2ewaits.h"

#include <QtTest>

namespace {

using e2e::settle;

using e2e::kGetDevInfo;
constexpr quint32 kGetAllParam = 0x17120053;
constexpr quint32 kSetHpf = 0x20000006;
constexpr quint32 kSetChnParam = 0x20000009;
constexpr quint32 kSetSpeakerType = 0x2000001B;

// X pointer buttons of a mouse wheel: one notch away from the user, one toward.
const char kWheelUp[] = "4";
const char kWheelDown[] = "5";

// The channel page's scroll area in the window at design size (title bar 32 high included).
const QRect kPageArea(376, 95, 854, 410);

// Every host packet that changes what the amplifier holds (parameters, scenes and their names,
// the default scene, the saved state, the factory reset), as the protocol lists them.
const QRegularExpression kWrite(QStringLiteral(
    "^ *[0-9.]+ H> ok +(17120056|17120058|17120059|1712005a|1712005b|1712005e|17120061|17120063|17120066|"
    "18000001|20000002|20000003|20000004|20000005|20000006|20000007|20000009|20000019|2000001a|2000001b|"
    "2000001f|20000020|20000021|20000022|20000025) "));

using e2e::waitLoaded;

// One wheel notch at a design-size point of the main window, through the X server, so that Qt
// delivers it as it delivers a user's (focus policy and propagation to the scroll area included).
void wheel(const AppDriver &app, int x, int y, const char *button)
{
    AppDriver::runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("--window"), app.mainWindow(), QString::number(x),
                        QString::number(y), QStringLiteral("click"), QString::fromLatin1(button)});
}

QImage pageOf(const AppDriver &app)
{
    return app.grab().copy(kPageArea);
}

// Closes every box and question by its default button until none is left.
void closeBoxes(AppDriver &app)
{
    for (int round = 0; round < 20 && !app.otherWindows().isEmpty(); ++round) {
        for (const QString &w : app.otherWindows())
            app.key("Return", w);
        QThread::msleep(300);
    }
}

} // namespace

class TestE2eNoWrite : public QObject
{
    Q_OBJECT

private slots:
    void wheelOverChannelPage();
    void incompatibleDeviceTakesNoWrites();
    void wheelOverRouter();
};

// Each kind of control of CH1's line: unfocused, the wheel scrolls the page and sends nothing,
// whether the window is active or not; clicked into first, the wheel edits it and the edit
// reaches the amplifier.
void TestE2eNoWrite::wheelOverChannelPage()
{
    struct Control {
        const char *what;
        int x, y;
        const char *button; // the direction that has room to move from the loaded value
        bool popup;         // a click opens its list, closed again with Escape
        quint32 cmd;
    };
    static const Control controls[] = {
        {"volume number box", 458, 151, kWheelUp, false, kSetChnParam},
        {"volume slider", 527, 151, kWheelUp, false, kSetChnParam},
        {"HPF frequency box", 690, 151, kWheelUp, false, kSetHpf},
        {"HPF slope list", 740, 151, kWheelDown, true, kSetHpf},
        {"speaker list", 900, 151, kWheelDown, true, kSetSpeakerType},
        {"delay number box", 964, 151, kWheelUp, false, kSetChnParam},
        {"delay slider", 1033, 151, kWheelUp, false, kSetChnParam},
    };

    AppDriver app;
    QVERIFY2(e2e::startLoaded(app, "0x0103"), qPrintable(app.log()));
    settle(app);

    // Once on a window that never had the focus, once on the active window: only there would
    // a wheel that gives a control the focus find it focused.
    for (const bool active : {false, true}) {
        if (active) {
            app.activate();
            settle(app);
        }
        for (const Control &c : controls) {
            const QByteArray what = QByteArray(c.what) + (active ? ", window active" : ", window never active");
            const QImage top = pageOf(app);
            const int mark = app.transcript().size();
            wheel(app, c.x, c.y, kWheelDown);
            settle(app);
            const QImage scrolled = pageOf(app);
            QVERIFY2(app.countLines(kWrite, mark) == 0, what.constData());
            QVERIFY2(scrolled != top, what.constData()); // the page moved instead
            // Back to the top: the wheel now lands on whatever scrolled under the pointer, as unfocused.
            wheel(app, c.x, c.y, kWheelUp);
            settle(app);
            QVERIFY2(app.countLines(kWrite, mark) == 0, what.constData());
            QVERIFY2(pageOf(app) == top, what.constData());
        }
    }

    for (const Control &c : controls) {
        app.click(c.x, c.y); // the click itself may step a slider: let that go first
        if (c.popup) {
            QVERIFY2(app.waitForOtherWindow(), c.what);
            app.pressKeys({"Escape"});
            QVERIFY(app.waitNoOtherWindow());
        }
        settle(app);
        const QImage before = pageOf(app);
        const int mark = app.transcript().size();
        wheel(app, c.x, c.y, c.button);
        QVERIFY2(app.waitLine(AppDriver::amp(c.cmd), 1, mark, 20000) >= 0, c.what);
        settle(app);
        QVERIFY2(app.otherWindows().isEmpty(), c.what);
        // Edited in place: the page's heading above CH1 has not moved.
        QVERIFY2(pageOf(app).copy(0, 0, kPageArea.width(), 34) == before.copy(0, 0, kPageArea.width(), 34), c.what);
    }

    app.kill();
}

// The device reports a type this program does not know: "Device mismatch..." comes and the
// record is never read. The quick presets, Reset Output and the sub-mix lists stay usable, but
// none of them writes; with the diagnostic mode on, the same preset reaches the amplifier.
void TestE2eNoWrite::incompatibleDeviceTakesNoWrites()
{
    AppDriver app;
    const int info = e2e::startMismatched(app);
    QVERIFY2(info >= 0, qPrintable(app.log()));
    closeBoxes(app);
    QVERIFY(app.waitNoOtherWindow());

    // Quick preset 1, agreed to in its question (360 x 190, OK at 116, 168).
    app.click(72, 476);
    QVERIFY2(app.waitForOtherWindow(300, {}), "no preset question");
    app.clickIn(app.otherWindow(300), 116.0 / 360, 168.0 / 190);
    settle(app);
    closeBoxes(app);
    // Reset Output, answered by its default button.
    app.click(64, 423);
    QVERIFY2(app.waitForOtherWindow(), "no reset question");
    closeBoxes(app);
    settle(app);
    closeBoxes(app);
    // The sub-mix source list: the next entry.
    app.click(677, 53);
    if (app.waitForOtherWindow(5000)) {
        app.pressKeys({"Down", "Return"});
        settle(app);
    }
    closeBoxes(app);
    settle(app);
    QCOMPARE(app.countLines(kWrite), 0);
    QCOMPARE(app.countLines(AppDriver::host(kGetAllParam)), 0);

    // The diagnostic word lifts the test: the record is read and the same preset is written.
    app.type("vixel");
    QVERIFY2(app.waitLine(AppDriver::amp(kGetAllParam), 1, info) >= 0, qPrintable(app.log()));
    QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
    settle(app);
    closeBoxes(app);
    const int mark = app.transcript().size();
    app.click(72, 476);
    QVERIFY2(app.waitForOtherWindow(300, {}), "no preset question");
    app.clickIn(app.otherWindow(300), 116.0 / 360, 168.0 / 190);
    QVERIFY2(app.waitLine(AppDriver::amp(kSetHpf), 1, mark) >= 0, qPrintable(app.log()));
    QVERIFY(app.countLines(kWrite, mark) > 0);
    app.kill();
}

// With one input pair the router's grid scrolls only sideways: a mouse wheel turned over one of
// its cells, which has no focus, moves the grid that way (the row labels stay) and sends nothing.
void TestE2eNoWrite::wheelOverRouter()
{
    AppDriver app;
    QVERIFY2(e2e::startLoaded(app, "0x0103"), qPrintable(app.log()));
    settle(app);
    app.click(277, 53); // the BT source: rows 0 and 1 only
    settle(app);
    app.click(969, 53); // INPUT MIXER
    QVERIFY2(app.waitForOtherWindow(600, {}), "no router window");
    const QString router = app.otherWindow(600);
    settle(app);

    const QImage before = app.grab(router);
    QVERIFY(!before.isNull());
    // A level slider of input 1 on output 1 (design size: the grid starts 85 in and 40 down below
    // the title bar of 32; its cells are 70 x 50).
    const int mark = app.transcript().size();
    AppDriver::runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("--window"), router, QStringLiteral("125"),
                        QStringLiteral("95"), QStringLiteral("click"), QString::fromLatin1(kWheelDown)});
    settle(app);
    const QImage after = app.grab(router);
    QCOMPARE(app.countLines(kWrite, mark), 0);
    QVERIFY2(after != before, "the grid did not move");
    const QRect rowLabels(0, 72, 80, before.height() - 72);
    QVERIFY(after.copy(rowLabels) == before.copy(rowLabels));

    app.kill();
}

QTEST_GUILESS_MAIN(TestE2eNoWrite)
#include "tst_e2e_nowrite.moc"
