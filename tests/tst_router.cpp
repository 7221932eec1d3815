// The input router window and the 16 x 16 mixer grid against a loaded 16-in/16-out device on
// the simulated amplifier.
#include "inputchwidget.h"
#include "inputmixerpanel.h"
#include "inputmixwidget.h"
#include "mainwindow.h"
#include "routermath.h"
#include "routerpanel.h"

#include "combobox.h"
#include "devmanager.h"
#include "modelfixture.h"
#include "sysmanager.h"
#include "testmain.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace modeltest;

namespace {

// One input-enable command as the amplifier received it, reduced to the payload words the tests
// compare.
struct EnableWire {
    int out;
    // One bit per input of this output's column, numbered as on the amplifier: in modes 2, 3 and 5
    // a grid row's bit is not its row number, see masks_data.
    quint32 mask;
    int mode;
};

// Returns the commands received since the transcript was last cleared. Tests therefore clear it
// right before the action they measure, or the setup traffic would be counted too.
std::vector<EnableWire> receivedEnables()
{
    std::vector<EnableWire> out;
    for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetInputEnable))
        out.push_back({int(e.payloadWord(0)), e.payloadWord(1), int(e.payloadWord(5))});
    return out;
}

// One input-level command: the level of a single crosspoint of input and output.
struct VolumeWire {
    int out, in;
    float dB;
};

std::vector<VolumeWire> receivedVolumes()
{
    std::vector<VolumeWire> out;
    // Output, input and level are words 0, 2 and 3. The level travels as the bits of a float, so
    // it is converted with wordAsFloat and not by a cast.
    for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetInputVol))
        out.push_back({int(e.payloadWord(0)), int(e.payloadWord(2)), wordAsFloat(e.payloadWord(3))});
    return out;
}

// The amplifier reports these counts and sources; the device information is read again.
bool configure(int inputs, int lowInputs, int features, int outputs = 16)
{
    // The bytes must be set before reloadDevice(), which is what makes the program take them over.
    // The result tells whether the reload succeeded, so callers wrap it in QVERIFY.
    sim::Control::setDevInfoByte(sim::devinfo::Inputs, uint8_t(inputs));
    sim::Control::setDevInfoByte(sim::devinfo::LowInputs, uint8_t(lowInputs));
    sim::Control::setDevInfoByte(sim::devinfo::Features, uint8_t(features));
    return reloadDevice(outputs);
}

bool setSource(int mode)
{
    // The mode is read back only after settle(), so a source that did not stay selected gives
    // false rather than a test running in another mode.
    DataManager::instance()->setSourceMode(mode);
    return settle() && DataManager::instance()->sourceMode() == mode;
}

// A user's drag of the cell's slider to `level`: the slider moves, then reports the move.
void drag(InputMixWidget *cell, int level)
{
    // The slot is called by name through the meta-object system: renaming it or changing its int
    // parameter still compiles but fails here at run time. A failing QVERIFY leaves only this
    // helper, while the calling test runs on, already marked as failed.
    cell->setSliderValue(level);
    QVERIFY(QMetaObject::invokeMethod(cell, "doSliderValueChanged", Q_ARG(int, level)));
}

void clickOnOff(InputMixWidget *cell)
{
    // Found by its object name, so the button in the cell must keep the name "pushButton".
    auto *button = cell->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

RouterPanel *openRouter()
{
    // showWindow() comes first, then instance() is asked for the panel. The wait matters because
    // the tests read isVisible() and sizes, which are only meaningful once the window is on
    // screen. Callers must check for null.
    RouterPanel::showWindow();
    RouterPanel *panel = RouterPanel::instance();
    if (panel && !QTest::qWaitForWindowExposed(panel->window()))
        return nullptr;
    return panel;
}

QStringList itemsOf(QComboBox *box)
{
    // Includes items hidden in the drop-down list; hiddenRowsOf tells which those are.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QList<int> hiddenRowsOf(QComboBox *box)
{
    // A hidden row still belongs to the box and keeps its index. If the view is not a QListView
    // the loop does not run and the list is empty.
    QList<int> rows;
    auto *view = qobject_cast<QListView *>(box->view());
    for (int i = 0; view && i < box->count(); ++i) {
        if (view->isRowHidden(i))
            rows << i;
    }
    return rows;
}

} // namespace

// The tests share one simulated device and one RouterPanel that is hidden rather than destroyed,
// so slider levels and switches survive from test to test. A test that depends on the device's
// shape or source sets them itself before opening a window.
class TstRouter : public QObject
{
    Q_OBJECT

    // The main window stands in for the program's own: closing the router must not end it.
    QWidget *mainWindowStandIn = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(startDevice(this));
        // Has no parent, so cleanupTestCase deletes it. It stays shown throughout, because Qt by
        // default quits when the last visible window closes.
        mainWindowStandIn = new QWidget;
        mainWindowStandIn->show();
    }

    void cleanupTestCase()
    {
        // The panel exists only if some test opened it, which depends on the tests chosen to run.
        if (RouterPanel::instance())
            RouterPanel::instance()->window()->hide();
        delete mainWindowStandIn;
    }

    void init()
    {
        // Runs before each test and each data row. Settling first lets commands still under way
        // arrive before the transcript is emptied; in the other order they would show up in the
        // next test.
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // ---- Pure rules ----

    void levelFromDb_data()
    {
        // The scale has 100 steps of 0.4 dB from -40 to 0. -12.3 dB lies at 27.7 / 0.4 = 69.25 and
        // -0.39 dB at 99.025, yet 70 and 100 are expected, so rounding to the nearest level would
        // fail. Values outside the range are clamped and NaN gives 0.
        QTest::addColumn<double>("dB");
        QTest::addColumn<int>("level");
        QTest::newRow("0 dB") << 0.0 << 100;
        QTest::newRow("-40 dB") << -40.0 << 0;
        QTest::newRow("-12.3 dB") << -12.3 << 70;
        QTest::newRow("-12 dB") << -12.0 << 70;
        QTest::newRow("-0.39 dB") << -0.39 << 100;
        QTest::newRow("below the range") << -60.0 << 0;
        QTest::newRow("above the range") << 6.0 << 100;
        QTest::newRow("NaN") << double(NAN) << 0;
    }

    void levelFromDb()
    {
        QFETCH(double, dB);
        QFETCH(int, level);
        QCOMPARE(routing::levelFromDb(dB), level);
    }

    void dbFromLevel_data()
    {
        // A dragged level goes down to a whole decibel: 63 is 63 * 0.4 - 40 = -14.8 and becomes
        // -15, 99 is -0.4 and becomes -1. A restored level keeps its fraction. Both clamp levels
        // outside 0 to 100.
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("dragged");
        QTest::addColumn<double>("restored");
        QTest::newRow("0") << 0 << -40.0 << -40.0;
        QTest::newRow("70") << 70 << -12.0 << 70 * 0.4 - 40.0;
        QTest::newRow("63") << 63 << -15.0 << 63 * 0.4 - 40.0;
        QTest::newRow("99") << 99 << -1.0 << 99 * 0.4 - 40.0;
        QTest::newRow("100") << 100 << 0.0 << 0.0;
        QTest::newRow("above 100") << 140 << 0.0 << 0.0;
        QTest::newRow("negative") << -5 << -40.0 << -40.0;
    }

    void dbFromLevel()
    {
        QFETCH(int, level);
        QFETCH(double, dragged);
        QFETCH(double, restored);
        QCOMPARE(routing::dbFromDraggedLevel(level), dragged);
        QCOMPARE(routing::dbFromRestoredLevel(level), restored);
    }

    void masks_data()
    {
        // In mode 0 row and bit agree: rows 0, 3 and 7 give 0x01 + 0x08 + 0x80 = 0x89, and with 4
        // inputs row 7 drops out. In the pair modes tested the bit is the row plus 4: mode 2 uses
        // rows 0 and 1 for bits 4 and 5, mode 3 rows 2 and 3 for bits 6 and 7, mode 5 rows 6 and 7
        // for bits 10 and 11.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("srcInputs");
        QTest::addColumn<QList<int>>("onRows");
        QTest::addColumn<quint32>("mask");
        QTest::newRow("mode 0") << 0 << 8 << QList<int>{0, 3, 7} << quint32(0x89);
        QTest::newRow("mode 0, rows past the inputs") << 0 << 4 << QList<int>{0, 3, 7, 12} << quint32(0x09);
        QTest::newRow("mode 1, two low inputs") << 1 << 2 << QList<int>{0, 1, 2} << quint32(0x03);
        QTest::newRow("mode 3, its pair only") << 3 << 8 << QList<int>{0, 2, 3, 6} << quint32(0xc0);
        QTest::newRow("mode 5, OTG pair") << 5 << 8 << QList<int>{6, 7} << quint32(0xc00);
        QTest::newRow("mode 2, stale rows ignored") << 2 << 8 << QList<int>{1, 2, 3, 4, 5} << quint32(0x20);
        QTest::newRow("mode 6 shows no row") << 6 << 8 << QList<int>{0, 1} << quint32(0);
    }

    void masks()
    {
        QFETCH(int, mode);
        QFETCH(int, srcInputs);
        QFETCH(QList<int>, onRows);
        QFETCH(quint32, mask);
        // columnMask asks the callback about grid rows, not mask bits; the translation from one to
        // the other is what is tested.
        QCOMPARE(routing::columnMask(mode, srcInputs, [&](int row) { return onRows.contains(row); }), mask);
    }

    // ---- Router window ----

    void sourceItemsAndLabels_data()
    {
        QTest::addColumn<int>("lowInputs");
        QTest::addColumn<int>("features");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("hiddenItems");
        QTest::addColumn<QStringList>("shownLabels");

        // The rows below clear bits of this value. 0x2f lacks 0x10 and 0x40: USB takes the place
        // of DSD and the OTG item is gone. 0x4f lacks 0x10 and 0x20: the fifth item stays in the
        // box but is hidden. 0x73 lacks 0x04 and 0x08: items 2 and 3 are hidden.
        const int all = 0x7f;
        QTest::newRow("mode 0, 8 inputs") << 6 << all << 0 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "DSD", "OTG"}
                                          << QList<int>{}
                                          << QStringList{"HIGH-IN 1", "HIGH-IN 2", "HIGH-IN 3", "HIGH-IN 4",
                                                         "HIGH-IN 5", "HIGH-IN 6", "HIGH-IN 7", "HIGH-IN 8"};
        QTest::newRow("mode 1, two low inputs read AUX")
            << 2 << all << 1 << QStringList{"HIGH-IN", "AUX", "BT", "SPDIF", "DSD", "OTG"} << QList<int>{}
            << QStringList{"AUX LCH", "AUX RCH"};
        QTest::newRow("mode 1, six low inputs")
            << 6 << all << 1 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "DSD", "OTG"} << QList<int>{}
            << QStringList{"LOW-IN 1", "LOW-IN 2", "LOW-IN 3", "LOW-IN 4", "LOW-IN 5", "LOW-IN 6"};
        QTest::newRow("mode 3, SPDIF pair") << 6 << all << 3 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "DSD", "OTG"}
                                            << QList<int>{} << QStringList{"SPD LCH", "SPD RCH"};
        QTest::newRow("mode 4, USB without DSD, no OTG")
            << 6 << 0x2f << 4 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "USB"} << QList<int>{}
            << QStringList{"USB LCH", "USB RCH"};
        // The source can be current although its item is hidden. Its two labels are then visible
        // with empty text, which is why two empty strings are expected and not an empty list.
        QTest::newRow("mode 4, neither DSD nor USB")
            << 6 << 0x4f << 4 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "USB", "OTG"} << QList<int>{4}
            << QStringList{"", ""};
        QTest::newRow("no Bluetooth, no SPDIF") << 6 << 0x73 << 5 << QStringList{"HIGH-IN", "LOW-IN", "BT", "SPDIF", "DSD", "OTG"}
                                                << QList<int>{2, 3} << QStringList{"OTG LCH", "OTG RCH"};
    }

    void sourceItemsAndLabels()
    {
        QFETCH(int, lowInputs);
        QFETCH(int, features);
        QFETCH(int, mode);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, hiddenItems);
        QFETCH(QStringList, shownLabels);

        QVERIFY(configure(8, lowInputs, features));
        QVERIFY(setSource(mode));
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        RouterInputSelPanel *inputs = panel->inputSelPanel();
        QCOMPARE(itemsOf(inputs->sourceSelector()), items);
        QCOMPARE(hiddenRowsOf(inputs->sourceSelector()), hiddenItems);
        // The item index is the source mode itself. That is why unavailable sources in the middle
        // are hidden and not removed: removal would shift the ones after them.
        QCOMPARE(inputs->sourceSelector()->currentIndex(), mode);
        QStringList shown;
        // Goes through all 16 labels and keeps the visible ones in order, so a label too many
        // fails just as a missing one does.
        for (int i = 0; i < 16; ++i) {
            if (inputs->inputLabel(i)->isVisible())
                shown << inputs->inputLabel(i)->text();
        }
        QCOMPARE(shown, shownLabels);
        panel->window()->hide();
        // Puts six low inputs and the full feature byte back for tests that open the router
        // without configuring it.
        QVERIFY(configure(8, 6, 0x7f));
    }

    // Rows and columns the grid shows, and the window's size, by mode and device.
    void gridAndWindowSize_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QSize>("gridSize");
        QTest::addColumn<QSize>("windowSize");
        // Grid: outputs x 77 wide, 80 + rows x 70 high; the scroll area adds 30 and stops at
        // 990 x 650; the window is 85 + that wide and 5 + 35 + that high, below its title bar
        // of 32.
        QTest::newRow("mode 0, 8 inputs, 16 outputs")
            << 16 << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << QSize(1232, 640) << QSize(85 + 990, 40 + 650 + 32);
        // Two rows are 80 + 2 * 70 = 220 high, and 250 with the scroll area's 30, below the limit
        // of 650. The width, 1232 + 30 = 1262, is cut to 990.
        QTest::newRow("mode 3, 16 outputs") << 16 << 3 << QList<int>{2, 3} << QSize(1232, 220)
                                            << QSize(85 + 990, 40 + 250 + 32);
        // Neither limit applies here: 12 * 77 + 30 = 954 and 80 + 6 * 70 + 30 = 530.
        QTest::newRow("mode 1, six low inputs, 12 outputs")
            << 12 << 1 << QList<int>{0, 1, 2, 3, 4, 5} << QSize(924, 500) << QSize(85 + 954, 40 + 530 + 32);
    }

    void gridAndWindowSize()
    {
        QFETCH(int, outputs);
        QFETCH(int, mode);
        QFETCH(QList<int>, rows);
        QFETCH(QSize, gridSize);
        QFETCH(QSize, windowSize);

        QVERIFY(configure(8, 6, 0x7f, outputs));
        QVERIFY(setSource(mode));
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        RouterMainWidget *grid = panel->grid();
        // isVisible() is true only when the ancestors are shown too, so these checks need the open
        // window. Cells outside the rows or past the last output must be hidden.
        for (int in = 0; in < 16; ++in) {
            for (int out = 0; out < 16; ++out)
                QCOMPARE(grid->cell(in, out)->isVisible(), rows.contains(in) && out < outputs);
        }
        for (int out = 0; out < 16; ++out) {
            QCOMPARE(grid->speakerLabel(out)->isVisible(), out < outputs);
            QCOMPARE(panel->outputSelPanel()->chnLabel(out)->isVisible(), out < outputs);
            QCOMPARE(panel->outputSelPanel()->chnLabel(out)->text(), QStringLiteral("CH %1").arg(out + 1));
        }
        // The grid keeps its full size when the scroll area stops growing; only the window size
        // reflects the limit.
        QCOMPARE(grid->size(), gridSize);
        QCOMPARE(panel->window()->size(), windowSize);
        panel->window()->hide();
        QVERIFY(configure(8, 6, 0x7f, 16));
    }

    // A drag sends whole decibels, the mask of the column from the shown rows, selects the
    // output and paints the input's label orange.
    void levelEdit()
    {
        QVERIFY(configure(8, 6, 0x7f));
        QVERIFY(setSource(0));
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        RouterMainWidget *grid = panel->grid();
        // Gives column 3 a known state: inputs 0 and 5 up, the others at 0, whatever earlier tests
        // left there. The transcript is cleared afterwards so that only the drag counts.
        for (int in = 0; in < 8; ++in)
            grid->cell(in, 3)->setSliderValue(in == 0 || in == 5 ? 40 : 0);
        sim::Control::clearTranscript();

        drag(grid->cell(2, 3), 70);
        QVERIFY(settle());
        const auto volumes = receivedVolumes();
        QCOMPARE(int(volumes.size()), 1);
        QCOMPARE(volumes[0].out, 3);
        QCOMPARE(volumes[0].in, 2);
        // 70 * 0.4 - 40 = -12 dB.
        QCOMPARE(volumes[0].dB, -12.0f);
        const auto enables = receivedEnables();
        QCOMPARE(int(enables.size()), 1);
        QCOMPARE(enables[0].out, 3);
        // Bits 0, 2 and 5: the dragged input together with the two set up before. The command
        // carries the whole column, not just the input that changed.
        QCOMPARE(enables[0].mask, quint32(0x25));
        QCOMPARE(DataManager::instance()->selectedChannelId(), 3);
        QCOMPARE(panel->inputSelPanel()->inputLabel(2)->palette().color(QPalette::WindowText), QColor(255, 128, 20));
        QCOMPARE(panel->inputSelPanel()->inputLabel(0)->palette().color(QPalette::WindowText), QColor(Qt::white));

        // Down to 0 clears that input's bit.
        sim::Control::clearTranscript();
        drag(grid->cell(2, 3), 0);
        QVERIFY(settle());
        // 0x25 without bit 2; inputs 0 and 5 stay on.
        QCOMPARE(receivedEnables().back().mask, quint32(0x21));
        panel->window()->hide();
    }

    // Levels left on rows the new source hides never switch those inputs on.
    void staleLevelsOnHiddenRows()
    {
        QVERIFY(configure(8, 6, 0x7f));
        QVERIFY(setSource(0));
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        RouterMainWidget *grid = panel->grid();
        // These rows are visible in mode 0. Mode 2 hides them, but their sliders keep the level of
        // 80.
        for (int in = 2; in < 8; ++in)
            grid->cell(in, 1)->setSliderValue(80);
        QVERIFY(setSource(2));
        QVERIFY(grid->cell(0, 1)->isVisible());
        QVERIFY(!grid->cell(2, 1)->isVisible());
        sim::Control::clearTranscript();

        drag(grid->cell(0, 1), 50);
        QVERIFY(settle());
        const auto enables = receivedEnables();
        QCOMPARE(int(enables.size()), 1);
        QCOMPARE(enables[0].mode, 2);
        // Mode 2 may only use bits 4 and 5. Row 1 is not set by this test, so bit 5 is left open,
        // while bit 4 must be on for the dragged row 0.
        QCOMPARE(enables[0].mask & ~quint32(0x30), quint32(0));
        QVERIFY(enables[0].mask & 0x10);
        panel->window()->hide();
        QVERIFY(setSource(0));
    }

    void offThenOnRestoresTheLevel()
    {
        QVERIFY(configure(8, 6, 0x7f));
        QVERIFY(setSource(0));
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        InputMixWidget *cell = panel->grid()->cell(1, 4);
        // An earlier test may have left the cell OFF; the first measured click has to be the one
        // that switches it off.
        if (!cell->enableState())
            clickOnOff(cell);
        drag(cell, 70);
        QVERIFY(settle());
        // The drag selected output 4. Moving the selection to 0 makes it visible if one of the
        // clicks below changes it.
        DataManager::instance()->selectChannel(0);
        sim::Control::clearTranscript();

        clickOnOff(cell); // OFF
        QVERIFY(settle());
        QVERIFY(!cell->enableState());
        // OFF shows level 0 and sends the bottom of the scale, -40 dB, while the cell remembers 70
        // for the next ON.
        QCOMPARE(cell->sliderValue(), 0);
        auto volumes = receivedVolumes();
        QCOMPARE(int(volumes.size()), 1);
        QCOMPARE(volumes[0].dB, -40.0f);
        QCOMPARE(receivedEnables().back().mask & 0x2, quint32(0));

        sim::Control::clearTranscript();
        clickOnOff(cell); // ON
        QVERIFY(settle());
        QVERIFY(cell->enableState());
        QCOMPARE(cell->sliderValue(), 70);
        volumes = receivedVolumes();
        QCOMPARE(int(volumes.size()), 1);
        // The expected value is the unrounded formula for restored levels, not the whole-decibel
        // one for drags, narrowed to float as it travels in the command.
        QCOMPARE(volumes[0].dB, float(70 * 0.4 - 40.0));
        QVERIFY(receivedEnables().back().mask & 0x2);
        // Neither switch moves the selection.
        QCOMPARE(DataManager::instance()->selectedChannelId(), 0);
        panel->window()->hide();
    }

    // The window hides on close, the program goes on, and the next command shows the same panel.
    void closeKeepsProgramRunning()
    {
        RouterPanel *panel = openRouter();
        QVERIFY(panel);
        // Set up before the close, so that a quit started by it would be counted; the wait below
        // gives a queued quit time to be processed.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        panel->window()->close();
        QVERIFY(!panel->window()->isVisible());
        QTest::qWait(50);
        QCOMPARE(quitting.count(), 0);
        QVERIFY(mainWindowStandIn->isVisible());
        RouterPanel::showWindow();
        // The same pointer shows that the panel was hidden and reused, so the state of its cells
        // outlives a close.
        QCOMPARE(RouterPanel::instance(), panel);
        QVERIFY(panel->window()->isVisible());
        panel->window()->hide();
    }

    // ---- Mixer grid ----

    void mixerGridWindow()
    {
        // Four inputs and eight outputs leave 4 x 8 of the 256 cells visible, so the limits for
        // rows and for columns are both put to the test.
        QVERIFY(configure(4, 4, 0x7f, 8));
        QVERIFY(setSource(0));
        InputMixerPanel::showWindow();
        InputMixerPanel *mixer = InputMixerPanel::instance();
        QVERIFY(mixer);
        QVERIFY(QTest::qWaitForWindowExposed(mixer->window()));
        QCOMPARE(mixer->window()->size(), QSize(850, 500));
        for (int in = 0; in < 16; ++in) {
            QCOMPARE(mixer->rowHeader(in)->isVisible(), in < 4);
            for (int out = 0; out < 16; ++out)
                QCOMPARE(mixer->cell(in, out)->isVisible(), in < 4 && out < 8);
        }
        for (int out = 0; out < 16; ++out)
            QCOMPARE(mixer->footer(out)->isVisible(), out < 8);
        QCOMPARE(mixer->sourceSelector()->currentIndex(), 0);
        mixer->window()->hide();
    }

    // A row switched OFF: every cell of the row to 0, disabled, -40 dB each, and the row's bit
    // cleared in all sixteen masks, which carry only the rows the source shows.
    void mixerRowOff()
    {
        QVERIFY(configure(4, 4, 0x7f, 16));
        QVERIFY(setSource(0));
        InputMixerPanel::showWindow();
        InputMixerPanel *mixer = InputMixerPanel::instance();
        QVERIFY(QTest::qWaitForWindowExposed(mixer->window()));
        for (int out = 0; out < 16; ++out) {
            // The device sends only changes: start the row away from -40 dB.
            DataManager::instance()->setInputVolume(out, 1, -10.0);
            // Enables the twelve hidden rows as well, so that the masks below show whether hidden
            // rows are left out.
            for (int in = 0; in < 16; ++in)
                mixer->cell(in, out)->setEnableState(true);
        }
        QVERIFY(settle());
        sim::Control::clearTranscript();

        // Called by name like the slot in drag(), so doEnableChanged must stay invokable with one
        // bool.
        QVERIFY(QMetaObject::invokeMethod(mixer->rowHeader(1), "doEnableChanged", Q_ARG(bool, false)));
        QVERIFY(settle());
        const auto enables = receivedEnables();
        QCOMPARE(int(enables.size()), 16);
        for (const EnableWire &e : enables)
            QCOMPARE(e.mask, quint32(0x0d));
        const auto volumes = receivedVolumes();
        QCOMPARE(int(volumes.size()), 16);
        for (const VolumeWire &v : volumes) {
            QCOMPARE(v.in, 1);
            QCOMPARE(v.dB, -40.0f);
        }
        // The widgets must agree with what was sent: each cell of the row at 0 and no longer open
        // to input.
        for (int out = 0; out < 16; ++out) {
            QCOMPARE(mixer->cell(1, out)->sliderValue(), 0);
            QVERIFY(!mixer->cell(1, out)->isEnabled());
        }
        mixer->window()->hide();
    }
};

DSP_TEST_MAIN(TstRouter)
#include "tst_router.moc"
