/*
 * Drives two scene panels against a simulated amplifier and checks what they display, which
 * packets reach the wire and which message boxes appear. Tests start from openAmp(), which closes
 * the previous device, prepares the simulator, registers a device model, waits for its load,
 * recreates the DataManager and empties the transcript, so that later packet counts come from the
 * panel alone. The panel is then built on top and driven by focus, keys and clicks, and the
 * outcome is read from the widgets, the simulator and the current message box. Device
 * registration, simulator, DataManager and scale ratios are shared by the whole process, so the
 * order inside openAmp() and the resets in init() and cleanup() keep one test from colouring the
 * next.
 */
#include "testmain.h"

#include "i8o12fixture.h"

#include "datamanager.h"
#include "lineeditscenepanel.h"
#include "optiondialog.h"
#include "scenepanel.h"
#include "sysmanager.h"
#include "timescale.h"
#include "wire.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {

// The panel's style strings, as the amplifier's scene state must select them.
const QString kWhite = QStringLiteral("QLineEdit{color: white;}");
const QString kGrey = QStringLiteral("QLineEdit{color: rgb(100,100,100)}");
const QString kOff = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneOff.png);}");
const QString kDefault = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneDefault.png);}");
const QString kChecked = QStringLiteral("QLineEdit{border-image: url(:/Resource/Image/sceneChecked.png);}");
// Normal, pressed and disabled looks sit in one string because display() compares the button's
// style sheet as a whole.
const QString kButton = QStringLiteral(
    "QPushButton{color: white; border-image: url(:/Resource/Image/writeOff.png);}"
    "QPushButton:pressed{color: yellow; border-image: url(:/Resource/Image/writeOn.png);}"
    "QPushButton:disabled{color: gray;}");

// "wC" = white text, checked frame; g = grey; O off, D default, C checked.
QString expectedStyle(const QString &code)
{
    // The text rule comes first and the frame rule is appended, since the panel's style sheet is
    // compared as one string. "wD" gives kWhite + kDefault; a second letter other than C or D
    // falls through to kOff.
    return (code.at(0) == 'w' ? kWhite : kGrey)
           + (code.at(1) == 'C' ? kChecked : code.at(1) == 'D' ? kDefault : kOff);
}

// Maps a zero-based scene index to the field's object name. The first field carries no number and
// the others count from two: 0 is "lineEdit", 1 is "lineEdit_2", 9 is "lineEdit_10".
QString fieldName(int i)
{
    return i == 0 ? QStringLiteral("lineEdit") : QStringLiteral("lineEdit_%1").arg(i + 1);
}

QString boxText()
{
    // With no box up the result is an empty string, so a test that expects a message fails on the
    // comparison rather than on a null pointer.
    Dialog *box = MsgBox::messageDialog();
    return box ? ModalDialog::textOf(box) : QString();
}

quint32 bitsOf(const QList<int> &scenes)
{
    // Scene s becomes bit s, so {0, 3} gives 1 | 8 = 9 and an empty list gives 0. Indexes must
    // stay within 0 to 31, because a wider shift of a 32-bit value is undefined.
    quint32 mask = 0;
    for (int s : scenes)
        mask |= 1u << s;
    return mask;
}

// Records (and closes) any OK/Cancel question that comes up while it lives.
class QuestionWatch : public QObject
{
public:
    // Polls instead of hooking into the panel: the timer also fires inside the nested event loop
    // of a modal dialog, so a question can be answered while the click that raised it has not
    // returned yet. No Q_OBJECT is needed, as the class adds no signals or slots and connects a
    // lambda.
    QuestionWatch()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            // Only a dialog whose content is an OptionDialog counts as a question. Progress and
            // result boxes fail the second cast and are left open for the test to read.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (dialog && qobject_cast<OptionDialog *>(dialog->contentWidget())) {
                // The text is taken before the key is sent, since the dialog may be gone
                // afterwards.
                asked << ModalDialog::textOf(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape); // Escape is Cancel
            }
        });
        timer.start(2);
    }
    QStringList asked;

private:
    QTimer timer;
};

// A device whose scene state is whatever the test says, however far outside the ten slots.
class WildScenes : public I16O16Param
{
public:
    // These overrides replace the scene state that the base class would report with plain fields.
    // Everything else still behaves as an I16O16Param, so the ordinary load in openAmp() works
    // with it.
    QVector<bool> sceneFlags() const override { return flags; }
    int defaultScene() const override { return def; }
    int currentScene() const override { return current; }
    QVector<bool> flags;
    int def = 0;
    int current = -1;
};

} // namespace

// Qt Test runs the private slots as tests, each once per row of its matching _data slot, with
// init() before and cleanup() after every row. The device outlives a row and is replaced by the
// next openAmp().
class TstScenePanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<DSPDevice> dev;
    bool quick = false; // set by the tests where only the record's content matters

    // Takes the device out of both family slots and out of the current-device pointer before
    // destroying it, so that no global pointer is left to a deleted object. Works with no device
    // too, which is the case on the first openAmp().
    void closeDevice()
    {
        DSPDevice::registerDevice(0, nullptr);
        DSPDevice::registerDevice(1, nullptr);
        DSPDevice::setCurrentDevice(nullptr);
        dev.reset();
        // The I/O thread lets go of the handle on its own time; the next device may open only then.
        const bool released = fam::waitUntil([] { return sim::Control::openHandles() == 0; }, 5000);
        // Done before the check, because QVERIFY2 returns from this function when it fails and the
        // box would then stay for the next test.
        fam::closeAnyMessage();
        QVERIFY2(released, "the I/O thread kept the handle");
    }

    // An amplifier of `pid` (0: none on the bus) with the given stored scenes, default scene and
    // scene count, opened and loaded as at start-up; a fresh model on it; the transcript empty.
    bool openAmp(int pid, const QList<int> &stored = {0}, int def = 0, int sceneCount = 10,
                 std::function<DSPDevice *()> custom = {})
    {
        // The old device has to be gone before the simulator is reset, otherwise its I/O thread
        // could still be talking to the state that is being replaced.
        closeDevice();
        sim::Control::reset();
        sim::Control::setPresent(uint16_t(pid));
        // These two product ids are the ones served by I8O12Param, so the simulator must report
        // the matching 8 inputs and 12 outputs.
        if (pid == 0x0101 || pid == 0x0102) {
            sim::Control::setDevInfoByte(sim::devinfo::Outputs, 12);
            sim::Control::setDevInfoByte(sim::devinfo::Inputs, 8);
        }
        sim::Control::setDevInfoByte(sim::devinfo::SceneCount, uint8_t(sceneCount));
        if (pid) {
            // Contents, mask and default scene are three separate pieces of simulator state. Each
            // stored scene gets a copy of the simulator's current record, and the mask says which
            // scenes count as stored. All of it is in place before the device is registered, so
            // the load finds it.
            for (int s : stored)
                sim::Control::setScene(s, sim::Control::record());
            sim::Control::setSceneMask(bitsOf(stored));
            sim::Control::setDefaultScene(def);
        }
        // Family 0 goes with the I8O12 model and family 1 with the I16O16 model. A pid of 0 also
        // lands in family 1, so the tests without an amplifier run on an I16O16Param.
        const int family = pid == 0x0101 || pid == 0x0102 ? 0 : 1;
        // An unsupported device type stops the load after the device information; the record
        // and tail are then handed over as the load would (where the wire load is not the point).
        const bool handOver = quick && family == 1;
        if (handOver)
            sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 0);
        // A custom factory wins over the choice by family, but registration still follows the pid,
        // so the object it returns has to suit that family. Ownership passes to dev.
        if (custom)
            dev.reset(custom());
        else if (family == 0)
            dev.reset(new I8O12Param);
        else
            dev.reset(new I16O16Param);
        DSPDevice::registerDevice(family, dev.get());
        // With nothing on the bus no load will complete, so the device is only made current and
        // the waits below are skipped.
        if (pid == 0) {
            DSPDevice::setCurrentDevice(dev.get());
        } else {
            QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
            if (handOver) {
                QSignalSpy info(dev.get(), &DSPDevice::devInfoLoaded);
                // The record may be handed over only after the device information has arrived,
                // which is the point where the shortened load stops.
                if (!fam::waitUntil([&] { return info.count() >= 1; }))
                    return false;
                const sim::Bytes rec = sim::Control::record();
                // Goes in through the same entry point and command code as a received reply, so
                // the model parses the record itself and the wait for dspParamLoaded below covers
                // both ways of loading.
                dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(rec.begin(), rec.end()));
            }
            if (!fam::waitUntil([&] { return loaded.count() >= 1; })) {
                qWarning("openAmp: the record never loaded (open %d, box: %s)", int(dev->isOpen()), qPrintable(boxText()));
                return false;
            }
            // A box left over from loading would be taken by boxText() for the panel's own
            // message, so the test may begin only once it has closed.
            if (!fam::waitUntil([] { return MsgBox::messageDialog() == nullptr; })) {
                qWarning("openAmp: the box stayed: %s", qPrintable(boxText()));
                return false;
            }
            // The amplifier's own names, as the model's follow-up read brings them.
            QSignalSpy names(dev.get(), &DSPDevice::sceneNameLoaded);
            dev->loadSceneNames();
            if (!fam::waitUntil([&] { return names.count() >= 1; }))
                return false;
        }
        // Recreated after the load, so the new model starts on a device that already holds its
        // data. It must also happen before a panel is built, because the panels in these tests
        // work with the instance that exists then.
        delete DataManager::instance();
        DataManager::createInstance(this);
        // Last step on purpose: the packets of the load and the name read above would otherwise
        // spoil the checks that expect no traffic or exactly one packet.
        sim::Control::clearTranscript();
        return true;
    }

    // Searches the children by object name and gives null when there is none, so a renamed widget
    // in the form shows up here.
    static QLineEdit *field(QWidget *panel, int i) { return panel->findChild<QLineEdit *>(fieldName(i)); }
    static QPushButton *button(QWidget *panel, const char *name)
    {
        return panel->findChild<QPushButton *>(QLatin1String(name));
    }

    // Shown, active, and past the first focus change.
    static bool activate(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    // A panel in an active window, past its first focus change, with scene `scene` selected by
    // putting the focus into its field.
    static LineEditScenePanel *focusedPanel(QWidget &window, int scene)
    {
        // The window owns the panel, so the pointer is good for as long as the caller's window
        // lives.
        auto *panel = new LineEditScenePanel(&window);
        // The panel reacts to the first focus change by moving to the current scene. Waiting until
        // the focus has arrived inside the panel keeps that step from overriding the selection
        // made next. A failed wait yields null, which callers check.
        if (!activate(&window) || !QTest::qWaitFor([&] { return field(panel, 0)->hasFocus() || panel->focusWidget(); }))
            return nullptr;
        field(panel, scene)->setFocus(Qt::MouseFocusReason);
        // Waits for the selection and not merely the focus, because the command buttons act on the
        // selected scene.
        if (!QTest::qWaitFor([&] { return panel->currentSelection() == scene; }))
            return nullptr;
        return panel;
    }

    // Every host packet has been answered and the device is idle.
    bool settle()
    {
        // Both conditions are needed: an empty queue alone does not show that the device has
        // finished draining. Without a device the condition stays false and the wait runs out.
        return fam::waitUntil([this] { return dev && dev->queuedCommands() == 0 && !DSPDevice::isDraining(); });
    }

private slots:
    void initTestCase()
    {
        fam::setUpProcess();
        SysManager::initFont();
        // Fixes the scale at design size, so expected pixel sizes do not depend on the screen the
        // tests run on.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
    }

    // Runs before every data row, so a test that wants the shortened load has to set quick itself,
    // and has to do so before openAmp().
    void init() { quick = false; }

    // Runs after a failed row as well. Scale ratios and simulator faults are therefore undone here
    // and not only at the end of the tests that set them, where an early return from a failed
    // check would skip the reset.
    void cleanup()
    {
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        sim::Control::clearFaults();
        fam::closeAnyMessage();
    }

    void cleanupTestCase() { closeDevice(); }

    // ---- display -------------------------------------------------------------------------

    void display_data()
    {
        // The first four columns set up the amplifier and the selection, the others hold the
        // expectation: ten style codes, whether READ and DELETE are enabled, and how many fields,
        // counted from the first, accept input.
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("def");
        QTest::addColumn<int>("sceneCount");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("enabledFields");

        const QStringList greyOff = QStringList() << "gO" << "gO" << "gO" << "gO" << "gO"
                                                  << "gO" << "gO" << "gO" << "gO" << "gO";
        // Starts from ten grey fields with the off frame and overwrites just the listed ones, so a
        // row names only the fields that stand out. {{0, "wD"}, {4, "gC"}} leaves the other eight
        // at "gO".
        auto with = [&](QList<QPair<int, QString>> changes) {
            QStringList s = greyOff;
            for (const auto &c : changes)
                s[c.first] = c.second;
            return s;
        };
        // An empty mask still makes scene 1 white and readable. DELETE stays off.
        QTest::newRow("nothing stored: scene 1 white, read only") << QList<int>{} << 0 << 10 << 0
            << with({{0, "wC"}}) << true << false << 10;
        // The selected fifth field gets the checked frame but keeps grey text, and READ follows
        // the text: an unstored scene cannot be read. Scene 1 falls back to the default frame.
        QTest::newRow("nothing stored, scene 5 selected") << QList<int>{} << 0 << 10 << 4
            << with({{0, "wD"}, {4, "gC"}}) << false << false << 10;
        // With another scene stored, scene 1 loses its white text, so that exception holds just
        // for an empty mask. DELETE is off although the selected scene is stored, because it is
        // the last one left.
        QTest::newRow("one stored, not scene 1: read, no delete") << QList<int>{3} << 3 << 10 << 3
            << with({{3, "wC"}}) << true << false << 10;
        QTest::newRow("two stored: read and delete") << QList<int>{0, 3} << 0 << 10 << 3
            << with({{0, "wD"}, {3, "wC"}}) << true << true << 10;
        QTest::newRow("scene 1 is never deleted") << QList<int>{0, 1, 3} << 1 << 10 << 0
            << with({{0, "wC"}, {1, "wD"}, {3, "wO"}}) << true << false << 10;
        // Index 5 is both default and selected, and the checked frame hides the default one. Being
        // the default does not protect a scene from DELETE.
        QTest::newRow("selection wins over the default frame") << QList<int>{2, 5} << 5 << 10 << 5
            << with({{2, "wO"}, {5, "wC"}}) << true << true << 10;
        QTest::newRow("unstored scene selected: nothing to read") << QList<int>{0, 2} << 2 << 10 << 7
            << with({{0, "wO"}, {2, "wD"}, {7, "gC"}}) << false << false << 10;
        // The amplifier offers six scenes, so fields 0 to 5 are enabled and 6 to 9 are not.
        QTest::newRow("six scenes offered") << QList<int>{0} << 0 << 6 << 0
            << with({{0, "wC"}}) << true << false << 6;
        // No field accepts input here, yet scene 1 can still be selected from code and read: the
        // scene count governs the fields, not the buttons.
        QTest::newRow("no scenes offered") << QList<int>{0} << 0 << 0 << 0
            << with({{0, "wC"}}) << true << false << 0;
        // 200 fits the one-byte count in the device information and must be capped at the ten
        // fields that exist.
        QTest::newRow("more than ten offered") << QList<int>{0} << 0 << 200 << 0
            << with({{0, "wC"}}) << true << false << 10;
    }

    void display()
    {
        quick = true;
        QFETCH(QList<int>, stored);
        QFETCH(int, def);
        QFETCH(int, sceneCount);
        QFETCH(int, selected);
        QFETCH(QStringList, styles);
        QFETCH(bool, read);
        QFETCH(bool, remove);
        QFETCH(int, enabledFields);
        QVERIFY(openAmp(0x0103, stored, def, sceneCount));

        LineEditScenePanel panel;
        // Selects directly on a panel that is not shown, so no focus event takes part and the
        // result depends on the scene state alone.
        panel.selectScene(selected);
        QCOMPARE(panel.currentSelection(), selected);
        for (int i = 0; i < 10; ++i) {
            QLineEdit *f = field(&panel, i);
            QVERIFY(f);
            QCOMPARE(f->styleSheet(), expectedStyle(styles.at(i)));
            QCOMPARE(f->text(), QStringLiteral("Scene %1").arg(i + 1));
            QCOMPARE(f->isEnabled(), i < enabledFields);
            QCOMPARE(f->maxLength(), 8);
            QCOMPARE(f->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(button(&panel, "readBtn")->isEnabled(), read);
        QCOMPARE(button(&panel, "deleteBtn")->isEnabled(), remove);
        for (const char *name : {"writeBtn", "readBtn", "deleteBtn"}) {
            QCOMPARE(button(&panel, name)->styleSheet(), kButton);
            // Without a focus policy a click on a button leaves the focus, and with it the
            // selected scene, in the field.
            QCOMPARE(button(&panel, name)->focusPolicy(), Qt::NoFocus);
        }
        // Holds in every row, also for an unstored selection, since WRITE is the way to fill an
        // empty scene.
        QVERIFY(button(&panel, "writeBtn")->isEnabled());
        // Showing the amplifier's state asks it nothing.
        QTest::qWait(20);
        // The short wait before this gives a late packet time to reach the transcript; an
        // immediate check could pass too early.
        QCOMPARE(wire::countOf(0), 0);
    }

    // The scene state comes from the amplifier: flags past the ten slots, or fewer than ten,
    // and a default or current scene outside them must not reach past the fields.
    void wildSceneState_data()
    {
        // The last column is the expected DELETE state with index 2 selected. 32 and 3 flags both
        // cover that index, and more than one scene is stored, so DELETE is on; with no flags it
        // is off.
        QTest::addColumn<int>("flagCount");
        QTest::addColumn<int>("def");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("deleteOnScene2");
        QTest::newRow("32 flags, default and current far out") << 32 << 77 << 42 << true;
        QTest::newRow("3 flags, negative default and current") << 3 << -5 << -9 << true;
        QTest::newRow("no flags at all") << 0 << 10 << 10 << false;
    }

    void wildSceneState()
    {
        quick = true;
        QFETCH(int, flagCount);
        QFETCH(int, def);
        QFETCH(int, current);
        QFETCH(bool, deleteOnScene2);
        // The simulator gets ordinary values; only the model's getters report the odd ones, so the
        // load itself succeeds. The lambda copies the row's values, and 0x0103 selects family 1,
        // which suits the I16O16Param base class.
        QVERIFY(openAmp(0x0103, {0}, 0, 10, [=] {
            auto *wild = new WildScenes;
            wild->flags = QVector<bool>(flagCount, true);
            wild->def = def;
            wild->current = current;
            return wild;
        }));

        LineEditScenePanel panel;
        QVERIFY(activate(&panel));
        // The first focus change falls back to scene 1 when the current scene is no field.
        QTRY_COMPARE(panel.currentSelection(), 0);
        QTRY_VERIFY(field(&panel, 0)->hasFocus());
        // Starts at 1 because field 0 is selected and carries the checked frame. With 3 flags
        // fields 1 and 2 are white and 3 to 9 grey; with 32 flags all nine are white. Defaults of
        // 77, -5 and 10 match no field, so the default frame must not appear.
        for (int i = 1; i < 10; ++i) {
            const bool white = i < flagCount;
            QCOMPARE(field(&panel, i)->styleSheet(), (white ? kWhite : kGrey) + kOff);
        }
        panel.selectScene(2);
        QCOMPARE(button(&panel, "deleteBtn")->isEnabled(), deleteOnScene2);
        // 10 and -1 lie just outside the valid range of 0 to 9. Both calls have to be ignored and
        // leave the selection at 2.
        panel.selectScene(10);
        panel.selectScene(-1);
        QCOMPARE(panel.currentSelection(), 2);
    }

    // ---- selection by focus --------------------------------------------------------------

    void focusSelects()
    {
        quick = true;
        QVERIFY(openAmp(0x0103, {0, 3, 5}, 3));
        QWidget window;
        auto *panel = new LineEditScenePanel(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 200);
        QVERIFY(activate(&window));
        // The first focus change puts the focus into the amplifier's current scene.
        QTRY_VERIFY(field(panel, 3)->hasFocus());
        QCOMPARE(panel->currentSelection(), 3);
        QCOMPARE(field(panel, 3)->styleSheet(), kWhite + kChecked);

        field(panel, 5)->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(panel->currentSelection(), 5);
        // The third index is also the default scene, so on losing the selection it shows the
        // default frame and not the off frame.
        QCOMPARE(field(panel, 3)->styleSheet(), kWhite + kDefault);
        // Another widget takes the focus: the selection stays.
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(panel->currentSelection(), 5);

        // WRITE takes no focus, so it acts on the field that had it.
        field(panel, 5)->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field(panel, 5)->hasFocus());
        ModalDialog answer;
        // The answer has to be armed before the click, because mouseClick() does not return until
        // the question has been closed.
        answer.clickButton(QStringLiteral("Cancel"), QStringLiteral("Save Scene"));
        QTest::mouseClick(button(panel, "writeBtn"), Qt::LeftButton);
        QCOMPARE(answer.answeredCount(), 1);
        // Index 5 is shown to the user as "Scene 6": texts count from one, packets and indexes
        // from zero.
        QVERIFY(answer.text().contains(QStringLiteral("Save Scene Scene 6?")));
        QCOMPARE(panel->currentSelection(), 5);
        QTest::qWait(20);
        QCOMPARE(wire::countOf(0), 0);
    }

    // The press that activates a window brings its first focus change: that press still clicks
    // its button, and the focus goes into the current scene's field after the release.
    void firstPressOnInactiveWindow()
    {
        quick = true;
        QVERIFY(openAmp(0x0103, {0, 3, 5}, 3));
        QWidget window;
        window.resize(400, 300);
        QVERIFY(activate(&window));
        // The panel comes into a window that is shown but no longer active.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!window.isActiveWindow());
        auto *panel = new LineEditScenePanel(&window);
        auto *other = new QPushButton(QStringLiteral("other"), &window);
        other->setGeometry(0, 200, 100, 30);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        panel->show();
        other->show();
        QSignalSpy clicked(other, &QPushButton::clicked);
        // The mouse events go to the QWindow and not to the button, so Qt picks the receiving
        // widget and handles press and release as it does for real input. The button is a direct
        // child of the window, so its geometry is already in window coordinates.
        QWindow *win = window.windowHandle();
        const QPoint at = other->geometry().center();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(other->isDown());
        // Activation is placed between press and release on purpose, as that is where the first
        // focus change would interfere.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A pressed button that loses the focus springs back up and its release no longer counts
        // as a click. Still being down shows that the panel has held back its focus change.
        QVERIFY(other->isDown());
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(clicked.count(), 1);
        // Once the release is through, the postponed focus change has to happen after all and lead
        // to the current scene, index 3.
        QTRY_VERIFY(field(panel, 3)->hasFocus());
        QCOMPARE(panel->currentSelection(), 3);
    }

    // ---- rename ----------------------------------------------------------------------------

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::addColumn<bool>("refused");
        QTest::newRow("changed") << "Club" << "Club" << "Club" << false;
        // Retyping the old name is an edit without a change, so the empty third column expects no
        // packet.
        QTest::newRow("same as before") << "Scene 3" << "Scene 3" << "" << false;
        QTest::newRow("too long is cut at 8") << "ABCDEFGHIJK" << "ABCDEFGH" << "ABCDEFGH" << false;
        // Six characters but nine bytes in UTF-8, so this row also shows that the limit of 8
        // counts characters, not bytes.
        QTest::newRow("non-ASCII") << QString::fromUtf8("Bühne☆") << QString::fromUtf8("Bühne☆")
                                   << QString::fromUtf8("Bühne☆") << false;
        // Expects the old name back in the field, no packet, and the message box.
        QTest::newRow("empty is refused") << "" << "Scene 3" << "" << true;
    }

    void rename()
    {
        quick = true;
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QFETCH(bool, refused);
        QVERIFY(openAmp(0x0103));
        QWidget window;
        auto *panel = new LineEditScenePanel(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 200);
        QVERIFY(activate(&window));
        QLineEdit *f = field(panel, 2);
        f->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(f->hasFocus());

        // Select all and delete first, so the typed text replaces the old name. For the empty row
        // this is the whole edit.
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Backspace);
        // Typed one character at a time, as a keyboard layout delivers them (also non-ASCII ones).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(f, Qt::Key_Return);
        // Leaving the field ends the edit once more; that must not send again.
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(other->hasFocus());
        // Waits until the queue has drained before counting, so a second packet caused by leaving
        // the field would be seen.
        QVERIFY(settle());

        QCOMPARE(f->text(), shown);
        // Compares two booleans, so the box must appear in the refused row and must not appear in
        // the others.
        QCOMPARE(boxText() == QStringLiteral("InValid name"), refused);
        if (refused)
            QVERIFY(ModalDialog::buttonsOf(MsgBox::messageDialog()).contains(QStringLiteral("OK")));
        const auto packets = sim::Control::received(sim::code::SetSceneName);
        if (sent.isEmpty()) {
            QCOMPARE(int(packets.size()), 0);
            QCOMPARE(QString::fromStdString(sim::Control::sceneNames().at(2)), QStringLiteral("Scene 3"));
        } else {
            QCOMPARE(int(packets.size()), 1);
            // The first payload word is the zero-based scene index; the name is then checked both
            // in the simulator and in the DataManager.
            QCOMPARE(packets.front().payloadWord(0), 2u);
            QCOMPARE(QString::fromStdString(sim::Control::sceneNames().at(2)), sent);
            QCOMPARE(DataManager::instance()->sceneName(2), sent);
        }
    }

    // A name longer than the field shows cut; passing through the field must not store the
    // cut name on the amplifier.
    void longNameIsNotCutByFocus()
    {
        quick = true;
        QVERIFY(openAmp(0x0103));
        // Changes the name in the simulator behind the model's back, so it has to be read again
        // before the panel is built.
        sim::Control::setSceneName(1, "LongSceneName12");
        QSignalSpy names(dev.get(), &DSPDevice::sceneNameLoaded);
        dev->loadSceneNames();
        QVERIFY(fam::waitUntil([&] { return names.count() == 1; }));
        QWidget window;
        auto *panel = new LineEditScenePanel(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 200);
        QVERIFY(activate(&window));
        // The 15 characters of "LongSceneName12" are cut to the first 8. The model still holds the
        // full name, so comparing the field's text with it would look like an edit.
        QCOMPARE(field(panel, 1)->text(), QStringLiteral("LongScen"));
        sim::Control::clearTranscript();
        field(panel, 1)->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field(panel, 1)->hasFocus());
        // Return without typing, followed by the loss of focus, gives the panel two chances to
        // store the cut name.
        QTest::keyClick(field(panel, 1), Qt::Key_Return);
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(settle());
        QCOMPARE(wire::countOf(sim::code::SetSceneName), 0);
        QCOMPARE(sim::Control::sceneNames().at(1), std::string("LongSceneName12"));
    }

    // ---- commands per product id -----------------------------------------------------------

    void commands_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("command");
        for (int pid : {0x0101, 0x0102, 0x0103}) {
            for (const char *cmd : {"WRITE", "READ", "DELETE"}) {
                // Product ids are padded to four hex digits, giving nine rows named like "WRITE on
                // 0x0101".
                const QByteArray name = QByteArray(cmd) + " on 0x" + QByteArray::number(pid, 16).rightJustified(4, '0');
                QTest::newRow(name.constData()) << pid << QString::fromLatin1(cmd);
            }
        }
    }

    void commands()
    {
        QFETCH(int, pid);
        QFETCH(QString, command);
        constexpr int kScene = 3;
        // Two stored scenes with the second one selected is the smallest state in which WRITE,
        // READ and DELETE are all enabled. quick stays off, so the load runs fully over the wire.
        QVERIFY(openAmp(pid, {0, kScene}, 0));
        QWidget window;
        LineEditScenePanel *shown = focusedPanel(window, kScene);
        QVERIFY(shown);
        LineEditScenePanel &panel = *shown;
        // Taken before the click, to be compared later with what the amplifier has stored.
        const QByteArray live = dev->dspParamData();
        // Created after openAmp() has finished, so a count of one can only come from a reload.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);

        const QString question = command == "WRITE" ? "Save Scene Scene 4?"
                                 : command == "READ" ? "Read Scene Scene 4?"
                                                     : "Delete Scene Scene 4?";
        ModalDialog answer;
        answer.clickButton(QStringLiteral("OK"), question);
        const char *btn = command == "WRITE" ? "writeBtn" : command == "READ" ? "readBtn" : "deleteBtn";
        QVERIFY(button(&panel, btn)->isEnabled());
        QTest::mouseClick(button(&panel, btn), Qt::LeftButton);
        QCOMPARE(answer.answeredCount(), 1);

        if (command == "WRITE") {
            QCOMPARE(wire::countOf(sim::code::SaveScene), 1);
            QCOMPARE(sim::Control::received(sim::code::SaveScene).front().payloadWord(0), quint32(kScene));
            // On 0x0102 a save has two steps, the store command and then the record itself; the
            // other two ids send the store command alone.
            const bool writesRecord = pid == 0x0102;
            const int writes = wire::countOf(sim::code::WriteScene) + wire::countOf(sim::code::WriteScenePart);
            QCOMPARE(writes > 0, writesRecord);
            if (writesRecord) {
                // Stored first, then the live record written over the stored copy.
                QVERIFY(wire::firstIndexOf(sim::code::SaveScene) < wire::firstIndexOf(sim::code::WriteScenePart));
                QCOMPARE(fam::toQt(sim::Control::scene(kScene)), live);
                QVERIFY(!boxText().startsWith(QStringLiteral("Saving")));
            } else {
                // On these ids the box still shows the finished progress when the click returns.
                // It then closes without help, which the wait below relies on.
                QCOMPARE(boxText(), QStringLiteral("Saving ... 100%"));
            }
            QVERIFY(fam::waitUntil([] { return MsgBox::messageDialog() == nullptr; }));
            QVERIFY(sim::Control::sceneMask() & (1u << kScene));
        } else if (command == "READ") {
            QCOMPARE(wire::countOf(sim::code::LoadScene), 1);
            QCOMPARE(sim::Control::received(sim::code::LoadScene).front().payloadWord(0), quint32(kScene));
            // The recalled settings are read back after the recall.
            QVERIFY(fam::waitUntil([&] { return loaded.count() >= 1; }));
            // The settings are fetched with a different command on 0x0102, so the order check has
            // to look for the right one. openAmp() emptied the transcript, so the packets of the
            // first load cannot be mistaken for this reload.
            const quint32 reload = pid == 0x0102 ? sim::code::GetGlobalParam : sim::code::GetAllParam;
            QVERIFY(wire::firstIndexOf(reload) > wire::firstIndexOf(sim::code::LoadScene));
            QCOMPARE(DataManager::instance()->currentScene(), kScene);
        } else {
            QCOMPARE(wire::countOf(sim::code::DeleteScene), 1);
            QCOMPARE(sim::Control::received(sim::code::DeleteScene).front().payloadWord(0), quint32(kScene));
            QCOMPARE(boxText(), QStringLiteral("Delete sence 4 successfully !"));
            // The simulator's own mask is checked too, so the success message is not taken at its
            // word.
            QCOMPARE(sim::Control::sceneMask() & (1u << kScene), 0u);
            // The panel follows: scene 4 is no longer stored.
            QCOMPARE(field(&panel, kScene)->styleSheet(), kGrey + kChecked);
            QVERIFY(!button(&panel, "readBtn")->isEnabled());
        }
        fam::closeAnyMessage();
        QVERIFY(settle());
    }

    void cancelSendsNothing_data()
    {
        QTest::addColumn<QString>("btn");
        QTest::addColumn<QString>("question");
        QTest::newRow("WRITE") << "writeBtn" << "Save Scene";
        QTest::newRow("READ") << "readBtn" << "Read Scene";
        QTest::newRow("DELETE") << "deleteBtn" << "Delete Scene";
    }

    void cancelSendsNothing()
    {
        QFETCH(QString, btn);
        QFETCH(QString, question);
        // Scene 3 is stored beside scene 0 so that READ and DELETE are enabled; a click on a
        // disabled button would raise no question to cancel.
        QVERIFY(openAmp(0x0103, {0, 3}, 0));
        QWidget window;
        LineEditScenePanel *shown = focusedPanel(window, 3);
        QVERIFY(shown);
        LineEditScenePanel &panel = *shown;
        ModalDialog answer;
        answer.pressEscape(question);
        QTest::mouseClick(button(&panel, btn.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(answer.answeredCount(), 1);
        QTest::qWait(50);
        QCOMPARE(wire::countOf(0), 0);
        QCOMPARE(MsgBox::messageDialog(), nullptr);
        // The mask is still 1 | 8 = 9, so cancelling neither stored nor deleted a scene.
        QCOMPARE(sim::Control::sceneMask(), bitsOf({0, 3}));
    }

    // A command that fails says so, in a box that stays until the user closes it.
    void failures_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("btn");
        QTest::addColumn<quint32>("refused"); // command the amplifier ignores, 0: none
        QTest::addColumn<QString>("message");
        const QString saveFailed = QStringLiteral("Failed to save current configuration !");
        QTest::newRow("READ not recalled") << 0x0103 << "readBtn" << sim::code::LoadScene
                                           << "Failed to read scene 4 !";
        // Without an amplifier only scene 1 can be read.
        QTest::newRow("READ without a device") << 0 << "readBtn" << 0u << "Failed to read scene 1 !";
        QTest::newRow("WRITE not stored, 0x0103") << 0x0103 << "writeBtn" << sim::code::SaveScene << saveFailed;
        QTest::newRow("WRITE not stored, 0x0101") << 0x0101 << "writeBtn" << sim::code::SaveScene << saveFailed;
        QTest::newRow("WRITE not stored, 0x0102") << 0x0102 << "writeBtn" << sim::code::SaveScene << saveFailed;
        // Here the store command succeeds and the following record transfer is refused; the user
        // must get the same message as when nothing was stored.
        QTest::newRow("WRITE record not taken, 0x0102") << 0x0102 << "writeBtn" << sim::code::WriteScenePart
                                                        << saveFailed;
        QTest::newRow("WRITE without a device") << 0 << "writeBtn" << 0u << saveFailed;
        QTest::newRow("DELETE not done") << 0x0103 << "deleteBtn" << sim::code::DeleteScene
                                         << "Delete sence 4 failed !";
    }

    void failures()
    {
        QFETCH(int, pid);
        QFETCH(QString, btn);
        QFETCH(quint32, refused);
        QFETCH(QString, message);
        QVERIFY(openAmp(pid, {0, 3}, 0));
        QWidget window;
        // Without a device no scene is stored, so only scene 1 has READ enabled. WRITE is enabled
        // for any selection and can keep index 3.
        LineEditScenePanel *shown = focusedPanel(window, pid == 0 && btn == "readBtn" ? 0 : 3);
        QVERIFY(shown);
        LineEditScenePanel &panel = *shown;
        // The shortened timeouts last as long as this object, so it is a named local. They apply
        // only to rows in which a request is ignored, where the click has to wait for the timeout.
        const TestEnv::ShortRequestTimeouts shortTimeouts(refused != 0); // replies go missing
        // Installed after the amplifier is loaded and the panel has its focus, so only the command
        // under test is refused.
        if (refused)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, refused, 1, -1});
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        ModalDialog answer;
        // The word "Scene" occurs in the question of each of the three buttons, so one armed
        // answer serves every row.
        answer.clickButton(QStringLiteral("OK"), QStringLiteral("Scene"));
        QPushButton *b = button(&panel, btn.toLatin1().constData());
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(answer.answeredCount(), 1);

        QCOMPARE(boxText(), message);
        QVERIFY(ModalDialog::buttonsOf(MsgBox::messageDialog()).contains(QStringLiteral("OK")));
        // Nothing closes it by itself, and nothing is read back after a failed recall.
        QTest::qWait(100);
        QCOMPARE(boxText(), message);
        QCOMPARE(loaded.count(), 0);
        // Both read commands are counted because which one is used depends on the product id.
        QCOMPARE(wire::countOf(sim::code::GetAllParam) + wire::countOf(sim::code::GetGlobalParam), 0);
        sim::Control::clearFaults();
        fam::closeAnyMessage();
    }

    // ---- sizes and language ----------------------------------------------------------------

    void sizes_data()
    {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<QSize>("field");
        QTest::addColumn<int>("fontPx");
        QTest::addColumn<QSize>("sceneBtn");
        QTest::addColumn<QSize>("commandBtn");
        // Field size and font size apply to the line-edit panel's fields and buttons alike. The
        // last two columns are for the numbered panel, whose command buttons have a size of their
        // own.
        QTest::newRow("design") << 1.0 << 1.0 << QSize(56, 28) << 12 << QSize(56, 28) << QSize(67, 26);
        // Scaled values are truncated, not rounded: 67 * 1.5 = 100.5 gives 100.
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(84, 42) << 18 << QSize(84, 42) << QSize(100, 39);
        // Width and height follow their own ratio and the font the smaller one: 56 * 1.3 = 72.8
        // gives 72, 28 * 0.9 = 25.2 gives 25, and 12 * 0.9 = 10.8 gives 10.
        QTest::newRow("wide") << 1.3 << 0.9 << QSize(72, 25) << 10 << QSize(72, 25) << QSize(87, 23);
    }

    void sizes()
    {
        quick = true;
        QFETCH(double, rx);
        QFETCH(double, ry);
        // QFETCH needs a variable named after the column, and it hides the helper of the same
        // name; hence this->field() further down.
        QFETCH(QSize, field);
        QFETCH(int, fontPx);
        QFETCH(QSize, sceneBtn);
        QFETCH(QSize, commandBtn);
        QVERIFY(openAmp(0x0103));
        // The ratios must be set before the panels are created and shown. cleanup() puts them back
        // even if a check fails.
        SysManager::xRatio = rx;
        SysManager::yRatio = ry;
        SysManager::fontRatio = qMin(rx, ry);

        LineEditScenePanel panel;
        panel.resize(int(369 * rx), int(117 * ry));
        panel.show();
        // Geometry is read only after the window has been exposed, when the layout of a shown
        // widget has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QList<QWidget *> all;
        for (int i = 0; i < 10; ++i)
            all << this->field(&panel, i);
        for (const char *n : {"writeBtn", "readBtn", "deleteBtn"})
            all << button(&panel, n);
        for (QWidget *w : all) {
            QCOMPARE(w->size(), field);
            QCOMPARE(w->font().pixelSize(), fontPx);
            QCOMPARE(w->font().weight(), int(QFont::Bold));
            // A child's geometry is given in its parent's coordinates, so it can be compared
            // directly with the panel's own rectangle.
            QVERIFY(panel.rect().contains(w->geometry()));
        }
        // The fields of a row sit side by side without overlapping, the rows one below the other.
        QVERIFY(this->field(&panel, 0)->geometry().right() < this->field(&panel, 1)->geometry().left());
        QVERIFY(button(&panel, "writeBtn")->geometry().bottom() < this->field(&panel, 0)->geometry().top());
        // Index 5 is the first field of the second row, with five fields to a row.
        QVERIFY(this->field(&panel, 0)->geometry().bottom() < this->field(&panel, 5)->geometry().top());

        ScenePanel other;
        other.resize(int(507 * rx), int(124 * ry));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        for (QAbstractButton *b : other.sceneGroup()->buttons()) {
            QCOMPARE(b->size(), sceneBtn);
            QCOMPARE(b->font().pixelSize(), fontPx);
        }
        for (const char *n : {"writeBtn", "readBtn", "deleteBtn"})
            QCOMPARE(button(&other, n)->size(), commandBtn);
    }

    void language()
    {
        quick = true;
        QVERIFY(openAmp(0x0103));
        LineEditScenePanel panel;
        ScenePanel other;
        // Declared after the panels and removed again before the end, so the application does not
        // keep a translator that leaves scope.
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QCoreApplication::installTranslator(&german);
        // The language change reaches the windows as a posted event.
        QTRY_COMPARE(button(&panel, "writeBtn")->text(), QStringLiteral("Sichern"));
        // A plain comparison is enough here, because the wait above has already seen this panel
        // take its new texts.
        QCOMPARE(button(&panel, "deleteBtn")->text(), QString::fromUtf8("Löschen"));
        QTRY_COMPARE(button(&other, "readBtn")->text(), QStringLiteral("Laden"));
        QCoreApplication::removeTranslator(&german);
        // Without the translator the texts fall back to the source strings, so the panel must
        // translate again and not just once.
        QTRY_COMPARE(button(&panel, "writeBtn")->text(), QStringLiteral("WRITE"));
        QTRY_COMPARE(button(&other, "readBtn")->text(), QStringLiteral("READ"));
    }

    // ---- the numbered scene panel ----------------------------------------------------------

    void scenePanelDisplay()
    {
        quick = true;
        QVERIFY(openAmp(0x0103, {0, 2, 5}, 2));
        ScenePanel panel;
        QButtonGroup *group = panel.sceneGroup();
        QCOMPARE(group->buttons().size(), 10);
        // A new panel starts on scene 1 although the default scene is index 2; it picks up the
        // amplifier's state with the next paramStateChanged().
        QCOMPARE(group->checkedId(), 0);
        QVERIFY(!button(&panel, "deleteBtn")->isEnabled());
        for (QAbstractButton *b : group->buttons()) {
            QCOMPARE(b->objectName(), QStringLiteral("sceneBtn"));
            QVERIFY(b->isCheckable());
        }

        emit DataManager::instance()->paramStateChanged();
        QCOMPARE(group->checkedId(), 2);
        for (int i = 0; i < 10; ++i) {
            auto *b = static_cast<QPushButton *>(group->button(i));
            // This panel expresses its state through button properties: flat means not stored,
            // default marks the default scene. Scenes 0, 2 and 5 are stored, so the other seven
            // are flat.
            QCOMPARE(b->isFlat(), !(i == 0 || i == 2 || i == 5));
            QCOMPARE(b->isDefault(), i == 2);
        }
        QVERIFY(button(&panel, "readBtn")->isEnabled());
        QVERIFY(button(&panel, "deleteBtn")->isEnabled());

        // A click on an unstored scene only re-applies the rule.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(group->button(7), Qt::LeftButton);
        QCOMPARE(group->checkedId(), 7);
        QVERIFY(!button(&panel, "readBtn")->isEnabled());
        QVERIFY(!button(&panel, "deleteBtn")->isEnabled());
        // Scene 1 is stored, so READ comes back, but DELETE stays off for it here as well.
        QTest::mouseClick(group->button(0), Qt::LeftButton);
        QVERIFY(button(&panel, "readBtn")->isEnabled());
        QVERIFY(!button(&panel, "deleteBtn")->isEnabled());
        QTest::qWait(20);
        QCOMPARE(wire::countOf(0), 0);
    }

    void scenePanelCommands_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("btn");
        for (int pid : {0x0101, 0x0102, 0x0103}) {
            for (const char *b : {"writeBtn", "readBtn", "deleteBtn"}) {
                const QByteArray name = QByteArray(b) + " on 0x" + QByteArray::number(pid, 16).rightJustified(4, '0');
                QTest::newRow(name.constData()) << pid << QString::fromLatin1(b);
            }
        }
    }

    // No question first; the checked scene is the one acted on.
    void scenePanelCommands()
    {
        QFETCH(int, pid);
        QFETCH(QString, btn);
        QVERIFY(openAmp(pid, {0, 2, 5}, 2));
        ScenePanel panel;
        // Stands in for the model's notification, without which the fresh panel would not yet know
        // which scenes are stored.
        emit DataManager::instance()->paramStateChanged();
        sim::Control::clearTranscript();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Picks index 5, stored and not scene 1, so each of the three buttons is enabled. It also
        // differs from the default scene 2, so the packets below show that the checked button
        // decides.
        QTest::mouseClick(panel.sceneGroup()->button(5), Qt::LeftButton);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // Must exist before the click. If a question did come up, the watch would cancel it and
        // the test would fail on its text instead of hanging in the dialog.
        QuestionWatch questions;
        QTest::mouseClick(button(&panel, btn.toLatin1().constData()), Qt::LeftButton);
        // Comparing the list itself and not its size lets a failure print the unexpected question.
        QCOMPARE(questions.asked, QStringList());

        if (btn == "writeBtn") {
            QCOMPARE(wire::countOf(sim::code::SaveScene), 1);
            QCOMPARE(sim::Control::received(sim::code::SaveScene).front().payloadWord(0), 5u);
            if (pid != 0x0102)
                QCOMPARE(boxText(), QStringLiteral("Saving ... 100%"));
            else
                QCOMPARE(fam::toQt(sim::Control::scene(5)), dev->dspParamData());
        } else if (btn == "readBtn") {
            // This panel reads the amplifier's settings back without recalling a scene.
            QVERIFY(fam::waitUntil([&] { return loaded.count() >= 1; }));
            QCOMPARE(wire::countOf(sim::code::LoadScene), 0);
            QVERIFY(fam::waitUntil([] { return MsgBox::messageDialog() == nullptr; }));
        } else {
            QCOMPARE(wire::countOf(sim::code::DeleteScene), 1);
            QCOMPARE(sim::Control::received(sim::code::DeleteScene).front().payloadWord(0), 5u);
            QCOMPARE(boxText(), QStringLiteral("Delete sence 6 successfully !"));
            // After the delete the panel has refreshed itself: the button of the removed scene is
            // flat again.
            QVERIFY(static_cast<QPushButton *>(panel.sceneGroup()->button(5))->isFlat());
        }
        fam::closeAnyMessage();
        QVERIFY(settle());
    }

    void scenePanelFailures_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("btn");
        QTest::addColumn<quint32>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("WRITE without a device") << 0 << "writeBtn" << 0u << "Failed to save current configuration !";
        QTest::newRow("READ without a device") << 0 << "readBtn" << 0u << "Failed to read scene 1 !";
        QTest::newRow("WRITE not stored") << 0x0103 << "writeBtn" << sim::code::SaveScene
                                          << "Failed to save current configuration !";
    }

    void scenePanelFailures()
    {
        QFETCH(int, pid);
        QFETCH(QString, btn);
        QFETCH(quint32, refused);
        QFETCH(QString, message);
        // Uses the default state with scene 1 stored. The panel is left on its initial scene 1,
        // which is why the READ message names that scene.
        QVERIFY(openAmp(pid));
        const TestEnv::ShortRequestTimeouts shortTimeouts(refused != 0); // replies go missing
        if (refused)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, refused, 1, -1});
        ScenePanel panel;
        // No answer is armed, since this panel asks nothing first, and the click returns with the
        // failure box already up.
        QTest::mouseClick(button(&panel, btn.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(boxText(), message);
        QTest::qWait(100);
        QCOMPARE(boxText(), message);
        sim::Control::clearFaults();
    }
};

// The test class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included
// here, after the class definition.
DSP_TEST_MAIN(TstScenePanel)
#include "tst_scenepanel.moc"
