/*
 * Drives the scene list and the scene-file rows as a user would, and checks what they show, how
 * they scale and what they answer. Two device objects, one per family, are registered once and
 * shared by the tests: the current one decides which record size a file must have, and its flags
 * decide what the list offers. Before each test init() resets the scale ratios and the current
 * device, while a test sets the flags and writes the files it needs. Modal dialogs block, so
 * answers are queued in a ModalDialog before the click or exec() that opens one. Table-driven
 * tests take their rows from the _data method of the same name.
 */
#include "testmain.h"

#include "combobox.h"
#include "datamanager.h"
#include "dialog.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "scenefileselctor.h"
#include "sceneselector.h"
#include "simamp.h"
#include "sysmanager.h"
#include "testfamily.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtEndian>

#include <memory>

// The scene picker and the scene-file picker, on device objects that hold no amplifier: the
// picker lists what the current device's scene flags say, and the file picker reads files of the
// current device's family.

namespace {

// Record sizes in bytes, not counting the 24-byte header: 11908 for family 0 and 16452 for family
// 1. The size has to match the current family for a file to be accepted.
constexpr int kRec8 = 11908;
constexpr int kRec16 = 16452;

// A device object whose scene flags a test sets.
class SceneFlagsDevice : public TestFamily
{
public:
    using TestFamily::TestFamily;
    // Both the length and the values of the vector matter to the picker, so a test can also report
    // fewer or more than ten slots by replacing flags.
    QVector<bool> sceneFlags() const override { return flags; }
    QVector<bool> flags = QVector<bool>(10, false);
};

using Items = QList<QPair<QString, int>>;

// Repeatable filler that differs by seed. 13 * i alone repeats every 256 bytes once cut to a char;
// the i >> 9 term adds one for each further 512 bytes, so a record read from a shifted offset does
// not compare equal.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + 13 * i + (i >> 9));
    return b;
}

// A scene file laid out by hand.
QByteArray sceneFile(int payloadSize, qint32 index, const QByteArray &payload, quint32 signature = 0x20180104)
{
    // The header is 24 bytes, six little-endian words. The word at offset 4 is never written and
    // stays zero.
    QByteArray out(24, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(signature, p);
    // The two counts are 16 even for an 8-in/12-out record; such files are still read in
    // readByFamily(), so the family is told by the payload size and not by these words.
    qToLittleEndian<quint32>(16, p + 8);
    qToLittleEndian<quint32>(16, p + 12);
    // The size word comes from the caller and is not taken from payload, which lets badFile()
    // write a header that disagrees with the bytes behind it.
    qToLittleEndian<quint32>(quint32(payloadSize), p + 16);
    qToLittleEndian<qint32>(index, p + 20);
    return out + payload;
}

// Finds the nth button, counted from 0, among those with exactly this text. Hidden buttons count
// too, so for the lookup buttons nth is the scene row even when the picker shows a single row.
// Returns null when there are fewer matches.
QPushButton *buttonNamed(QWidget *in, const QString &text, int nth = 0)
{
    int seen = 0;
    for (QPushButton *b : in->findChildren<QPushButton *>()) {
        // The short circuit matters: seen grows only on a text match, so buttons with other texts
        // do not shift the count.
        if (b->text() == text && seen++ == nth)
            return b;
    }
    return nullptr;
}

// A child widget reports itself visible only once its window is shown, so call this after show();
// before that the list is empty.
QList<QLabel *> visibleNumberLabels(QWidget *in)
{
    QList<QLabel *> out;
    for (QLabel *l : in->findChildren<QLabel *>()) {
        if (l->isVisible())
            out << l;
    }
    return out;
}

} // namespace

// The types need this to serve as test columns through addColumn() and QFETCH. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(QMargins)

class TstSceneDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneFlagsDevice> small; // family 0
    // These pointers own the devices, while DSPDevice is handed plain pointers to them;
    // cleanupTestCase() withdraws those before the owners go.
    std::unique_ptr<SceneFlagsDevice> large; // family 1
    QTemporaryDir dir;

    // Returns the full path, or an empty string when opening or writing fails. An existing file of
    // the same name is truncated, which multiSelect() uses to change a file already picked. The
    // QFile closes on return, so the bytes are on hand for the reader.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // A bad scene file of the current (16-in/16-out) family, by kind.
    QString badFile(const QString &kind)
    {
        // Each kind spoils one thing and leaves the rest valid, so a refusal can be put down to
        // that one rule. An unknown kind gives an empty string, which lookup() checks for.
        const QByteArray r16 = pattern(kRec16, 3);
        const QString name = kind + QStringLiteral(".dspcfgtest");
        // A file that is consistent in itself: size word and record are both 11908 bytes. It is
        // bad only because the current family wants 16452.
        if (kind == "other-family")
            return writeFile(name, sceneFile(kRec8, 1, pattern(kRec8, 4)));
        // One byte below the full length: 24 + 16452 - 1 = 16475 bytes, with a header that still
        // announces 16452.
        if (kind == "short")
            return writeFile(name, sceneFile(kRec16, 1, r16).left(24 + kRec16 - 1));
        if (kind == "signature")
            return writeFile(name, sceneFile(kRec16, 1, r16, 0x20180105));
        // The header says 16448 while 16452 bytes follow, so the length is enough and the size
        // word alone is wrong.
        if (kind == "payload-size")
            return writeFile(name, sceneFile(kRec16 - 4, 1, r16));
        if (kind == "index-12")
            return writeFile(name, sceneFile(kRec16, 12, r16));
        // Scene indexes run from 0 to 9, so 10 is the first one past the end.
        if (kind == "index-10")
            return writeFile(name, sceneFile(kRec16, 10, r16));
        if (kind == "index-minus-1")
            return writeFile(name, sceneFile(kRec16, -1, r16));
        if (kind == "index-minus-3")
            return writeFile(name, sceneFile(kRec16, -3, r16));
        if (kind == "empty")
            return writeFile(name, QByteArray());
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        sim::Control::reset();
        // Comes before the device objects are made, so that they find no hardware to open.
        sim::Control::setPresent(0); // nothing to open: these device objects stay closed
        small.reset(new SceneFlagsDevice(0));
        large.reset(new SceneFlagsDevice(1));
        // Registration is under the same number the constructor got, the family number. The
        // registered objects have to outlive every use through DSPDevice.
        DSPDevice::registerDevice(0, small.get());
        DSPDevice::registerDevice(1, large.get());
        DSPDevice::setCurrentDevice(large.get());
        DataManager::createInstance(this);
        // The program's look: the style sheets and the base font, as start-up sets them.
        SysManager::loadStyleSheet();
        SysManager::initFont();
    }
    void init()
    {
        // The ratios are static and the geometry tests change them. Resetting here and not at the
        // end of those tests matters because a failed QCOMPARE returns at once and would skip any
        // restoring code after it.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        DSPDevice::setCurrentDevice(large.get());
    }
    void cleanup()
    {
        // A message box left open by one test would be mistaken for the next one's. The retrying
        // check keeps the event loop running until the box is gone, as closing need not take
        // effect at once.
        if (MsgBox::messageDialog())
            MsgBox::closeMessage();
        QTRY_VERIFY(!MsgBox::messageDialog());
    }
    void cleanupTestCase()
    {
        // Clears the current device first and then both registrations, so no static pointer is
        // left to objects that die with the test class.
        DSPDevice::setCurrentDevice(nullptr);
        DSPDevice::registerDevice(0, nullptr);
        DSPDevice::registerDevice(1, nullptr);
    }

    // ---- SceneSelector --------------------------------------------------------------------------

    void selectorItems_data()
    {
        QTest::addColumn<QVector<bool>>("flags");
        QTest::addColumn<bool>("allScenes");
        QTest::addColumn<Items>("items");

        // With allScenes false the list holds the slots whose flag is set; with true it holds each
        // reported slot whatever its flag. An empty result is replaced by the single item None,
        // whose data is -1.
        const QVector<bool> none(10, false);
        QVector<bool> zeroAndTwo(10, false);
        zeroAndTwo[0] = zeroAndTwo[2] = true;
        Items all;
        // Default names count from 1 and the item data from 0: POS1 carries 0 and POS10 carries 9.
        for (int i = 0; i < 10; ++i)
            all << qMakePair(QStringLiteral("POS%1").arg(i + 1), i);
        const Items noneItem{{"None", -1}};

        QTest::newRow("nothing held") << none << false << noneItem;
        QTest::newRow("nothing held, all slots") << none << true << all;
        QTest::newRow("scenes 0 and 2") << zeroAndTwo << false << Items{{"POS1", 0}, {"POS3", 2}};
        QTest::newRow("scenes 0 and 2, all slots") << zeroAndTwo << true << all;
        // Two flags more than there are scenes: the list stops at ten even though flags 10 and 11
        // are set.
        QTest::newRow("twelve flags, all set: ten slots") << QVector<bool>(12, true) << false << all;
        // The number of slots is the smaller of ten and the vector's length, so three flags give
        // three items even when every slot is asked for.
        QTest::newRow("three slots reported, all") << QVector<bool>(3, false) << true
                                                   << Items{{"POS1", 0}, {"POS2", 1}, {"POS3", 2}};
        QTest::newRow("no slots reported") << QVector<bool>() << true << noneItem;
    }
    void selectorItems()
    {
        QFETCH(QVector<bool>, flags);
        QFETCH(bool, allScenes);
        QFETCH(Items, items);
        // Must precede the constructor, which fills the list; the items are read below with no
        // further call to the selector.
        large->flags = flags;

        SceneSelector selector(allScenes);
        auto *box = selector.findChild<ComboBox *>();
        QVERIFY(box);
        Items got;
        for (int i = 0; i < box->count(); ++i)
            got << qMakePair(box->itemText(i), box->itemData(i, Qt::UserRole).toInt());
        QCOMPARE(got, items);
        // The first item is current; every item's data is what the selector answers.
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            QCOMPARE(selector.selectedScene(), items.at(i).second);
        }
        // With no current item the answer has to be -1. The data of a missing item is an invalid
        // QVariant, and toInt() on that gives 0, which would name the first scene.
        box->setCurrentIndex(-1);
        QCOMPARE(selector.selectedScene(), -1);
    }

    // Only scene 4 is held, so it sits at list position 0. A selector that answered with the
    // position in place of the item data would give 0 here and not 4.
    void selectorNames()
    {
        large->flags = QVector<bool>(10, false);
        large->flags[4] = true;
        large->setSceneName(4, QStringLiteral("Night drive"));
        SceneSelector selector(false);
        auto *box = selector.findChild<ComboBox *>();
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("Night drive"));
        QCOMPARE(selector.selectedScene(), 4);
        // The device is shared with the other tests, and selectorItems() expects default names;
        // index 4 gets back POS5.
        large->setSceneName(4, QStringLiteral("POS5"));
    }

    // exec() answers 0 only for OK; the selection is read afterwards.
    void selectorAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OK" << 0;
        QTest::newRow("Cancel") << "Cancel" << 1;
        QTest::newRow("Escape") << "escape" << 1;
        QTest::newRow("close button") << "close" << 1;
    }
    void selectorAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        large->flags = QVector<bool>(10, true);
        auto *selector = new SceneSelector(true, nullptr);
        Dialog dialog(selector, QStringLiteral("Import to scene ..."), nullptr);
        // The dialog lives on the stack, so Qt must not delete it on close. The selector also has
        // to survive exec(), as it is read afterwards.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ModalDialog modal;
        // Moves the selection to scene 6 before the answer is given, so the last check can tell
        // that the choice came from inside the dialog.
        modal.inspect([](QWidget *d) { d->findChild<ComboBox *>()->setCurrentIndex(6); });
        if (answer == "escape")
            modal.pressEscape();
        else if (answer == "close")
            modal.clickCloseButton();
        else
            modal.clickButton(answer);
        // These values run against QDialog's own, where Accepted is 1 and Rejected is 0: a caller
        // comparing with QDialog::Accepted would take Cancel for OK.
        QCOMPARE(dialog.exec(), result);
        // The selection reads 6 after Cancel too, so it says nothing about consent; a caller has
        // to look at the result of exec() first.
        QCOMPARE(selector->selectedScene(), 6);
    }

    void selectorGeometry_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("dialogSize");
        QTest::addColumn<QSize>("boxMin");
        QTest::addColumn<QSize>("buttonMin");
        QTest::addColumn<int>("fontPixels");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(280, 150) << QSize(110, 20) << QSize(80, 20) << 12;
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(420, 225) << QSize(165, 30) << QSize(120, 30) << 18;
        // 280 x 1.3 = 364, 150 x 1.1 = 165 (truncated from 165.00000000000003), font by the smaller.
        QTest::newRow("1.3 x 1.1") << 1.3 << 1.1 << QSize(364, 165) << QSize(143, 22) << QSize(104, 22) << 13;
    }
    void selectorGeometry()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, dialogSize);
        QFETCH(QSize, boxMin);
        QFETCH(QSize, buttonMin);
        QFETCH(int, fontPixels);
        // The ratios have to be in place before the widgets are built, since the sizes are worked
        // out from them.
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        SysManager::fontRatio = qMin(xr, yr);
        auto *selector = new SceneSelector(true, nullptr);
        Dialog dialog(selector, QStringLiteral("Select a scene ..."), nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        // Layouts settle when the window is shown; geometry read earlier would not be the final
        // one.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), dialogSize);
        auto *box = selector->findChild<ComboBox *>();
        QCOMPARE(box->minimumSize(), boxMin);
        QCOMPARE(box->font().pixelSize(), fontPixels);
        for (const QString &text : {QStringLiteral("OK"), QStringLiteral("Cancel")}) {
            QPushButton *b = buttonNamed(selector, text);
            QCOMPARE(b->minimumSize(), buttonMin);
            QCOMPARE(b->font().pixelSize(), fontPixels);
        }
        // The list sits centred between the margins, the buttons below it.
        const QRect boxRect = box->geometry();
        // One pixel of play covers integer rounding: QRect::center() of an even width lies half a
        // pixel left of the true middle.
        QVERIFY(qAbs(boxRect.center().x() - selector->width() / 2) <= 1);
        QVERIFY(boxRect.bottom() < buttonNamed(selector, "OK")->geometry().top());
        dialog.hide();
    }

    // ---- SceneFileSelctor: rows ----------------------------------------------------------------

    void fileRows_data()
    {
        QTest::addColumn<int>("sceneIndex");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("selButton");
        QTest::addColumn<QSize>("size");
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all << QString::number(i);
        // Index -1 asks for all ten rows and the button that picks several files. An index from 0
        // to 9 gives one row, labelled index + 1, in a lower dialog; other values give no row at
        // all.
        QTest::newRow("all ten") << -1 << all << true << QSize(600, 500);
        QTest::newRow("scene index 4") << 4 << QStringList{"5"} << false << QSize(600, 160);
        QTest::newRow("scene index 0") << 0 << QStringList{"1"} << false << QSize(600, 160);
        QTest::newRow("index 12: no row") << 12 << QStringList() << false << QSize(600, 160);
        QTest::newRow("index -5: no row") << -5 << QStringList() << false << QSize(600, 160);
    }
    void fileRows()
    {
        QFETCH(int, sceneIndex);
        QFETCH(QStringList, labels);
        QFETCH(bool, selButton);
        QFETCH(QSize, size);
        auto *picker = new SceneFileSelctor(sceneIndex, nullptr);
        Dialog dialog(picker, QStringLiteral("Select scene files ..."), nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), size);
        QStringList shown;
        // The rows not asked for still exist as hidden children, so counting children would find
        // too many; visibility is what tells them apart.
        for (QLabel *l : visibleNumberLabels(picker))
            shown << l->text();
        QCOMPARE(shown, labels);
        int lookups = 0;
        for (QPushButton *b : picker->findChildren<QPushButton *>())
            lookups += b->isVisible() && b->text() == "Look up ..." ? 1 : 0;
        QCOMPARE(lookups, labels.size());
        // The button is present in every mode and merely hidden when a single scene is asked for,
        // so finding it proves nothing about what the user sees.
        QPushButton *sel = buttonNamed(picker, "Select sence files ...");
        QVERIFY(sel);
        QCOMPARE(sel->isVisible(), selButton);
        // The path fields are disabled, so a user cannot type into them; paths arrive through the
        // file dialogs, where the file is checked.
        for (QLineEdit *e : picker->findChildren<QLineEdit *>())
            QVERIFY(!e->isEnabled());
        // Every control keeps the scaled base font inside the frame.
        for (QWidget *w : picker->findChildren<QWidget *>()) {
            if (qobject_cast<QPushButton *>(w) || qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w)) {
                QCOMPARE(w->font().pixelSize(), 12);
                QCOMPARE(w->font().family(), SysManager::appFont.family());
            }
        }
        dialog.hide();
    }

    void fileRowGeometry_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("buttonMin");
        QTest::addColumn<int>("editMinHeight");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<QMargins>("gridMargins");
        QTest::newRow("design") << 1.0 << 1.0 << QSize(90, 23) << 23 << 12 << QMargins(12, 20, 12, 9);
        // Fractions are cut, not rounded: 23 x 1.5 = 34.5 gives 34 and the bottom margin 9 x 1.5 =
        // 13.5 gives 13.
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(135, 34) << 34 << 18 << QMargins(18, 30, 18, 13);
        // With unequal ratios the height is 23 x 0.9 = 20.7, cut to 20, the font 12 x 0.9 = 10.8,
        // cut to 10, and the left margin 12 x 1.2 = 14.4, cut to 14.
        QTest::newRow("1.2 x 0.9") << 1.2 << 0.9 << QSize(108, 20) << 20 << 10 << QMargins(14, 18, 14, 8);
    }
    void fileRowGeometry()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, buttonMin);
        QFETCH(int, editMinHeight);
        QFETCH(int, fontPixels);
        QFETCH(QMargins, gridMargins);
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        SysManager::fontRatio = qMin(xr, yr);
        SceneFileSelctor picker(-1);
        // Read before show(), so the minimum sizes and fonts must already be set by the
        // constructor; hidden buttons are included.
        for (QPushButton *b : picker.findChildren<QPushButton *>()) {
            QCOMPARE(b->minimumSize(), buttonMin);
            QCOMPARE(b->font().pixelSize(), fontPixels);
        }
        for (QLineEdit *e : picker.findChildren<QLineEdit *>())
            QCOMPARE(e->minimumHeight(), editMinHeight);
        auto *grid = picker.findChild<QGridLayout *>();
        QVERIFY(grid);
        QCOMPARE(grid->contentsMargins(), gridMargins);
        // Label, path and lookup button side by side in each row.
        picker.resize(int(600 * xr), int(470 * yr));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const auto edits = picker.findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 10);
        for (int i = 1; i < 10; ++i)
            QVERIFY(edits[i]->geometry().top() > edits[i - 1]->geometry().bottom());
        // geometry() is relative to the parent widget, so this comparison holds as long as button
        // and path field share one parent.
        QVERIFY(buttonNamed(&picker, "Look up ...", 3)->geometry().left() > edits[3]->geometry().right());
    }

    // ---- SceneFileSelctor: reading ---------------------------------------------------------------

    void readByFamily_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("fileRecord");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("index");
        QTest::newRow("8-in/12-out file, 8-in/12-out current") << 0 << kRec8 << 0 << 3;
        // Bytes after the record are tolerated: the file is long enough, and the size word still
        // says 11908.
        QTest::newRow("8-in/12-out file with 100 bytes more") << 0 << kRec8 << 100 << 3;
        QTest::newRow("16-in/16-out file, 16-in/16-out current") << 1 << kRec16 << 0 << 9;
        QTest::newRow("16-in/16-out file, 8-in/12-out current") << 0 << kRec16 << 0 << -1;
        QTest::newRow("8-in/12-out file, 16-in/16-out current") << 1 << kRec8 << 0 << -1;
        // 11908 + 4544 = 16452, so the file is exactly as long as one of the current family. It is
        // refused all the same, because the size word still says 11908.
        QTest::newRow("8-in/12-out file + 4544 bytes, 16-in/16-out current") << 1 << kRec8 << kRec16 - kRec8 << -1;
        QTest::newRow("no current device") << -1 << kRec16 << 0 << -1;
    }
    void readByFamily()
    {
        QFETCH(int, family);
        QFETCH(int, fileRecord);
        QFETCH(int, extra);
        QFETCH(int, index);
        DSPDevice::setCurrentDevice(family == 0 ? small.get() : family == 1 ? large.get() : nullptr);
        const QByteArray rec = pattern(fileRecord, 11);
        // Must agree with the index column: accepted rows expect 3 for the small record and 9 for
        // the large one, neither of which can be confused with the -1 of a refusal.
        const int stored = fileRecord == kRec8 ? 3 : 9;
        const QString path = writeFile("read.bin", sceneFile(fileRecord, stored, rec) + QByteArray(extra, 'x'));
        const auto read = SceneFileSelctor::readSceneFile(path);
        QCOMPARE(read.first, index);
        // A refusal carries an empty record along with -1, never a partly read one.
        if (index < 0)
            QVERIFY(read.second.isEmpty());
        else
            QVERIFY(read.second == rec);
        QCOMPARE(SceneFileSelctor::readSceneFile(dir.filePath("missing.bin")).first, -1);
    }

    // The lookup button: a good file goes into its row whatever index it stores; a bad one is
    // refused with a message and leaves the row as it was.
    void lookup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("other family") << "other-family";
        QTest::newRow("short") << "short";
        QTest::newRow("wrong signature") << "signature";
        QTest::newRow("wrong payload size") << "payload-size";
        QTest::newRow("index 12") << "index-12";
        QTest::newRow("index 10") << "index-10";
        QTest::newRow("index -1") << "index-minus-1";
        QTest::newRow("index -3") << "index-minus-3";
        QTest::newRow("empty file") << "empty";
    }
    void lookup()
    {
        QFETCH(QString, kind);
        const QByteArray good = pattern(kRec16, 21);
        // Stores index 3 but is loaded into row 7 below, so the pair {7, good} shows that the row
        // sets the scene and the stored index does not.
        const QString goodPath = writeFile("good3.dspcfgtest", sceneFile(kRec16, 3, good));
        const QString bad = badFile(kind);
        QVERIFY(!bad.isEmpty());

        SceneFileSelctor picker(-1);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        {
            // The answer must be queued before the click, because the click returns only after the
            // file dialog has closed. The block ends the helper's life before the next one is
            // made.
            ModalDialog modal;
            modal.acceptFile(goodPath, "Select scene files ...");
            QTest::mouseClick(buttonNamed(&picker, "Look up ...", 7), Qt::LeftButton);
            QVERIFY(!modal.pending());
        }
        QCOMPARE(picker.rowPath(7), goodPath);
        QCOMPARE(picker.selectedScenes(), (QList<QPair<int, QByteArray>>{{7, good}}));

        {
            ModalDialog modal;
            modal.acceptFile(bad, "Select scene files ...");
            QTest::mouseClick(buttonNamed(&picker, "Look up ...", 7), Qt::LeftButton);
            QVERIFY(!modal.pending());
        }
        // The message box does not hold up the click: it is still open when mouseClick() returns,
        // and can be examined here.
        Dialog *box = MsgBox::messageDialog();
        QVERIFY(box);
        QCOMPARE(ModalDialog::textOf(box), QStringLiteral("Invalid scene file !"));
        QCOMPARE(ModalDialog::titleOf(box), QStringLiteral("Notice"));
        QVERIFY(ModalDialog::buttonsOf(box).contains("OK"));
        QCOMPARE(picker.rowPath(7), goodPath);
        // Row 7 still yields its one scene, so the refused file has not displaced the good one.
        QCOMPARE(picker.selectedScenes().size(), 1);

        // The same bad file in an empty row leaves it empty.
        MsgBox::closeMessage();
        {
            ModalDialog modal;
            modal.acceptFile(bad, "Select scene files ...");
            QTest::mouseClick(buttonNamed(&picker, "Look up ...", 2), Qt::LeftButton);
        }
        // A message box still open at this point is closed by cleanup().
        QVERIFY(picker.rowPath(2).isEmpty());
    }

    void lookupCancelled()
    {
        SceneFileSelctor picker(5);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        ModalDialog modal;
        modal.pressEscape("Select scene files ...");
        // One row is shown, yet the lookup button wanted is number 5, since buttonNamed() counts
        // the hidden buttons of rows 0 to 4 as well.
        QTest::mouseClick(buttonNamed(&picker, "Look up ...", 5), Qt::LeftButton);
        QVERIFY(!modal.pending());
        QVERIFY(picker.rowPath(5).isEmpty());
        QVERIFY(!MsgBox::messageDialog());
        // A row without a path adds no entry to the selection, so the list is empty and does not
        // hold a scene 5 with no data.
        QVERIFY(picker.selectedScenes().isEmpty());
    }

    // Several files at once: each valid one into the row of its stored index, a later one of the
    // same index replacing an earlier one; the others skipped without a message.
    void multiSelect()
    {
        const QByteArray r0 = pattern(kRec16, 30);
        const QByteArray r5a = pattern(kRec16, 31);
        const QByteArray r5b = pattern(kRec16, 32);
        QStringList names;
        // The two files for scene 5 hold different records, so the result shows which one won.
        // Only the bare names are kept, as the directory is put in front once.
        names << QFileInfo(writeFile("m0.dspcfgtest", sceneFile(kRec16, 0, r0))).fileName()
              << QFileInfo(writeFile("m5a.dspcfgtest", sceneFile(kRec16, 5, r5a))).fileName()
              << QFileInfo(writeFile("m5b.dspcfgtest", sceneFile(kRec16, 5, r5b))).fileName();
        for (const char *kind : {"other-family", "short", "signature", "payload-size", "index-12", "index-minus-3"})
            names << QFileInfo(badFile(QLatin1String(kind))).fileName();
        QString typed;
        for (const QString &n : qAsConst(names))
            typed += QStringLiteral("\"%1\" ").arg(n);

        SceneFileSelctor picker(-1);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        ModalDialog modal;
        // The string has the form dir/"m0.dspcfgtest" "m5a.dspcfgtest" and so on: one directory,
        // then each name in quotes. trimmed() drops the blank left after the last name.
        modal.acceptFile(dir.path() + "/" + typed.trimmed(), "Select scene files ...");
        QTest::mouseClick(buttonNamed(&picker, "Select sence files ..."), Qt::LeftButton);
        QVERIFY(!modal.pending());
        QVERIFY(!MsgBox::messageDialog());
        for (int i = 0; i < 10; ++i) {
            const QString want = i == 0 ? dir.filePath("m0.dspcfgtest") : i == 5 ? dir.filePath("m5b.dspcfgtest") : QString();
            QCOMPARE(picker.rowPath(i), want);
        }
        QCOMPARE(picker.selectedScenes(), (QList<QPair<int, QByteArray>>{{0, r0}, {5, r5b}}));

        // A file that stops being valid after it was picked drops out of the selection.
        writeFile("m0.dspcfgtest", sceneFile(kRec16, 0, r0, 0x11111111));
        // selectedScenes() reads the files again at each call and keeps no copy from the time of
        // picking, so the rewritten m0 with its wrong signature is gone from the result.
        QCOMPARE(picker.selectedScenes(), (QList<QPair<int, QByteArray>>{{5, r5b}}));
        // So does one that changed family while the other family became current.
        DSPDevice::setCurrentDevice(small.get());
        QVERIFY(picker.selectedScenes().isEmpty());
    }

    // The pickers' texts in their own contexts, as built in the language then current.
    void translatedTexts()
    {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QVERIFY(qApp->installTranslator(&german));
        large->flags = QVector<bool>(10, false);
        SceneSelector selector(false);
        SceneFileSelctor picker(-1);
        // Taken out before the checks, so what they find are the texts fixed while the dialogs
        // were being built.
        qApp->removeTranslator(&german);
        QCOMPARE(selector.findChild<ComboBox *>()->itemText(0), QStringLiteral("Keine"));
        QVERIFY(buttonNamed(&selector, "Abbrechen"));
        QVERIFY(buttonNamed(&picker, QStringLiteral("Szenendateien wählen ...")));
        // Number 9 is the last of the ten lookup buttons, so finding it shows that all ten rows
        // carry the translated text.
        QVERIFY(buttonNamed(&picker, "Suchen ...", 9));
    }

    void fileAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OK" << 0;
        QTest::newRow("Cancel") << "Cancel" << 1;
        QTest::newRow("Escape") << "escape" << 1;
    }
    void fileAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        // No file is ever picked for row 2, so the OK row also shows that an empty selection can
        // be confirmed: exec() still answers 0.
        auto *picker = new SceneFileSelctor(2, nullptr);
        Dialog dialog(picker, QStringLiteral("Select scene file ..."), nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ModalDialog modal;
        if (answer == "escape")
            modal.pressEscape();
        else
            modal.clickButton(answer);
        QCOMPARE(dialog.exec(), result);
    }
};

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included after it for the
// test to link.
DSP_TEST_MAIN(TstSceneDialogs)
#include "tst_scenedialogs.moc"
