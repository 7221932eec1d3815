// What the complete main window, with a loaded 16-in/16-out amplifier, shows a user to find
// their way: where the keyboard focus is (every kind of control that Tab or an arrow key reaches
// is framed, wide enough and with enough contrast, at the design size and at 1.5 times it; a
// mouse click does not frame), and that a drop-down list longer than its rows scrolls.
#include "testmain.h"
#include "loadedwindow.h"

#include "allchnparasetpanel.h"
#include "chnparasetpanel.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "eqconfigpanel.h"
#include "eqconfigwidget.h"
#include "focusframe.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "sysmanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

using loadedwindow::channelPage;
using loadedwindow::describe;

// A control by a short path:
//   "r<row>.<line>.<column>"  the control in that cell of a channel row's grid (volume and delay:
//                             their spin box, or with ".slider" their slider; select button:
//                             its mute toggle)
//   "eq<band>.<name>"         a control of an EQ band editor (bypassBtn, typeComboBox, freqBox,
//                             gainBox, qBox)
//   "source<id>"              a main-source button of the menu bar (0 HI IN, 1 LOW IN)
QWidget *control(const QString &path)
{
    MainPanel *panel = MainPanel::instance();
    if (path.startsWith(QLatin1String("source"))) {
        auto *bar = panel->findChild<MenuBarPanel *>();
        return bar ? bar->sourceButton(path.mid(6).toInt()) : nullptr;
    }
    if (path.startsWith(QLatin1String("eq"))) {
        const QStringList parts = path.mid(2).split(QLatin1Char('.'));
        auto *eq = panel->findChild<EqConfigPanel *>();
        const int band = parts.value(0).toInt();
        if (!eq || parts.size() != 2 || band < 0 || band >= eq->editorList().size())
            return nullptr;
        return eq->editorList().at(band)->findChild<QWidget *>(parts.at(1));
    }
    QStringList parts = path.mid(1).split(QLatin1Char('.'));
    const bool slider = parts.size() == 4 && parts.last() == QLatin1String("slider");
    if (slider)
        parts.removeLast();
    if (!path.startsWith(QLatin1Char('r')) || parts.size() != 3)
        return nullptr;
    QWidget *w = loadedwindow::rowCell(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    if (!w)
        return nullptr;
    if (slider)
        return w->findChild<QSlider *>();
    if (auto *spin = w->findChild<DoubleSpinBox *>())
        return spin;
    if (auto *mute = w->findChild<QToolButton *>())
        return mute;
    return w;
}

// Relative luminance and contrast ratio of two colours, as the accessibility guidelines define
// them.
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool sameColour(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 10 && qAbs(qGreen(a) - qGreen(b)) <= 10 && qAbs(qBlue(a) - qBlue(b)) <= 10;
}

// Looks for the frame across one side of `control` (in image coordinates) at `along` (0..1) of
// its length: walking outward, within `reach` pixels of the edge, a run of one colour at least
// `width` pixels long whose contrast to the pixel before it and the pixel after it is at least
// 3, and to the same pixels before the focus came (`before`) too. Only pixels outside the
// control are read, so the control's own look (a text cursor, a pressed state) never counts.
// Empty when found, else what was seen.
QString frameCrossing(const QImage &now, const QImage &before, const QRect &control, int side, double along,
                      int width, int reach)
{
    const int x = control.left() + int(along * (control.width() - 1));
    const int y = control.top() + int(along * (control.height() - 1));
    const auto at = [&](int d) -> QPoint {
        switch (side) {
        case 0: return QPoint(x, control.top() - d);
        case 1: return QPoint(control.right() + d, y);
        case 2: return QPoint(x, control.bottom() + d);
        default: return QPoint(control.left() - d, y);
        }
    };
    QString seen;
    for (int d = 0; d <= reach + width; ++d) {
        const QPoint p = at(d);
        if (!now.rect().contains(p))
            break;
        seen += QStringLiteral(" %1").arg(qGray(now.pixel(p)));
    }
    for (int start = 1; start <= reach; ++start) {
        if (!now.rect().contains(at(start + width)))
            break;
        const QRgb colour = now.pixel(at(start));
        int end = start;
        while (now.rect().contains(at(end + 1)) && sameColour(now.pixel(at(end + 1)), colour))
            ++end;
        if (end - start + 1 < width || !now.rect().contains(at(end + 1)))
            continue;
        bool ok = contrast(colour, now.pixel(at(start - 1))) >= 3.0 && contrast(colour, now.pixel(at(end + 1))) >= 3.0;
        for (int d = start; ok && d <= end; ++d)
            ok = contrast(colour, before.pixel(at(d))) >= 3.0;
        if (ok)
            return QString();
    }
    static const char *const names[] = {"top", "right", "bottom", "left"};
    return QStringLiteral("%1 side at %2, grey levels outward:%3").arg(QLatin1String(names[side])).arg(along).arg(seen);
}

// The frame on every side of `control`, found at two of the three crossings at a quarter, half
// and three quarters of each side (a line of the panel's drawing may run under one of them).
// Empty when framed, else the crossings that missed it.
QString frameAround(const QImage &now, const QImage &before, const QRect &control, int width, int reach)
{
    QString misses;
    for (int side = 0; side < 4; ++side) {
        QStringList sideMisses;
        for (double along : {0.25, 0.5, 0.75}) {
            const QString miss = frameCrossing(now, before, control, side, along, width, reach);
            if (!miss.isEmpty())
                sideMisses << miss;
        }
        if (sideMisses.size() > 1)
            misses += sideMisses.join(QLatin1String("; ")) + QLatin1String("; ");
    }
    return misses;
}

// No frame anywhere around `control`: no crossing of any side finds one.
bool noFrameAround(const QImage &now, const QImage &before, const QRect &control, int width, int reach)
{
    for (int side = 0; side < 4; ++side) {
        for (double along : {0.25, 0.5, 0.75}) {
            if (frameCrossing(now, before, control, side, along, width, reach).isEmpty())
                return false;
        }
    }
    return true;
}

} // namespace

class TstVisibleCues : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;

    void setRatio(double ratio) { QVERIFY(loadedwindow::setRatio(win, ratio)); }

    QImage grabWindow()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return win->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect rectInWindow(QWidget *w) { return QRect(w->mapTo(win, QPoint()), w->size()); }

private slots:
    void initTestCase()
    {
        win = loadedwindow::start(this);
        QVERIFY(win);
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
    }

    void cleanupTestCase()
    {
        delete win;
    }

    void init()
    {
        MainPanel::instance()->scrollArea()->verticalScrollBar()->setValue(0);
    }

    void framed_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        struct Row
        {
            const char *name;
            const char *from;
            int key;
            const char *to;
        };
        // Channel row grid columns: 0 select (mute toggle), 1 volume, 4 pair link, 5 HPF, 6 HPF
        // slope, 7 LPF, 8 LPF slope, 9 speaker, 10 delay. The navigator keeps no list of sliders
        // (their arrow keys step them): Shift+Tab reaches one through the window's focus chain.
        const Row rows[] = {
            {"source button by Right", "source0", Qt::Key_Right, "source1"},
            {"checked source button by Left", "source1", Qt::Key_Left, "source0"},
            {"push button by Tab", "r1.0.4", Qt::Key_Tab, "r2.0.4"},
            {"push button by Left", "r6.0.4", Qt::Key_Left, "r5.0.4"},
            {"tool button by Tab", "r4.0.0", Qt::Key_Tab, "r4.1.0"},
            {"tool button by Right", "r4.1.0", Qt::Key_Right, "r5.0.0"},
            {"drop-down box by Tab", "r2.0.6", Qt::Key_Tab, "r2.0.8"},
            {"drop-down box by Down", "r2.0.8", Qt::Key_Down, "r2.1.8"},
            {"number box by Tab", "r3.0.1", Qt::Key_Tab, "r3.0.5"},
            {"number box by Right", "r3.0.7", Qt::Key_Right, "r3.0.10"},
            {"number box scrolled into sight", "r6.1.10", Qt::Key_Tab, "r7.0.1"},
            {"slider by Shift+Tab", "r2.1.10", Qt::Key_Backtab, "r2.0.10.slider"},
            {"EQ on/off by Right", "eq3.bypassBtn", Qt::Key_Right, "eq4.bypassBtn"},
            {"EQ type by Tab", "eq3.typeComboBox", Qt::Key_Tab, "eq4.typeComboBox"},
            {"EQ frequency by Right", "eq5.freqBox", Qt::Key_Right, "eq6.freqBox"},
            {"EQ gain by Tab", "eq5.gainBox", Qt::Key_Tab, "eq6.gainBox"},
            {"EQ Q by Left", "eq6.qBox", Qt::Key_Left, "eq5.qBox"},
        };
        for (double ratio : {1.0, 1.5}) {
            for (const Row &row : rows) {
                QTest::addRow("%s at %.1f", row.name, ratio)
                    << ratio << QString::fromLatin1(row.from) << row.key << QString::fromLatin1(row.to);
            }
        }
    }

    void framed()
    {
        QFETCH(double, ratio);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);

        setRatio(ratio);
        QWidget *start = control(from);
        QWidget *target = control(to);
        QVERIFY2(start && target, qPrintable(from + QLatin1String(" / ") + to));
        start->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(QApplication::focusWidget() == target,
                 qPrintable(QStringLiteral("reached %1, expected %2")
                                .arg(describe(QApplication::focusWidget()), describe(target))));
        const QImage now = grabWindow();
        target->clearFocus();
        // The control as it looks unfocused, in its place after any scrolling the key brought.
        const QImage before = grabWindow();

        // At least 2 px at the design size, 3 px at 1.5 times it; it may stand off the control
        // by a few pixels.
        const int width = int(2 * ratio);
        const int reach = int(4 * ratio);
        const QString miss = frameAround(now, before, rectInWindow(target), width, reach);
        QVERIFY2(miss.isEmpty(), qPrintable(describe(target) + QLatin1String(": no frame, ") + miss));
    }

    // The pointer shows where a click acts: the click frames nothing, the next key frames the
    // control it focused.
    void mouseClickShowsNoFrame_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("path");
        QTest::newRow("number box at 1.0") << 1.0 << "r3.0.5";
        QTest::newRow("drop-down box at 1.5") << 1.5 << "r3.0.6";
    }

    void mouseClickShowsNoFrame()
    {
        QFETCH(double, ratio);
        QFETCH(QString, path);
        setRatio(ratio);
        QWidget *target = control(path);
        QVERIFY(target);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        const QImage before = grabWindow();
        const QRect rect = rectInWindow(target);

        // On the box's border, away from its text, so a drop-down box does not open its list.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(1, target->height() / 2));
        QCOMPARE(QApplication::focusWidget(), target);
        const QImage clicked = grabWindow();
        QVERIFY2(noFrameAround(clicked, before, rect, int(2 * ratio), int(4 * ratio)), "a frame after a click");

        // End moves a text cursor and no focus.
        QTest::keyClick(target, Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), target);
        const QString miss = frameAround(grabWindow(), before, rect, int(2 * ratio), int(4 * ratio));
        QVERIFY2(miss.isEmpty(), qPrintable(QLatin1String("no frame after a key, ") + miss));
    }

    // A framed control that goes, and the widgets around it, leave nothing behind to be drawn
    // or followed; the next control reached is framed.
    void forgetsADestroyedControl()
    {
        setRatio(1.0);
        auto *holder = new QWidget(win);
        holder->setGeometry(20, 500, 200, 60);
        auto *button = new QPushButton(QStringLiteral("late"), holder);
        button->setGeometry(10, 10, 80, 30);
        holder->show();
        button->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button, Qt::Key_Shift);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        delete holder;
        grabWindow();

        QWidget *start = control(QStringLiteral("r3.0.1"));
        QWidget *target = control(QStringLiteral("r3.0.5"));
        start->setFocus(Qt::OtherFocusReason);
        const QImage before = grabWindow();
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        const QString miss = frameAround(grabWindow(), before, rectInWindow(target), 2, 4);
        QVERIFY2(miss.isEmpty(), qPrintable(miss));
    }

    // While the list of a box reached by the keys is open, its current row shows where the keys
    // act and the box is not framed; closed, the box is framed again.
    void frameGivesWayToAnOpenList()
    {
        setRatio(1.0);
        QWidget *start = control(QStringLiteral("r2.0.8"));
        auto *box = qobject_cast<ComboBox *>(control(QStringLiteral("r2.0.9")));
        QVERIFY(start && box);
        const QRect rect = rectInWindow(box);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        const QImage before = grabWindow();
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(start, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(frameAround(grabWindow(), before, rect, 2, 4).isEmpty());

        QTest::keyClick(box, Qt::Key_F4);
        QWidget *popup = box->view()->window();
        QTRY_VERIFY(popup->isVisible());
        QTRY_VERIFY(noFrameAround(grabWindow(), before, rect, 2, 4));
        // Nor anything in the list.
        QVERIFY(FocusFrame::instance());
        QCOMPARE(FocusFrame::instance()->shownAround(), nullptr);
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QTRY_VERIFY(frameAround(grabWindow(), before, rect, 2, 4).isEmpty());
    }

    // The speaker list (29 types) opened by a click on its box: every row shows, or a bar whose
    // handle stands out from the list by at least 3:1.
    void speakerListShowsItScrolls_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1.0") << QSize(1244, 860);
        QTest::newRow("1.5") << QSize(1866, 1290);
        QTest::newRow("wide, 1.5 by 1.0") << QSize(1866, 860);
    }

    void speakerListShowsItScrolls()
    {
        QFETCH(QSize, size);
        win->resize(size);
        QTRY_COMPARE(win->size(), size);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *box = qobject_cast<ComboBox *>(control(QStringLiteral("r2.0.9")));
        QVERIFY(box);
        QCOMPARE(box->count(), 29);

        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QAbstractItemView *list = box->view();
        QWidget *popup = list->window();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect viewport(list->viewport()->mapTo(popup, QPoint()), list->viewport()->size());
        const QRect lastRow = list->visualRect(box->model()->index(box->count() - 1, 0));
        const bool allShown = !lastRow.isEmpty() && list->viewport()->rect().contains(lastRow);

        QScrollBar *bar = list->verticalScrollBar();
        QString seen;
        bool cue = false;
        if (!allShown && bar->isVisible()) {
            // The list's own grey, right of the text in the bottom row shown.
            const QRgb listGrey = image.pixel(viewport.right() - 2, viewport.bottom() - 4);
            const QRect barRect(bar->mapTo(popup, QPoint()), bar->size());
            int run = 0, longest = 0;
            for (int y = barRect.top(); y <= barRect.bottom(); ++y) {
                const QRgb pixel = image.pixel(barRect.center().x(), y);
                run = contrast(pixel, listGrey) >= 3.0 ? run + 1 : 0;
                longest = qMax(longest, run);
            }
            // A handle at least as long as the bar is thick.
            cue = longest >= barRect.width();
            seen = QStringLiteral("a bar %1 px high, its handle's longest run %2 px against grey %3")
                       .arg(barRect.height()).arg(longest).arg(qGray(listGrey));
        } else if (!allShown) {
            seen = QStringLiteral("neither every row (%1 px of list) nor a bar").arg(viewport.height());
        }
        box->hidePopup();
        QTRY_VERIFY(!popup->isVisible());
        QVERIFY2(allShown || cue, qPrintable(seen));
    }
};

DSP_TEST_MAIN(TstVisibleCues)
#include "tst_visiblecues.moc"
