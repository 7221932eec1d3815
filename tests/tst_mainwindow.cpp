#include "testmain.h"

#include "configmanger.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "submixpanel.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "newkeycontrol.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

using namespace mainlayout;

namespace {

constexpr int kWaitMs = wirewait::kWaitMs; // a whole-record reload on a loaded machine

int g_quits = 0;
void countQuit() { ++g_quits; }

// Notes, at the first language change the application sees, whether the main window was already
// shown and the keyboard navigator already made; and, until then, how often each object was told
// that its style changed.
class LanguageProbe : public QObject
{
public:
    bool seen = false;
    bool windowShown = false;
    bool navigatorMade = false;
    QHash<QObject *, int> styleChanges;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::StyleChange)
            ++styleChanges[obj];
        if (!seen && obj == qApp && event->type() == QEvent::LanguageChange) {
            seen = true;
            const MainPanel *panel = MainPanel::instance();
            windowShown = panel && panel->mainWindow() && panel->mainWindow()->isVisible();
            navigatorMade = NewKeyControl::instance() != nullptr;
        }
        return false;
    }
};

bool settled() { return wirewait::ioIdle(); }
bool wireQuiet() { return wirewait::quiet(false, kWaitMs); }

QLabel *statusLabel(MainWindow *w)
{
    const auto labels = w->titleBar()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->objectName().isEmpty())
            return label;
    }
    return nullptr;
}

QString shownMessage()
{
    Dialog *box = MsgBox::messageDialog();
    return box && box->isVisible() ? ModalDialog::textOf(box) : QString();
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT
    SysManager *sys = nullptr;
    MainPanel *panel = nullptr;
    MainWindow *win = nullptr;
    LanguageProbe probe;
    sim::Bytes defaultInfo;

    // Reloads the device information the amplifier now reports; the compatibility test follows.
    // The reads that follow it are let finish.
    bool reloadInfo()
    {
        DSPDevice *dev = DSPDevice::currentDevice();
        if (!dev)
            return false;
        QSignalSpy info(dev, &DSPDevice::devInfoLoaded);
        dev->loadDevInfo();
        if (!info.wait(kWaitMs) && info.isEmpty())
            return false;
        return wireQuiet();
    }

    void setSupported(bool supported)
    {
        sim::Control::setDevInfo(defaultInfo);
        if (!supported) {
            sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x7777);
            sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
        }
    }

    void resizeWindow(int width, int height)
    {
        win->resize(width, height);
        const int bar = int(32 * (height / 860.0));
        QTRY_COMPARE(win->size(), QSize(width, height));
        QTRY_COMPARE(panel->size(), QSize(width, height - bar));
    }

private slots:
    void initTestCase()
    {
        WndTitleBar::quitFunction = &countQuit;
        qApp->installEventFilter(&probe);
        sim::Control::reset();
        sim::Control::setPresent(0x0103);
        defaultInfo = sim::Control::devInfo();
        sys = new SysManager(this);
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);
        panel = MainPanel::instance();
        QVERIFY(panel);
        win = panel->mainWindow();
        QVERIFY(win);
        QVERIFY(QTest::qWaitForWindowExposed(win));
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
    }

    void cleanupTestCase()
    {
        MsgBox::closeMessage();
        qApp->removeEventFilter(&probe);
        delete win;
        QVERIFY(!MainPanel::instance());
        WndTitleBar::quitFunction = &QCoreApplication::quit;
    }

    void cleanup()
    {
        // A reload a case started ends first: its progress box would block the next case's input.
        QVERIFY(wireQuiet());
        MsgBox::closeMessage();
    }

    void startUp()
    {
        QVERIFY(win->isVisible());
        QCOMPARE(win->size(), QSize(1244, 860));
        QCOMPARE(win->windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint);
        QCOMPARE(win->contentWidget(), panel);
        QCOMPARE(panel->parentWidget(), win);
        QCOMPARE(SysManager::xRatio, 1.0);
        QCOMPARE(SysManager::yRatio, 1.0);
        QCOMPARE(SysManager::fontRatio, 1.0);
        // The main window sets no title of its own.
        QVERIFY(win->titleBar()->findChild<QLabel *>(QStringLiteral("Title"))->text().isEmpty());
        QVERIFY(win->windowTitle().isEmpty() || win->windowTitle() == qApp->applicationName());
        QCOMPARE(panel->scrollArea()->parentWidget(), panel);

        // The navigator comes after the window and collected its controls; the language after both.
        QVERIFY(NewKeyControl::instance());
        QCOMPARE(NewKeyControl::instance()->parent(), sys);
        QVERIFY(probe.seen);
        QVERIFY(probe.windowShown);
        QVERIFY(probe.navigatorMade);
        auto *minBtn = win->titleBar()->findChild<QPushButton *>(QStringLiteral("MinimizeButton"));
        auto *maxBtn = win->titleBar()->findChild<QPushButton *>(QStringLiteral("MaximizeButton"));
        QVERIFY(NewKeyControl::instance()->processkey(minBtn, Qt::Key_Right));
        QCOMPARE(QApplication::focusWidget(), maxBtn);

        // Showing the window again, as the system manager's slot does.
        win->hide();
        QVERIFY(QMetaObject::invokeMethod(sys, "showMainWindows"));
        QVERIFY(win->isVisible());
        QCOMPARE(win->size(), QSize(1244, 860));
    }

    // Start-up builds the main window's controls where they stay: a control moved into the
    // window after it was built is styled again, and with the application style sheet that was
    // the largest cost of the start-up.
    void styledOnceAtStartUp()
    {
        int controls = 0;
        QStringList again;
        for (QWidget *w : win->findChildren<QWidget *>()) {
            if (w->window() != win)
                continue; // drop-down lists and menus are windows of their own
            ++controls;
            const int changes = probe.styleChanges.value(w);
            if (changes > 1 && w->styleSheet().isEmpty())
                again << QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(w->metaObject()->className()),
                                                          w->objectName()).arg(changes);
        }
        QVERIFY(controls > 500);
        QVERIFY2(again.isEmpty(), qPrintable(again.mid(0, 20).join(QStringLiteral(", ")) +
                                             QStringLiteral(" of %1").arg(again.size())));
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<int>("titleHeight");
        // Menu bar, scene names, master volume, output filter, speaker location, quick presets,
        // channel page area, EQ chart, EQ setup.
        QTest::addColumn<QVector<QRect>>("rects");

        QTest::newRow("design size") << QSize(1244, 860) << 1.0 << 1.0 << 32
                                     << QVector<QRect>{{0, 0, 1244, 60},    {8, 59, 369, 117},
                                                       {8, 179, 80, 170},   {282, 179, 95, 170},
                                                       {95, 179, 180, 170}, {8, 352, 369, 125},
                                                       {376, 63, 854, 410}, {8, 483, 1118, 350},
                                                       {1135, 483, 105, 340}};
        // 32 x 1.5 = 48: the panel is 1866 x 1242. Bottom of the menu bar 89, of the scene names
        // 89 + 175 - 1 = 263, of the speaker location 269 + 255 - 1 = 523, of the quick presets
        // 529 + 187 - 1 = 715; right of master volume 12 + 120 - 1 = 131, of the speaker location
        // 143 + 270 - 1 = 412, of the scene names 564, of the EQ chart 12 + 1677 - 1 = 1688.
        QTest::newRow("1.5 times") << QSize(1866, 1290) << 1.5 << 1.5 << 48
                                   << QVector<QRect>{{0, 0, 1866, 90},     {12, 89, 553, 175},
                                                     {12, 269, 120, 255},  {424, 269, 142, 255},
                                                     {143, 269, 270, 255}, {12, 529, 553, 187},
                                                     {564, 95, 1281, 615}, {12, 725, 1677, 525},
                                                     {1703, 725, 157, 510}};
        // x 1.5, y 1.25: title 40, panel 1866 x 1035. Bottoms: menu 74, scene names 74 + 146 - 1
        // = 219, speaker location 224 + 212 - 1 = 435, quick presets 440 + 156 - 1 = 595.
        QTest::newRow("x 1.5, y 1.25") << QSize(1866, 1075) << 1.5 << 1.25 << 40
                                       << QVector<QRect>{{0, 0, 1866, 75},     {12, 74, 553, 146},
                                                         {12, 224, 120, 212},  {424, 224, 142, 212},
                                                         {143, 224, 270, 212}, {12, 440, 553, 156},
                                                         {564, 79, 1281, 512}, {12, 603, 1677, 437},
                                                         {1703, 603, 157, 425}};
    }
    void layout()
    {
        QFETCH(QSize, window);
        QFETCH(QVector<QRect>, rects);
        QCOMPARE(rects.size(), int(RoleCount));

        resizeWindow(window.width(), window.height());
        QTEST(SysManager::xRatio, "rx");
        QTEST(SysManager::yRatio, "ry");
        QFETCH(double, rx);
        QFETCH(double, ry);
        QCOMPARE(SysManager::fontRatio, qMin(rx, ry));
        QTEST(win->titleBar()->height(), "titleHeight");

        int placed = 0;
        for (int role = 0; role < RoleCount; ++role) {
            const Role r = Role(role);
            QCOMPARE(mainlayout::layout(panel->width(), rx, ry)[r], rects[role]);
            if (QWidget *w = panel->panel(r)) {
                QCOMPARE(w->geometry(), rects[role]);
                ++placed;
            }
        }
        QVERIFY(placed > 0);
        resizeWindow(1244, 860);
    }

    void compatibility_data()
    {
        QTest::addColumn<bool>("diagnostic");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        // The allow-list is empty: a model id of an unsupported device changes nothing.
        QTest::newRow("unsupported") << false << false << false << QStringLiteral("Device mismatch...");
        QTest::newRow("supported again") << false << true << true << QString();
        QTest::newRow("diagnostic, unsupported") << true << false << true << QString();
        QTest::newRow("diagnostic, supported") << true << true << true << QString();
    }
    void compatibility()
    {
        QFETCH(bool, diagnostic);
        QFETCH(bool, supported);
        QFETCH(bool, enabled);
        QFETCH(QString, message);

        // Switching the mode on makes the device read its record again; that read ends first.
        ConfigManger::instance()->setDiagnosticMode(diagnostic);
        QVERIFY(wireQuiet());
        MsgBox::closeMessage();
        setSupported(supported);
        QVERIFY(reloadInfo());
        QCOMPARE(DevManager::instance()->isSupportedDevice(), supported);
        QCOMPARE(shownMessage(), message);
        if (!message.isEmpty())
            QCOMPARE(ModalDialog::titleOf(MsgBox::messageDialog()), QStringLiteral("Notice"));

        const Role switched[] = {SceneName, MasterVol, OutputFilter, SpeakerLocate, EqChart, EqSetup};
        for (Role r : switched) {
            if (QWidget *w = panel->panel(r))
                QCOMPARE(w->isEnabled(), enabled);
        }
        if (QWidget *page = panel->scrollArea()->widget())
            QCOMPARE(page->isEnabled(), enabled);
        // The menu bar switches its own content: sources, INPUT MIXER and SAVE FILE, and every
        // SETTINGS entry but the firmware upgrade; the language and the upgrade stay reachable.
        auto *menuBar = qobject_cast<MenuBarPanel *>(panel->panel(MenuBar));
        QVERIFY(menuBar);
        QVERIFY(menuBar->isEnabled());
        for (int id = 0; id < 6; ++id)
            QCOMPARE(menuBar->sourceButton(id)->isEnabled(), enabled);
        QPushButton *connectBtn = menuBar->findChild<QPushButton *>(QStringLiteral("connect"));
        QVERIFY(connectBtn && connectBtn->isEnabled());
        QVERIFY(menuBar->subMixPanel()->isEnabled());
        for (QPushButton *fn : menuBar->findChildren<QPushButton *>(QStringLiteral("functionBtn"))) {
            const bool always = fn->menu() == MenuBarPanel::settingsMenu();
            QCOMPARE(fn->isEnabled(), always || enabled);
        }
        QStringList shown;
        for (QAction *action : MenuBarPanel::settingsMenu()->actions()) {
            if (action->isVisible())
                shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        const QStringList all{"Firmware Upgrade", "Remote Firmware Upgrade", "-",      "Remout",
                              "Language",         "Factory Reset",           "Noise Gate", "About"};
        const QStringList usable{"Firmware Upgrade", "-", "Language"};
        QCOMPARE(shown, enabled ? all : usable);

        // What stays usable: the quick presets, the scroll area and the title bar.
        if (QWidget *presets = panel->panel(QuickPreset))
            QVERIFY(presets->isEnabled());
        QVERIFY(panel->scrollArea()->isEnabled());
        const auto buttons = win->titleBar()->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            QVERIFY(button->isEnabled());

        MsgBox::closeMessage();
        ConfigManger::instance()->setDiagnosticMode(false);
        MsgBox::closeMessage();
        setSupported(true);
        QVERIFY(reloadInfo());
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);
    }

    void diagnosticWord_data()
    {
        QTest::addColumn<QString>("typed"); // letters; '#' stands for a digit key
        QTest::addColumn<QList<int>>("steps"); // the non-zero results, in order
        QTest::addColumn<int>("left");         // what the buffer holds at the end
        QTest::newRow("word alone") << "vixel" << QList<int>{1} << 0;
        QTest::newRow("after other letters") << "abcvixel" << QList<int>{1} << 0;
        QTest::newRow("upper case") << "VIXEL" << QList<int>{1} << 0;
        QTest::newRow("digits add nothing") << "vi#x#el" << QList<int>{1} << 0;
        QTest::newRow("q switches off") << "abq" << QList<int>{-1} << 0;
        QTest::newRow("Q switches off") << "abQ" << QList<int>{-1} << 0;
        QTest::newRow("on then off") << "vixelq" << QList<int>{1, -1} << 0;
        QTest::newRow("broken word") << "vixe#" << QList<int>{} << 4;
        QTest::newRow("127 letters kept") << QString(127, 'a') << QList<int>{} << 127;
        QTest::newRow("128 letters start again") << QString(128, 'a') << QList<int>{} << 0;
        QTest::newRow("word across the restart") << QString(126, 'a') + "vixel" << QList<int>{} << 3;
        QTest::newRow("word after the restart") << QString(128, 'a') + "vixel" << QList<int>{1} << 0;
    }
    void diagnosticWord()
    {
        QFETCH(QString, typed);
        QString buffer;
        QList<int> steps;
        for (QChar c : typed) {
            const int key = c == '#' ? int(Qt::Key_5) : int(c.unicode());
            if (const int step = diagnosticWordStep(buffer, key))
                steps << step;
        }
        QTEST(steps, "steps");
        QTEST(buffer.size(), "left");
    }

    void diagnosticTyped()
    {
        QLabel *status = statusLabel(win);
        QVERIFY(status);
        QSignalSpy changed(ConfigManger::instance(), &ConfigManger::diagnosticModeChanged);
        QTest::keyClicks(win, QStringLiteral("ab1vIxEl"));
        QVERIFY(ConfigManger::instance()->isDiagnosticMode());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!status->text().isEmpty());
        QTest::keyClick(win, Qt::Key_Q, Qt::ShiftModifier);
        QVERIFY(!ConfigManger::instance()->isDiagnosticMode());
        QCOMPARE(changed.count(), 2);
        QVERIFY(status->text().isEmpty());
        // The off letter announces the mode again every time.
        QTest::keyClick(win, Qt::Key_Q);
        QCOMPARE(changed.count(), 3);
    }

    void titleBar()
    {
        WndTitleBar *bar = win->titleBar();
        auto *maxBtn = bar->findChild<QPushButton *>(QStringLiteral("MaximizeButton"));
        QVERIFY(maxBtn->isCheckable());
        QCOMPARE(maxBtn->size(), QSize(23, 23));
        QVERIFY(!QPixmap(QStringLiteral(":/Resource/Image/minWin.png")).isNull());
        QCOMPARE(QPixmap(QStringLiteral(":/Resource/Image/maxWin.png")).size(), QSize(23, 23));

        // A press at the window's own corner starts no drag; elsewhere the window follows.
        QVERIFY(!QApplication::activeModalWidget());
        const QPoint start = win->pos();
        QWindow *handle = win->windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        QMouseEvent still(QEvent::MouseMove, QPointF(40, 10), QPointF(start + QPoint(40, 10)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &still);
        QCOMPARE(win->pos(), start);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));

        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QMouseEvent drag(QEvent::MouseMove, QPointF(40, 10), QPointF(start + QPoint(40 + 30, 10 + 20)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
        QCOMPARE(win->pos(), start + QPoint(40 + 30 - 10, 10 + 20 - 5));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        win->move(start);
    }

    void subWindow()
    {
        const double rx = SysManager::xRatio;
        auto *content = new QWidget;
        MainWindow sub(content);
        sub.setSubWindow(true);
        sub.setTitle(QStringLiteral("INPUT MIXER"));
        sub.resize(600, 400);
        sub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sub));
        // A sub-window reports no ratios and shows no maximise button.
        QCOMPARE(SysManager::xRatio, rx);
        WndTitleBar *bar = sub.titleBar();
        QVERIFY(!bar->findChild<QPushButton *>(QStringLiteral("MaximizeButton"))->isVisible());
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("Title"))->text(), QStringLiteral("INPUT MIXER"));
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        QVERIFY(!sub.isMaximized());

        // Colours reach every palette group.
        sub.setTitleBarColor(Qt::blue);
        sub.setTitleColor(Qt::yellow);
        QLabel *title = bar->findChild<QLabel *>(QStringLiteral("Title"));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(bar->palette().color(group, QPalette::Window), QColor(Qt::blue));
            QCOMPARE(title->palette().color(group, QPalette::WindowText), QColor(Qt::yellow));
        }
        QVERIFY(bar->autoFillBackground());

        // The indicator shows in the window the word was typed in only.
        QTest::keyClicks(&sub, QStringLiteral("vixel"));
        QVERIFY(ConfigManger::instance()->isDiagnosticMode());
        QVERIFY(!statusLabel(&sub)->text().isEmpty());
        QVERIFY(statusLabel(win)->text().isEmpty());
        QTest::keyClick(&sub, Qt::Key_Q);
        QVERIFY(!ConfigManger::instance()->isDiagnosticMode());
        QVERIFY(statusLabel(&sub)->text().isEmpty());

        // Close and minimise close only that window; the program goes on.
        g_quits = 0;
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
        QVERIFY(!sub.isVisible());
        sub.show();
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("MinimizeButton")), Qt::LeftButton);
        QVERIFY(!sub.isVisible());
        QCOMPARE(g_quits, 0);
        QVERIFY(win->isVisible());
    }

    // Without an amplifier that needs the question, the close button and the platform's close
    // both quit at once; the window itself stays.
    void closeWithoutQuestion()
    {
        ModalDialog guard;
        guard.guard(2000);
        g_quits = 0;
        QTest::mouseClick(win->titleBar()->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
        QCOMPARE(g_quits, 1);
        QVERIFY(!win->close());
        QCOMPARE(g_quits, 2);
        QVERIFY(win->isVisible());
        guard.disarm();
    }
};

DSP_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
