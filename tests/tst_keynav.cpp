/*
 * Checks two keyboard navigators by giving them keys and reading which control then has the focus.
 * NewKeyControl steps through lists of controls of one kind, sorted by row or by column;
 * KeyControler picks the next control by its distance on screen. Before each test a fresh window
 * is shown and made active, and only then is NewKeyControl created, because it knows just the
 * controls that exist at that moment. Most tests call a navigator's event filter directly and
 * compare its return value and the focused widget's name. Afterwards the navigator is deleted
 * before the window.
 */
#include "testmain.h"

#include "combobox.h"
#include "doublespinbox.h"
#include "keycontroler.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "modelfixture.h"
#include "newkeycontrol.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// A window of real controls at fixed places:
//   b00 b01 b02      push buttons, rows 40 apart, columns 100 apart; b02 disabled, b11 hidden
//   b10 b11 b12
//   b20 b21 b22
//   c0  c1           combo boxes
//   s0  s1  s2       spin boxes
//   t0               tool buttons (t1 one column right, one row lower)
//       t1
class Grid : public QWidget
{
public:
    Grid()
    {
        // Without a frame, move() places the client area itself, so the global positions of the
        // controls can be computed exactly. The main window test depends on that.
        setWindowFlags(Qt::FramelessWindowHint);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                add(new QPushButton(this), QStringLiteral("b%1%2").arg(r).arg(c), r, c);
        }
        for (int c = 0; c < 2; ++c)
            add(new ComboBox(this), QStringLiteral("c%1").arg(c), 3, c);
        for (int c = 0; c < 3; ++c) {
            auto *box = new DoubleSpinBox(this);
            box->setRange(0, 100);
            box->setValue(10);
            add(box, QStringLiteral("s%1").arg(c), 4, c);
        }
        add(new QToolButton(this), QStringLiteral("t0"), 5, 0);
        add(new QToolButton(this), QStringLiteral("t1"), 6, 1);
        w("b02")->setEnabled(false);
        resize(320, 300);
    }
    void prepare()
    {
        // A child hidden explicitly before its parent is shown stays hidden when the parent
        // appears, so this has to run before the window is activated.
        w("b11")->hide();
    }
    // Searches all descendants by object name and gives null when there is none, for example for
    // "b01" after that button was deleted.
    QWidget *w(const QString &name) { return findChild<QWidget *>(name); }

private:
    // Row and column become a position in the grid: b12 (row 1, column 2) lands at x 210, y 50 and
    // is 80 by 30. The focus policy is set for each control because the defaults differ by class;
    // a QToolButton by default takes the focus by Tab only.
    void add(QWidget *widget, const QString &name, int row, int column)
    {
        widget->setObjectName(name);
        widget->setGeometry(10 + 100 * column, 10 + 40 * row, 80, 30);
        widget->setFocusPolicy(Qt::StrongFocus);
    }
};

// Calls the filter directly, so the target's own key handling never runs. The result is true if
// the filter consumed the key; on false nothing else acts on it, and the focus must still be where
// it was.
bool sendKey(QObject *filter, QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    return filter->eventFilter(target, &press);
}

// Returns an empty string when no widget has the focus, and also when the focused widget has no
// name. Tests that use an unnamed control compare pointers instead.
QString focusName()
{
    QWidget *f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace

// init() and cleanup() run around each data row as well as each test function, so no row sees a
// control that an earlier one hid, deleted or focused.
class TstKeyNav : public QObject
{
    Q_OBJECT
    Grid *grid = nullptr;

    void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() only reports a widget of the active window, so every focus
        // check depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void init()
    {
        grid = new Grid;
        grid->move(100, 100);
        grid->prepare();
        activate(grid);
        // Must come after the grid is complete: controls added later are not in the navigator's
        // lists.
        NewKeyControl::createInstance(this);
    }

    void cleanup()
    {
        delete NewKeyControl::instance();
        // The deleted navigator must no longer be returned as the instance, or the next test would
        // work with a dangling pointer.
        QVERIFY(!NewKeyControl::instance());
        delete grid;
    }

    void navigate_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QString>("to"); // where the focus is afterwards

        // Right and Left follow row order. With b02 disabled and b11 hidden, the buttons that can
        // be reached are b00 b01 b10 b12 b20 b21 b22, and neither end wraps or goes on to the
        // combo boxes.
        QTest::newRow("Right to the next button") << "b00" << int(Qt::Key_Right) << true << "b01";
        QTest::newRow("Tab counts as Right") << "b00" << int(Qt::Key_Tab) << true << "b01";
        QTest::newRow("Right skips a disabled button") << "b01" << int(Qt::Key_Right) << true << "b10";
        QTest::newRow("Right skips a hidden button") << "b10" << int(Qt::Key_Right) << true << "b12";
        QTest::newRow("Right into the next row") << "b12" << int(Qt::Key_Right) << true << "b20";
        QTest::newRow("Left") << "b12" << int(Qt::Key_Left) << true << "b10";
        QTest::newRow("Right at the last button: no wrap") << "b22" << int(Qt::Key_Right) << false << "b22";
        QTest::newRow("Left at the first button: no wrap") << "b00" << int(Qt::Key_Left) << false << "b00";
        // Down and Up follow column order: b00 b10 b20, then b01 b21, then b12 b22. So Down from
        // b20 goes to the top of the next column, and Up from b01 comes back to b20.
        QTest::newRow("Down in column order") << "b00" << int(Qt::Key_Down) << true << "b10";
        QTest::newRow("PageDown counts as Down") << "b00" << int(Qt::Key_PageDown) << true << "b10";
        QTest::newRow("Down into the next column") << "b20" << int(Qt::Key_Down) << true << "b01";
        QTest::newRow("Down skips a hidden button") << "b01" << int(Qt::Key_Down) << true << "b21";
        QTest::newRow("Up") << "b01" << int(Qt::Key_Up) << true << "b20";
        QTest::newRow("PageUp counts as Up") << "b10" << int(Qt::Key_PageUp) << true << "b00";
        QTest::newRow("Up at the first button") << "b00" << int(Qt::Key_Up) << false << "b00";
        // Two combo boxes side by side have the same sequence in both orders, so Right and Down
        // both lead from c0 to c1.
        QTest::newRow("combo box Right") << "c0" << int(Qt::Key_Right) << true << "c1";
        QTest::newRow("combo box Down") << "c0" << int(Qt::Key_Down) << true << "c1";
        QTest::newRow("combo box Down at the last") << "c1" << int(Qt::Key_Down) << false << "c1";
        QTest::newRow("spin box Right") << "s0" << int(Qt::Key_Right) << true << "s1";
        QTest::newRow("spin box Left at the first") << "s0" << int(Qt::Key_Left) << false << "s0";
        QTest::newRow("spin box Up is its own") << "s1" << int(Qt::Key_Up) << false << "s1";
        // t1 is both further right and lower than t0, so it follows t0 in either order.
        QTest::newRow("tool button Right") << "t0" << int(Qt::Key_Right) << true << "t1";
        QTest::newRow("tool button Down") << "t0" << int(Qt::Key_Down) << true << "t1";
        QTest::newRow("Backtab is never handled") << "b01" << int(Qt::Key_Backtab) << false << "b01";
        QTest::newRow("Home is never handled") << "b01" << int(Qt::Key_Home) << false << "b01";
        QTest::newRow("letters are never handled") << "b01" << int(Qt::Key_A) << false << "b01";
    }
    void navigate()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QWidget *start = grid->w(from);
        start->setFocus();
        // Makes sure the start control really took the focus; otherwise a row that expects no move
        // would prove nothing.
        QCOMPARE(focusName(), from);
        QTEST(sendKey(NewKeyControl::instance(), start, key), "consumed");
        QTEST(focusName(), "to");
    }

    // Through the application, as the user's keys come.
    void keysThroughTheApplication()
    {
        auto *s0 = static_cast<DoubleSpinBox *>(grid->w("s0"));
        auto *s1 = static_cast<DoubleSpinBox *>(grid->w("s1"));
        s0->setFocus();
        // The test does not call the navigator here; the key has to reach it through normal event
        // delivery.
        QTest::keyClick(s0, Qt::Key_Right);
        QCOMPARE(focusName(), QStringLiteral("s1"));
        // The text cursor of the box reached sits at the end of its text.
        QLineEdit *edit = s1->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->cursorPosition(), edit->text().size());
        // Up is not the navigator's in a spin box: the value steps.
        QTest::keyClick(s1, Qt::Key_Up);
        // The box starts at 10 and one step adds 1. This also shows that a key the navigator
        // declines still reaches the control.
        QCOMPARE(s1->value(), 11.0);
        QCOMPARE(focusName(), QStringLiteral("s1"));
    }

    void forgetsDestroyedControls()
    {
        delete grid->w("b01");
        delete grid->w("c1");
        QWidget *b00 = grid->w("b00");
        b00->setFocus();
        // From b00 the deleted b01 is gone and b02 is disabled, so the next in row order is b10.
        QVERIFY(sendKey(NewKeyControl::instance(), b00, Qt::Key_Right));
        QCOMPARE(focusName(), QStringLiteral("b10"));
        QWidget *c0 = grid->w("c0");
        c0->setFocus();
        QVERIFY(!sendKey(NewKeyControl::instance(), c0, Qt::Key_Right));
        QVERIFY(!sendKey(NewKeyControl::instance(), c0, Qt::Key_Down));
        QCOMPARE(focusName(), QStringLiteral("c0"));
        // A new control at the place of a destroyed one is not the one collected.
        auto *late = new QPushButton(grid);
        late->setGeometry(110, 10, 80, 30);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        // The new button may even get the memory address of the deleted one, so an equal address
        // must not count as a match.
        late->show();
        late->setFocus();
        QVERIFY(!sendKey(NewKeyControl::instance(), late, Qt::Key_Right));
        QVERIFY(!sendKey(NewKeyControl::instance(), late, Qt::Key_Left));
        QVERIFY(!NewKeyControl::instance()->processkey(nullptr, Qt::Key_Right));
    }

    // Controls made after the navigator are not in its lists.
    void laterControlsAreNotListed()
    {
        auto *later = new QPushButton(grid);
        later->setGeometry(10, 280, 80, 15);
        later->show();
        later->setFocus();
        // This button lies below all the others, so in a list it would have come last and Left
        // would have found a predecessor.
        QVERIFY(!sendKey(NewKeyControl::instance(), later, Qt::Key_Left));
        QCOMPARE(QApplication::focusWidget(), later);
        QWidget *b22 = grid->w("b22");
        b22->setFocus();
        // Likewise, Right from b22 would lead to the new button if the lists were collected again
        // for each key.
        QVERIFY(!sendKey(NewKeyControl::instance(), b22, Qt::Key_Right));
    }

    void orders()
    {
        QWidget *b10 = grid->w("b10");
        QWidget *b01 = grid->w("b01");
        // Rows compare y first and columns compare x first: b01 at (110, 10) precedes b10 at (10,
        // 50) by row, but follows it by column.
        QVERIFY(NewKeyControl::rowLessThan(b01, b10));
        QVERIFY(!NewKeyControl::rowLessThan(b10, b01));
        QVERIFY(NewKeyControl::columnLessThan(b10, b01));
        QVERIFY(!NewKeyControl::columnLessThan(b01, b10));
        // A control is never less than itself, which sorting requires of a comparison.
        QVERIFY(!NewKeyControl::rowLessThan(b10, b10));
    }

    void spatialOrdering_data()
    {
        // di and dj are the offsets of two candidates from the starting point, with y growing
        // downwards. The result tells whether the second one, j, goes before i. For Right, offsets
        // 50 and 20 put j first because it is nearer, while -5 against 90 also puts j first, since
        // the right side wins over a shorter distance to the left.
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("di");
        QTest::addColumn<QPoint>("dj");
        QTest::addColumn<bool>("jFirst");
        QTest::newRow("Right: nearer to the right") << int(Qt::Key_Right) << QPoint(50, 0) << QPoint(20, 0) << true;
        QTest::newRow("Right: right beats left") << int(Qt::Key_Right) << QPoint(-5, 0) << QPoint(90, 0) << true;
        QTest::newRow("Right: left never first") << int(Qt::Key_Right) << QPoint(20, 0) << QPoint(-5, 0) << false;
        QTest::newRow("Right: same x, higher first") << int(Qt::Key_Right) << QPoint(20, 10) << QPoint(20, -10) << true;
        QTest::newRow("Left: nearer to the left") << int(Qt::Key_Left) << QPoint(-50, 0) << QPoint(-20, 0) << true;
        QTest::newRow("Left: right never first") << int(Qt::Key_Left) << QPoint(-20, 0) << QPoint(5, 0) << false;
        QTest::newRow("Down: nearer below") << int(Qt::Key_Down) << QPoint(0, 50) << QPoint(0, 20) << true;
        QTest::newRow("Down: same y, left first") << int(Qt::Key_Down) << QPoint(10, 20) << QPoint(-10, 20) << true;
        QTest::newRow("Up: nearer above") << int(Qt::Key_Up) << QPoint(0, -50) << QPoint(0, -20) << true;
        QTest::newRow("Up: below never first") << int(Qt::Key_Up) << QPoint(0, -20) << QPoint(0, 20) << false;
        QTest::newRow("other key: never") << int(Qt::Key_Home) << QPoint(50, 50) << QPoint(1, 1) << false;
    }
    void spatialOrdering()
    {
        QFETCH(int, key);
        QFETCH(QPoint, di);
        QFETCH(QPoint, dj);
        QTEST(KeyControler::comesBefore(key, di, dj), "jFirst");
    }

    void spatial_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key"); // given to the filter
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QString>("to");
        // The filter turns Left, '=' and PageUp into Up, Right and PageDown into Down.
        QTest::newRow("Left moves up") << "b11" << int(Qt::Key_Left) << true << "b01";
        QTest::newRow("= moves up") << "b11" << int(Qt::Key_Equal) << true << "b01";
        QTest::newRow("PageUp moves up") << "b11" << int(Qt::Key_PageUp) << true << "b01";
        QTest::newRow("Right moves down") << "b11" << int(Qt::Key_Right) << true << "b21";
        QTest::newRow("PageDown moves down") << "b11" << int(Qt::Key_PageDown) << true << "b21";
        QTest::newRow("Up is not handled") << "b11" << int(Qt::Key_Up) << false << "b11";
        QTest::newRow("Tab is not handled") << "b11" << int(Qt::Key_Tab) << false << "b11";
        // Hidden controls are not candidates; a disabled one is, but takes no focus.
        QTest::newRow("over a hidden one") << "b01" << int(Qt::Key_Right) << true << "b21";
        // b02 lies straight above b12 and is chosen, so the key counts as consumed although the
        // focus stays on b12.
        QTest::newRow("onto a disabled one") << "b12" << int(Qt::Key_Left) << true << "b12";
    }
    void spatial()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        // Only the grid's first three rows take part.
        for (const char *name : {"c0", "c1", "s0", "s1", "s2", "t0", "t1"})
            grid->w(QLatin1String(name))->hide();
        // The row that starts at b01 needs b11 hidden, to show that the move down passes over it
        // to b21.
        if (from != QLatin1String("b01"))
            grid->w("b11")->show();
        KeyControler *spatial = KeyControler::instance(this);
        grid->w(from)->setFocus();
        QCOMPARE(focusName(), from);
        QTEST(sendKey(spatial, grid->w(from), key), "consumed");
        QTEST(focusName(), "to");
    }

    void spatialDirect()
    {
        for (const char *name : {"c0", "c1", "s0", "s1", "s2", "t0", "t1"})
            grid->w(QLatin1String(name))->hide();
        grid->w("b11")->show();
        KeyControler *spatial = KeyControler::instance(this);
        QCOMPARE(KeyControler::instance(), spatial);
        QVERIFY(spatial->isFocusable(grid->w("b00")));
        QVERIFY(spatial->isFocusable(grid->w("b02"))); // disabled, still listed
        QVERIFY(!spatial->isFocusable(grid->w("c0"))); // hidden
        QVERIFY(!spatial->isFocusable(grid));

        grid->w("b11")->setFocus();
        // moveFocus() takes the key as it is, without the filter's translation: Right leads from
        // b11 to b12 and Left to b10, whereas through the filter they move down and up. Tab, which
        // the filter leaves alone, counts as Right here.
        QVERIFY(spatial->moveFocus(nullptr, Qt::Key_Right));
        QCOMPARE(focusName(), QStringLiteral("b12"));
        grid->w("b11")->setFocus();
        QVERIFY(spatial->moveFocus(nullptr, Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("b12"));
        grid->w("b11")->setFocus();
        QVERIFY(spatial->moveFocus(nullptr, Qt::Key_Left));
        QCOMPARE(focusName(), QStringLiteral("b10"));
        // Nothing in the key's direction: the first of the ordering still gets the focus.
        grid->w("b02")->setEnabled(true);
        // b02 was enabled first because a disabled choice would refuse the focus and leave it on
        // b22. Which button gets it is left open; it only has to be another one.
        grid->w("b22")->setFocus();
        QVERIFY(spatial->moveFocus(nullptr, Qt::Key_Right));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid->w("b22"));

        // Without a focused widget and without a main window there is nothing to start from.
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!QApplication::focusWidget());
        // Holds because test functions run in the order of their declaration, and the one that
        // brings up a main window comes after this one.
        QVERIFY(!MainPanel::instance());
        QVERIFY(!spatial->moveFocus(nullptr, Qt::Key_Up));
        QVERIFY(!QApplication::focusWidget());
        delete spatial;
    }

    // Without a focused widget the spatial navigator measures from the main window's position.
    void spatialFromTheMainWindow()
    {
        for (const char *name : {"c0", "c1", "s0", "s1", "s2", "t0", "t1"})
            grid->w(QLatin1String(name))->hide();
        grid->w("b11")->show();
        QVERIFY(modeltest::startDevice(this));
        MainPanel::showMainWindow();
        MainWindow *main = MainPanel::instance()->mainWindow();
        // Hidden, so its own controls are no candidates; its position still counts.
        main->hide();
        main->move(250, 300);
        // The main window was shown in between, so the grid has to become active again. Activation
        // can also give the focus back to one of its controls, which is why it is cleared
        // afterwards.
        activate(grid);
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!QApplication::focusWidget());

        // Centres of the buttons: (149 + 100 c, 124 + 40 r). From (250, 300) upwards the nearest
        // row is row 2, and of it b21 (|dx| 1 + |dy| 96).
        KeyControler *spatial = KeyControler::instance(this);
        // The distances add up to 97 for b21, 195 for b22, 197 for b20 and 137 for b11 one row
        // higher, so b21 wins clearly.
        QVERIFY(spatial->moveFocus(nullptr, Qt::Key_Up));
        QCOMPARE(focusName(), QStringLiteral("b21"));
        delete spatial;
        delete main;
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
DSP_TEST_MAIN(TstKeyNav)
#include "tst_keynav.moc"
