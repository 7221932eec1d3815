// The whole main window against a device that fails the compatibility test: every button, list,
// menu entry and key the window leaves usable is worked in turn, every question is agreed to,
// and the simulated amplifier must receive no write. With the diagnostic mode on, the same
// device takes them.

#include "testmain.h"

#include "configmanger.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "msgbox.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using wirewait::kWaitMs;

int g_quits = 0;
void countQuit() { ++g_quits; }

QStringList writesReceived()
{
    QStringList seen;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        for (quint32 w : wirewait::kSettingWrites) {
            if (e.cmd() == w)
                seen << QString::number(w, 16);
        }
    }
    return seen;
}

// Answers whatever window comes up besides the main one, from inside any nested loop: a
// question or box by its OK/YES button (else its first button), a file dialog by cancelling, a
// menu by closing it (its entries are triggered one by one instead). Open lists are left alone.
class Answerer : public QObject
{
public:
    explicit Answerer(QWidget *mainWindow)
        : main(mainWindow)
    {
        connect(&timer, &QTimer::timeout, this, &Answerer::poll);
        timer.start(20);
    }
    int answered = 0;

private:
    void poll()
    {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops) {
            if (!w->isVisible() || w == main || w->inherits("QComboBoxPrivateContainer"))
                continue;
            if (auto *menu = qobject_cast<QMenu *>(w)) {
                menu->close();
                continue;
            }
            if (auto *files = qobject_cast<QFileDialog *>(w)) {
                files->reject();
                ++answered;
                continue;
            }
            QPushButton *chosen = nullptr;
            for (QPushButton *b : w->findChildren<QPushButton *>()) {
                if (!b->isVisible() || !b->isEnabled())
                    continue;
                const QString text = b->text().remove(QLatin1Char('&'));
                if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0
                    || text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0) {
                    chosen = b;
                    break;
                }
                if (!chosen)
                    chosen = b;
            }
            if (chosen) {
                QTest::mouseClick(chosen, Qt::LeftButton, {}, chosen->rect().center());
                ++answered;
            }
        }
    }

    QWidget *main;
    QTimer timer;
};

void unsupported()
{
    sim::Control::setDevInfoU16(sim::devinfo::ModelId, 0x7777);
    sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
}

// The text paths of every visible, enabled entry of a menu and its submenus.
void entryPaths(QMenu *menu, const QStringList &prefix, QList<QStringList> *paths)
{
    for (QAction *a : menu->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        if (a->menu())
            entryPaths(a->menu(), prefix + QStringList(a->text()), paths);
        else
            *paths << (prefix + QStringList(a->text()));
    }
}

QAction *entryAt(QMenu *menu, const QStringList &path)
{
    for (QAction *a : menu->actions()) {
        if (a->text() != path.first() || !a->isVisible() || !a->isEnabled())
            continue;
        if (path.size() == 1)
            return a->menu() ? nullptr : a;
        return a->menu() ? entryAt(a->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

// Triggers every visible, enabled entry of a menu; found again by its path each time, since a
// language switch rebuilds the menu (and renames its entries: those are then left out).
int triggerAll(QMenu *menu)
{
    QList<QStringList> paths;
    entryPaths(menu, QStringList(), &paths);
    int n = 0;
    for (const QStringList &path : qAsConst(paths)) {
        if (QAction *a = entryAt(menu, path)) {
            a->trigger();
            QTest::qWait(50);
            ++n;
        }
    }
    return n;
}

} // namespace

class TstNoWrite : public QObject
{
    Q_OBJECT
    SysManager *sys = nullptr;
    MainPanel *panel = nullptr;
    MainWindow *win = nullptr;

    bool isTitleBar(const QWidget *w) const { return win->titleBar()->isAncestorOf(w); }

private slots:
    void initTestCase()
    {
        WndTitleBar::quitFunction = &countQuit;
        sim::Control::reset();
        sim::Control::setPresent(0x0103);
        unsupported();
        sys = new SysManager(this);
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetDevInfo).empty(), kWaitMs);
        panel = MainPanel::instance();
        QVERIFY(panel);
        win = panel->mainWindow();
        QVERIFY(win);
        QVERIFY(QTest::qWaitForWindowExposed(win));
        QTRY_VERIFY_WITH_TIMEOUT(MsgBox::messageDialog() && MsgBox::messageDialog()->isVisible(), kWaitMs);
        QVERIFY(wirewait::quiet());
        QVERIFY(!DevManager::instance()->isSupportedDevice());
        QVERIFY(sim::Control::received(sim::code::GetAllParam).empty());
    }

    void cleanupTestCase()
    {
        MsgBox::closeMessage();
        delete win;
        WndTitleBar::quitFunction = &QCoreApplication::quit;
    }

    void everythingUsableWritesNothing()
    {
        sim::Control::clearTranscript();
        Answerer answerer(win);
        int worked = 0;

        // Buttons, by a click each (the title bar's own buttons are the window frame's).
        const auto buttons = win->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            if (!b->isVisible() || !b->isEnabled() || isTitleBar(b))
                continue;
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            QTest::qWait(50);
            ++worked;
        }
        QVERIFY(worked >= 6); // the presets, Reset Output, the EQ mode switch, the menus, ...

        // Lists, every entry picked from the open list with the mouse.
        const auto boxes = win->findChildren<QComboBox *>();
        int picked = 0;
        for (QComboBox *box : boxes) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            for (int i = 0; i < box->count(); ++i) {
                box->showPopup();
                QAbstractItemView *view = box->view();
                QTRY_VERIFY(view->isVisible());
                const QRect r = view->visualRect(box->model()->index(i, box->modelColumn()));
                if (r.isEmpty()) {
                    box->hidePopup();
                    continue;
                }
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
                QTRY_VERIFY(!view->isVisible());
                QTest::qWait(20);
                ++picked;
            }
        }
        QVERIFY(picked >= 2); // the sub-mix lists

        // Menu entries (SAVE FILE's button is disabled: its menu cannot be opened).
        QVERIFY(triggerAll(MenuBarPanel::settingsMenu()) >= 1);

        // Keys, to every control that takes the keyboard.
        const Qt::Key keys[] = {Qt::Key_Space,  Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Up,       Qt::Key_Down,
                                Qt::Key_Left,   Qt::Key_Right,   Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Home,
                                Qt::Key_End,    Qt::Key_Plus,    Qt::Key_Minus,    Qt::Key_Tab,      Qt::Key_Delete};
        const auto widgets = win->findChildren<QWidget *>();
        int keyed = 0;
        for (QWidget *w : widgets) {
            if (!w->isVisible() || !w->isEnabled() || isTitleBar(w) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            for (Qt::Key k : keys) {
                if (!win->isActiveWindow())
                    win->activateWindow();
                w->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w, k);
            }
            ++keyed;
        }
        QVERIFY(keyed >= 1);
        sys->setLanguage(0);

        QVERIFY(wirewait::quiet());
        QVERIFY(answerer.answered >= 2); // at least the preset and reset questions were agreed to
        QCOMPARE(writesReceived(), QStringList());
        // Reads go on.
        QSignalSpy info(DSPDevice::currentDevice(), &DSPDevice::devInfoLoaded);
        DSPDevice::currentDevice()->loadDevInfo();
        QVERIFY(info.wait(kWaitMs));
        QVERIFY(wirewait::quiet());
        QCOMPARE(writesReceived(), QStringList());
    }

    void diagnosticModeWrites()
    {
        MsgBox::closeMessage();
        ConfigManger::instance()->setDiagnosticMode(true);
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetAllParam).empty(), kWaitMs);
        QVERIFY(wirewait::quiet());
        MsgBox::closeMessage();
        sim::Control::clearTranscript();
        Answerer answerer(win);
        auto *preset = win->findChild<QPushButton *>(QStringLiteral("preset1Btn"));
        auto *reset = win->findChild<QPushButton *>(QStringLiteral("resetOutputBtn"));
        QVERIFY(preset && reset);
        QTest::mouseClick(preset, Qt::LeftButton, {}, preset->rect().center());
        QVERIFY(wirewait::quiet());
        QVERIFY(!sim::Control::received(sim::code::SetHPF).empty());
        sim::Control::clearTranscript();
        QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
        QVERIFY(wirewait::quiet());
        QVERIFY(!writesReceived().isEmpty());
        ConfigManger::instance()->setDiagnosticMode(false);
        QVERIFY(wirewait::quiet());
    }
};

DSP_TEST_MAIN(TstNoWrite)
#include "tst_nowrite.moc"
