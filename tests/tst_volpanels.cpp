// Master volume, sub mix, noise gate, quick presets, output filter types and the about box,
// against a loaded 16-in/16-out device on the simulated amplifier.
#include "aboutdialog.h"
#include "mastervolpanel.h"
#include "noisesetview.h"
#include "quickfoctorypanel.h"
#include "resetoutputpanel.h"
#include "submixpanel.h"

#include "configmanger.h"
#include "devmanager.h"
#include "eqfixture.h"
#include "modaldialog.h"
#include "modelfixture.h"
#include "testmain.h"
#include "wirewait.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cmath>

using namespace modeltest;

namespace {

// Fields stand in payload order, because lastMaster() fills them by position from words 0 to 3.
// The value and flag checked by the tests are therefore word 1 (vol) and word 3 (on); reordering
// the fields would silently swap what is compared.
struct MasterWire {
    float vol2, vol, on2, on;
};

// Decodes the newest SetMasterVol packet in the transcript. With none received, all fields are
// NaN, so a comparison with a real level or flag fails; a zero would pass for the flag of a muted
// output.
MasterWire lastMaster()
{
    const auto got = sim::Control::received(sim::code::SetMasterVol);
    if (got.empty())
        return {NAN, NAN, NAN, NAN};
    const sim::TranscriptEntry &e = got.back();
    return {wordAsFloat(e.payloadWord(0)), wordAsFloat(e.payloadWord(1)), wordAsFloat(e.payloadWord(2)),
            wordAsFloat(e.payloadWord(3))};
}

// The sub-info block as the amplifier holds it.
float subInfoFloat(int word)
{
    // Works on a copy taken at the time of the call, so callers settle first. Word n occupies
    // bytes 4n to 4n+3: word 3 is read from offset 12 and needs a block of at least 16 bytes. A
    // shorter block leaves w at zero.
    const sim::Bytes b = sim::Control::subInfo();
    uint32_t w = 0;
    if (b.size() >= size_t(word + 1) * 4)
        std::memcpy(&w, b.data() + word * 4, 4);
    return wordAsFloat(w);
}

// Host packets after the transcript was cleared, once everything queued before a marker is
// answered; -1 when the marker never came back.
int sentSinceClear()
{
    // The callers compare the result with 0, so a failed wait has to return something else; -1
    // keeps a dead link from passing as a quiet one. The markers themselves are left out of the
    // count.
    if (!settle() || !wirewait::markerAnswered(device()))
        return -1;
    return wirewait::sentBesidesMarkers().size();
}

// Finds a descendant at any depth by type and object name. A miss ends the whole run through
// qFatal, which is why callers use the pointer without a null check. Renaming a widget in a panel
// means changing the name here too.
template<typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and all of them share one device and one
// DataManager. State carries over from test to test, so each test first sets the values it depends
// on. A slot ending in _data supplies the rows for the slot of the same name.
class TstVolPanels : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before everything else. If the device does not start, the failed QVERIFY makes Qt
    // Test skip the remaining tests.
    void initTestCase()
    {
        QVERIFY(startDevice(this));
    }

    // Runs before each test function and again before each data row. Settling comes first so that
    // packets still on the way from the previous row are not recorded after the transcript is
    // emptied.
    void init()
    {
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // ---- Master volume ----

    void masterEdits_data()
    {
        QTest::addColumn<QString>("control");
        // In the unit of the edited control: the slider counts tenths of a dB, the spin box whole
        // dB. Slider -123 and spin -12.3 are thus the same level.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<float>("sentVolume");
        QTest::addColumn<float>("sentOn");
        QTest::addColumn<double>("spinShows");
        QTest::addColumn<int>("sliderShows");

        QTest::newRow("slider -123") << "slider" << -123.0 << false << -12.3f << 1.0f << -12.3 << -123;
        QTest::newRow("slider at the top") << "slider" << 60.0 << false << 6.0f << 1.0f << 6.0 << 60;
        QTest::newRow("spin -7.5") << "spin" << -7.5 << false << -7.5f << 1.0f << -7.5 << -75;
        // The spin box holds -55 at its lower limit, so the amplifier gets -40.0 and the slider
        // shows -400.
        QTest::newRow("spin below the range") << "spin" << -55.0 << false << -40.0f << 1.0f << -40.0 << -400;
        // A muted output still gets the new level, together with an on flag of 0, so that the
        // level is right once it is unmuted.
        QTest::newRow("spin while muted") << "spin" << -3.0 << true << -3.0f << 0.0f << -3.0 << -30;
    }

    // Makes one edit on one control and checks three results: the packet sent, the edited control
    // and the other control that has to follow it.
    void masterEdits()
    {
        QFETCH(QString, control);
        QFETCH(double, value);
        QFETCH(bool, muted);
        QFETCH(float, sentVolume);
        QFETCH(float, sentOn);
        QFETCH(double, spinShows);
        QFETCH(int, sliderShows);

        MasterVolPanel panel;
        panel.syncDisplay();
        auto *spin = child<QDoubleSpinBox>(&panel, "volSpin");
        auto *slider = child<QSlider>(&panel, "verticalSlider");
        auto *mute = child<QPushButton>(&panel, "muteBtn");
        // Set before the model so that anything the button triggers is overwritten by
        // setMasterVolume() and gone from the transcript once it is cleared below.
        mute->setChecked(muted);
        // Start from a value none of the rows uses, so each edit is a change.
        DataManager::instance()->setMasterVolume(-20.0, !muted);
        QVERIFY(settle());
        panel.syncDisplay();
        sim::Control::clearTranscript();

        if (control == "slider")
            slider->setValue(int(value));
        else
            spin->setValue(value);
        QVERIFY(settle());

        // Exactly one packet: moving the slider also moves the spin box, and the reverse, and that
        // follow-up change must not send the volume a second time.
        QCOMPARE(int(sim::Control::received(sim::code::SetMasterVol).size()), 1);
        const MasterWire w = lastMaster();
        QCOMPARE(w.vol, sentVolume);
        QCOMPARE(w.on, sentOn);
        QCOMPARE(spin->value(), spinShows);
        QCOMPARE(slider->value(), sliderShows);
    }

    // Real mouse clicks are used, so the panel has to be shown and exposed first. Both packets
    // must carry -6.0: muting changes the on flag and leaves the level alone.
    void muteAndUnmute()
    {
        MasterVolPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        DataManager::instance()->setMasterVolume(-6.0, true);
        QVERIFY(settle());
        panel.syncDisplay();
        sim::Control::clearTranscript();
        auto *mute = child<QPushButton>(&panel, "muteBtn");

        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(settle());
        MasterWire w = lastMaster();
        QCOMPARE(w.vol, -6.0f);
        QCOMPARE(w.on, 0.0f);
        QVERIFY(!DataManager::instance()->isMasterEnabled());

        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(settle());
        w = lastMaster();
        QCOMPARE(w.vol, -6.0f);
        QCOMPARE(w.on, 1.0f);
        // The transcript is not cleared between the clicks, so this counts both: one packet per
        // click.
        QCOMPARE(int(sim::Control::received(sim::code::SetMasterVol).size()), 2);
    }

    // A refresh shows what the amplifier holds, clamped to the controls, and sends nothing.
    void masterRefreshSendsNothing()
    {
        // The level is set before the panel exists and the transcript cleared after it is built,
        // so only syncDisplay() is measured. Disabled output shows as a checked mute button, and
        // -12.3 dB as slider position -123.
        DataManager::instance()->setMasterVolume(-12.3, false);
        QVERIFY(settle());
        MasterVolPanel panel;
        sim::Control::clearTranscript();
        panel.syncDisplay();
        QCOMPARE(child<QDoubleSpinBox>(&panel, "volSpin")->value(), -12.3);
        QCOMPARE(child<QSlider>(&panel, "verticalSlider")->value(), -123);
        QVERIFY(child<QPushButton>(&panel, "muteBtn")->isChecked());
        QCOMPARE(sentSinceClear(), 0);
    }

    // ---- Sub mix ----

    void gainSteps_data()
    {
        // Index 0 means off and wins over any gain. For an enabled sub the next index begins
        // slightly above each listed gain, at 0.31, 0.51 and 0.81, so 0.309 still gives 1 while
        // 0.31 gives 2. A stored 0.3 with a small rounding error therefore keeps its own step.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("index");
        QTest::newRow("off whatever the gain") << false << 0.8f << 0;
        QTest::newRow("0.3") << true << 0.3f << 1;
        QTest::newRow("just below 0.31") << true << 0.309f << 1;
        QTest::newRow("0.31") << true << 0.31f << 2;
        QTest::newRow("0.5") << true << 0.5f << 2;
        QTest::newRow("0.51") << true << 0.51f << 3;
        QTest::newRow("0.8") << true << 0.8f << 3;
        QTest::newRow("0.81") << true << 0.81f << 4;
        QTest::newRow("1.0") << true << 1.0f << 4;
    }

    void gainSteps()
    {
        QFETCH(bool, enabled);
        QFETCH(float, gain);
        QFETCH(int, index);
        QCOMPARE(subGainIndex(enabled, gain), index);
    }

    // The reverse of subGainIndex(): index 3 gives 0.8, which maps back to 3. The list has indexes
    // 0 to 4; -1, the index of a combo box with no selection, and 5 must both give 0, the silent
    // value.
    void gainValues()
    {
        const float expected[] = {0.0f, 0.3f, 0.5f, 0.8f, 1.0f};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(subGainValue(i), expected[i]);
        QCOMPARE(subGainValue(-1), 0.0f);
        QCOMPARE(subGainValue(5), 0.0f);
    }

    void gainEditReachesAmplifier()
    {
        // Starts from gain 0 so that the panel opens on index 0 and choosing index 3 is a real
        // change; a combo box reports no index change when the index stays the same.
        DataManager::instance()->setSubGain(0.0f);
        QVERIFY(settle());
        SubMixPanel panel;
        auto *gain = child<QComboBox>(&panel, "subGain");
        QCOMPARE(gain->currentIndex(), 0);
        sim::Control::clearTranscript();
        gain->setCurrentIndex(3);
        QVERIFY(settle());
        QCOMPARE(int(sim::Control::received(sim::code::SetSubParam).size()), 1);
        // Word 3 of the sub-info block is the gain and word 1 the on flag. Choosing a gain above
        // zero also switches the sub on, so one packet has to update both.
        QCOMPARE(subInfoFloat(3), 0.8f);
        QCOMPARE(subInfoFloat(1), 1.0f);
        QVERIFY(DataManager::instance()->isSubEnabled());
    }

    // Source lists by main source and capabilities; the forced move of a same-kind source.
    void sourceLists_data()
    {
        // Sources 0 and 1 are analog, 2 and up digital. The sub list offers the kind the main
        // source is not, so an item's row is not its source number: in the digital list BT is row
        // 0 but is stored as 2, while HIGH-IN is row 0 and stored as 0.
        QTest::addColumn<int>("mainSource");
        QTest::addColumn<int>("subSource");
        QTest::addColumn<int>("features");   // device-information byte 19
        QTest::addColumn<int>("lowInputs");  // device-information byte 18
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("hiddenRows");
        QTest::addColumn<int>("storedSub");

        QTest::newRow("analog main, digital sub, all present")
            << 0 << 3 << 0x7f << 6 << QStringList{"BT", "SPDIF", "DSD", "OTG"} << QList<int>{} << 3;
        QTest::newRow("analog main, analog sub moves to BT")
            << 0 << 1 << 0x7f << 6 << QStringList{"BT", "SPDIF", "DSD", "OTG"} << QList<int>{} << 2;
        // Features 0x03 hides all four rows, yet they stay in the list and the third reads USB
        // instead of DSD. The analog sub still has to leave its kind, so it moves to BT (2)
        // although that row is hidden.
        QTest::newRow("hidden rows stay; forced move still takes BT")
            << 1 << 1 << 0x03 << 6 << QStringList{"BT", "SPDIF", "USB", "OTG"} << QList<int>{0, 1, 2, 3} << 2;
        // Compared with 0x03 above, 0x23 adds bit 0x20, and just row 2 becomes visible. Sub source
        // 4 is that row and is kept.
        QTest::newRow("USB without DSD") << 0 << 4 << 0x23 << 6 << QStringList{"BT", "SPDIF", "USB", "OTG"}
                                         << QList<int>{0, 1, 3} << 4;
        QTest::newRow("digital main lists the analog inputs")
            << 2 << 0 << 0x7f << 6 << QStringList{"HIGH-IN", "LOW-IN"} << QList<int>{} << 0;
        // With 2 low inputs instead of 6 the second analog item is named AUX; its stored number
        // stays 1.
        QTest::newRow("two low inputs read AUX")
            << 3 << 1 << 0x7f << 2 << QStringList{"HIGH-IN", "AUX"} << QList<int>{} << 1;
        // Both sources are digital here, so the sub is forced to the first analog item and 0 is
        // stored in place of 3.
        QTest::newRow("digital main, digital sub moves to HIGH-IN")
            << 5 << 3 << 0x7f << 6 << QStringList{"HIGH-IN", "LOW-IN"} << QList<int>{} << 0;
        // Item 0 is already selected, so the forced move changes nothing and stores nothing.
        QTest::newRow("digital main, sub on item 0 stays")
            << 5 << 2 << 0x7f << 6 << QStringList{"HIGH-IN", "LOW-IN"} << QList<int>{} << 2;
    }

    void sourceLists()
    {
        QFETCH(int, mainSource);
        QFETCH(int, subSource);
        QFETCH(int, features);
        QFETCH(int, lowInputs);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, hiddenRows);
        QFETCH(int, storedSub);

        // The capability bytes have to be in place before reloadDevice(), since the lists depend
        // on the device information read during the reload.
        sim::Control::setDevInfoByte(sim::devinfo::Features, uint8_t(features));
        sim::Control::setDevInfoByte(sim::devinfo::LowInputs, uint8_t(lowInputs));
        QVERIFY(reloadDevice(16));
        DataManager *model = DataManager::instance();
        model->setSourceMode(mainSource);
        model->setSubSource(subSource);
        QVERIFY(settle());

        SubMixPanel panel;
        // The refresh at construction runs before the lists are connected; the next one stores.
        panel.syncDisplay();
        auto *src = child<QComboBox>(&panel, "subSrc");
        QStringList texts;
        // count() includes hidden rows, so the texts are compared for the full list and visibility
        // is checked separately below.
        for (int i = 0; i < src->count(); ++i)
            texts << src->itemText(i);
        QCOMPARE(texts, items);
        // Row hiding belongs to QListView, whereas view() returns the general item view type,
        // hence the cast and the check of its result.
        auto *view = qobject_cast<QListView *>(src->view());
        QVERIFY(view);
        for (int row = 0; row < src->count(); ++row)
            QCOMPARE(view->isRowHidden(row), hiddenRows.contains(row));
        QVERIFY(settle());
        QCOMPARE(model->subSource(), storedSub);

        // Gives later reloads the full feature set and six low inputs again. No reload follows
        // here, so the change takes effect with the next one.
        sim::Control::setDevInfoByte(sim::devinfo::Features, 0x7f);
        sim::Control::setDevInfoByte(sim::devinfo::LowInputs, 6);
    }

    // ---- Noise gate ----

    void noiseGateDialog()
    {
        // Sets a known gate state and empties the transcript, so that the values shown come from
        // these calls and the packet count covers the opening of the dialog alone.
        DataManager *model = DataManager::instance();
        model->setNoiseGateEnabled(false);
        model->setNoiseThreshold(-40.0f);
        model->setNoiseDelayMs(200.0f);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        // The QPointer turns null when the dialog is deleted. The last check of this test uses
        // that to see that closing also destroys it.
        QPointer<Dialog> dialog = NoiseSetView::showDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *view = qobject_cast<NoiseSetView *>(dialog->contentWidget());
        QVERIFY(view);
        auto *level = child<QDoubleSpinBox>(view, "level_spin");
        auto *attack = child<QDoubleSpinBox>(view, "attack_spin");
        auto *button = child<QPushButton>(view, "switch_btn");
        QCOMPARE(level->value(), -40.0);
        QCOMPARE(attack->value(), 200.0);
        QVERIFY(!button->isChecked());
        QCOMPARE(button->text(), QStringLiteral("OFF"));
        // Filling the controls from the model must not count as an edit, or opening the dialog
        // would write to the amplifier.
        QCOMPARE(sentSinceClear(), 0);

        QCOMPARE(level->minimum(), -100.0);
        QCOMPARE(level->maximum(), 0.0);
        QCOMPARE(level->singleStep(), 0.5);
        QCOMPARE(level->suffix(), QStringLiteral("dB"));
        QCOMPARE(attack->minimum(), 50.0);
        QCOMPARE(attack->maximum(), 3000.0);
        QCOMPARE(attack->decimals(), 0);
        QCOMPARE(attack->suffix(), QStringLiteral("ms"));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("ON"));
        level->setValue(-150.0); // the box holds it at -100
        attack->setValue(5000.0); // and this at 3000
        QVERIFY(settle());
        // One packet for each edit: the button, the level and the attack time.
        QCOMPARE(int(sim::Control::received(sim::code::SetNoiseGate).size()), 3);
        // Each packet carries the whole gate block, not just the edited value, so all three are
        // checked. The threshold and delay go from -40 and 200 to -100 and 200, then to -100 and
        // 3000; the typed -150 and 5000 must never show up.
        for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetNoiseGate)) {
            const float threshold = wordAsFloat(e.payloadWord(1));
            const float delay = wordAsFloat(e.payloadWord(2));
            QVERIFY2(threshold >= -100.0f && threshold <= 0.0f, qPrintable(QString::number(threshold)));
            QVERIFY2(delay >= 50.0f && delay <= 3000.0f, qPrintable(QString::number(delay)));
        }
        // Words 8, 9 and 10 of the sub-info block hold the gate's on flag, threshold and delay,
        // which are words 0, 1 and 2 of the packet.
        QCOMPARE(subInfoFloat(8), 1.0f);
        QCOMPARE(subInfoFloat(9), -100.0f);
        QCOMPARE(subInfoFloat(10), 3000.0f);

        dialog->close();
        // Deletion may need the event loop to run after close(), so the check is retried instead
        // of made once.
        QTRY_VERIFY(!dialog);
    }

    // Values the amplifier reported out of range (or as no number) are shown clamped, and the
    // gate block an edit sends carries them within the ranges, as does the sub-channel block.
    void outOfRangeReportsAreNeverSent()
    {
        // 48 bytes make twelve words, 0 to 11. Words not written below stay zero.
        sim::Bytes info(48, 0);
        auto putFloat = [&info](int word, float v) { std::memcpy(info.data() + 4 * word, &v, 4); };
        putFloat(1, 1.0f);    // sub mix on
        putFloat(3, 7.5f);    // gain above 1
        putFloat(4, NAN);     // sub parameter 3
        putFloat(8, 0.0f);    // gate off
        putFloat(9, -250.0f); // threshold below -100
        putFloat(10, 10.0f);  // trigger time below 50
        putFloat(11, NAN);
        sim::Control::setBlob(sim::code::GetSubInfo, info);
        // The spy has to exist before the load is requested. wait() reports only signals that
        // arrive while it runs, so a signal that came earlier is caught by the isEmpty() test.
        QSignalSpy loaded(device(), &DSPDevice::mixChnLoad);
        device()->loadSubInfoBytes(48);
        QVERIFY(loaded.wait(5000) || !loaded.isEmpty());
        QVERIFY(settle());
        sim::Control::clearTranscript();

        QPointer<Dialog> dialog = NoiseSetView::showDialog();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *view = qobject_cast<NoiseSetView *>(dialog->contentWidget());
        // The reported -250 shows as -100 and the trigger time 10 as 50, each the nearest limit of
        // its control. Correcting the display must not send anything either.
        QCOMPARE(child<QDoubleSpinBox>(view, "level_spin")->value(), -100.0);
        QCOMPARE(child<QDoubleSpinBox>(view, "attack_spin")->value(), 50.0);
        QCOMPARE(sentSinceClear(), 0);

        // Only the switch is touched, but the packet takes the threshold and times along, so this
        // shows whether the bad values are held within range on the way out.
        QTest::mouseClick(child<QPushButton>(view, "switch_btn"), Qt::LeftButton);
        QVERIFY(settle());
        const auto gate = sim::Control::received(sim::code::SetNoiseGate);
        QCOMPARE(int(gate.size()), 1);
        QCOMPARE(wordAsFloat(gate[0].payloadWord(0)), 1.0f);
        QCOMPARE(wordAsFloat(gate[0].payloadWord(1)), -100.0f);
        QCOMPARE(wordAsFloat(gate[0].payloadWord(2)), 50.0f);
        // Packet word 3 corresponds to word 11 of the block, which was NaN. NaN is neither below
        // nor above a limit, so plain comparisons would let it through; the lowest time, 50, is
        // expected.
        QCOMPARE(wordAsFloat(gate[0].payloadWord(3)), 50.0f);
        dialog->close();
        QTRY_VERIFY(!dialog);

        SubMixPanel panel;
        // Cleared after the panel is built, so the single packet counted below comes from the
        // source choice.
        sim::Control::clearTranscript();
        child<QComboBox>(&panel, "subSrc")->setCurrentIndex(1);
        QVERIFY(settle());
        const auto sub = sim::Control::received(sim::code::SetSubParam);
        // The sub packet begins at word 1 of the block, so its words 2 and 3 are block words 3 and
        // 4. The gain of 7.5 is held at 1 and the NaN becomes 0, although the edit was to the
        // source.
        QCOMPARE(int(sub.size()), 1);
        QCOMPARE(wordAsFloat(sub[0].payloadWord(2)), 1.0f); // gain, word 3 of the block
        QCOMPARE(wordAsFloat(sub[0].payloadWord(3)), 0.0f); // sub parameter 3
    }

    // Each command builds a new dialog that reads the values current when it is shown.
    void noiseGateDialogIsBuiltAfresh()
    {
        // The threshold changes while no dialog exists. A dialog kept from the first call would
        // still show the older value instead of -12.5.
        QPointer<Dialog> first = NoiseSetView::showDialog();
        first->close();
        // Waits until the first dialog is really gone, so that the second call cannot meet it
        // again.
        QTRY_VERIFY(!first);
        DataManager::instance()->setNoiseThreshold(-12.5f);
        QVERIFY(settle());
        QPointer<Dialog> second = NoiseSetView::showDialog();
        QVERIFY(QTest::qWaitForWindowExposed(second));
        auto *view = qobject_cast<NoiseSetView *>(second->contentWidget());
        QCOMPARE(child<QDoubleSpinBox>(view, "level_spin")->value(), -12.5);
        second->close();
        QTRY_VERIFY(!second);
    }

    // ---- Quick presets and the output reset ----

    void quickPreset_data()
    {
        // Buttons are numbered from 0, as the stored preset is, while the widget names count from
        // 1: button 0 is preset1Btn.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("preset 1 OK") << 0 << "OK";
        QTest::newRow("preset 2 OK") << 1 << "OK";
        QTest::newRow("preset 3 OK") << 2 << "OK";
        QTest::newRow("preset 2 Cancel") << 1 << "Cancel";
    }

    void quickPreset()
    {
        QFETCH(int, button);
        QFETCH(QString, answer);
        DataManager *model = DataManager::instance();
        // Each row starts from reset outputs, so a preset applied by the row before does not
        // affect this one.
        model->resetAllOutputs();
        QVERIFY(settle());
        // -1 matches none of the buttons, so a number left by an earlier row cannot be taken for
        // the result of this click.
        ConfigManger::instance()->setQuickPreset(-1);
        QuickFoctoryPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QString names[] = {"preset1Btn", "preset2Btn", "preset3Btn"};
        auto *btn = child<QPushButton>(&panel, qPrintable(names[button]));
        QVERIFY(!btn->isCheckable());
        // Band 31 is the high-pass filter. Its frequency is kept to show that Cancel leaves the
        // model alone too, not just the amplifier.
        const qreal hpBefore = model->eqFreq(0, 31);
        sim::Control::clearTranscript();

        ModalDialog dialogs;
        // The answer is arranged before the click because the click does not return until the
        // modal dialog has closed. pending() being false right afterwards shows that the dialog
        // appeared and was answered.
        dialogs.clickButton(answer, "Quick Settings");
        QTest::mouseClick(btn, Qt::LeftButton);
        QVERIFY(!dialogs.pending());
        QVERIFY(settle());
        if (answer == "OK") {
            QCOMPARE(ConfigManger::instance()->quickPreset(), button);
            QVERIFY(!sim::Control::received().empty());
        } else {
            QCOMPARE(ConfigManger::instance()->quickPreset(), -1);
            QCOMPARE(sentSinceClear(), 0);
            QCOMPARE(model->eqFreq(0, 31), hpBefore);
        }
    }

    void resetAllOutputs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("NO") << "NO" << false;
    }

    void resetAllOutputs()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reset);
        DataManager *model = DataManager::instance();
        // Channel 15 is the last of 16, so a reset that stops early is noticed. A level of -10
        // differs from the reset level 0, which makes both answers tell apart.
        model->setChnVolume(15, -10.0, true);
        QVERIFY(settle());
        QCOMPARE(model->chnVolume(15), -10.0);
        QuickFoctoryPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        sim::Control::clearTranscript();
        ModalDialog dialogs;
        dialogs.clickButton(answer, "reset ALL");
        QTest::mouseClick(child<QPushButton>(&panel, "resetOutputBtn"), Qt::LeftButton);
        QVERIFY(!dialogs.pending());
        QCOMPARE(dialogs.title(), QStringLiteral("Reset All"));
        QVERIFY(settle());
        QCOMPARE(model->chnVolume(15), reset ? 0.0 : -10.0);
        // Counts the channel packets whose first word, the channel number, is 15. YES needs at
        // least one and NO none, so the amplifier is checked as well as the model.
        int chn15 = 0;
        for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetChnParam))
            chn15 += e.payloadWord(0) == 15;
        QCOMPARE(chn15 > 0, reset);
    }

    // Starts at type 0 and clicks twice, so the button is seen to switch both ways. The button
    // state, the label and the model's type must agree after each step.
    void eqModeSwitch()
    {
        DataManager *model = DataManager::instance();
        model->setEQType(0);
        QuickFoctoryPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *param = child<QPushButton>(&panel, "parameBtn");
        auto *label = child<QLabel>(&panel, "parameLabel");
        QVERIFY(!param->isChecked());
        QTest::mouseClick(param, Qt::LeftButton);
        QCOMPARE(model->eqType(), 1);
        QCOMPARE(label->text(), QStringLiteral("GRAPHIC"));
        // A language change sets the texts again; the label still names the mode in force.
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers the event before it returns, so the label can be checked at once.
        QCoreApplication::sendEvent(&panel, &change);
        QCOMPARE(label->text(), QStringLiteral("GRAPHIC"));
        QVERIFY(param->isChecked());
        QTest::mouseClick(param, Qt::LeftButton);
        QCOMPARE(model->eqType(), 0);
    }

    // ---- Output filter types ----

    void familyFromQ_data()
    {
        // Ranges decide the family, not equality: below 0.71 gives 0, from 0.71 gives 1, from 0.73
        // gives 2, and from 0.74 gives -1, no family, so the list stays as it is. Ranges are
        // needed because 0.72107 stored in single precision is no longer exactly 0.72107 as a
        // double.
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("index");
        QTest::newRow("record default") << double(0.70710677f) << 0;
        QTest::newRow("BUTTER as written") << 0.707107 << 0;
        QTest::newRow("BUTTER in single precision") << double(0.707107f) << 0;
        QTest::newRow("just below 0.71") << 0.70999 << 0;
        QTest::newRow("0.71") << 0.71 << 1;
        QTest::newRow("BESSEL in single precision") << double(0.72107f) << 1;
        QTest::newRow("0.73") << 0.73 << 2;
        QTest::newRow("LINKWITZ in single precision") << double(0.733107f) << 2;
        QTest::newRow("0.74 keeps the list") << 0.74 << -1;
        QTest::newRow("large keeps the list") << 5.0 << -1;
    }

    void familyFromQ()
    {
        QFETCH(double, q);
        QFETCH(int, index);
        QCOMPARE(filterFamilyIndex(q), index);
    }

    // Sends each family's Q through float and back, as the amplifier's record does, and expects
    // the same index. An index outside the list, such as 7, falls back to the Q of family 0.
    void familyWritesQ()
    {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(filterFamilyIndex(double(float(filterFamilyQ(i)))), i);
        QCOMPARE(filterFamilyQ(7), 0.707107);
    }

    // The lists are filled when the panel is built and follow the selected channel.
    void filterTypePanel()
    {
        DataManager *model = DataManager::instance();
        model->setSelectedChannel(model->channel(2));
        ResetOutputPanel panel;
        auto *lp = child<QComboBox>(&panel, "lp_type_combobox");
        auto *hp = child<QComboBox>(&panel, "hp_type_combobox");
        QCOMPARE(lp->count(), 3);
        QCOMPARE(hp->count(), 3);
        QCOMPARE(lp->itemText(2), QStringLiteral("LINKWITZ"));

        sim::Control::clearTranscript();
        // The low-pass is chosen first, and the two bands are expected in that order, each with
        // the Q of its own family.
        chooseItem(lp, 1);
        chooseItem(hp, 2);
        QVERIFY(settle());
        const auto bands = receivedBands();
        QCOMPARE(int(bands.size()), 2);
        QCOMPARE(bands[0].cmd, sim::code::SetLPF);
        QCOMPARE(bands[0].q, 0.72107f);
        QCOMPARE(bands[1].cmd, sim::code::SetHPF);
        QCOMPARE(bands[1].q, 0.733107f);

        model->setSelectedChannel(model->channel(5));
        // No settle() is needed: the lists follow the selection directly from the model. Channel 5
        // was not edited, so its low-pass still shows family 0.
        QCOMPARE(lp->currentIndex(), 0);
        sim::Control::clearTranscript();
        model->setSelectedChannel(model->channel(2));
        QCOMPARE(lp->currentIndex(), 1);
        QCOMPARE(hp->currentIndex(), 2);
        // Changing the list index for another channel must not be taken for a choice, or selecting
        // a channel would overwrite its filters.
        QCOMPARE(sentSinceClear(), 0);
        // Returns the selection to channel 0 for the tests that follow.
        model->setSelectedChannel(model->channel(0));
    }

    // The lists show the amplifier's families of the selected channel after every event that
    // can change them, not only after a change of selection.
    void filterTypesFollowAmp_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("record load") << "load";
        QTest::newRow("scene recall") << "scene";
        QTest::newRow("quick preset") << "preset";
        QTest::newRow("reset of all outputs") << "reset";
        QTest::newRow("crossover Q edit") << "qedit";
        QTest::newRow("speaker type") << "speaker";
        QTest::newRow("language change") << "language";
    }

    void filterTypesFollowAmp()
    {
        QFETCH(QString, event);
        using namespace eqtest;
        // Taken before anything is changed; the last line writes it back so that later tests find
        // the record as it was.
        const QByteArray saved = ampRecord();
        DataManager *model = DataManager::instance();
        model->setSelectedChannel(model->channel(0));
        model->setEQChannels(channels({0}));
        // Both filters LINKWITZ, on the amplifier and in the model.
        for (int band : {31, 32})
            device()->setEQParam(0, band, model->eqFreq(0, band), -3, 0.733107, 4, true);
        QVERIFY(settle());
        ResetOutputPanel panel;
        auto *lp = child<QComboBox>(&panel, "lp_type_combobox");
        auto *hp = child<QComboBox>(&panel, "hp_type_combobox");
        QCOMPARE(lp->currentIndex(), 2);
        QCOMPARE(hp->currentIndex(), 2);

        // A record of the amplifier with BESSEL low-pass and BUTTER high-pass on channel 0.
        auto otherFamilies = [] {
            sim::Bytes rec = sim::Control::record();
            // Field 3 of a band is its Q. Band 32 is the low-pass and band 31 the high-pass, the
            // same numbers as in the edits and checks of this test.
            sim::record::setFloat(rec, layout().at(0, layout().band(32, 3)), 0.72107f);
            sim::record::setFloat(rec, layout().at(0, layout().band(31, 3)), 0.707107f);
            return rec;
        };
        if (event == "load") {
            // This changes the amplifier alone; the model and the lists learn of it through
            // loadRecord().
            sim::Control::setRecord(otherFamilies());
            QVERIFY(loadRecord());
        } else if (event == "scene") {
            const sim::Bytes rec = otherFamilies();
            sim::Control::setScene(4, sim::Bytes(rec.begin(), rec.begin() + long(sim::Control::recordSize())));
            // A recall is followed by a reload, as the scene panel does it.
            QVERIFY(model->loadScene(4));
            QVERIFY(loadRecord());
        } else if (event == "preset") {
            model->applyQuickPreset(0);
        } else if (event == "reset") {
            model->resetAllOutputs();
        } else if (event == "qedit") {
            model->setEQQ(32, 0.72107);
            model->setEQQ(31, 0.707107);
        } else if (event == "speaker") {
            model->setSpeakerType(0, 1, 0);
        } else {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(&panel, &change);
        }
        QVERIFY(settle());
        // The expected families are read from the amplifier after the event instead of being
        // written into the rows, since a preset, a reset or a speaker type brings its own filter
        // values.
        const int low = filterFamilyIndex(double(ampBand(0, 32, 3)));
        const int high = filterFamilyIndex(double(ampBand(0, 31, 3)));
        QCOMPARE(lp->currentIndex(), low);
        QCOMPARE(hp->currentIndex(), high);
        // The language change leaves the amplifier as it was; every other event changes it.
        QCOMPARE(low == 2 && high == 2, event == "language");
        QVERIFY(restoreRecord(saved));
    }

    // Choosing the item a list shows is a choice too: it goes to the model like any other.
    void choosingShownFamilyWrites()
    {
        DataManager *model = DataManager::instance();
        model->setSelectedChannel(model->channel(0));
        ResetOutputPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *lp = child<QComboBox>(&panel, "lp_type_combobox");
        auto *hp = child<QComboBox>(&panel, "hp_type_combobox");
        // Counts changes in the model, because the index stays the same here and a combo box then
        // emits no index-changed signal. A panel that listened to that signal alone would leave
        // both counts at 0.
        QSignalSpy edits(model, &DataManager::eqParamChanged);
        chooseItem(lp, lp->currentIndex());
        QCOMPARE(edits.count(), 1);
        chooseItem(hp, hp->currentIndex());
        QCOMPARE(edits.count(), 2);
    }

    // ---- About box ----

    void aboutBox()
    {
        QPointer<Dialog> dialog = AboutDialog::showDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Only one about box may be open: a second call returns null while the first is still
        // there.
        QVERIFY(!AboutDialog::showDialog());
        auto *about = AboutDialog::current();
        QVERIFY(about);
        QStringList labels;
        for (QLabel *l : about->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("PC SW Version: V2.0.20")));
        QVERIFY(labels.contains(DSPDevice::currentDevice()->versionText()));
        const QString bt = DevManager::instance()->btVersion();
        // With no Bluetooth version known, the label is expected to exist with empty text instead
        // of a prefix without a number.
        QVERIFY(labels.contains(bt.isEmpty() ? QString() : QStringLiteral("BT Version: %1").arg(bt)));

        QPushButton *ok = nullptr;
        // The button is found by its caption, unlike the panels' widgets, which are looked up by
        // object name.
        for (QPushButton *b : about->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK"))
                ok = b;
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // current() has to be cleared together with the dialog; otherwise the next call would be
        // refused as if one were still open.
        QVERIFY(!AboutDialog::current());
        QPointer<Dialog> again = AboutDialog::showDialog();
        QVERIFY(again);
        again->close();
        QTRY_VERIFY(!again);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included after this line.
// Without that the slots have no meta-object code and the program does not link.
DSP_TEST_MAIN(TstVolPanels)
#include "tst_volpanels.moc"
