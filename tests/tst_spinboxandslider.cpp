/*
 * Drives the SpinBoxAndSlider control by keyboard, setValue and addValue against a simulated
 * amplifier, then compares four results: the numbers on display, the model, the valueChanged
 * signal and the commands received on the wire. Before each test init() puts channel 3 at -10 dB
 * and 1 ms, sets the converters to ms and empties the transcript. A test that counts commands
 * first lets its own preparation settle and clears the transcript, then acts, then settles again
 * before reading it. The unit converters, the device and the window ratios are shared state, so
 * what one test changes there has to be put back for the next.
 */
#include "testmain.h"
#include "wirewait.h"

#include "datamanager.h"
#include "delayunitconver.h"
#include "doublespinbox.h"
#include "modelfixture.h"
#include "msgbox.h"
#include "simrecord.h"
#include "spinboxandslider.h"
#include "sysmanager.h"

#include <QLayout>
#include <QSignalSpy>
#include <QSlider>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace modeltest;

namespace {

// Exists on both device sizes used here, 12 and 16 channels. init() gives this channel its known
// volume and delay, and tests that expect -10 dB or 1 ms depend on that.
constexpr int kChn = 3;

// One channel-values command as the amplifier received it.
struct ChnWire {
    int chn = -1;
    float volume = 0, delay = 0, phase = 0, enabled = 0;
};

// Collects the channel commands in transcript order, counting from the last clearTranscript().
// Call settle() first, or a command still under way is missed and the count comes out too low.
std::vector<ChnWire> receivedChnParams()
{
    std::vector<ChnWire> out;
    for (const sim::TranscriptEntry &e : sim::Control::received(sim::code::SetChnParam)) {
        ChnWire w;
        // Word 0 is the channel as a plain integer. The four words after it are floats and go
        // through wordAsFloat, so reading them with int() would give wrong numbers.
        w.chn = int(e.payloadWord(0));
        w.volume = wordAsFloat(e.payloadWord(1));
        w.delay = wordAsFloat(e.payloadWord(2));
        w.phase = wordAsFloat(e.payloadWord(3));
        w.enabled = wordAsFloat(e.payloadWord(4));
        out.push_back(w);
    }
    return out;
}

// Finds the child by its object name and gives null if there is no such child. The tests use the
// result unchecked, so renaming "slider" or "spinBox" in the control breaks them here.
QSlider *sliderOf(SpinBoxAndSlider *c) { return c->findChild<QSlider *>(QStringLiteral("slider")); }
DoubleSpinBox *spinOf(SpinBoxAndSlider *c) { return c->findChild<DoubleSpinBox *>(QStringLiteral("spinBox")); }

// Changes the converter of every channel, not just that of the channel under test. The converters
// outlive a single test, which is why init() calls this with Ms.
void setAllUnits(int unit)
{
    for (delayUnitConver *c : delayUnitConver::converters())
        c->setUnit(unit);
}

// Shown units per millisecond: 34 for cm, 13.386 for inch, 1 for anything else. A delay of 2 ms is
// therefore 68 in cm and 26.772 in inch.
double unitFactor(int unit)
{
    return unit == delayUnitConver::Cm ? 34.0 : (unit == delayUnitConver::Inch ? 13.386 : 1.0);
}

// Enters text as a user does. Selecting the old text first makes the typed text replace it, and
// Return commits the number, which is needed because keyboard tracking is off and typing alone
// reports no change.
void typeInto(DoubleSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The amplifier's record, with one float of a channel block replaced, loaded as at start-up.
bool loadRecordWith(int chn, int word, float value)
{
    // The layout has to match the device size passed to reloadDevice() below, since it decides
    // where the channel block lies in the record. Word 0 of the block is the volume and word 1 the
    // delay.
    const sim::record::Layout &l = sim::record::layout(sim::record::Family::I16O16);
    sim::Bytes rec = sim::Control::record();
    sim::record::setFloat(rec, l.at(chn, word), value);
    // The changed record has to be in the simulator before the reload, because the reload is what
    // brings it into the program.
    sim::Control::setRecord(rec);
    return reloadDevice(16);
}

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just around every test function, so
// each row starts from the same channel values and an empty transcript.
class TstSpinBoxAndSlider : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

    // A control as the channel row sets it up: mode, channel, then the refresh with the model's
    // value in the shown unit.
    std::unique_ptr<SpinBoxAndSlider> control(int mode, int chn = kChn)
    {
        auto c = std::make_unique<SpinBoxAndSlider>();
        // Mode first, then channel, is the usual order. modeAfterChannel() covers the reverse.
        c->setMode(mode);
        c->setChnId(chn);
        c->resize(150, 38);
        c->show();
        // A window that is never exposed yields null instead of a control without keyboard input,
        // so callers check the pointer with QVERIFY before using it.
        if (!QTest::qWaitForWindowExposed(c.get()))
            return nullptr;
        refresh(c.get());
        return c;
    }

    // Copies the model's value into the control, converting a delay from ms to the unit of the
    // channel's converter: 1 ms in cm is passed as 34. The channel check keeps -1 from being used
    // as an index into the converter list. The volume branch has no such check and expects a
    // channel.
    void refresh(SpinBoxAndSlider *c)
    {
        // Silences the control's own signals until this function returns. The spin box and slider
        // inside it still emit theirs, so a refresh that sends something is still noticed on the
        // wire.
        const QSignalBlocker blocker(c);
        if (c->mode() == SpinBoxAndSlider::Volume)
            c->setValue(float(model->chnVolume(c->chnId())));
        else if (c->chnId() >= 0)
            c->setValue(float(model->chnDelay(c->chnId()) * unitFactor(delayUnitConver::converters().at(c->chnId())->unit())));
    }

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    void init()
    {
        // The model is taken anew for each test, so a pointer kept from an earlier test must not
        // be used.
        model = freshModel(this);
        setAllUnits(delayUnitConver::Ms);
        model->setChnVolume(kChn, -10.0, true);
        model->setChnDelay(kChn, 1.0, false);
        // The two settings above send commands of their own. They have to be through before the
        // transcript is cleared, or they would be counted as the first edit of the test.
        QVERIFY(settle());
        sim::Control::clearFaults();
        sim::Control::clearTranscript();
    }

    void cleanup()
    {
        // Lets late commands finish inside the test that caused them, so that they do not turn up
        // in the transcript of the next.
        QVERIFY(settle());
        MsgBox::closeMessage();
    }

    // The slider works in whole numbers, so its columns are the spin box values times ten to the
    // number of decimals: -40.0 with one decimal is -400, and 10.00 with two is 1000. The steps
    // scale alike, 0.02 becoming 2.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("spinMin");
        QTest::addColumn<double>("spinMax");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("spinStep");
        QTest::addColumn<int>("sliderMin");
        QTest::addColumn<int>("sliderMax");
        QTest::addColumn<int>("sliderStep");
        QTest::newRow("volume") << 0 << -40.0 << 6.0 << 1 << 0.1 << -400 << 60 << 1;
        QTest::newRow("delay") << 1 << 0.0 << 10.0 << 2 << 0.02 << 0 << 1000 << 2;
        QTest::newRow("none") << 2 << 0.0 << 10.0 << 2 << 0.02 << 0 << 1000 << 2;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(double, spinMin);
        QFETCH(double, spinMax);
        QFETCH(int, decimals);
        QFETCH(double, spinStep);
        QFETCH(int, sliderMin);
        QFETCH(int, sliderMax);
        QFETCH(int, sliderStep);
        SpinBoxAndSlider c;
        // A new control has neither mode nor channel. Both have to be set before input has an
        // effect, as inactiveIgnoresInput() checks.
        QCOMPARE(c.mode(), int(SpinBoxAndSlider::None));
        QCOMPARE(c.chnId(), -1);
        c.setMode(mode);
        DoubleSpinBox *spin = spinOf(&c);
        QSlider *slider = sliderOf(&c);
        QCOMPARE(spin->minimum(), spinMin);
        QCOMPARE(spin->maximum(), spinMax);
        QCOMPARE(spin->decimals(), decimals);
        QCOMPARE(spin->singleStep(), spinStep);
        QCOMPARE(slider->minimum(), sliderMin);
        QCOMPARE(slider->maximum(), sliderMax);
        QCOMPARE(slider->singleStep(), sliderStep);
        QCOMPARE(slider->pageStep(), sliderStep);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        // With tracking on, typing "-20.5" would report -2 and -20 on the way, and each could
        // reach the amplifier as a volume.
        QVERIFY(!spin->keyboardTracking());
    }

    // One user edit: what reaches the amplifier and what the control announces.
    void edits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");   // empty: one Right key on the slider
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("sliderPos");
        // One command carries volume and delay together, so both are checked in each row: the one
        // not edited has to go out with its old value.
        QTest::addColumn<float>("wireVolume");
        QTest::addColumn<float>("wireDelay");
        // The change in the shown unit, not in ms. Typing 68 over 34 cm gives 34, although the
        // delay grows by just 1 ms.
        QTest::addColumn<float>("delta");
        // The channel starts at -10 dB and 1 ms.
        QTest::newRow("volume slider step") << 0 << 0 << QString() << -9.9 << -99 << -9.9f << 1.0f << 0.1f;
        QTest::newRow("volume typed") << 0 << 0 << "-20.5" << -20.5 << -205 << -20.5f << 1.0f << -10.5f;
        QTest::newRow("volume typed max") << 0 << 0 << "6" << 6.0 << 60 << 6.0f << 1.0f << 16.0f;
        QTest::newRow("delay ms slider step") << 1 << 0 << QString() << 1.02 << 102 << -10.0f << 1.02f << 0.02f;
        QTest::newRow("delay ms typed") << 1 << 0 << "2.5" << 2.5 << 250 << -10.0f << 2.5f << 1.5f;
        // 1 ms shows as 34 cm; 68 cm is 2 ms.
        QTest::newRow("delay cm typed") << 1 << 1 << "68" << 68.0 << 68 << -10.0f << 2.0f << 34.0f;
        // One Right key moves the slider two positions, from 34 to 36, which is 36 / 34 or about
        // 1.059 ms.
        QTest::newRow("delay cm slider step") << 1 << 1 << QString() << 36.0 << 36 << -10.0f << float(36.0 / 34) << 2.0f;
        // 1 ms shows as 13 inch (13.386); 27 inch is 27 / 13.386 ms.
        QTest::newRow("delay inch typed") << 1 << 2 << "27" << 27.0 << 27 << -10.0f << float(27 / 13.386)
                                          << float(27 - 13.386);
        // 134 is the top of the inch range only through rounding: 134 / 13.386 is about 10.01 ms,
        // and the amplifier has to get 10. The announced delta still follows the typed number, 134
        // - 13.386 = 120.614.
        QTest::newRow("delay inch to max") << 1 << 2 << "134" << 134.0 << 134 << -10.0f << 10.0f << float(134 - 13.386);
    }
    void edits()
    {
        QFETCH(int, mode);
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(double, shown);
        QFETCH(int, sliderPos);
        QFETCH(float, wireVolume);
        QFETCH(float, wireDelay);
        QFETCH(float, delta);
        auto c = control(mode);
        QVERIFY(c);
        // control() has already filled the display in ms. After a change of unit the value is set
        // again in the new unit, so that the edit starts from the exact 34 or 13.386.
        if (unit != delayUnitConver::Ms) {
            setAllUnits(unit);
            refresh(c.get());
        }
        QVERIFY(settle());
        sim::Control::clearTranscript();
        QSignalSpy changed(c.get(), &SpinBoxAndSlider::valueChanged);
        if (typed.isEmpty())
            QTest::keyClick(sliderOf(c.get()), Qt::Key_Right);
        else
            typeInto(spinOf(c.get()), typed);
        QVERIFY(settle());
        QCOMPARE(spinOf(c.get())->value(), shown);
        QCOMPARE(sliderOf(c.get())->value(), sliderPos);
        // Spin box and slider each follow the other, yet one edit may be announced once and sent
        // once. A second signal or command here means the update of the partner widget is being
        // taken for another edit.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toFloat(), delta);
        const auto wire = receivedChnParams();
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0].chn, kChn);
        QCOMPARE(wire[0].volume, wireVolume);
        QCOMPARE(wire[0].delay, wireDelay);
        QCOMPARE(wire[0].enabled, 1.0f);
    }

    // The enabled flag travels in the same command as the volume, so an edit has to repeat the
    // model's flag. Sending 1 here would unmute the channel just because its volume was moved.
    void volumeKeepsMute()
    {
        model->setChnVolume(kChn, -10.0, false);
        auto c = control(SpinBoxAndSlider::Volume);
        QVERIFY(c);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        typeInto(spinOf(c.get()), "-3");
        QVERIFY(settle());
        const auto wire = receivedChnParams();
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0].volume, -3.0f);
        QCOMPARE(wire[0].enabled, 0.0f);
        QVERIFY(!model->isChnEnabled(kChn));
    }

    // A linked partner moves by a delta; past either end it stops there, display and model alike.
    void addValueLimits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("start");
        QTest::addColumn<float>("delta");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("sliderPos");
        QTest::addColumn<float>("wireVolume");
        QTest::addColumn<float>("wireDelay");
        QTest::newRow("volume +1.5") << 0 << -10.0 << 1.5f << -8.5 << -85 << -8.5f << 1.0f;
        QTest::newRow("volume past 6") << 0 << 5.0 << 3.0f << 6.0 << 60 << 6.0f << 1.0f;
        // -30 - 25 would be -55, so the value stops at -40.
        QTest::newRow("volume past -40") << 0 << -30.0 << -25.0f << -40.0 << -400 << -40.0f << 1.0f;
        QTest::newRow("delay past 10") << 1 << 9.0 << 3.0f << 10.0 << 1000 << -10.0f << 10.0f;
        QTest::newRow("delay below 0") << 1 << 1.0 << -2.0f << 0.0 << 0 << -10.0f << 0.0f;
    }
    void addValueLimits()
    {
        QFETCH(int, mode);
        QFETCH(double, start);
        QFETCH(float, delta);
        QFETCH(double, shown);
        QFETCH(int, sliderPos);
        QFETCH(float, wireVolume);
        QFETCH(float, wireDelay);
        // The start value goes into the model before the control is built, because control() fills
        // the display from the model.
        if (mode == SpinBoxAndSlider::Volume)
            model->setChnVolume(kChn, start, true);
        else
            model->setChnDelay(kChn, start, false);
        auto c = control(mode);
        QVERIFY(c);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        {
            // The row blocks the partner's signals, so the change does not come back.
            const QSignalBlocker blocker(c.get());
            c->addValue(delta);
        }
        QVERIFY(settle());
        QCOMPARE(spinOf(c.get())->value(), shown);
        QCOMPARE(sliderOf(c.get())->value(), sliderPos);
        // The command is expected although the control's signals were blocked, so sending must not
        // depend on someone receiving valueChanged.
        const auto wire = receivedChnParams();
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0].volume, wireVolume);
        QCOMPARE(wire[0].delay, wireDelay);
    }

    // A refresh shows the value, bounded by the range, and sends nothing: not the value it was
    // given, not a rounded delay, not an out-of-range volume pulled into range.
    void refreshSendsNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("word");     // channel block word loaded from the amplifier
        QTest::addColumn<float>("loaded");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("sliderPos");
        QTest::newRow("volume") << 0 << 0 << 0 << -12.3f << -12.3 << -123;
        QTest::newRow("volume above range") << 0 << 0 << 0 << 10.0f << 6.0 << 60;
        QTest::newRow("volume below range") << 0 << 0 << 0 << -60.0f << -40.0 << -400;
        QTest::newRow("delay ms") << 1 << 0 << 1 << 1.01f << 1.01 << 101;
        // 1.01 ms is 34.34 cm and 13.52 inch, shown as whole numbers.
        QTest::newRow("delay cm") << 1 << 1 << 1 << 1.01f << 34.0 << 34;
        QTest::newRow("delay inch") << 1 << 2 << 1 << 1.01f << 14.0 << 14;
    }
    void refreshSendsNothing()
    {
        QFETCH(int, mode);
        QFETCH(int, unit);
        QFETCH(int, word);
        QFETCH(float, loaded);
        QFETCH(double, shown);
        QFETCH(int, sliderPos);
        // Reloading replaces the model's values with those in the record, so it comes before
        // control(), which reads them.
        QVERIFY(loadRecordWith(kChn, word, loaded));
        auto c = control(mode);
        QVERIFY(c);
        // The unit is chosen on the page after the rows have their channels.
        setAllUnits(unit);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        QSignalSpy changed(c.get(), &SpinBoxAndSlider::valueChanged);
        // Repeating the refresh brings out drift. If the rounded display were written back, 1.01
        // ms shown as 34 cm would turn into 1 ms in the model, and the check of the held value
        // below would fail.
        for (int i = 0; i < 3; ++i)
            refresh(c.get());
        // The same value once more, this time without the signal blocker of refresh(). This is the
        // call that lets the spy see whether setValue itself emits valueChanged.
        c->setValue(mode == 0 ? float(model->chnVolume(kChn)) : float(model->chnDelay(kChn) * unitFactor(unit)));
        QVERIFY(settle());
        QVERIFY(wirewait::markerAnswered(device())); // queued behind anything the control sent
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(spinOf(c.get())->value(), shown);
        QCOMPARE(sliderOf(c.get())->value(), sliderPos);
        // The program holds the value the amplifier accepts; the amplifier keeps what it sent.
        const float held = mode == 0 ? qBound(-40.0f, loaded, 6.0f) : loaded;
        QCOMPARE(float(mode == 0 ? model->chnVolume(kChn) : model->chnDelay(kChn)), held);
        // Shows that bounding stays inside the program: a loaded volume of 10 is held as 6, while
        // the amplifier's record still says 10.
        const sim::record::Layout &l = sim::record::layout(sim::record::Family::I16O16);
        QCOMPARE(sim::record::getFloat(sim::Control::record(), l.at(kChn, word)), loaded);
    }

    // After a refresh in cm an edit starts from the model's delay, not from the rounded display.
    void editAfterCmRefresh()
    {
        QVERIFY(loadRecordWith(kChn, 1, 1.01f));
        auto c = control(SpinBoxAndSlider::Delay);
        QVERIFY(c);
        setAllUnits(delayUnitConver::Cm);
        refresh(c.get());
        QVERIFY(settle());
        sim::Control::clearTranscript();
        QSignalSpy changed(c.get(), &SpinBoxAndSlider::valueChanged);
        typeInto(spinOf(c.get()), "35");
        QVERIFY(settle());
        const auto wire = receivedChnParams();
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0].delay, float(35.0 / 34));
        QCOMPARE(changed.count(), 1);
        // 1.01 ms is 34.34 cm, shown as 34. Typing 35 is thus a change of 0.66 and not of 1. The
        // float 1.01f is widened to double first, because that is the value that was loaded.
        QCOMPARE(changed.at(0).at(0).toFloat(), float(35 - double(1.01f) * 34));
    }

    void refreshBoundsBadValues()
    {
        auto c = control(SpinBoxAndSlider::Volume);
        QVERIFY(c);
        // NaN has to end at the low end of the volume range, the quietest setting, and infinity at
        // the high end. Neither call is under a signal blocker, and still nothing may be sent.
        c->setValue(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(spinOf(c.get())->value(), -40.0);
        QCOMPARE(sliderOf(c.get())->value(), -400);
        c->setValue(std::numeric_limits<float>::infinity());
        QCOMPARE(spinOf(c.get())->value(), 6.0);
        QVERIFY(settle());
        QVERIFY(wirewait::markerAnswered(device())); // queued behind anything the control sent
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
    }

    // Without a channel, or without a mode, input moves the display and nothing else.
    void inactiveIgnoresInput_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("chn");
        QTest::addColumn<double>("shown");
        // The value after one Right key from 0, before anything is typed: one volume step is 0.1
        // and one delay step is 0.02.
        QTest::newRow("volume, no channel") << 0 << -1 << 0.1;
        QTest::newRow("delay, no channel") << 1 << -1 << 0.02;
        QTest::newRow("no mode") << 2 << kChn << 0.02;
    }
    void inactiveIgnoresInput()
    {
        QFETCH(int, mode);
        QFETCH(int, chn);
        QFETCH(double, shown);
        // Built by hand, because control() would refresh from the model, which needs a channel in
        // volume mode and would move the display away from 0.
        auto c = std::make_unique<SpinBoxAndSlider>();
        c->setMode(mode);
        c->setChnId(chn);
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        QSignalSpy changed(c.get(), &SpinBoxAndSlider::valueChanged);
        QTest::keyClick(sliderOf(c.get()), Qt::Key_Right);
        QCOMPARE(spinOf(c.get())->value(), shown);
        typeInto(spinOf(c.get()), "3");
        // The path a linked partner uses. Like the keyboard, it must leave the model and the
        // amplifier alone here.
        c->addValue(1.0f);
        QVERIFY(settle());
        QVERIFY(wirewait::markerAnswered(device())); // queued behind anything the control sent
        QCOMPARE(changed.count(), 0);
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
        QCOMPARE(model->chnVolume(kChn), -10.0);
        QCOMPARE(model->chnDelay(kChn), 1.0);
    }

    // The unit of the channel's converter re-ranges the control and shows the same delay; nothing is sent.
    void delayUnits_data()
    {
        QTest::addColumn<QList<int>>("units");
        QTest::addColumn<double>("spinMax");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("spinStep");
        QTest::addColumn<int>("sliderMax");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("sliderPos");
        // 1.3 ms: 44.2 cm, 17.4 inch.
        QTest::newRow("ms") << QList<int>{0} << 10.0 << 2 << 0.01 << 1000 << 1.3 << 130;
        QTest::newRow("cm") << QList<int>{1} << 340.0 << 0 << 1.0 << 340 << 44.0 << 44;
        // 133.8 inch, shown with no decimals, is 134.
        QTest::newRow("inch") << QList<int>{2} << 134.0 << 0 << 1.0 << 134 << 17.0 << 17;
        // Coming back from cm has to show 1.3 again. Converting the rounded 44 cm back would give
        // 44 / 34, shown as 1.29.
        QTest::newRow("cm then ms") << QList<int>{1, 0} << 10.0 << 2 << 0.01 << 1000 << 1.3 << 130;
    }
    void delayUnits()
    {
        QFETCH(QList<int>, units);
        QFETCH(double, spinMax);
        QFETCH(int, decimals);
        QFETCH(double, spinStep);
        QFETCH(int, sliderMax);
        QFETCH(double, shown);
        QFETCH(int, sliderPos);
        model->setChnDelay(kChn, 1.3, false);
        auto c = control(SpinBoxAndSlider::Delay);
        QVERIFY(c);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        QSignalSpy changed(c.get(), &SpinBoxAndSlider::valueChanged);
        // No refresh follows the change of unit, so the control has to react to its converter by
        // itself and work out the new range and value.
        for (int unit : units)
            setAllUnits(unit);
        DoubleSpinBox *spin = spinOf(c.get());
        QSlider *slider = sliderOf(c.get());
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), spinMax);
        QCOMPARE(spin->decimals(), decimals);
        QCOMPARE(spin->singleStep(), spinStep);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), sliderMax);
        QCOMPARE(slider->pageStep(), 1);
        QCOMPARE(spin->value(), shown);
        QCOMPARE(slider->value(), sliderPos);
        QVERIFY(settle());
        QVERIFY(wirewait::markerAnswered(device())); // queued behind anything the control sent
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(float(model->chnDelay(kChn)), 1.3f);
    }

    // The control follows only its own channel's converter.
    void converterFollowsChannel()
    {
        auto c = control(SpinBoxAndSlider::Delay);
        QVERIFY(c);
        // Moving to another channel also means leaving the old channel's converter, which the next
        // two lines check.
        c->setChnId(4);
        delayUnitConver::converters().at(kChn)->setUnit(delayUnitConver::Cm);
        // The decimals tell which unit is in force: 2 for ms, 0 for cm.
        QCOMPARE(spinOf(c.get())->decimals(), 2);
        delayUnitConver::converters().at(4)->setUnit(delayUnitConver::Cm);
        QCOMPARE(spinOf(c.get())->decimals(), 0);
        // Without a channel the control listens to no converter, so it stays in cm when channel 4
        // goes back to ms.
        c->setChnId(-1);
        delayUnitConver::converters().at(4)->setUnit(delayUnitConver::Ms);
        QCOMPARE(spinOf(c.get())->decimals(), 0);
    }

    // The channel given before the delay mode: an edit still goes through the channel's converter.
    void modeAfterChannel()
    {
        // Built by hand, because control() sets the mode before the channel.
        auto c = std::make_unique<SpinBoxAndSlider>();
        c->setChnId(kChn);
        c->setMode(SpinBoxAndSlider::Delay);
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        refresh(c.get());
        typeInto(spinOf(c.get()), "2");
        QVERIFY(settle());
        // The transcript was last cleared in init(), so the count of one also shows that setting
        // channel, mode and value sent nothing.
        const auto wire = receivedChnParams();
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0].delay, 2.0f);
    }

    void layout_data()
    {
        QTest::addColumn<double>("xr");
        QTest::addColumn<double>("yr");
        QTest::addColumn<QSize>("spin");
        QTest::addColumn<QSize>("slider");
        // Sizes at ratio 1. Other ratios multiply them and drop the fraction, so 46.8 becomes 46
        // and not 47.
        QTest::newRow("design") << 1.0 << 1.0 << QSize(36, 18) << QSize(80, 16);
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(54, 27) << QSize(120, 24);
        // 36 x 1.3 = 46.8, 18 x 0.9 = 16.2, 80 x 1.3 = 104, 16 x 0.9 = 14.4.
        QTest::newRow("1.3 x 0.9") << 1.3 << 0.9 << QSize(46, 16) << QSize(104, 14);
    }
    void layout()
    {
        QFETCH(double, xr);
        QFETCH(double, yr);
        QFETCH(QSize, spin);
        QFETCH(QSize, slider);
        SysManager::xRatio = xr;
        SysManager::yRatio = yr;
        auto c = control(SpinBoxAndSlider::Volume);
        // The ratios are static and affect each control built later. They are restored before the
        // first check, since a failing check leaves the function at once.
        SysManager::xRatio = 1.0;
        SysManager::yRatio = 1.0;
        QVERIFY(c);
        QCOMPARE(spinOf(c.get())->size(), spin);
        QCOMPARE(sliderOf(c.get())->size(), slider);
        QCOMPARE(c->layout()->spacing(), 0);
        QCOMPARE(c->layout()->contentsMargins(), QMargins());
        QFont f = c->font();
        f.setPixelSize(11);
        // The font set on the control has to reach the spin box inside it.
        c->applyFont(f);
        QCOMPARE(spinOf(c.get())->font().pixelSize(), 11);
    }

    // Channels the device does not have are refused; -1 is always allowed.
    void channelBounds()
    {
        auto c = control(SpinBoxAndSlider::Volume);
        QVERIFY(c);
        // With 16 channels the numbers run from 0 to 15, so 16 is the first one refused. A refused
        // number leaves the current channel as it was.
        c->setChnId(16);
        QCOMPARE(c->chnId(), kChn);
        c->setChnId(-2);
        QCOMPARE(c->chnId(), kChn);
        c->setChnId(-1);
        QCOMPARE(c->chnId(), -1);
        // With 12 channels the limit has to move: 12, accepted on the larger device, is now
        // refused and 11 is the last. The control already exists, so the limit cannot be fixed
        // when it is built.
        QVERIFY(reloadDevice(12));
        c->setChnId(12);
        QCOMPARE(c->chnId(), -1);
        c->setChnId(11);
        QCOMPARE(c->chnId(), 11);
        QVERIFY(reloadDevice(16));
        c->setChnId(15);
        QCOMPARE(c->chnId(), 15);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// it.
DSP_TEST_MAIN(TstSpinBoxAndSlider)
#include "tst_spinboxandslider.moc"
