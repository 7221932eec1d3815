// Texts of the whole main window at two sizes and in every language: ratio-sized fonts reach the
// widget that paints them, popup lists hold their longest item, and a closed box too narrow for
// its text shows the text's start.
#include "testmain.h"
#include "loadedwindow.h"

#include "combobox.h"
#include "dialog.h"
#include "doublespinbox.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "noisesetview.h"
#include "routerpanel.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStyle>

namespace {


bool hasAncestorOfClass(const QWidget *w, const QString &className)
{
    for (const QObject *o = w; o; o = o->parent()) {
        if (className == QLatin1String(o->metaObject()->className()))
            return true;
    }
    return false;
}

// The first existing widget called `name` inside a widget of class `owner`; an unnamed control
// is the owner's first combo box.
QWidget *findControl(const QString &owner, const QString &name)
{
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all) {
        const bool named = name.isEmpty() ? qobject_cast<ComboBox *>(w) != nullptr : w->objectName() == name;
        if (named && hasAncestorOfClass(w, owner))
            return w;
    }
    return nullptr;
}

// The widgets that paint a control's text: a box's line edit (and a combo's list), else itself.
QList<QWidget *> textPainters(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return {combo->lineEdit(), combo->view()};
    if (qobject_cast<QAbstractSpinBox *>(control))
        return {control->findChild<QLineEdit *>()};
    return {control};
}

// The box drawn onto black, its own background being transparent.
QImage renderOnBlack(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The leftmost column inside `area` holding a light pixel (white text ink), or -1.
int inkStart(const QImage &image, const QRect &area)
{
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) > 110)
                return x;
        }
    }
    return -1;
}

// Where QLineEdit lays its text out: 2 px inside its left edge.
constexpr int kLineEditTextMargin = 2;

// Checks a closed box showing item `index`: its text, and when the text is wider than the text
// area, ink starting at the area's left edge.
void checkClosedBox(ComboBox *box, int index, const QString &where)
{
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    }
    const QString item = box->itemText(index);
    QVERIFY2(box->currentText() == item, qPrintable(where + QLatin1String(": ") + box->currentText()));
    QLineEdit *edit = box->lineEdit();
    const int textLeft = edit->x() + kLineEditTextMargin;
    const int textWidth = edit->width() - 2 * kLineEditTextMargin;
    if (QFontMetrics(edit->font()).horizontalAdvance(item) <= textWidth)
        return;
    const QImage image = renderOnBlack(box);
    const int ink = inkStart(image, edit->geometry().adjusted(0, 1, 0, -1));
    QVERIFY2(ink >= 0 && qAbs(ink - textLeft) <= 2,
             qPrintable(QStringLiteral("%1 \"%2\": ink at %3, text area at %4")
                            .arg(where, item).arg(ink).arg(textLeft)));
}

} // namespace

class TstTextFit : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;

    void setRatio(double ratio)
    {
        const QSize size(int(1244 * ratio), int(860 * ratio));
        win->resize(size);
        QTRY_COMPARE(win->size(), size);
        QTRY_COMPARE(SysManager::fontRatio, ratio);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private slots:
    void initTestCase()
    {
        win = loadedwindow::start(this);
        QVERIFY(win);
    }

    void cleanupTestCase()
    {
        delete win;
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("designPixels");
        QTest::addColumn<double>("ratio");

        struct Control {
            const char *owner, *name;
            int pixels;
        };
        const Control controls[] = {
            {"ResetOutputPanel", "lp_type_combobox", 10},
            {"ResetOutputPanel", "hp_type_combobox", 10},
            {"SubMixPanel", "subSrc", 12},
            {"SubMixPanel", "subGain", 12},
            {"MasterVolPanel", "volSpin", 12},
            {"NoiseSetView", "level_spin", 14},
            {"NoiseSetView", "attack_spin", 14},
            {"NoiseSetView", "level_lb", 14},
            {"ChnParaSetPanel", "fHpfFreq", 11},
            {"ChnParaSetPanel", "slope", 11},
            {"ChnParaSetPanel", "fSpeaker", 11},
            {"RouterInputSelPanel", "", 11},
        };
        for (double ratio : {1.0, 1.5}) {
            for (const Control &c : controls) {
                QTest::addRow("%s %s x%.1f", c.owner, *c.name ? c.name : "source", ratio)
                    << c.owner << c.name << c.pixels << ratio;
            }
        }
    }

    void fonts()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(int, designPixels);
        QFETCH(double, ratio);

        setRatio(ratio);
        // The windows that open from the menu take the ratios of the moment they open.
        QPointer<Dialog> noiseGate;
        if (owner == QLatin1String("NoiseSetView")) {
            noiseGate = NoiseSetView::showDialog();
            QVERIFY(QTest::qWaitForWindowExposed(noiseGate));
        } else if (owner == QLatin1String("RouterInputSelPanel")) {
            RouterPanel::showWindow();
            QVERIFY(QTest::qWaitForWindowExposed(RouterPanel::instance()->window()));
        }

        QWidget *control = findControl(owner, name);
        QVERIFY(control);
        const int expected = int(designPixels * ratio);
        for (QWidget *painter : textPainters(control)) {
            QVERIFY(painter);
            QCOMPARE(QFontInfo(painter->font()).pixelSize(), expected);
        }

        if (noiseGate)
            noiseGate->close();
        if (RouterPanel::instance())
            RouterPanel::instance()->window()->hide();
    }

    void comboTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("ratio");
        const char *const names[] = {"English", "Chinese", "German"};
        for (int language = 0; language < 3; ++language) {
            for (double ratio : {1.0, 1.5})
                QTest::addRow("%s x%.1f", names[language], ratio) << language << ratio;
        }
    }

    void comboTexts()
    {
        QFETCH(int, language);
        QFETCH(double, ratio);

        SysManager::instance()->setLanguage(language);
        setRatio(ratio);

        const QList<ComboBox *> boxes = win->findChildren<ComboBox *>();
        QVERIFY(!boxes.isEmpty());
        for (ComboBox *box : boxes) {
            if (!box->isVisible())
                continue;
            const QString where = QStringLiteral("%1 %2 at %3,%4")
                                      .arg(box->parentWidget()->metaObject()->className(), box->objectName())
                                      .arg(box->mapTo(win, QPoint()).x())
                                      .arg(box->mapTo(win, QPoint()).y());

            box->showPopup();
            QAbstractItemView *list = box->view();
            QTRY_VERIFY(list->isVisible());
            // Qt's item views elide a text with less than this room beside it.
            const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            const QFontMetrics metrics(list->font());
            const auto *rows = qobject_cast<QListView *>(list);
            for (int i = 0; i < box->count(); ++i) {
                if (rows && rows->isRowHidden(i))
                    continue;
                const QString item = box->itemText(i);
                QVERIFY2(metrics.horizontalAdvance(item) + margin <= list->viewport()->width(),
                         qPrintable(QStringLiteral("%1: \"%2\" in a list %3 px wide")
                                        .arg(where, item)
                                        .arg(list->viewport()->width())));
            }
            box->hidePopup();
            QTRY_VERIFY(!list->isVisible());

            const int current = box->currentIndex();
            for (int i = 0; i < box->count(); ++i) {
                checkClosedBox(box, i, where);
                if (QTest::currentTestFailed())
                    return;
            }
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(current);
        }
    }

    // A box whose text ends in blanks: scrolled to its end it would show nothing at all.
    void closedBoxShowsTheStart()
    {
        ComboBox box;
        box.setFixedSize(50, 18);
        box.addItem(QStringLiteral("MMMMMMMMMMMM") + QString(30, QLatin1Char(' ')));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        checkClosedBox(&box, 0, QStringLiteral("fixture"));
    }
};

DSP_TEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
