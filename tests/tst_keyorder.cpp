// The keyboard order in the complete main window, shown and laid out, with a loaded
// 16-in/16-out amplifier: Tab and the arrows follow the reading order the user sees, and the
// channel page scrolls to the control that takes the focus.
#include "testmain.h"
#include "loadedwindow.h"

#include "allchnparasetpanel.h"
#include "chnparasetpanel.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

using loadedwindow::channelPage;
using loadedwindow::describe;


// A control by a short path:
//   "r<row>.<line>.<column>"  the control in that cell of a channel row's grid (volume and delay:
//                             their spin box; select button: its mute toggle)
//   "master"                  the master volume's spin box
//   "delayUnit"               the delay unit box of the channel page's title
//   "lpfType"                 the output filter panel's LPF type box
QWidget *control(const QString &path)
{
    // Both singletons and widgets are looked up afresh on each call. The named lookups search the
    // whole panel by object name and give null when no widget carries that name, which the callers
    // check before they use the result.
    MainPanel *panel = MainPanel::instance();
    if (path == QLatin1String("master"))
        return panel->findChild<QWidget *>(QStringLiteral("volSpin"));
    if (path == QLatin1String("delayUnit"))
        return panel->findChild<QWidget *>(QStringLiteral("delayCom"));
    if (path == QLatin1String("lpfType"))
        return panel->findChild<QWidget *>(QStringLiteral("lp_type_combobox"));
    // Dropping the first letter leaves the three numbers: "r3.0.5" becomes 3, 0 and 5, the HPF
    // cell on the first line of row 3. A path that doesn't start with "r" or has another number of
    // parts gives null.
    const QStringList parts = path.mid(1).split(QLatin1Char('.'));
    if (!path.startsWith(QLatin1Char('r')) || parts.size() != 3)
        return nullptr;
    // toInt() turns text that is no number into 0, so a mistyped part addresses row, line or
    // column 0 instead of giving null.
    QWidget *w = loadedwindow::rowCell(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    if (!w)
        return nullptr;
    // findChild() looks below the cell widget, not at the widget itself. A cell with neither a
    // spin box nor a tool button inside is returned as it is, which is how the combo boxes and
    // pair link buttons are reached.
    if (auto *spin = w->findChild<DoubleSpinBox *>())
        return spin;
    if (auto *mute = w->findChild<QToolButton *>())
        return mute;
    return w;
}

} // namespace

// All cases share one window, so a case must not rely on where the focus was left; each sets its
// own starting point.
class TstKeyOrder : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;

private slots:
    void initTestCase()
    {
        win = loadedwindow::start(this);
        QVERIFY(win);
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // below would see null.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
        // Tab passes over hidden widgets, so a hidden row would change the expected order. A row
        // that is merely scrolled out of sight still counts as visible here.
        for (ChnParaSetPanel *row : channelPage()->rows())
            QVERIFY(row->isVisible());
    }

    void cleanupTestCase()
    {
        delete win;
    }

    void init()
    {
        // An earlier case may have left the page scrolled down, while the scroll cases need the
        // last row out of sight at their start.
        MainPanel::instance()->scrollArea()->verticalScrollBar()->setValue(0);
    }

    void reachesTheNextControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        // Channel row grid columns: 0 select, 1 volume, 4 pair link, 5 HPF, 6 HPF slope,
        // 7 LPF, 8 LPF slope, 9 speaker, 10 delay.
        QTest::newRow("spin: volume to HPF") << "r3.0.1" << int(Qt::Key_Tab) << "r3.0.5";
        // Focus moves between controls of one kind: from the HPF spin box in column 5 it passes
        // the slope combo box in column 6 and lands on column 7. The other kinds follow the same
        // pattern.
        QTest::newRow("spin: HPF to LPF") << "r3.0.5" << int(Qt::Key_Tab) << "r3.0.7";
        QTest::newRow("spin: LPF to delay") << "r3.0.7" << int(Qt::Key_Right) << "r3.0.10";
        QTest::newRow("spin: delay to the second line's volume") << "r3.0.10" << int(Qt::Key_Tab) << "r3.1.1";
        QTest::newRow("spin: second line, volume to HPF") << "r3.1.1" << int(Qt::Key_Tab) << "r3.1.5";
        QTest::newRow("spin: second line, LPF to delay") << "r3.1.7" << int(Qt::Key_Tab) << "r3.1.10";
        QTest::newRow("spin: last of a row to the next row") << "r3.1.10" << int(Qt::Key_Tab) << "r4.0.1";
        QTest::newRow("spin: Left from HPF to volume") << "r5.1.5" << int(Qt::Key_Left) << "r5.1.1";
        QTest::newRow("spin: Left from a row's first to the row above") << "r5.0.1" << int(Qt::Key_Left)
                                                                        << "r4.1.10";
        // Rows count from 0, so r7.1.10 is the delay on the second line of the eighth row. After
        // it the order leaves the scrolled page.
        QTest::newRow("spin: the page's last to the master volume") << "r7.1.10" << int(Qt::Key_Tab) << "master";

        QTest::newRow("combo: HPF slope to LPF slope") << "r2.0.6" << int(Qt::Key_Tab) << "r2.0.8";
        QTest::newRow("combo: LPF slope to speaker") << "r2.0.8" << int(Qt::Key_Right) << "r2.0.9";
        QTest::newRow("combo: speaker to the second line") << "r2.0.9" << int(Qt::Key_Tab) << "r2.1.6";
        QTest::newRow("combo: last of a row to the next row") << "r2.1.9" << int(Qt::Key_Tab) << "r3.0.6";
        QTest::newRow("combo: the title's delay unit to the first row") << "delayUnit" << int(Qt::Key_Tab)
                                                                        << "r0.0.6";
        QTest::newRow("combo: the page's last to the output filter") << "r7.1.9" << int(Qt::Key_Tab)
                                                                     << "lpfType";

        // The pair link appears once per row, so the next one is a whole row away and not on the
        // second line.
        QTest::newRow("push button: pair link to the next row's") << "r1.0.4" << int(Qt::Key_Tab) << "r2.0.4";
        QTest::newRow("push button: Left to the row above") << "r6.0.4" << int(Qt::Key_Left) << "r5.0.4";
        QTest::newRow("tool button: mute to the second line's") << "r4.0.0" << int(Qt::Key_Tab) << "r4.1.0";
        QTest::newRow("tool button: second line to the next row") << "r4.1.0" << int(Qt::Key_Right) << "r5.0.0";
    }

    void reachesTheNextControl()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);

        QWidget *start = control(from);
        QWidget *expected = control(to);
        // A null here means a path names no control; the message gives both paths, so a wrong
        // table row can be told from a wrong focus order.
        QVERIFY2(start && expected, qPrintable(from + QLatin1String(" / ") + to));
        start->setFocus(Qt::OtherFocusReason);
        // Wait for the start to hold the focus before the key is sent, otherwise the step would be
        // measured from another control.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key));
        // The pointers are compared by hand so that a failure describes both controls instead of
        // printing addresses.
        QVERIFY2(QApplication::focusWidget() == expected,
                 qPrintable(QStringLiteral("reached %1, expected %2")
                                .arg(describe(QApplication::focusWidget()), describe(expected))));
    }

    void scrollsToTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The first two rows cross from row 6 into row 7, the last on the page; the third stays
        // within row 7, where a move of one line must also scroll.
        QTest::newRow("spin box into the last row") << "r6.1.10" << "r7.0.1";
        QTest::newRow("combo box into the last row") << "r6.1.9" << "r7.0.6";
        QTest::newRow("spin box within the last row") << "r7.0.10" << "r7.1.1";
    }

    void scrollsToTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);

        QScrollArea *area = MainPanel::instance()->scrollArea();
        QWidget *start = control(from);
        QWidget *expected = control(to);
        QVERIFY(start && expected);
        // The page is taller than its area: the last row starts out of sight.
        QVERIFY(!area->viewport()->rect().contains(
            QRect(expected->mapTo(area->viewport(), QPoint()), expected->size())));

        // This comes after the out-of-sight check because giving the start the focus may already
        // scroll the page.
        start->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
        // Viewport coordinates move with the scrolling. In a 500 px high viewport a control at y
        // 900 is outside; after scrolling down by 600 it is at y 300. The whole rectangle has to
        // fit, so a control cut off at the edge fails.
        const QRect shown(expected->mapTo(area->viewport(), QPoint()), expected->size());
        QVERIFY2(area->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("control at %1,%2 in a %3 px high area")
                                .arg(shown.x()).arg(shown.y()).arg(area->viewport()->height())));
    }
};

DSP_TEST_MAIN(TstKeyOrder)
#include "tst_keyorder.moc"
