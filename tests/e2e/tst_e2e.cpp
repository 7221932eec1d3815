// The whole program against the preloaded simulated amplifier, under Xvfb: what crosses the
// process and platform boundaries (start-up, USB arrival and removal, the single-instance
// socket, the settings file, the window's keys and clicks). The unit tests hold the rest.

#include "appdriver.h"
#include "e2ewaits.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

using e2e::answerFileDialog;
using e2e::failureShot;
using e2e::assembled;

using e2e::kGetDevInfo;
using e2e::kGetModel;
constexpr quint32 kGetAllParam = 0x17120053;
constexpr quint32 kGetGlobalParam = 0x1712005F;
constexpr quint32 kSaveScene = 0x17120059;
constexpr quint32 kSetChnParam = 0x20000009;

// Design-size points of the menu bar's menu buttons (the title bar is 32 high above it).
constexpr int kSaveFileX = 1074;
constexpr int kSettingsX = 1179;
constexpr int kMenuY = 53;

constexpr int kRecordBytes16 = 16452;
constexpr int kSceneFileHeader = 24;

quint32 headerWord(const QByteArray &file, int word)
{
    return qFromLittleEndian<quint32>(file.constData() + 4 * word);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until a file has reached `size` bytes.
bool waitFile(const QString &path, int size, int timeoutMs = 120000)
{
    return e2e::pollUntil([&] { return QFileInfo(path).size() >= size; }, timeoutMs);
}

// What the screen showed when a wait failed, kept with the program's folder, and the windows
// the program had open.
// Closes the messages of a flow by their default buttons until none has come for `quietMs`:
// the file flows pace their messages with timed waits and put nothing on the wire to wait for.
bool settleMessages(AppDriver &app, int quietMs = 3500, int timeoutMs = 90000)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        const QStringList others = app.otherWindows();
        if (others.isEmpty()) {
            if (quiet.elapsed() >= quietMs)
                return true;
        } else {
            for (const QString &w : others)
                app.key("Return", w);
            quiet.restart();
        }
        QThread::msleep(100);
    }
    return false;
}

// Picks the entry `fromEnd` places from the end of a menu-bar menu (the last is 1), by keys: an
// entry disabled by the device's state never shifts the count.
bool menuEntryFromEnd(AppDriver &app, int menuX, int fromEnd)
{
    app.click(menuX, kMenuY);
    if (!app.waitForOtherWindow())
        return false;
    QStringList keys;
    for (int i = 0; i < fromEnd; ++i)
        keys << "Up";
    app.pressKeys(keys << "Return");
    return true;
}

// The menu bar row of the grabbed window: its texts follow the language.
QImage menuRow(const QImage &shot)
{
    return shot.copy(0, 32, shot.width(), 60);
}

// The menu row once painted and settled.
QImage settledMenuRow(const AppDriver &app)
{
    const QImage shot = e2e::settledGrab(app, 32 + 60);
    return shot.isNull() ? QImage() : menuRow(shot);
}

// Design-size point of the title bar's close button: 23 x 23 at the right, 20 from the edge.
constexpr int kCloseX = 1244 - 20 - 12;
constexpr int kCloseY = 16;

using e2e::differingPixels;
using e2e::waitLoaded;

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
    void editsReachAmplifier();
    void exitPromptOf0x0102_data();
    void exitPromptOf0x0102();
    void languageSurvivesRestart();
    void sceneFileSavedAndLoaded();
    void unplugDuringSceneWrite();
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

    const QImage shot = e2e::settledGrab(app);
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
    const int info = e2e::startMismatched(app);
    QVERIFY2(info >= 0, qPrintable(app.log()));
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

// One edit from each panel and from the input router, made with the mouse or typed, reaches
// the amplifier and is answered.
void TestE2e::editsReachAmplifier()
{
    struct Edit {
        const char *what;
        int x, y;
        const char *typed; // typed into the field the double click opened, or nothing
        quint32 cmd;
    };
    static const Edit edits[] = {
        {"menu bar: source LOW IN", 211, 53, nullptr, 0x2000001A},
        {"channel page: phase of CH1", 608, 151, nullptr, kSetChnParam},
        {"channel page: mute of CH1", 406, 160, nullptr, kSetChnParam},
        {"master volume: slider track", 47, 320, nullptr, 0x20000002},
        // Before the bypass: a bypassed EQ sends no band edits.
        {"EQ chart: gain of band 1 typed", 54, 808, "3", 0x20000005},
        {"EQ chart: Bypass EQ", 1087, 532, nullptr, kSetChnParam},
    };

    AppDriver app;
    QVERIFY2(e2e::startLoaded(app, "0x0103"), qPrintable(app.log()));

    for (const Edit &e : edits) {
        const int mark = app.transcript().size();
        if (e.typed) {
            app.doubleClick(e.x, e.y);
            app.pressKeys({"ctrl+a"});
            app.typeText(QString::fromLatin1(e.typed));
            app.pressKeys({"Return"});
        } else {
            app.click(e.x, e.y);
        }
        const int sent = app.waitLine(AppDriver::host(e.cmd), 1, mark);
        QVERIFY2(sent >= 0, e.what);
        QVERIFY2(app.waitLine(AppDriver::amp(e.cmd), 1, sent - 1) >= 0, e.what);
    }

    // The input router (INPUT MIXER): the OFF switch of HIGH-IN 1 on CH 2 routes that input,
    // and the router's own close button closes only the router.
    app.click(968, 53);
    QVERIFY2(app.waitForOtherWindow(1000, {}), "no router window");
    const QString router = app.otherWindow(1000);
    const int mark = app.transcript().size();
    app.clickIn(router, 201.0 / 1075, 113.0 / 720);
    const QRegularExpression routed("^ *[0-9.]+ H> ok +(20000003|20000004|20000019) ");
    const int sent = app.waitLine(routed, 1, mark);
    QVERIFY2(sent >= 0, "the router edit never reached the amplifier");
    app.clickIn(router, 1043.0 / 1075, 16.0 / 720);
    QVERIFY(app.waitNoOtherWindow());
    QVERIFY(app.isRunning());

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// Product id 0x0102 with a changed record: the close button offers "Save to scene ...".
// Cancelling it asks whether to exit, where Cancel keeps the program and OK quits unsaved;
// choosing a scene writes it to the amplifier and quits.
void TestE2e::exitPromptOf0x0102_data()
{
    // To the picker, then to the question when it comes: "ok", "cancel" (the buttons), "escape".
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("saves");
    QTest::newRow("escape, cancel, then cancel, OK") << QStringList{"escape", "cancel", "cancel", "ok"} << false;
    QTest::newRow("scene 1 chosen") << QStringList{"ok"} << true;
}

void TestE2e::exitPromptOf0x0102()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, saves);

    AppDriver app;
    QVERIFY2(e2e::startLoaded(app, "0x0102"), qPrintable(app.log()));

    const int mark = app.transcript().size();
    app.click(608, 151); // the phase of CH1
    QVERIFY(app.waitLine(AppDriver::amp(kSetChnParam), 1, mark) >= 0);

    while (!answers.isEmpty()) {
        app.click(kCloseX, kCloseY);
        QVERIFY2(app.waitForOtherWindow(100, {}), "no scene picker");
        const QString picker = app.otherWindow(100);
        const QString toPicker = answers.takeFirst();
        // The buttons of the picker (280 x 150) and of the question (360 x 190) at design size.
        if (toPicker == QLatin1String("ok")) {
            app.clickIn(picker, 96.0 / 280, 129.0 / 150);
            break; // a scene chosen: no question
        }
        if (toPicker == QLatin1String("escape"))
            app.key("Escape", picker);
        else
            app.clickIn(picker, 182.0 / 280, 129.0 / 150);
        QVERIFY2(app.waitForOtherWindow(100, {picker}), "no question after the picker");
        const QString toQuestion = answers.takeFirst();
        const QString question = app.otherWindow(100, {picker});
        app.clickIn(question, (toQuestion == QLatin1String("ok") ? 116.0 : 242.0) / 360, 168.0 / 190);
        if (toQuestion == QLatin1String("cancel")) {
            QVERIFY(app.waitNoOtherWindow());
            QVERIFY(app.isRunning());
        }
    }
    QCOMPARE(app.waitForExit(), 0);
    // The scene goes to the amplifier whole or in parts, after a selection naming slot 0.
    const QRegularExpression written("^ *[0-9.]+ ([HA])> ok +(1712005e|17120063) ");
    if (saves) {
        QVERIFY(app.countLines(written, mark) > 0);
        QCOMPARE(app.countLines(written, mark) % 2, 0); // every packet answered
        const QRegularExpression select("^ *[0-9.]+ H> ok +(1712005c|17120061) ");
        const int selected = app.waitLine(select, 1, mark, 0);
        QVERIFY(selected >= 0);
        QCOMPARE(app.transcript().at(selected - 1).section(QLatin1Char(' '), -1).mid(32, 8),
                 QStringLiteral("00000000"));
    } else {
        QCOMPARE(app.countLines(written, mark), 0);
        QCOMPARE(app.countLines(AppDriver::host(kSaveScene)), 0);
    }
}

// The language chosen in the SETTINGS menu is stored and is the language of the next start.
void TestE2e::languageSurvivesRestart()
{
    QImage english;
    QImage chinese;
    {
        AppDriver app;
        app.setEnv("SIMAMP_ABSENT", "1");
        app.setStoredLanguage(0);
        QVERIFY(app.start());
        QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
        english = settledMenuRow(app);
        QVERIFY(!english.isNull());

        // SETTINGS: Firmware Upgrade, Remote Firmware Upgrade, Remout, Language > English, 中文.
        app.click(kSettingsX, kMenuY);
        QVERIFY(app.waitForOtherWindow());
        app.pressKeys({"Down", "Down", "Down", "Down", "Right", "Down", "Return"});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && !app.readSettings().contains("Language=1"))
            QThread::msleep(50);
        QVERIFY2(app.readSettings().contains("Language=1"), qPrintable(app.readSettings()));
        QVERIFY(app.waitNoOtherWindow());
        // The keys that chose the language leave the focus frame on SETTINGS; a press on the
        // title bar hides it, as at the next start, where no key has been pressed yet.
        app.click(600, kCloseY);
        t.restart();
        while (t.elapsed() < 30000 && differingPixels(english, menuRow(app.grab())) == 0)
            QThread::msleep(100);
        chinese = settledMenuRow(app);
        QVERIFY(differingPixels(english, chinese) > 100);

        app.click(kCloseX, kCloseY);
        QCOMPARE(app.waitForExit(), 0);

        AppDriver again(&app);
        again.setEnv("SIMAMP_ABSENT", "1");
        QVERIFY(again.start());
        QVERIFY2(again.waitForWindow(), qPrintable(again.log()));
        QImage restarted;
        t.restart();
        while (t.elapsed() < 30000) {
            restarted = settledMenuRow(again);
            if (differingPixels(restarted, chinese) == 0)
                break;
        }
        QCOMPARE(differingPixels(restarted, chinese), 0);
        QVERIFY(again.readSettings().contains("Language=1"));
        again.click(kCloseX, kCloseY);
        QCOMPARE(again.waitForExit(), 0);
    }
}

// "Save Preset To File" with the amplifier connected writes the live record behind a header
// naming the default scene; "Load Preset From File" without an amplifier reads it back into
// the live configuration, which a second save writes out unchanged.
void TestE2e::sceneFileSavedAndLoaded()
{
    QTemporaryDir files;
    const QString first = files.filePath("saved.dspcfg3");
    const QString second = files.filePath("resaved.dspcfg3");
    QByteArray record;
    {
        AppDriver app;
        app.setEnv("SIMAMP_PID", "0x0103");
        app.setEnv("SIMAMP_SCENES", "0,1,2");
        app.setEnv("SIMAMP_DEFAULT_SCENE", "2");
        QVERIFY(app.start());
        QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
        const int info = app.waitLine(AppDriver::amp(kGetDevInfo));
        QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
        QVERIFY(app.waitNoOtherWindow());
        record = assembled(app, kGetAllParam, info).left(kRecordBytes16);
        QCOMPARE(record.size(), kRecordBytes16);
        // One edit, so the file differs from any starting record: gain 3 dB in band 1.
        const int mark = app.transcript().size();
        app.doubleClick(54, 808);
        app.pressKeys({"ctrl+a"});
        app.typeText("3");
        app.pressKeys({"Return"});
        QVERIFY(app.waitLine(AppDriver::amp(0x20000005), 1, mark) >= 0);

        QVERIFY(menuEntryFromEnd(app, kSaveFileX, 1)); // Save Preset To File
        QVERIFY2(answerFileDialog(app, first), qPrintable(failureShot(app)));
        QVERIFY2(waitFile(first, kSceneFileHeader + kRecordBytes16), qPrintable(failureShot(app)));
        QVERIFY(settleMessages(app));
        app.click(kCloseX, kCloseY);
        QCOMPARE(app.waitForExit(), 0);
    }
    const QByteArray saved = readFile(first);
    QCOMPARE(saved.size(), kSceneFileHeader + kRecordBytes16);
    QCOMPARE(headerWord(saved, 0), 0x20180104u);
    QCOMPARE(headerWord(saved, 1), 0u);
    QCOMPARE(headerWord(saved, 2), 16u);
    QCOMPARE(headerWord(saved, 3), 16u);
    QCOMPARE(headerWord(saved, 4), quint32(kRecordBytes16));
    QCOMPARE(headerWord(saved, 5), 2u); // the default scene
    // The live record: what the amplifier sent, with the one edit.
    const QByteArray payload = saved.mid(kSceneFileHeader);
    QVERIFY(payload != record);
    int changedWords = 0;
    for (int i = 0; i < kRecordBytes16; i += 4)
        changedWords += payload.mid(i, 4) != record.mid(i, 4);
    QCOMPARE(changedWords, 1);

    AppDriver app;
    app.setEnv("SIMAMP_ABSENT", "1");
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));
    QVERIFY(menuEntryFromEnd(app, kSaveFileX, 2)); // Load Preset From File
    QVERIFY2(answerFileDialog(app, first), qPrintable(failureShot(app)));
    // The import always says how it went, on a busy machine well after the dialog has gone: a
    // quiet spell before it is no sign that it is over.
    QVERIFY2(app.waitForOtherWindow(90000), qPrintable(failureShot(app)));
    QVERIFY(settleMessages(app));

    QVERIFY(menuEntryFromEnd(app, kSaveFileX, 1)); // Save Preset To File
    QVERIFY2(answerFileDialog(app, second), qPrintable(failureShot(app)));
    QVERIFY2(waitFile(second, kSceneFileHeader + kRecordBytes16), qPrintable(failureShot(app)));
    QVERIFY(settleMessages(app));
    const QByteArray resaved = readFile(second);
    QCOMPARE(resaved.size(), saved.size());
    QCOMPARE(headerWord(resaved, 5), 0u); // no amplifier: scene 0
    QVERIFY(resaved.mid(kSceneFileHeader) == saved.mid(kSceneFileHeader));
    QCOMPARE(app.countLines(QRegularExpression("^ *[0-9.]+ H> ")), 0);

    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

// The amplifier leaves the bus in the middle of a scene write (the exit prompt's save, armed at
// the third scene-part packet): the save fails, the program stays with closable messages, and
// loads again when the amplifier is back.
void TestE2e::unplugDuringSceneWrite()
{
    constexpr quint32 kWriteScenePart = 0x17120063;
    AppDriver app;
    QVERIFY2(e2e::startLoaded(app, "0x0102"), qPrintable(app.log()));

    int mark = app.transcript().size();
    app.click(608, 151); // the phase of CH1
    QVERIFY(app.waitLine(AppDriver::amp(kSetChnParam), 1, mark) >= 0);
    const QString fault = QStringLiteral("fault unplug cmd=%1 nth=3").arg(kWriteScenePart);
    app.control(fault);
    QVERIFY(app.waitControlled(fault));

    mark = app.transcript().size();
    app.click(kCloseX, kCloseY);
    QVERIFY2(app.waitForOtherWindow(100, {}), "no scene picker");
    app.clickIn(app.otherWindow(100), 96.0 / 280, 129.0 / 150); // OK: scene 1
    const int cut = app.waitLine(AppDriver::host(kWriteScenePart), 3, mark);
    QVERIFY2(cut >= 0, qPrintable(app.log()));
    QCOMPARE(app.countLines(AppDriver::amp(kWriteScenePart), mark), 2);

    QVERIFY(settleMessages(app));
    QVERIFY(app.isRunning());

    app.control("plug 0x0102");
    QVERIFY(app.waitControlled("plug 0x0102"));
    const int info = app.waitLine(AppDriver::amp(kGetDevInfo), 1, cut);
    QVERIFY2(info >= 0, qPrintable(app.log()));
    QVERIFY2(waitLoaded(app, info), qPrintable(app.log()));
    QVERIFY(settleMessages(app));

    // A reloaded record is unchanged, so the close button quits at once.
    app.click(kCloseX, kCloseY);
    QCOMPARE(app.waitForExit(), 0);
}

QTEST_GUILESS_MAIN(TestE2e)
#include "tst_e2e.moc"
