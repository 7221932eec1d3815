// Texts of the whole main window at two sizes and in every language: ratio-sized fonts reach the
// widget that paints them, popup lists hold their longest item, a closed box too narrow for its
// text shows the text's start, the short texts the narrow Latin face makes room for read whole,
// and the menus grow with the window.
#include "testmain.h"
#include "loadedwindow.h"

#include "chnphasebtn.h"
#include "combobox.h"
#include "dialog.h"
#include "doublespinbox.h"
#include "dspdevice.h"
#include "mainpanel.h"
#include "mainwindow.h"
#include "menubarpanel.h"
#include "noisesetview.h"
#include "routerpanel.h"
#include "simamp.h"
#include "sysmanager.h"
#include "wirewait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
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

// The columns the phase button's pen colour reaches left of its image, in its own coordinates.
QPair<int, int> redInk(const QImage &image, int beforeX)
{
    int first = -1, last = -1;
    for (int x = 0; x < qMin(beforeX, image.width()); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 60 && qGreen(p) < 40 && qBlue(p) < 40) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

const char *const kLanguageNames[] = {"English", "Chinese", "German"};

} // namespace

class TstTextFit : public QObject
{
    Q_OBJECT
    MainWindow *win = nullptr;

    void setRatio(double ratio) { QVERIFY(loadedwindow::setRatio(win, ratio)); }

    // The change reaches the windows as posted events, and the menus it replaces go later still.
    static void setLanguage(int language)
    {
        SysManager::instance()->setLanguage(language);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // The short texts of the channel page that the narrow Latin face makes fit: each reads whole
    // in its closed box in every language at both sizes, or, where even that face is too wide
    // for the box, shows its start (the English and German centre speaker at the design size).
    void wholeTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("whole");
        for (int language = 0; language < 3; ++language) {
            for (double ratio : {1.0, 1.5}) {
                const auto row = [&](const char *box, const char *source, bool whole) {
                    QTest::addRow("%s x%.1f %s", kLanguageNames[language], ratio, source)
                        << language << ratio << QString::fromLatin1(box) << QString::fromUtf8(source) << whole;
                };
                row("slope", "24dB/oct", true);
                row("slope", "48dB/oct", true);
                // 68 px at 11 px and 98 px at 16 px in the narrow face: the box has room for
                // 48 and 83 beside its arrow.
                row("fSpeaker", "F CENTER FULL", language == 1);
                row("fSpeaker", "D Piller L", true);
                row("fSpeaker", "D Piller R", true);
            }
        }
    }

    void wholeTexts()
    {
        QFETCH(int, language);
        QFETCH(double, ratio);
        QFETCH(QString, box);
        QFETCH(QString, source);
        QFETCH(bool, whole);

        setLanguage(language);
        setRatio(ratio);
        auto *combo = qobject_cast<ComboBox *>(findControl(QStringLiteral("ChnParaSetPanel"), box));
        QVERIFY(combo);
        // The speaker names are translated; the slopes are the same in every language.
        const QString text = QCoreApplication::translate("ChnParaSetPanel", source.toUtf8().constData());
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        const QLineEdit *edit = combo->lineEdit();
        const int room = edit->width() - 2 * kLineEditTextMargin;
        const int width = QFontMetrics(edit->font()).horizontalAdvance(text);
        if (whole) {
            QVERIFY2(width <= room, qPrintable(QStringLiteral("\"%1\" is %2 px wide in a box with room for %3")
                                                   .arg(text).arg(width).arg(room)));
        }
        checkClosedBox(combo, index, box);
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(0);
    }

    // "180°" reads whole beside the phase image: its ink starts inside the button and ends before
    // the image, as wide as the text is.
    void phaseText_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("ratio");
        for (int language = 0; language < 3; ++language) {
            for (double ratio : {1.0, 1.5})
                QTest::addRow("%s x%.1f", kLanguageNames[language], ratio) << language << ratio;
        }
    }

    void phaseText()
    {
        QFETCH(int, language);
        QFETCH(double, ratio);

        setLanguage(language);
        setRatio(ratio);
        auto *button = qobject_cast<ChnPhaseBtn *>(findControl(QStringLiteral("ChnParaSetPanel"), QStringLiteral("fPhaseBtn")));
        QVERIFY(button);
        const bool was = button->isChecked();
        {
            const QSignalBlocker blocker(button);
            button->setChecked(true);
        }
        const QImage image = renderOnBlack(button);
        const int imageLeft = int(0.55 * button->width());
        const QPair<int, int> ink = redInk(image, imageLeft);
        const int inkWidth = QFontMetrics(button->font()).boundingRect(QStringLiteral("180°")).width();
        {
            const QSignalBlocker blocker(button);
            button->setChecked(was);
        }
        const QString where = QStringLiteral("ink %1..%2, image at %3, text %4 px")
                                  .arg(ink.first).arg(ink.second).arg(imageLeft).arg(inkWidth);
        QVERIFY2(ink.first > 0 && ink.second < imageLeft - 1, qPrintable(where));
        QVERIFY2(ink.second - ink.first + 1 >= inkWidth - 2, qPrintable(where));
    }

    // The SAVE FILE and SETTINGS menus and their submenus, built before the window first scaled,
    // take the window's font ratio, set so the style sheet cannot override it, and their drawn
    // width grows with it.
    void menus_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("menuName");
        for (int language = 0; language < 3; ++language) {
            for (const char *menu : {"SAVE FILE", "SETTINGS", "Remout", "Language"})
                QTest::addRow("%s %s", kLanguageNames[language], menu) << language << QString::fromLatin1(menu);
        }
    }

    void menus()
    {
        QFETCH(int, language);
        QFETCH(QString, menuName);

        setLanguage(language);
        int widthAt[2] = {};
        int step = 0;
        for (double ratio : {1.0, 1.5}) {
            setRatio(ratio);
            QMenu *menu = menuName == QLatin1String("SAVE FILE") ? MenuBarPanel::saveFileMenu()
                          : menuName == QLatin1String("SETTINGS") ? MenuBarPanel::settingsMenu()
                          : menuName == QLatin1String("Remout")   ? MenuBarPanel::remoutMenu()
                                                                  : nullptr;
            if (!menu) {
                // The Language submenu is the SETTINGS submenu that is not the Remout one.
                for (QAction *entry : MenuBarPanel::settingsMenu()->actions()) {
                    if (entry->menu() && entry->menu() != MenuBarPanel::remoutMenu())
                        menu = entry->menu();
                }
            }
            QVERIFY(menu);
            QCOMPARE(QFontInfo(menu->font()).pixelSize(), int(12 * ratio));
            menu->popup(win->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            widthAt[step++] = menu->width();
            menu->hide();
        }
        // Fonts and paddings scale by 1.5; the check-mark column of the style does not.
        QVERIFY2(widthAt[1] >= widthAt[0] * 1.25,
                 qPrintable(QStringLiteral("%1 px at 1.0, %2 px at 1.5").arg(widthAt[0]).arg(widthAt[1])));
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
