// The menu bar in the started program against the simulated amplifier: its pure rules as tables,
// the source buttons from the device information, the remote delay, the sub-mix memory, the
// connection indicator, every command with its dialogs answered, and the language switch.
#include "testmain.h"
#include "wire.h"

#include "aboutdialog.h"
#include "configmanger.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dialog.h"
#include "dspdevice.h"
#include "hidwatcher.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "messagelog.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "routerpanel.h"
#include "simamp.h"
#include "submixpanel.h"
#include "sysmanager.h"
#include "timescale.h"
#include "udevmonitor.h"
#include "validrecord.h"
#include "wirewait.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

using namespace menubar;

namespace {

// The one time limit of this test file: it bounds the quiet check below, the signal waits after a
// reload and the QTRY waits on the device.
constexpr int kWaitMs = wirewait::kWaitMs; // a whole-record reload on a loaded machine
// Sixteen channel blocks of 257 four-byte words take 16 * 257 * 4 = 16448 bytes; 4 more bytes
// follow them.
constexpr int kRecordBytes = 16452;
// The 24 bytes are the six header words that sceneFile() writes in front of the record, so a saved
// file has 24 + 16452 = 16476 bytes.
constexpr int kFileBytes = 24 + kRecordBytes;

// A family inside a long flow counts as not quiet.
bool wireQuiet() { return wirewait::quiet(true, kWaitMs); }

// Matches the exact text in the menu's own entries, without going into submenus, and takes the
// first hit. Hidden entries are found too. The text depends on the current language, and the
// result is null when nothing matches.
QAction *findEntry(QMenu *menu, const QString &text)
{
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Finds the submenu by elimination, as the first entry with a submenu that is not the remout one,
// so it works in either language. Call it again after a language switch, because the switch
// replaces this submenu.
QMenu *languageMenu()
{
    const auto actions = MenuBarPanel::settingsMenu()->actions();
    for (QAction *a : actions) {
        if (a->menu() && a->menu() != MenuBarPanel::remoutMenu())
            return a->menu();
    }
    return nullptr;
}

// The entries of a menu as the user sees them: visible ones, "-" for a separator.
QStringList shownEntries(QMenu *menu)
{
    // Separators are kept as "-", so a comparison with the result also checks where the dividing
    // line stands, and counts taken from it include that line.
    QStringList out;
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

// Reads one 32-bit word from the latest command of this code since the transcript was cleared. The
// -1 for "nothing sent" lets a table row expect that no command goes out, as the Cancel row of
// saveAsDefault does.
qint32 lastWord(quint32 cmd, int word = 0)
{
    const auto got = sim::Control::received(cmd);
    return got.empty() ? -1 : qint32(got.back().payloadWord(word));
}

// The sub-mix source is the third 32-bit word of the amplifier's sub information, bytes 8 to 11;
// an answer shorter than 12 bytes gives -1. Reading the simulator's own state shows what arrived,
// not what the program believes.
qint32 subSourceOnAmp()
{
    const sim::Bytes b = sim::Control::subInfo();
    qint32 v = -1;
    if (b.size() >= 12)
        std::memcpy(&v, b.data() + 8, 4);
    return v;
}

// The constructor copies the bytes, so the result stays valid after a temporary passed in as `b`
// has gone.
QByteArray toQt(const sim::Bytes &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size())); }

// Builds a scene file by hand: six little-endian words, then the payload. The payload size lands
// at byte 16 and the scene index at byte 20, the place where saveToFile() reads it back.
QByteArray sceneFile(int sceneIndex, const QByteArray &payload)
{
    QByteArray header(24, '\0');
    const quint32 words[] = {0x20180104u, 0, 16, 16, quint32(payload.size()), quint32(sceneIndex)};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian(words[i], header.data() + 4 * i);
    return header + payload;
}

// The index counts floats, not bytes: index 251 starts at byte 1004. The bits are read as a
// little-endian word and then copied into the float, which avoids a misaligned or wrongly typed
// read. The caller must keep the index inside the array; the largest one used here is 15 * 257 +
// 256 = 4111, at byte 16444 of 16452.
float floatAt(const QByteArray &b, int floatIndex)
{
    const quint32 w = qFromLittleEndian<quint32>(b.constData() + 4 * floatIndex);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Chooses scene `scene` in a scene picker that is about to be answered.
std::function<void(QWidget *)> pickScene(int scene)
{
    // The scene is captured by value because the function runs later, when the dialog is up and
    // pickScene() has long returned.
    return [scene](QWidget *d) {
        auto *box = d->findChild<QComboBox *>();
        QVERIFY(box);
        // Looks the row up by the scene number stored with it, so the texts and the order of the
        // rows do not matter. A scene that is not offered gives index -1, which leaves nothing
        // chosen.
        box->setCurrentIndex(box->findData(scene));
    };
}

// Puts `path` into the one row a single-scene file picker shows.
std::function<void(QWidget *)> pickFile(const QString &path)
{
    // Only visible edits are filled. The count must come to exactly one: none would leave the
    // dialog without a path, and two would mean that the picker shows more than a single row.
    return [path](QWidget *d) {
        const auto edits = d->findChildren<QLineEdit *>();
        int filled = 0;
        for (QLineEdit *e : edits) {
            if (e->isVisible()) {
                e->setText(path);
                ++filled;
            }
        }
        QCOMPARE(filled, 1);
    };
}

} // namespace

// The tests share one started program and one simulated amplifier, and Qt Test runs the slots in
// the order they are declared. What a test changes therefore carries over: tests that alter the
// device information put `defaultInfo` back at their end, and tests that depend on scenes set them
// first.
class TstMenuBar : public QObject
{
    Q_OBJECT
    MainPanel *panel = nullptr;
    // Needed only while setting up, to wait until the window is on the screen.
    MainWindow *win = nullptr;
    // The panel under test, looked up once in initTestCase(). The same object lives through
    // language switches and reconnects, so the tests can keep using this pointer.
    MenuBarPanel *bar = nullptr;
    // The simulator's device information as it stood right after the reset. Tests write it back
    // and call reloadInfo() to return to the normal device.
    sim::Bytes defaultInfo;
    // Holds the files that tests write and load; the directory is removed together with this
    // object.
    QTemporaryDir files;

    // Asked anew at each use instead of being stored, so a test works with whichever device is
    // current at that moment.
    DSPDevice *dev() const { return DSPDevice::currentDevice(); }

    // Makes the program read the device information again; a change in the simulator alone does
    // not reach the buttons. Gives false without a current device, when the signal stays out, or
    // when the wire does not settle in time.
    bool reloadInfo()
    {
        DSPDevice *d = dev();
        if (!d)
            return false;
        // The spy has to exist before the load starts, or a signal sent during the call itself
        // would be missed.
        QSignalSpy info(d, &DSPDevice::devInfoLoaded);
        d->loadDevInfo();
        // wait() only notices signals that arrive after it begins, so it can report failure
        // although the signal came earlier. The recorded list settles that case.
        if (!info.wait(kWaitMs) && info.isEmpty())
            return false;
        return wireQuiet();
    }

    // The amplifier's scenes as the program knows them after a record reload.
    bool setScenes(quint32 mask, int defaultScene)
    {
        // Bit n of the mask stands for scene n, counted from 0: 0x0B holds scenes 0, 1 and 3.
        // Messages to the user count from 1, so scene 3 appears there as "scene 4".
        sim::Control::setSceneMask(mask);
        sim::Control::setDefaultScene(defaultScene);
        // The same pattern as in reloadInfo(), but with no check for a missing device: a device
        // has to be current when this is called.
        QSignalSpy loaded(dev(), &DSPDevice::dspParamLoaded);
        dev()->loadDspConfigs();
        if (!loaded.wait(kWaitMs) && loaded.isEmpty())
            return false;
        return wireQuiet();
    }

    // Replaces an earlier file of the same name and returns its full path, or an empty string when
    // the file cannot be opened. The file is closed as the function returns, so the content is on
    // disk before the program opens it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

    // These two lookups use the English texts, so they work only while the program runs in
    // English. Most callers trigger the result directly, which makes a missing entry end the test
    // run at that spot.
    QAction *saveFileEntry(const char *text) { return findEntry(MenuBarPanel::saveFileMenu(), QString::fromUtf8(text)); }
    QAction *settingsEntry(const char *text) { return findEntry(MenuBarPanel::settingsMenu(), QString::fromUtf8(text)); }

    // Opens a menu as a click would and closes it again; returns what it showed.
    QStringList openAndClose(QMenu *menu)
    {
        // popup() returns at once where exec() would block until the menu closes, so the entries
        // can be read while it is open. The position is the lower left corner of the bar.
        menu->popup(bar->mapToGlobal(QPoint(0, bar->height())));
        // A menu that does not appear gives this single marker. The tests that compare the result
        // expect at least two entries, so they fail instead of passing by chance.
        if (!QTest::qWaitForWindowExposed(menu))
            return {QStringLiteral("<not shown>")};
        // Read before hiding, so that changes the program makes on opening are part of the list.
        const QStringList shown = shownEntries(menu);
        menu->hide();
        return shown;
    }

    // Clears the screen of dialogs that a test left open, above all one that stopped at a failed
    // check, because a modal dialog would block the clicks of the next test.
    void closeDialogs()
    {
        MsgBox::closeMessage();
        // Dialogs can be stacked, so they are closed from the top down. Five rounds are the limit,
        // which keeps a dialog that refuses to close from holding the loop for ever.
        for (int i = 0; i < 5; ++i) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == MsgBox::messageDialog())
                break;
            modal->close();
            // Gives the event loop a moment to finish the closing before the next active modal
            // dialog is looked up.
            QTest::qWait(10);
        }
    }

private slots:
    // The order matters: the simulator is reset and its device made present before the program
    // starts, so that the program finds the amplifier at its first look.
    void initTestCase()
    {
        QVERIFY(files.isValid());
        sim::Control::reset();
        sim::Control::setPresent(0x0103);
        // Taken before a test can change a byte of it.
        defaultInfo = sim::Control::devInfo();
        new SysManager(this);
        // Waits for the first command before asking for quiet: a wire on which nothing has been
        // sent yet would also count as quiet.
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), kWaitMs);
        QVERIFY(wireQuiet());
        // Builds the two handlers for plugging in and out, which differ only in the `arrival`
        // flag. Both turn the ids into a device name and hand it to HidWatcher, so a simulated
        // plug event takes the program's own route.
        auto feed = [](bool arrival) {
            return [arrival](uint16_t vid, uint16_t pid) {
                HidWatcher::instance()->handleDeviceChange(HidrawNames::fromIds(vid, pid), arrival);
            };
        };
        sim::Control::setPlugCallbacks(feed(true), feed(false));
        panel = MainPanel::instance();
        QVERIFY(panel);
        win = panel->mainWindow();
        // The cast gives null when another kind of panel sits in this place, and the check below
        // then ends the setup before a test uses the pointer.
        bar = qobject_cast<MenuBarPanel *>(panel->panel(mainlayout::MenuBar));
        QVERIFY(bar);
        // The tests click on buttons and open menus at positions taken from the bar, so the window
        // has to be up first.
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanupTestCase()
    {
        closeDialogs();
        // The handlers call into HidWatcher, so they are taken out before the program is torn
        // down.
        sim::Control::setPlugCallbacks(nullptr, nullptr);
    }

    // Quiet first, then clear: a late command from the previous test would otherwise land in the
    // new transcript and spoil the tests that count commands or expect none.
    void init()
    {
        QVERIFY(wireQuiet());
        sim::Control::clearTranscript();
    }

    // Runs after a failed test as well, so the dialogs, the clock and the wire are in order for
    // the next one.
    void cleanup()
    {
        closeDialogs();
        // Sets the factor again whatever the test did to it, so the next test starts from the same
        // speed.
        TimeScale::setFactor(0.01);
        QVERIFY(wireQuiet());
    }

    // ---- pure rules -------------------------------------------------------------------------

    void sourceRules_data()
    {
        QTest::addColumn<int>("lowInputs");
        QTest::addColumn<int>("features"); // bits: 0 BT, 1 SPDIF, 2 DSD, 3 USB, 4 OTG
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("shown"); // one letter per source, 1 shown

        // 0x1F sets the five feature bits, so the six sources are all shown. With both DSD and USB
        // present, the fifth text is DSD.
        QTest::newRow("everything, DSD") << 8 << 0x1F << QStringList{"HI IN", "LOW IN", "BT", "SPDIF", "DSD", "OTG"}
                                         << "111111";
        // The first two positions are 1 although only the USB bit is set: the inputs HI IN and LOW
        // IN do not depend on a feature bit.
        QTest::newRow("USB without DSD") << 8 << 0x08 << QStringList{"HI IN", "LOW IN", "BT", "SPDIF", "USB", "OTG"}
                                         << "110010";
        // The second text depends on the number of low inputs alone: 2 gives AUX, while 6 and 8
        // give LOW IN.
        QTest::newRow("two low inputs: AUX") << 2 << 0x00
                                             << QStringList{"HI IN", "AUX", "BT", "SPDIF", "USB", "OTG"} << "110000";
        // 0x11 is 16 + 1, OTG and BT. The fifth source still has the text USB here although it is
        // hidden: text and visibility are separate rules.
        QTest::newRow("BT and OTG") << 6 << 0x11 << QStringList{"HI IN", "LOW IN", "BT", "SPDIF", "USB", "OTG"}
                                    << "111001";
    }
    void sourceRules()
    {
        QFETCH(int, lowInputs);
        QFETCH(int, features);
        QFETCH(QStringList, texts);
        QFETCH(QString, shown);
        SourceCaps caps;
        caps.lowInputs = lowInputs;
        // The masked value is 0 or the bit itself, for example 16 for OTG, and becomes true for
        // anything but 0.
        caps.bt = features & 1;
        caps.spdif = features & 2;
        caps.dsd = features & 4;
        caps.usb = features & 8;
        caps.otg = features & 16;
        for (int id = 0; id < kSourceCount; ++id) {
            QCOMPARE(QString::fromLatin1(sourceText(id, caps)), texts[id]);
            QCOMPARE(sourceVisible(id, caps), shown[id] == '1');
        }
        // Ids outside 0 to 5 are allowed in both rules: past the end the text is empty, and below
        // the start nothing is shown. A null QString equals an empty one here, so the comparison
        // does not tell the two apart.
        QCOMPARE(QString::fromLatin1(sourceText(6, caps)), QString());
        QVERIFY(!sourceVisible(-1, caps));
    }

    void caption_data()
    {
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("last");
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<QRect>("textBox");
        QTest::addColumn<QVector<int>>("lines"); // left, right, top, lineY

        // Centres (130 + 189) / 2 = 159 and (450 + 509) / 2 = 479; mid 319; bottom 3 + 28 - 1 =
        // 30; lineY 40; box 76 x 15 from 319 - 37 = 282 and 40 - 7 = 33.
        QTest::newRow("design size") << QRect(130, 3, 60, 28) << QRect(450, 3, 60, 28) << 1.0 << 1.0
                                     << QRect(282, 33, 76, 15) << QVector<int>{159, 479, 30, 40};
        // x 1.5, y 1.25: centres (195 + 284) / 2 = 239, (675 + 764) / 2 = 719, mid 479; bottom 3 +
        // 35 - 1 = 37, lineY int(37 + 12.5) = 49; box 114 x 18 from 479 - 56 = 423, 49 - 8 = 41.
        QTest::newRow("x 1.5, y 1.25") << QRect(195, 3, 90, 35) << QRect(675, 3, 90, 35) << 1.5 << 1.25
                                       << QRect(423, 41, 114, 18) << QVector<int>{239, 719, 37, 49};
        // Only HI IN and LOW IN: the caption spans the two; mid (329 + 394) / 2 = 361.
        QTest::newRow("two buttons") << QRect(300, 3, 60, 28) << QRect(365, 3, 60, 28) << 1.0 << 1.0
                                     << QRect(324, 33, 76, 15) << QVector<int>{329, 394, 30, 40};
    }
    // The box size is scaled and cut to whole pixels: in the second row 76 * 1.5 = 114 and 15 *
    // 1.25 = 18.75, which becomes 18.
    void caption()
    {
        QFETCH(QRect, first);
        QFETCH(QRect, last);
        QFETCH(double, rx);
        QFETCH(double, ry);
        QFETCH(QVector<int>, lines);
        const Caption c = captionGeometry(first, last, rx, ry);
        QTEST(c.textBox, "textBox");
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro. The string lists below have them for the same reason.
        QCOMPARE((QVector<int>{c.left, c.right, c.top, c.lineY}), lines);
    }

    void remoutRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        // OFF is a real delay of 0 ms, so it cannot double as the mark for unreadable text; that
        // mark is -1.
        QTest::newRow("OFF") << "OFF" << 0;
        QTest::newRow("1s") << "1s" << 1000;
        QTest::newRow("15s") << "15s" << 15000;
        // The match is case-sensitive: only the text used in the menu counts as OFF.
        QTest::newRow("lower-case off") << "off" << -1;
        QTest::newRow("no number") << "xs" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void remoutRules()
    {
        QFETCH(QString, text);
        QTEST(remoutMsFromText(text), "ms");
    }

    void deleteGuard_data()
    {
        QTest::addColumn<QVector<bool>>("flags");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("none") << QVector<bool>(10, false) << false;
        // A list shorter than ten is accepted, and the scenes it does not name count as absent.
        QTest::newRow("one") << QVector<bool>{false, false, true} << false;
        // The two flags are the first and the last of ten, so the rule cannot lean on the scenes
        // being neighbours.
        QTest::newRow("two") << QVector<bool>{true, false, false, false, false, false, false, false, false, true} << true;
        QTest::newRow("empty list") << QVector<bool>() << false;
    }
    // The default scene may go only while another scene remains to take its place, which needs at
    // least two flags set.
    void deleteGuard()
    {
        QFETCH(QVector<bool>, flags);
        QTEST(canDeleteDefaultScene(flags), "allowed");
    }

    // ---- the panel in the program -----------------------------------------------------------

    void structure()
    {
        QCOMPARE(bar->parentWidget(), panel);
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("KVNLogo"))->parentWidget(), bar);
        QCOMPARE(bar->findChildren<QPushButton *>(QStringLiteral("sourceBtn")).size(), 6);
        QCOMPARE(bar->subMixPanel()->parentWidget(), bar);
        // findChildren() returns siblings in the order they were added to the parent, so the
        // comparison below also checks the order of the three buttons.
        const auto fns = bar->findChildren<QPushButton *>(QStringLiteral("functionBtn"));
        QStringList names;
        for (QPushButton *b : fns)
            names << b->text();
        QCOMPARE(names, (QStringList{"INPUT MIXER", "SAVE FILE", "SETTINGS"}));
        // INPUT MIXER acts on a click and has no menu; the other two open the shared menus that
        // the static getters return.
        QCOMPARE(fns[0]->menu(), nullptr);
        QCOMPARE(fns[1]->menu(), MenuBarPanel::saveFileMenu());
        QCOMPARE(fns[2]->menu(), MenuBarPanel::settingsMenu());

        QCOMPARE(shownEntries(MenuBarPanel::saveFileMenu()),
                 (QStringList{"Load Default Scene", "Save As Default Scene", "Delete Default Scene",
                              "Load Preset From File", "Save Preset To File"}));
        QCOMPARE(shownEntries(MenuBarPanel::settingsMenu()),
                 (QStringList{"Firmware Upgrade", "Remote Firmware Upgrade", "-", "Remout", "Language",
                              "Factory Reset", "Noise Gate", "About"}));
        // OFF and fifteen delays make 16 entries, the number the language test counts again at the
        // end.
        QStringList remout{"OFF"};
        for (int s = 1; s <= 15; ++s)
            remout << QStringLiteral("%1s").arg(s);
        QCOMPARE(shownEntries(MenuBarPanel::remoutMenu()), remout);
        QVERIFY(languageMenu());
        QCOMPARE(shownEntries(languageMenu()), (QStringList{"English", QStringLiteral("中文")}));
    }

    // Sizes at design size and at x 1.5 / y 1.25, from the real widgets.
    void sizes_data()
    {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("function");
        QTest::addColumn<QSize>("logo");
        // The second row is this one scaled and cut: the logo gets 95 * 1.5 = 142.5, so 142, and
        // 25 * 1.25 = 31.25, so 31.
        QTest::newRow("design") << 1.0 << 1.0 << QSize(60, 28) << QSize(90, 28) << QSize(95, 25);
        QTest::newRow("x 1.5, y 1.25") << 1.5 << 1.25 << QSize(90, 35) << QSize(135, 35) << QSize(142, 31);
    }
    void sizes()
    {
        QFETCH(double, rx);
        QFETCH(double, ry);
        // The third ratio is the smaller of the two. resizeContents() is then called by hand to
        // lay the bar out from the new ratio.
        SysManager::instance()->setWindowRatio(rx, ry, qMin(rx, ry));
        bar->resizeContents();
        QTEST(bar->sourceButton(0)->size(), "source");
        QTEST(bar->findChild<QPushButton *>(QStringLiteral("connect"))->size(), "function");
        for (QPushButton *b : bar->findChildren<QPushButton *>(QStringLiteral("functionBtn")))
            QTEST(b->size(), "function");
        QTEST(bar->findChild<QLabel *>(QStringLiteral("KVNLogo"))->size(), "logo");
        // The font follows the smaller ratio, so that text fits in both directions: int(12 * 1.25)
        // = 15 in the second row, although the width grew by 1.5.
        QCOMPARE(bar->sourceButton(0)->font().pixelSize(), int(12 * qMin(rx, ry)));
        // The ratio belongs to the whole program, so it goes back to 1 for the tests that follow.
        SysManager::instance()->setWindowRatio(1.0, 1.0, 1.0);
        bar->resizeContents();
    }

    // What the device information says, shown on the source buttons.
    void sourceButtons_data()
    {
        QTest::addColumn<int>("features");   // the amplifier's source-feature byte
        QTest::addColumn<int>("featureWord"); // bit 0: sub mix
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fifth");
        QTest::addColumn<bool>("subMix");
        // Bits 2 BT, 3 SPDIF, 4 DSD, 5 USB, 6 OTG.
        QTest::newRow("BT, SPDIF, OTG, sub mix") << 0x4F << 1 << "111101" << "USB" << true;
        // A single bit, 0x10, brings up the fifth button as DSD; the first two are shown without a
        // bit.
        QTest::newRow("DSD") << 0x10 << 0 << "110010" << "DSD" << false;
        QTest::newRow("USB") << 0x20 << 1 << "110010" << "USB" << true;
        // 0x30 is DSD and USB together. They share the fifth button, and DSD gives it its text.
        QTest::newRow("DSD and USB") << 0x30 << 0 << "110010" << "DSD" << false;
        QTest::newRow("nothing") << 0x00 << 0 << "110000" << "USB" << false;
        // 0x7C is 64 + 32 + 16 + 8 + 4, the five source bits. The first row's 0x4F also sets bits
        // 0 and 1, and these change nothing on the buttons.
        QTest::newRow("all") << 0x7C << 1 << "111111" << "DSD" << true;
    }
    void sourceButtons()
    {
        QFETCH(int, features);
        QFETCH(int, featureWord);
        QFETCH(QString, shown);
        // Starts from the stored information, so a row that failed halfway leaves nothing behind
        // for this one.
        sim::Control::setDevInfo(defaultInfo);
        sim::Control::setDevInfoByte(sim::devinfo::Features, uint8_t(features));
        sim::Control::setDevInfoU32(sim::devinfo::FeatureWord, uint32_t(featureWord));
        QVERIFY(reloadInfo());
        // isVisibleTo() asks whether the button would show inside the bar, so the answer does not
        // depend on the window being visible at that moment.
        for (int id = 0; id < kSourceCount; ++id)
            QCOMPARE(bar->sourceButton(id)->isVisibleTo(bar), shown[id] == '1');
        // The text of a hidden fifth button does not reach the user, so it is compared only when
        // the button is shown.
        if (shown[4] == '1')
            QTEST(bar->sourceButton(4)->text(), "fifth");
        QTEST(bar->subMixPanel()->isVisibleTo(bar), "subMix");
        QCOMPARE(bar->sourceButton(0)->text(), QStringLiteral("HI IN"));

        sim::Control::setDevInfo(defaultInfo);
        QVERIFY(reloadInfo());
    }

    // "AUX" comes from the low-input count at construction or at a language change only.
    void auxAtLanguageChange()
    {
        // The starting text matters: the later checks prove something only if the label was LOW IN
        // before the count changed.
        QCOMPARE(bar->sourceButton(1)->text(), QStringLiteral("LOW IN"));
        sim::Control::setDevInfoByte(sim::devinfo::LowInputs, 2);
        QVERIFY(reloadInfo());
        // Shows that the new count has arrived, so the unchanged label on the next line is not
        // just a reload that failed.
        QCOMPARE(DevManager::instance()->lowInputCount(), 2);
        QCOMPARE(bar->sourceButton(1)->text(), QStringLiteral("LOW IN"));
        // Language 0 is already the current one; setting it again is enough to have the texts
        // rebuilt from the new count.
        SysManager::instance()->setLanguage(0);
        QTRY_COMPARE(bar->sourceButton(1)->text(), QStringLiteral("AUX"));

        sim::Control::setDevInfo(defaultInfo);
        QVERIFY(reloadInfo());
        // Reloading the default information leaves AUX standing, so the texts have to be rebuilt
        // once more for the tests that follow.
        SysManager::instance()->setLanguage(0);
        QTRY_COMPARE(bar->sourceButton(1)->text(), QStringLiteral("LOW IN"));
    }

    // A click on a source button sends the source once and checks that button; a refresh
    // checks the amplifier's source and sends nothing.
    void sourceClicks()
    {
        // The index of a button is also the value sent: button 3 must put 3 on the wire.
        QTest::mouseClick(bar->sourceButton(3), Qt::LeftButton);
        QVERIFY(wireQuiet());
        QCOMPARE(wire::countOf(sim::code::SetSource), 1);
        QCOMPARE(lastWord(sim::code::SetSource), 3);
        QVERIFY(bar->sourceButton(3)->isChecked());
        QCOMPARE(DataManager::instance()->sourceMode(), 3);

        // The second click proves that the buttons exclude each other: checking HI IN has to
        // uncheck SPDIF.
        QTest::mouseClick(bar->sourceButton(0), Qt::LeftButton);
        QVERIFY(wireQuiet());
        QCOMPARE(lastWord(sim::code::SetSource), 0);
        QVERIFY(bar->sourceButton(0)->isChecked());
        QVERIFY(!bar->sourceButton(3)->isChecked());

        // Drops the commands of the two clicks, so the count below belongs to the refresh alone.
        sim::Control::clearTranscript();
        bar->syncDisplay();
        QVERIFY(wireQuiet());
        // Counts commands of whatever code, so a refresh that merely read from the amplifier would
        // fail as well.
        QCOMPARE(int(sim::Control::received().size()), 0);
        QVERIFY(bar->sourceButton(0)->isChecked());
    }

    // The sub mix always takes a source of the other kind, and each kind keeps its last one.
    void subSourceMemory()
    {
        // Sets the starting point for the table: an analog main source, 0, and a digital one, 2,
        // for the sub mix.
        QTest::mouseClick(bar->sourceButton(0), Qt::LeftButton);
        QVERIFY(wireQuiet());
        DataManager::instance()->setSubSource(2);
        QVERIFY(wireQuiet());

        // The steps stand in one test instead of in data rows because each builds on the memory
        // the earlier ones left; changing or moving one alters the expected values after it.
        struct Step {
            int click;   // source button, or -1: the sub mix is set to `setSub`
            int setSub;
            int expectSub;
        };
        const Step steps[] = {
            {2, 0, 0},   // digital main: the remembered analog source (0 at first)
            {-1, 1, 1},  // the user picks LOW-IN for the sub mix
            {0, 0, 2},   // analog main: back to the digital one remembered (2)
            {-1, 3, 3},  // the user picks SPDIF
            {5, 0, 1},   // digital main: the analog one used last (1)
            {1, 0, 3},   // analog main: SPDIF again
            {1, 0, 3},   // the same kind again: the sub mix stays
        };
        int i = 0;
        for (const Step &s : steps) {
            if (s.click >= 0)
                QTest::mouseClick(bar->sourceButton(s.click), Qt::LeftButton);
            else
                DataManager::instance()->setSubSource(s.setSub);
            // The sub source may be sent as a result of the click, so the amplifier is read only
            // once the wire has settled.
            QVERIFY(wireQuiet());
            QVERIFY2(subSourceOnAmp() == s.expectSub,
                     qPrintable(QStringLiteral("step %1: amplifier has %2").arg(i).arg(subSourceOnAmp())));
            ++i;
        }
        // Leaves HI IN as the main source, as the first click of this test did.
        QTest::mouseClick(bar->sourceButton(0), Qt::LeftButton);
        QVERIFY(wireQuiet());
    }

    void remoutTicks_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("3000") << 3000 << "3s";
        QTest::newRow("0") << 0 << "OFF";
        QTest::newRow("15000") << 15000 << "15s";
        // One second past the longest entry: no entry fits, so nothing may stay ticked.
        QTest::newRow("16000") << 16000 << "";
        // 3500 / 1000 is cut to 3; a delay between two entries ticks the lower one.
        QTest::newRow("3500 rounds down") << 3500 << "3s";
    }
    void remoutTicks()
    {
        QFETCH(int, ms);
        QFETCH(QString, ticked);
        DataManager::instance()->setRemoutMs(ms);
        QVERIFY(wireQuiet());
        // Called directly, because this test is about the rule that turns a delay into a tick, not
        // about what sets off the refresh.
        bar->syncRemoutChecks();
        QStringList checked;
        for (QAction *a : MenuBarPanel::remoutMenu()->actions()) {
            if (a->isChecked())
                checked << a->text();
        }
        // Comparing the whole list also catches a tick left over from the previous row.
        QCOMPARE(checked, ticked.isEmpty() ? QStringList() : QStringList{ticked});
    }

    // An entry sends its delay once and leaves only itself ticked.
    void remoutEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("sent");
        QTest::newRow("7s") << "7s" << 7000;
        QTest::newRow("OFF") << "OFF" << 0;
        QTest::newRow("15s") << "15s" << 15000;
    }
    void remoutEntries()
    {
        QFETCH(QString, entry);
        QFETCH(int, sent);
        // 4000 is the value of none of the rows, so the entry always brings a real change and the
        // tick has to move.
        DataManager::instance()->setRemoutMs(4000);
        QVERIFY(wireQuiet());
        // Removes the 4000 just sent; otherwise the count below would be 2.
        sim::Control::clearTranscript();
        QAction *a = findEntry(MenuBarPanel::remoutMenu(), entry);
        QVERIFY(a);
        a->trigger();
        QVERIFY(wireQuiet());
        QCOMPARE(wire::countOf(sim::code::SetRemoutMs), 1);
        QCOMPARE(lastWord(sim::code::SetRemoutMs), sent);
        QStringList checked;
        for (QAction *e : MenuBarPanel::remoutMenu()->actions()) {
            if (e->isChecked())
                checked << e->text();
        }
        QCOMPARE(checked, QStringList{entry});
    }

    void connection()
    {
        QPushButton *btn = bar->findChild<QPushButton *>(QStringLiteral("connect"));
        QVERIFY(btn);
        // While connected the button is flat, and it is raised once the device has gone, so text
        // and look are checked together in the three states.
        QCOMPARE(btn->text(), QStringLiteral("CONNECTED"));
        QVERIFY(btn->isFlat());

        sim::Control::unplug();
        // Waits for the device itself to close first, so a wrong text afterwards points to the
        // indicator and not to a slow unplug.
        QTRY_VERIFY_WITH_TIMEOUT(!dev()->isOpen(), kWaitMs);
        QTRY_COMPARE(btn->text(), QStringLiteral("DISCONNECT"));
        QVERIFY(!btn->isFlat());

        sim::Control::plug(0x0103);
        QTRY_VERIFY_WITH_TIMEOUT(dev()->isOpen(), kWaitMs);
        QTRY_COMPARE(btn->text(), QStringLiteral("CONNECTED"));
        QVERIFY(btn->isFlat());
        // init() emptied the transcript, so a GetModel in it comes from the new connection.
        // Waiting for it first keeps wireQuiet() from succeeding before the start-up reading has
        // begun.
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), kWaitMs);
        QVERIFY(wireQuiet());
    }

    // ---- commands ---------------------------------------------------------------------------

    void inputMixer()
    {
        // Picked by its text, because the three function buttons share one object name.
        QPushButton *mixer = nullptr;
        for (QPushButton *b : bar->findChildren<QPushButton *>(QStringLiteral("functionBtn"))) {
            if (b->text() == "INPUT MIXER")
                mixer = b;
        }
        QVERIFY(mixer);
        QTest::mouseClick(mixer, Qt::LeftButton);
        QVERIFY(RouterPanel::instance());
        // RouterPanel sits inside a window of its own, and that window is what has to open and
        // close.
        QWidget *window = RouterPanel::instance()->window();
        QVERIFY(window->isVisible());
        window->close();
        QTRY_VERIFY(!window->isVisible());
    }

    void noiseGateAndAbout()
    {
        settingsEntry("Noise Gate")->trigger();
        // The dialog is already up when trigger() returns and does not block the caller, so it can
        // be inspected and closed in plain sequence.
        auto *gate = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(gate);
        QCOMPARE(ModalDialog::titleOf(gate), QStringLiteral("Noise Gate"));
        gate->close();
        // Closing may take a turn of the event loop, and the About box must not open while the
        // first dialog is still the active one.
        QTRY_VERIFY(!QApplication::activeModalWidget());

        settingsEntry("About")->trigger();
        QVERIFY(AboutDialog::current());
        auto *about = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(about);
        QCOMPARE(ModalDialog::titleOf(about), QStringLiteral("About"));
        // One about box at a time.
        settingsEntry("About")->trigger();
        // Counts what is visible by title, so a second box would be noticed even if
        // AboutDialog::current() still named the first.
        int abouts = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            abouts += w->isVisible() && ModalDialog::titleOf(w) == "About" ? 1 : 0;
        QCOMPARE(abouts, 1);
        about->close();
        // Once the box is closed, current() must go back to null; otherwise the program would go
        // on holding it as the open one.
        QTRY_VERIFY(!AboutDialog::current());
    }

    void saveToFile()
    {
        // Scene 3 is the default one of scenes 0, 1 and 3. It must appear as 4 in the messages and
        // as 3 in the file header.
        QVERIFY(setScenes(0x0B, 3));
        sim::Control::clearTranscript();
        const QString path = files.filePath("saved.dspcfg3");
        MessageLog log;
        ModalDialog dialogs;
        // The answer has to be prepared before the entry is triggered: when trigger() returns, the
        // dialog has been answered and the file written.
        dialogs.acceptFile(path, "Select a file to save scene ...");
        saveFileEntry("Save Preset To File")->trigger();
        QCOMPARE(dialogs.answeredCount(), 1);
        QCOMPARE(log.last(), QStringLiteral("Write scene 4 to file successful !"));
        QVERIFY(log.texts.contains("Reading scene 4 from device ..."));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), kFileBytes);
        // Header words are stored little-endian and are read that way, whatever the byte order of
        // the machine.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData()), 0x20180104u);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 20), 3);
        // The live configuration, as the amplifier holds it; no scene is read for it.
        QCOMPARE(bytes.mid(24).toHex(), toQt(sim::Control::record()).left(kRecordBytes).toHex());
        // Zero counts for both codes prove that saving leaves the amplifier's selected scene
        // alone.
        QCOMPARE(wire::countOf(sim::code::SelectScene), 0);
        QCOMPARE(wire::countOf(sim::code::ReadScene), 0);
    }

    void saveToFileCancelled()
    {
        MessageLog log;
        ModalDialog dialogs;
        dialogs.pressEscape("Select a file to save scene ...");
        saveFileEntry("Save Preset To File")->trigger();
        QCOMPARE(dialogs.answeredCount(), 1);
        // Escape has to end the command before its first message and its first access to the
        // amplifier.
        QVERIFY(log.texts.isEmpty());
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    void loadFromFile()
    {
        // Only scene 0 exists, so finding scene 5 in the mask at the end proves that the import
        // created it.
        QVERIFY(setScenes(0x01, 0));
        sim::Control::clearTranscript();
        // Values the amplifier accepts: they arrive as they are.
        QByteArray payload = validrec::make(sim::record::Family::I16O16, 0x41);
        // The file names scene 7 while the dialog chooses 5: the user's choice must win over the
        // header.
        const QString path = writeFile("import.dspcfg3", sceneFile(7, payload));
        MessageLog log;
        ModalDialog dialogs;
        // The two answers stand in the order in which the dialogs appear. The function given to
        // inspect() makes its choice before the button is pressed.
        dialogs.clickButton("OK", "Import to scene ...").inspect(pickScene(5));
        dialogs.clickButton("OK", "Select scene file ...").inspect(pickFile(path));
        saveFileEntry("Load Preset From File")->trigger();
        QCOMPARE(dialogs.answeredCount(), 2);
        QVERIFY2(log.texts.contains("Write data to scene 6 success !"), qPrintable(log.texts.join(" / ")));
        QVERIFY(log.texts.contains("Refresh parameter ..."));
        QVERIFY(!log.texts.contains("Refresh parameter failed !"));

        // Selected, written with the crossover modes of every channel set, recalled, reloaded.
        QCOMPARE(lastWord(sim::code::SelectScene), 5);
        // How many pieces the record is written in is left open; only the order of write, recall
        // and reload is checked.
        QVERIFY(wire::countOf(sim::code::WriteScene) > 0);
        QCOMPARE(lastWord(sim::code::LoadScene), 5);
        QVERIFY(wire::firstIndexOf(sim::code::WriteScene) < wire::firstIndexOf(sim::code::LoadScene));
        QVERIFY(wire::firstIndexOf(sim::code::LoadScene) < wire::lastIndexOf(sim::code::GetAllParam));
        const QByteArray stored = toQt(sim::Control::scene(5)).left(kRecordBytes);
        // Floats 251 and 256 of a channel block must hold 3 and 4 after the import, whatever the
        // file had there; for channel 2 these are floats 765 and 770 of the record.
        for (int chn = 0; chn < 16; ++chn) {
            QCOMPARE(floatAt(stored, chn * 257 + 251), 3.0f);
            QCOMPARE(floatAt(stored, chn * 257 + 256), 4.0f);
        }
        // The first 251 floats of channel 0, 1004 bytes, lie before the values set by the import
        // and must be those of the file.
        QCOMPARE(stored.left(4 * 251).toHex(), payload.left(4 * 251).toHex());
        QVERIFY(sim::Control::sceneMask() & (1u << 5));
    }

    void loadDefault()
    {
        // Scenes 0 and 2 exist and 2 is the default, so recalling simply the first scene would be
        // noticed.
        QVERIFY(setScenes(0x05, 2));
        sim::Control::clearTranscript();
        MessageLog log;
        saveFileEntry("Load Default Scene")->trigger();
        QVERIFY(log.texts.contains("Loading default scene ..."));
        QVERIFY(wireQuiet());
        QCOMPARE(wire::countOf(sim::code::LoadScene), 1);
        QCOMPARE(lastWord(sim::code::LoadScene), 2);
        // The recall changes the amplifier only; the full read after it brings the new values into
        // the program.
        QVERIFY(wire::firstIndexOf(sim::code::LoadScene) < wire::lastIndexOf(sim::code::GetAllParam));
    }

    void saveAsDefault_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("OK on scene 4") << "OK" << 3 << "Save scene 4 as default successful !";
        // -1 is what lastWord() gives when no such command was sent, so this row demands silence
        // on the wire.
        QTest::newRow("Cancel") << "Cancel" << -1 << "";
    }
    void saveAsDefault()
    {
        QFETCH(QString, answer);
        QFETCH(int, sent);
        QFETCH(QString, message);
        QVERIFY(setScenes(0x0B, 0));
        sim::Control::clearTranscript();
        MessageLog log;
        ModalDialog dialogs;
        // Scene 3 is chosen in the Cancel row too, so the button pressed is the only difference
        // between the two rows.
        dialogs.clickButton(answer, "Select a scene ...").inspect(pickScene(3));
        saveFileEntry("Save As Default Scene")->trigger();
        QCOMPARE(dialogs.answeredCount(), 1);
        QVERIFY(wireQuiet());
        QCOMPARE(lastWord(sim::code::SetDefaultScene), sent);
        QCOMPARE(log.last(), message);
        // After a Cancel there is no sent value to compare with the amplifier's.
        if (sent >= 0)
            QCOMPARE(sim::Control::defaultScene(), sent);
    }

    void deleteDefault()
    {
        QVERIFY(setScenes(0x05, 2));
        sim::Control::clearTranscript();
        MessageLog log;
        QAction *del = saveFileEntry("Delete Default Scene");
        // Opening the menu is what brings the entry's enabled state up to date with the scenes
        // just set; without it the next check could see an old state.
        QCOMPARE(openAndClose(MenuBarPanel::saveFileMenu()).size(), 5);
        QVERIFY(del->isEnabled());
        del->trigger();
        QCOMPARE(log.last(), QStringLiteral("Delete default sence successfully !"));
        QVERIFY(log.texts.contains("Deleting default scene ..."));
        QVERIFY(wireQuiet());
        QCOMPARE(wire::countOf(sim::code::DeleteScene), 1);
        QCOMPARE(lastWord(sim::code::DeleteScene), 2);
        // The amplifier's next scene below becomes the default one.
        QCOMPARE(sim::Control::sceneMask(), 0x01u);
        QCOMPARE(sim::Control::defaultScene(), 0);
    }

    // The two-scene guard follows the amplifier's scenes each time the menu opens, and holds at
    // the moment the entry is used.
    void deleteDefaultFollowsScenes_data()
    {
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one scene") << 0x001u << false;
        // 0x009 holds scenes 0 and 3: what counts is the number of scenes, not whether they are
        // neighbours.
        QTest::newRow("two scenes") << 0x009u << true;
        QTest::newRow("none") << 0x000u << false;
        QTest::newRow("all ten") << 0x3FFu << true;
        // Bit 9, the last scene, stands alone. It comes after a row with ten scenes, so an entry
        // that stayed enabled would show.
        QTest::newRow("one again") << 0x200u << false;
    }
    void deleteDefaultFollowsScenes()
    {
        QFETCH(quint32, mask);
        QFETCH(bool, enabled);
        // The lowest existing scene becomes the default: 0x200 gives 9. An empty mask is handled
        // apart because its count of trailing zeros would be 32, which is no scene.
        QVERIFY(setScenes(mask, mask ? qCountTrailingZeroBits(mask) : 0));
        openAndClose(MenuBarPanel::saveFileMenu());
        QCOMPARE(saveFileEntry("Delete Default Scene")->isEnabled(), enabled);
    }

    void deleteDefaultGuardAtUse()
    {
        // Two scenes, 0 and 1, let the entry become enabled when the menu opens.
        QVERIFY(setScenes(0x03, 0));
        openAndClose(MenuBarPanel::saveFileMenu());
        QAction *del = saveFileEntry("Delete Default Scene");
        QVERIFY(del->isEnabled());
        // A scene goes while the menu is closed; the entry, still enabled, must not delete the
        // last one.
        QVERIFY(setScenes(0x01, 0));
        // Drops the traffic of the reload, so only what the entry itself sends is counted.
        sim::Control::clearTranscript();
        MessageLog log;
        del->trigger();
        QVERIFY(wireQuiet());
        QCOMPARE(wire::countOf(sim::code::DeleteScene), 0);
        QVERIFY(log.texts.isEmpty());
        QCOMPARE(sim::Control::sceneMask(), 0x01u);
    }

    void factoryReset_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QString>("message");
        QTest::newRow("OK") << "OK" << 1 << "Factory reset success !";
        QTest::newRow("Cancel") << "Cancel" << 0 << "";
    }
    void factoryReset()
    {
        QFETCH(QString, answer);
        QFETCH(int, resets);
        // The simulator's count runs on across tests, so only the difference belongs to this one.
        const int before = sim::Control::factoryResets();
        MessageLog log;
        ModalDialog dialogs;
        dialogs.clickButton(answer, "factory settings");
        settingsEntry("Factory Reset")->trigger();
        QCOMPARE(dialogs.answeredCount(), 1);
        // Checked on both sides: the command went out the expected number of times, and the
        // amplifier carried it out as often.
        QCOMPARE(wire::countOf(sim::code::FactoryReset), resets);
        QCOMPARE(sim::Control::factoryResets() - before, resets);
        QCOMPARE(log.last(), QString(answer == "OK" ? "Factory reset success !" : ""));
        if (resets)
            QVERIFY(log.texts.contains("Factory reseting, please wait ..."));
    }

    void firmwareUpgrade()
    {
        // Kept in a named variable so that it lasts until the test returns; an unnamed object
        // would end on this same line.
        const TestEnv::UpgradeClock upgradeClock;
        // A small image of 148 bytes with a recognisable pattern, which makes a missing or swapped
        // piece visible in the comparison at the end.
        const QByteArray image = wire::pattern(4 * 37, 0x21);
        const QString path = writeFile("Halvo-12_APP_V2.2.90.bin", image);
        MessageLog log;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        settingsEntry("Firmware Upgrade")->trigger();
        QCOMPARE(dialogs.answeredCount(), 2);
        QVERIFY2(log.texts.contains("Upgrade success!"), qPrintable(log.texts.join(" | ")));
        // Checked first because a command that never came has index -1, which would pass as
        // "before" in the next line.
        QVERIFY(wire::firstIndexOf(sim::code::AmpReset) >= 0);
        QVERIFY(wire::firstIndexOf(sim::code::AmpReset) < wire::firstIndexOf(sim::code::SendApp));
        QVERIFY(wire::firstIndexOf(sim::code::SendApp) < wire::firstIndexOf(sim::code::UpgradeEnd));
        const sim::UpgradeStatus status = sim::Control::upgrade();
        QVERIFY(status.finishGood);
        // The image is compared as the amplifier installed it, so a success message alone does not
        // pass the test.
        QCOMPARE(toQt(status.installed).toHex(), image.toHex());
        // The device restarts after an upgrade; the next test needs it open again and finished
        // with its own reading.
        QTRY_VERIFY_WITH_TIMEOUT(dev()->isOpen() && !dev()->isBusy(), kWaitMs);
        QVERIFY(wireQuiet());
    }

    void remoteUpgradeCancelled()
    {
        MessageLog log;
        ModalDialog dialogs;
        dialogs.pressEscape("Select a Remote upgrade file");
        settingsEntry("Remote Firmware Upgrade")->trigger();
        QCOMPARE(dialogs.answeredCount(), 1);
        // Leaving the file dialog must not touch the amplifier: a reset sent too early would take
        // it out of normal operation.
        QCOMPARE(int(sim::Control::received().size()), 0);
        QVERIFY(log.texts.isEmpty());
    }

    // ---- language ---------------------------------------------------------------------------

    // The switch goes through the Language submenu while it is open; the menus come back in the
    // new language, and a failed compatibility test and opening every menu afterwards reach only
    // the actions that exist.
    void languageSwitchThenFailedTest()
    {
        // The settings menu object stays the same across the switch and only its entries are
        // replaced, so this pointer is used again further down.
        QMenu *settings = MenuBarPanel::settingsMenu();
        settings->popup(bar->mapToGlobal(QPoint(bar->width() - 100, bar->height())));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // A QPointer turns null when the menu is deleted, which is how the test can later see that
        // the old submenu has gone.
        QPointer<QMenu> language = languageMenu();
        // The keys take the user's way: Right opens the submenu and Return chooses the entry, so
        // the menus are rebuilt while both are still on the screen.
        settings->setActiveAction(language->menuAction());
        QTest::keyClick(settings, Qt::Key_Right);
        QTRY_VERIFY(language->isVisible());
        QAction *chinese = findEntry(language, QStringLiteral("中文"));
        QVERIFY(chinese);
        language->setActiveAction(chinese);
        QTest::keyClick(language, Qt::Key_Return);
        QTRY_COMPARE(bar->findChildren<QPushButton *>(QStringLiteral("functionBtn")).at(2)->text(),
                     QStringLiteral("设置"));
        QCOMPARE(ConfigManger::instance()->language(), 1);
        QTRY_VERIFY(!settings->isVisible());
        // The old Language submenu goes with the old filling.
        QTRY_VERIFY(!language);
        QCOMPARE(bar->sourceButton(0)->text(), QStringLiteral("高电平"));
        QCOMPARE(bar->findChild<QPushButton *>(QStringLiteral("connect"))->text(), QStringLiteral("已连接"));
        // value(0) gives an empty text for an empty list, so a menu that was not refilled fails
        // the comparison instead of ending the run.
        QCOMPARE(shownEntries(MenuBarPanel::saveFileMenu()).value(0), QStringLiteral("加载默认场景"));

        // A device that fails the compatibility test.
        sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x7777);
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
        QVERIFY(reloadInfo());
        QVERIFY(!bar->isContentEnabled());
        // Closes the message box that may have come up with the failed test, so it does not stand
        // in the way of the menus opened next.
        MsgBox::closeMessage();
        // Three of the eight entries stay visible; the separator is one of them.
        const QStringList usable{QStringLiteral("固件升级"), "-", QStringLiteral("语言")};
        QCOMPARE(openAndClose(settings), usable);
        // The other menus keep their full number of entries, since this test counts the visible
        // ones; only the settings menu is cut down.
        QCOMPARE(openAndClose(MenuBarPanel::saveFileMenu()).size(), 5);
        QCOMPARE(openAndClose(MenuBarPanel::remoutMenu()).size(), 16);
        // Looked up afresh, because the submenu found at the start was deleted with the switch.
        QCOMPARE(openAndClose(languageMenu()).size(), 2);
        QVERIFY(!bar->sourceButton(0)->isEnabled());

        // Switching back while disabled keeps the content disabled in the new menus too.
        SysManager::instance()->setLanguage(0);
        QTRY_COMPARE(bar->sourceButton(0)->text(), QStringLiteral("HI IN"));
        QCOMPARE(openAndClose(settings), (QStringList{"Firmware Upgrade", "-", "Language"}));

        // With the normal device back, the bar has to recover without a restart: the content is
        // enabled again and the eight settings entries return.
        sim::Control::setDevInfo(defaultInfo);
        QVERIFY(reloadInfo());
        MsgBox::closeMessage();
        QVERIFY(bar->isContentEnabled());
        QCOMPARE(openAndClose(settings).size(), 8);
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file;
// without it the meta-object code would be missing when the program is linked.
DSP_TEST_MAIN(TstMenuBar)
#include "tst_menubar.moc"
