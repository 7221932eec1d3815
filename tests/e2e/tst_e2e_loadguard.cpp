// The first seconds of an amplifier, driven through the real program under Xvfb: the amplifier
// holds its replies (the device information, the record read from its start or from its middle)
// while the user clicks a channel's mute button, its volume box and a quick preset, at start-up
// and after a re-plug of a second amplifier with other values, and once more after the load gave
// up. Nothing of it reaches the amplifier; once a load completes, the program's record is the
// amplifier's, byte for byte, and the same clicks then do reach it.

#include "appdriver.h"
#include "e2ewaits.h"
#include "simamp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

using e2e::assembled;
using e2e::settle;

using e2e::kGetDevInfo;
using e2e::kGetModel;
constexpr quint32 kGetAllParam = 0x17120053;
constexpr quint32 kSetChnParam = 0x20000009;
constexpr int kSaveFileX = 1074;
constexpr int kMenuY = 53;
constexpr int kSceneFileHeader = 24;
constexpr int kBlockWords16 = 257;

// Every host packet that changes what the amplifier holds, as the protocol lists them.
const QRegularExpression kWrite(QStringLiteral(
    "^ *[0-9.]+ H> ok +(17120056|17120058|17120059|1712005a|1712005b|1712005e|17120061|17120063|17120066|"
    "18000001|20000002|20000003|20000004|20000005|20000006|20000007|20000009|20000019|2000001a|2000001b|"
    "2000001f|20000020|20000021|20000022|20000025) "));

QByteArray bytesOf(const sim::Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size()));
}

// The first amplifier: the 16-in/16-out defaults with channel 1 at -3 dB and channel 3 delayed
// 7.5 ms, values the program's own initial record does not have.
QByteArray firstRecord()
{
    sim::Control::reset();
    sim::Control::setPresent(0x0103);
    sim::Bytes rec = sim::Control::record();
    qToLittleEndian<float>(-3.0f, rec.data() + 4 * (0 * kBlockWords16 + 0));
    qToLittleEndian<float>(7.5f, rec.data() + 4 * (2 * kBlockWords16 + 1));
    return bytesOf(rec);
}

// The second amplifier, an 8-in/12-out one as the simulated amplifier starts it.
QByteArray secondRecord()
{
    sim::Control::reset();
    sim::Control::setPresent(0x0101);
    return bytesOf(sim::Control::record());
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

enum class Boxes { CloseAfter, Keep };

// A user's first clicks: CH1's mute button, CH1's volume box and a step up in it, quick preset
// 1 (agreed to, should its question come). Keep leaves a box that came during the clicks, such
// as "Loading failed !" when the load gives up meanwhile on a slow machine.
void clickAround(AppDriver &app, Boxes after = Boxes::CloseAfter)
{
    closeBoxes(app);
    app.click(406, 160);
    app.click(458, 151);
    app.key("Up");
    app.click(72, 476);
    settle(app);
    if (after == Boxes::CloseAfter)
        closeBoxes(app);
}

bool controlled(AppDriver &app, const QString &line)
{
    app.control(line);
    return app.waitControlled(line);
}

enum class Holds { InfoThenRecord, MidLoad };

// The holds of one load; the amplifier's replies wait until released or given up.
QStringList holdsOf(Holds holds)
{
    if (holds == Holds::MidLoad)
        return {QStringLiteral("fault hold cmd=0x17120053 nth=20 times=-1")};
    return {QStringLiteral("fault hold cmd=0x60000300"), QStringLiteral("fault hold cmd=0x17120053 times=-1")};
}

} // namespace

class TestE2eLoadGuard : public QObject
{
    Q_OBJECT

private slots:
    void clicksBeforeTheLoadChangeNothing_data();
    void clicksBeforeTheLoadChangeNothing();
};

void TestE2eLoadGuard::clicksBeforeTheLoadChangeNothing_data()
{
    QTest::addColumn<int>("holds");
    QTest::newRow("device information, record read, given up") << int(Holds::InfoThenRecord);
    QTest::newRow("mid-load") << int(Holds::MidLoad);
}

void TestE2eLoadGuard::clicksBeforeTheLoadChangeNothing()
{
    QFETCH(int, holds);
    const Holds h = Holds(holds);
    QTemporaryDir files;
    const QString recordPath = files.filePath("first.rec");
    {
        QFile f(recordPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(firstRecord());
    }
    const QByteArray second = secondRecord();

    AppDriver app;
    app.setEnv("SIMAMP_PID", "0x0103");
    app.setEnv("SIMAMP_RECORD", recordPath);
    for (const QString &line : holdsOf(h))
        app.control(line); // written before the start: in place before the first packet
    QVERIFY(app.start());
    QVERIFY2(app.waitForWindow(), qPrintable(app.log()));

    // One load through its phases, the user clicking in each.
    auto phases = [&app, h](int from) {
        if (h == Holds::MidLoad) {
            QVERIFY2(app.waitLine(AppDriver::host(kGetAllParam), 20, from) >= 0, qPrintable(app.log()));
            clickAround(app);
            return;
        }
        QVERIFY2(app.waitLine(AppDriver::host(kGetDevInfo), 1, from) >= 0, qPrintable(app.log()));
        clickAround(app); // before the device information
        QVERIFY(controlled(app, QStringLiteral("release")));
        QVERIFY2(app.waitLine(AppDriver::host(kGetAllParam), 1, from) >= 0, qPrintable(app.log()));
        clickAround(app, Boxes::Keep); // before the record read
        // Three requests unanswered: the load gives up and says so.
        QVERIFY2(app.waitLine(AppDriver::host(kGetAllParam), 3, from) >= 0, qPrintable(app.log()));
        QVERIFY2(app.waitForOtherWindow(60000), "no \"Loading failed !\"");
        clickAround(app); // after the load failed
    };

    phases(0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(app.countLines(kWrite), 0);

    // A second amplifier with other values, through the same phases.
    QVERIFY(controlled(app, QStringLiteral("unplug")));
    QVERIFY(controlled(app, QStringLiteral("clearfaults")));
    for (const QString &line : holdsOf(h))
        QVERIFY(controlled(app, line));
    int mark = app.transcript().size();
    QVERIFY(controlled(app, QStringLiteral("plug 0x0101")));
    phases(mark);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(app.countLines(kWrite), 0);

    // The way back: a re-plug. The amplifier's record, untouched, is what the program holds.
    QVERIFY(controlled(app, QStringLiteral("unplug")));
    QVERIFY(controlled(app, QStringLiteral("clearfaults")));
    mark = app.transcript().size();
    QVERIFY(controlled(app, QStringLiteral("plug 0x0101")));
    QVERIFY2(app.waitLine(AppDriver::amp(kGetModel), 1, mark) >= 0, qPrintable(app.log()));
    settle(app);
    closeBoxes(app);
    const QByteArray loaded = assembled(app, kGetAllParam, mark).left(second.size());
    QVERIFY(loaded == second);
    QCOMPARE(app.countLines(kWrite), 0);

    const QString exported = files.filePath("loaded.dspcfg2");
    app.click(kSaveFileX, kMenuY);
    QVERIFY(app.waitForOtherWindow());
    app.pressKeys({"Up", "Return"}); // Save Preset To File, the last entry
    QVERIFY2(e2e::answerFileDialog(app, exported), qPrintable(e2e::failureShot(app)));
    const int recordBytes12 = 11908;
    QElapsedTimer t;
    t.start();
    while (QFileInfo(exported).size() < kSceneFileHeader + recordBytes12 && t.elapsed() < 60000)
        QThread::msleep(50);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().mid(kSceneFileHeader) == second.left(recordBytes12));
    settle(app);
    closeBoxes(app);

    // The control row: the same clicks now reach the amplifier.
    mark = app.transcript().size();
    app.click(406, 160);
    QVERIFY2(app.waitLine(AppDriver::amp(kSetChnParam), 1, mark) >= 0, qPrintable(app.log()));
    app.kill();
}

QTEST_GUILESS_MAIN(TestE2eLoadGuard)
#include "tst_e2e_loadguard.moc"
