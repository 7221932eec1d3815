/*
 * Exercises the shared model between the views and the current DSP device, with a simulated
 * amplifier at the far end. A typical test takes a fresh model, puts a selection, a channel set
 * and band values in place, performs one operation, then compares what the model reads back, which
 * signals the Recorder logged, or which commands the amplifier's transcript holds. The device
 * objects, the stored configuration and the transcript are process-wide and outlive a single test,
 * so a test that swaps the current device or the output count puts it back, and transcripts are
 * cleared before the step under test. Qt Test runs the slots in declaration order, which matters
 * because one test registers a second device family for the rest of the process.
 */
#include "testmain.h"

#include "configmanger.h"
#include "datamanager.h"
#include "eqcurve.h"
#include "modaldialog.h"
#include "modelfixture.h"
#include "modelrecorder.h"
#include "msgbox.h"
#include "outputchannel.h"
#include "simamp.h"
#include "sysmanager.h"
#include "testfamily.h"

#include <QSettings>
#include <QSignalSpy>

using namespace modeltest;

namespace {

// One band of one channel: the setup a row writes, or what it expects the model to read.
struct Band {
    int chn;
    // Bands 0..30 are the equaliser bands that a reset restores; 31 is the high-pass and 32 the
    // low-pass crossover.
    int band;
    int freq;
    double gain;
    double q;
    // For an equaliser band this is 0 or 1, for a crossover the slope number, such as 4 or 6. The
    // model reads it back as a double, but writeBands() truncates it to int, so only whole numbers
    // work in a setup.
    double on;
};
using Bands = QVector<Band>;

// How a selection row acts on the model: SelectIndex passes the first argument to selectChannel(),
// SelectNull passes a null pointer to setSelectedChannel(), and SetChannels turns the whole
// argument list into channel pointers for setEQChannels().
enum Action { SelectIndex, SelectNull, SetChannels };

bool near(double a, double b) { return qAbs(a - b) < 1e-4; }

// Builds the failure text for a band check. Only the channel and band numbers come from b;
// frequency, gain, Q and state are read from the live model, so the message shows what was found
// rather than what was expected.
QString describe(const Band &b)
{
    const DataManager *m = DataManager::instance();
    return QStringList{QString::number(b.chn), QString::number(b.band), QString::number(m->eqFreq(b.chn, b.band)),
                       QString::number(m->eqGain(b.chn, b.band)), QString::number(m->eqQ(b.chn, b.band)),
                       QString::number(m->eqEnabled(b.chn, b.band))}
        .join(QLatin1Char(' '));
}

// Time for the response curve, which moves only when a test adds to it, so the spacing of drag
// events does not depend on how fast the machine runs.
qint64 g_clock = 0;
qint64 testClock() { return g_clock; }

} // namespace

// QTest::addColumn and QFETCH carry these types through QVariant, which needs them declared as
// meta types. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Band)
Q_DECLARE_METATYPE(Bands)
Q_DECLARE_METATYPE(Action)

class TstDataManager : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

    // The channel is selected before the set is assigned, because selecting a channel outside the
    // set replaces the set, while assigning a set leaves the selection alone. The model moves the
    // selected channel to the end: {0, 1} with 0 selected is held as {1, 0}. A row that relies on
    // its order must therefore list the selected channel last.
    void prepare(const QList<int> &set, int selected, int eqType = 0)
    {
        model = freshModel(this);
        model->selectChannel(selected);
        model->setEQChannels(channels(set));
        model->setEQType(eqType);
    }

    // Goes straight to the device, past the model's delta, copy and graphic-mode rules, so that
    // channels of one set can start with different values. Call it before creating a Recorder, so
    // that the setup does not show up in the log.
    static void writeBands(const Bands &bands)
    {
        for (const Band &b : bands)
            device()->setEQParam(b.chn, b.band, b.freq, b.gain, b.q, int(b.on), true);
    }

private slots:
    // Runs once before everything else; if the device does not start, Qt Test skips the remaining
    // tests instead of letting each one fail.
    void initTestCase() { QVERIFY(startDevice(this)); }

    // Runs after every test and every data row, so that commands still under way do not land in
    // the transcript of the next one.
    void cleanup() { QVERIFY(settle()); }

    // The signal set is part of the model's contract: views connect by these signatures.
    void signalOrder()
    {
        // The lists are compared element by element, so the declaration order counts as well as
        // the names and parameter types. A signal added, moved or given another parameter has to
        // be changed here too. The strings are in Qt's normalised form, without spaces after
        // commas.
        const QStringList expected{"dspParamLoaded()",
                                   "eqChannelChanged()",
                                   "eqParamChanged()",
                                   "eqTypeChanged()",
                                   "speakerTypeChanged()",
                                   "sourceChanged()",
                                   "paramStateChanged()",
                                   "micSpectrumChanged()",
                                   "freqSweepChanged()",
                                   "speakerStateChanged()",
                                   "selectedChannelChanged(OutputChannel*)",
                                   "mixChnLoad()",
                                   "subChnChanged()",
                                   "chnDelayChanged(int)",
                                   "chnPhaseChanged(int)",
                                   "chnVolumeChanged(int)",
                                   "chnDelayDeltaChanged(int,double)",
                                   "bypassChanged(OutputChannel*)",
                                   "outputEnableChanged()",
                                   "connectStateChanged()",
                                   "processChanged(int)",
                                   "inputEnableChanged(int)",
                                   "inputVolChanged(int,int,int)",
                                   "dataError()",
                                   "allReseted()"};
        const QMetaObject &meta = DataManager::staticMetaObject;
        QStringList found;
        // Starting at methodOffset() leaves out what QObject itself declares, such as destroyed();
        // slots and invokable methods are dropped by the type check inside the loop.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                found << QString::fromLatin1(meta.method(i).methodSignature());
        }
        QCOMPARE(found, expected);
    }

    // A new model selects channel 0, holds it as the only member of the set and is in type 0.
    // Other tests count on this, for example when they expect a switch to type 1 to emit.
    void initialState()
    {
        model = freshModel(this);
        QCOMPARE(model->selectedChannel(), model->channel(0));
        QCOMPARE(ids(model->eqChannels()), QList<int>{0});
        QCOMPARE(model->eqType(), 0);
        QCOMPARE(model->selectedChannelId(), 0);
        // The position in the model and the channel's own id must agree, and the model is the
        // QObject parent, so the channels are destroyed together with it.
        for (int i = 0; i < 16; ++i) {
            QVERIFY(model->channel(i));
            QCOMPARE(model->channel(i)->id(), i);
            QCOMPARE(model->channel(i)->parent(), model);
        }
        // Indexes outside 0..15 give null instead of a neighbouring channel; the selection rows
        // use this to put a null into a set.
        QVERIFY(!model->channel(16));
        QVERIFY(!model->channel(-1));
        // The clamping rows further down are worked out from these bounds, so a changed limit also
        // changes their expected values.
        const EqLimits limits = model->eqLimits();
        QCOMPARE(limits.gainMin, -12.0);
        QCOMPARE(limits.gainMax, 12.0);
        QCOMPARE(limits.freqMin, 20.0);
        QCOMPARE(limits.freqMax, 20000.0);
        QCOMPARE(limits.qMin, 0.7);
        QCOMPARE(limits.qMax, 9.0);
        // Only the 16-in/16-out object exists: the model works with the one it has.
        QVERIFY(!DSPDevice::device(0));
        QVERIFY(model->isDeviceOpen());
    }

    // Without a current device every operation does nothing and reads as empty.
    void noCurrentDevice()
    {
        model = freshModel(this);
        sim::Control::clearTranscript();
        // Kept so that the device can be put back before settle(), which the later tests need as
        // well.
        DSPDevice *dev = DSPDevice::currentDevice();
        DSPDevice::setCurrentDevice(nullptr);
        Recorder rec(model);
        model->setEQChannels(channels({0, 1}));
        // Assigning a set emits eqChannelChanged whatever the device does. Clearing the log here
        // leaves only what the edits below emit, which has to be nothing.
        rec.log.clear();
        model->setEQGain(4, 3.0);
        model->setEQQ(31, 0.72107);
        model->setEQFreq(4, 100);
        model->setEQEnabled(4, 0.0);
        model->setEQParam(0, 4, 100, 1.0, 2.0, 1, true);
        model->resetEQ();
        model->setChnVolume(0, -3.0, false);
        model->setSpeakerType(0, 3, 0);
        model->setInputOn(2, true);
        QVERIFY(!model->saveScene(1));
        // Reads without a device give neutral values: 0 for band values and -1 for the scene. The
        // scene flags still have their full length of 10, so code that indexes them keeps working.
        QCOMPARE(model->eqGain(0, 4), 0.0);
        QCOMPARE(model->channel(0)->eqFreq(4), 0);
        QCOMPARE(model->currentScene(), -1);
        QCOMPARE(model->sceneFlags().size(), 10);
        QVERIFY(rec.log.isEmpty());
        DSPDevice::setCurrentDevice(dev);
        QVERIFY(settle());
        // Checked only after the device is back and traffic has settled, which shows that the
        // refused save was dropped and not merely held until a device returned.
        QVERIFY(sim::Control::received(sim::code::SaveScene).empty());
    }

    // Each row gives a starting set and selection, one action, and the set, selection and signals
    // that must follow. The set is an ordered list with the selected channel last whenever it is a
    // member, and starting sets are written that way because selection() compares them before
    // acting.
    void selection_data()
    {
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QList<int>>("argument");
        QTest::addColumn<QList<int>>("setAfter");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("emitted");

        using L = QList<int>;
        const QStringList none;
        // Selecting the current channel again is silent, so a view that reacts to the signal by
        // selecting the same channel does not start a loop.
        QTest::newRow("select the selected channel") << L{0} << 0 << SelectIndex << L{0} << L{0} << 0 << none;
        // Channel 0 is already in {0, 3}, so the set keeps both members and only the order
        // changes, to {3, 0}. The selection signal comes before the set signal.
        QTest::newRow("select a member moves it last")
            << L{0, 3} << 3 << SelectIndex << L{0} << L{3, 0} << 0
            << QStringList{"selectedChannelChanged(0)", "eqChannelChanged"};
        // Channel 5 is not in {0, 3}, so the old group is dropped and 5 stands alone.
        QTest::newRow("select an outsider replaces the set")
            << L{0, 3} << 3 << SelectIndex << L{5} << L{5} << 5
            << QStringList{"selectedChannelChanged(5)", "eqChannelChanged"};
        QTest::newRow("select into an empty set")
            << L{} << 0 << SelectIndex << L{2} << L{2} << 2
            << QStringList{"selectedChannelChanged(2)", "eqChannelChanged"};
        QTest::newRow("select 16") << L{0, 3} << 3 << SelectIndex << L{16} << L{0, 3} << 3 << none;
        QTest::newRow("select -1") << L{0, 3} << 3 << SelectIndex << L{-1} << L{0, 3} << 3 << none;
        QTest::newRow("select no channel") << L{0, 3} << 3 << SelectNull << L{} << L{0, 3} << 3 << none;
        // Channel 0 is selected and listed first, so {0, 4, 2} is held as {4, 2, 0}; the others
        // keep their relative order.
        QTest::newRow("set holding the selected one")
            << L{0} << 0 << SetChannels << L{0, 4, 2} << L{4, 2, 0} << 0 << QStringList{"eqChannelChanged"};
        // The selection is not forced into the set: channel 0 stays selected although only 4 and 2
        // will be edited.
        QTest::newRow("set without the selected one")
            << L{0} << 0 << SetChannels << L{4, 2} << L{4, 2} << 0 << QStringList{"eqChannelChanged"};
        // Unlike selecting, assigning a set does not check for a change: an identical set still
        // emits.
        QTest::newRow("the same set again")
            << L{1, 6} << 6 << SetChannels << L{1, 6} << L{1, 6} << 6 << QStringList{"eqChannelChanged"};
        QTest::newRow("empty set") << L{1, 6} << 6 << SetChannels << L{} << L{} << 6 << QStringList{"eqChannelChanged"};
        // Index -1 has no channel and yields a null pointer, which the model drops, leaving {7}.
        QTest::newRow("set with a missing channel")
            << L{0} << 0 << SetChannels << L{-1, 7} << L{7} << 0 << QStringList{"eqChannelChanged"};
    }

    void selection()
    {
        QFETCH(QList<int>, set);
        QFETCH(int, selected);
        QFETCH(Action, action);
        QFETCH(QList<int>, argument);
        QFETCH(QList<int>, setAfter);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, emitted);

        prepare(set, selected);
        QCOMPARE(ids(model->eqChannels()), set);
        // Created after prepare(), so the log holds only the signals of the action under test.
        Recorder rec(model);
        switch (action) {
        case SelectIndex:
            model->selectChannel(argument.value(0));
            break;
        case SelectNull:
            model->setSelectedChannel(nullptr);
            break;
        case SetChannels: {
            QList<OutputChannel *> list;
            for (int id : argument)
                list << model->channel(id); // null for an index without a channel
            model->setEQChannels(list);
            break;
        }
        }
        QCOMPARE(ids(model->eqChannels()), setAfter);
        QCOMPARE(model->selectedChannel()->id(), selectedAfter);
        QCOMPARE(rec.log, emitted);
    }

    // In a group edit the new value is meant for the selected channel, or for the named channel in
    // a drag. Gain and Q reach the others as the same change, clamped per channel, while frequency
    // and on state are copied outright. The args column depends on op: band and value for most,
    // nothing for reset, and channel, band, frequency, gain, Q and state for param.
    void bandSetters_data()
    {
        QTest::addColumn<int>("eqType");
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Bands>("setup");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QList<double>>("args");
        QTest::addColumn<Bands>("expected");
        QTest::addColumn<bool>("emits");

        using L = QList<int>;
        using A = QList<double>;
        // Channel 1 is selected and goes from 0 to 6 dB, a change of +6. Channel 0 would reach 10
        // + 6 = 16 and stops at 12. It also takes over the selected channel's 500 Hz but keeps its
        // own Q of 2.
        QTest::newRow("gain delta clamped")
            << 0 << L{0, 1} << 1 << Bands{{0, 4, 1000, 10, 2, 1}, {1, 4, 500, 0, 3, 1}} << "gain" << A{4, 6}
            << Bands{{0, 4, 500, 12, 2, 1}, {1, 4, 500, 6, 3, 1}} << true;
        // The change is -5 - (-2) = -3, so channel 1 would fall from -11 to -14 and stops at -12.
        // Its band was off and is on after the gain edit; the Q and frequency rows leave each
        // channel's own state alone.
        QTest::newRow("gain delta clamped below")
            << 0 << L{0, 1} << 0 << Bands{{0, 4, 100, -2, 2, 1}, {1, 4, 100, -11, 3, 0}} << "gain" << A{4, -5}
            << Bands{{0, 4, 100, -5, 2, 1}, {1, 4, 100, -12, 3, 1}} << true;
        // Channel 0 goes from 2 to 3, so channel 1 gets 8.5 + 1 = 9.5, limited to 9.
        QTest::newRow("Q delta clamped")
            << 0 << L{0, 1} << 0 << Bands{{0, 6, 300, 1, 2, 1}, {1, 6, 700, 2, 8.5, 1}} << "q" << A{6, 3}
            << Bands{{0, 6, 300, 1, 3, 1}, {1, 6, 300, 2, 9, 1}} << true;
        QTest::newRow("Q delta clamped below")
            << 0 << L{0, 1} << 1 << Bands{{0, 6, 300, 1, 1, 1}, {1, 6, 700, 2, 3, 0}} << "q" << A{6, 0.5}
            << Bands{{0, 6, 700, 1, 0.7, 1}, {1, 6, 700, 2, 0.7, 0}} << true;
        // The Q of a crossover names its family: a mixed set all gets the chosen one.
        QTest::newRow("crossover family to every channel")
            << 0 << L{0, 1, 2} << 2
            << Bands{{0, 31, 80, -3, 0.707107, 4}, {1, 31, 90, -3, 0.72107, 2}, {2, 31, 100, -3, 0.733107, 4}}
            << "q" << A{31, 0.72107}
            << Bands{{0, 31, 100, -3, 0.72107, 4}, {1, 31, 100, -3, 0.72107, 2}, {2, 31, 100, -3, 0.72107, 4}} << true;
        // Graphic mode restricts only the equaliser bands; a crossover still takes the family and
        // the selected channel's 6000 Hz.
        QTest::newRow("low-pass family in graphic mode")
            << 1 << L{3, 4} << 4 << Bands{{3, 32, 5000, -3, 0.733107, 3}, {4, 32, 6000, -3, 0.707107, 3}} << "q"
            << A{32, 0.733107} << Bands{{3, 32, 6000, -3, 0.733107, 3}, {4, 32, 6000, -3, 0.733107, 3}} << true;
        // Only the frequency is shared here: gain, Q and on state remain different on the two
        // channels.
        QTest::newRow("frequency copied")
            << 0 << L{0, 1} << 0 << Bands{{0, 8, 300, 1, 2, 1}, {1, 8, 700, -2, 4, 0}} << "freq" << A{8, 1000}
            << Bands{{0, 8, 1000, 1, 2, 1}, {1, 8, 1000, -2, 4, 0}} << true;
        QTest::newRow("frequency 15 Hz") << 0 << L{2} << 2 << Bands{{2, 8, 300, 1, 2, 1}} << "freq" << A{8, 15}
                                         << Bands{{2, 8, 20, 1, 2, 1}} << true;
        QTest::newRow("frequency 25000 Hz") << 0 << L{2} << 2 << Bands{{2, 8, 300, 1, 2, 1}} << "freq" << A{8, 25000}
                                            << Bands{{2, 8, 20000, 1, 2, 1}} << true;
        // In graphic mode the equaliser bands have fixed frequencies, so the edit is ignored and
        // no signal goes out.
        QTest::newRow("graphic: EQ frequency refused")
            << 1 << L{0, 1} << 0 << Bands{{0, 10, 300, 1, 2, 1}, {1, 10, 700, -2, 4, 1}} << "freq" << A{10, 1000}
            << Bands{{0, 10, 300, 1, 2, 1}, {1, 10, 700, -2, 4, 1}} << false;
        QTest::newRow("graphic: crossover frequency")
            << 1 << L{0, 1} << 0 << Bands{{0, 31, 80, -3, 0.707107, 4}, {1, 31, 90, -3, 0.707107, 4}} << "freq"
            << A{31, 150} << Bands{{0, 31, 150, -3, 0.707107, 4}, {1, 31, 150, -3, 0.707107, 4}} << true;
        // Channel 0 moves from 2 to 5 dB and from Q 3 to 4. Channel 1 follows by the same steps:
        // -1 + 3 = 2 dB and 6 + 1 = 7, at the dragged 2000 Hz.
        QTest::newRow("drag: gain and Q deltas, frequency copied")
            << 0 << L{0, 1} << 0 << Bands{{0, 4, 500, 2, 3, 1}, {1, 4, 800, -1, 6, 1}} << "param"
            << A{0, 4, 2000, 5, 4, 1} << Bands{{0, 4, 2000, 5, 4, 1}, {1, 4, 2000, 2, 7, 1}} << true;
        // The model passes the drag's frequency on; the device sends and stores what the
        // amplifier accepts.
        QTest::newRow("drag: frequency bounded by the device")
            << 0 << L{0} << 0 << Bands{{0, 4, 500, 2, 3, 1}} << "param" << A{0, 4, 25000, 2, 3, 1}
            << Bands{{0, 4, 20000, 2, 3, 1}} << true;
        // The change is measured on the dragged channel 1, not on the selected channel 0: gain -1
        // to -3 is -2 and Q 6 to 5 is -1, so channel 0 goes from 2 to 0 dB and from Q 3 to 2.
        QTest::newRow("drag: edited channel not last")
            << 0 << L{0, 1} << 0 << Bands{{0, 4, 500, 2, 3, 1}, {1, 4, 800, -1, 6, 1}} << "param"
            << A{1, 4, 600, -3, 5, 1} << Bands{{0, 4, 600, 0, 2, 1}, {1, 4, 600, -3, 5, 1}} << true;
        // The dragged frequency and Q are discarded for a graphic band; the gain change of +3
        // still reaches channel 1, from -1 to 2.
        QTest::newRow("graphic drag: gains only")
            << 1 << L{0, 1} << 0 << Bands{{0, 10, 500, 2, 3, 1}, {1, 10, 800, -1, 6, 1}} << "param"
            << A{0, 10, 2000, 5, 4, 1} << Bands{{0, 10, 500, 5, 3, 1}, {1, 10, 800, 2, 6, 1}} << true;
        // A crossover drag shares the frequency but, with the dragged channel's Q unchanged,
        // leaves channel 1 in its own family, 0.72107.
        QTest::newRow("graphic drag: crossover moves")
            << 1 << L{0, 1} << 0 << Bands{{0, 32, 5000, -3, 0.707107, 4}, {1, 32, 6000, -3, 0.72107, 4}} << "param"
            << A{0, 32, 4000, -3, 0.707107, 4} << Bands{{0, 32, 4000, -3, 0.707107, 4}, {1, 32, 4000, -3, 0.72107, 4}}
            << true;
        // A drag needs its channel to be a member of the set. Channel 0 exists but is outside {1},
        // so neither channel changes and nothing is emitted.
        QTest::newRow("drag: channel outside the set")
            << 0 << L{1} << 1 << Bands{{0, 4, 500, 2, 3, 1}, {1, 4, 800, -1, 6, 1}} << "param"
            << A{0, 4, 2000, 5, 4, 1} << Bands{{0, 4, 500, 2, 3, 1}, {1, 4, 800, -1, 6, 1}} << false;
        QTest::newRow("drag: channel 16") << 0 << L{1} << 1 << Bands{{1, 4, 800, -1, 6, 1}} << "param"
                                          << A{16, 4, 2000, 5, 4, 1} << Bands{{1, 4, 800, -1, 6, 1}} << false;
        // Channel 1 is selected, yet with an empty set there is nothing to edit. The rows below
        // hold the other setters to the same rule.
        QTest::newRow("empty set: gain") << 0 << L{} << 1 << Bands{{1, 4, 800, -1, 6, 1}} << "gain" << A{4, 5}
                                         << Bands{{1, 4, 800, -1, 6, 1}} << false;
        QTest::newRow("empty set: frequency") << 0 << L{} << 1 << Bands{{1, 4, 800, -1, 6, 1}} << "freq"
                                              << A{4, 1000} << Bands{{1, 4, 800, -1, 6, 1}} << false;
        QTest::newRow("empty set: on") << 0 << L{} << 1 << Bands{{1, 4, 800, -1, 6, 1}} << "enabled" << A{4, 0}
                                       << Bands{{1, 4, 800, -1, 6, 1}} << false;
        QTest::newRow("empty set: reset") << 0 << L{} << 1 << Bands{{1, 4, 800, -1, 6, 1}} << "reset" << A{}
                                          << Bands{{1, 4, 800, -1, 6, 1}} << false;
        QTest::newRow("band off on every channel")
            << 0 << L{0, 1} << 0 << Bands{{0, 4, 500, 2, 3, 1}, {1, 4, 800, -1, 6, 1}} << "enabled" << A{4, 0}
            << Bands{{0, 4, 500, 2, 3, 0}, {1, 4, 800, -1, 6, 0}} << true;
        // The slope number is copied, but unlike a gain or Q edit this leaves the two frequencies
        // at 80 and 90 Hz.
        QTest::newRow("slope on every channel")
            << 0 << L{0, 1} << 1 << Bands{{0, 31, 80, -3, 0.707107, 4}, {1, 31, 90, -3, 0.707107, 0}} << "enabled"
            << A{31, 6} << Bands{{0, 31, 80, -3, 0.707107, 6}, {1, 31, 90, -3, 0.707107, 6}} << true;
        // A reset gives each equaliser band its own default frequency, from 20 Hz at band 0 to
        // 20000 Hz at band 30, with 0 dB, Q 3 and the band on. Band 17 is checked although the
        // setup never wrote it; crossover 31 must come through unchanged.
        QTest::newRow("reset: bands 0..30, crossovers kept")
            << 0 << L{0, 1} << 0
            << Bands{{0, 0, 500, 2, 5, 0}, {1, 4, 800, -1, 6, 0}, {1, 30, 800, -1, 6, 0}, {0, 31, 90, -3, 0.72107, 6}}
            << "reset" << A{}
            << Bands{{0, 0, 20, 0, 3, 1},
                     {1, 4, 50, 0, 3, 1},
                     {1, 17, 1000, 0, 3, 1},
                     {1, 30, 20000, 0, 3, 1},
                     {0, 31, 90, -3, 0.72107, 6}}
            << true;
    }

    void bandSetters()
    {
        QFETCH(int, eqType);
        QFETCH(QList<int>, set);
        QFETCH(int, selected);
        QFETCH(Bands, setup);
        QFETCH(QString, op);
        QFETCH(QList<double>, args);
        QFETCH(Bands, expected);
        QFETCH(bool, emits);

        prepare(set, selected, eqType);
        writeBands(setup);
        Recorder rec(model);
        // value() gives 0 for the empty reset arguments, where at() would assert. In a param row
        // the first argument is the channel, so that branch does not use this variable.
        const int band = int(args.value(0));
        if (op == QLatin1String("gain"))
            model->setEQGain(band, args.at(1));
        else if (op == QLatin1String("q"))
            model->setEQQ(band, args.at(1));
        else if (op == QLatin1String("freq"))
            model->setEQFreq(band, int(args.at(1)));
        else if (op == QLatin1String("enabled"))
            model->setEQEnabled(band, args.at(1));
        else if (op == QLatin1String("reset"))
            model->resetEQ();
        else if (op == QLatin1String("param"))
            model->setEQParam(int(args.at(0)), int(args.at(1)), int(args.at(2)), args.at(3), args.at(4), int(args.at(5)),
                              true);

        // Frequencies are integers and must match exactly; the other values go through near().
        // Reading the same band through the channel object guards against the two access paths
        // drifting apart.
        for (const Band &b : expected) {
            const QString got = describe(b);
            QVERIFY2(model->eqFreq(b.chn, b.band) == b.freq, qPrintable(got));
            QVERIFY2(near(model->eqGain(b.chn, b.band), b.gain), qPrintable(got));
            QVERIFY2(near(model->eqQ(b.chn, b.band), b.q), qPrintable(got));
            QVERIFY2(near(model->eqEnabled(b.chn, b.band), b.on), qPrintable(got));
            // The channel objects read the same.
            QCOMPARE(model->channel(b.chn)->eqFreq(b.band), model->eqFreq(b.chn, b.band));
            QCOMPARE(model->channel(b.chn)->eqQ(b.band), model->eqQ(b.chn, b.band));
        }
        // One edit emits once however many channels it touches, and an edit that was refused emits
        // nothing.
        QCOMPARE(rec.log, emits ? QStringList{"eqParamChanged"} : QStringList());
    }

    // What the model hands the device for the crossover gains (the device keeps -3 dB itself).
    void crossoverGainLimits_data()
    {
        // Crossover gains are limited to -48..0 dB, equaliser bands to -12..12. The check is made
        // on the call to the device, because reading the model back would show -3 for a crossover
        // whatever was passed.
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("passed");

        QTest::newRow("high-pass -60") << 31 << -60.0 << -48.0;
        QTest::newRow("low-pass -20") << 32 << -20.0 << -20.0;
        QTest::newRow("low-pass +5") << 32 << 5.0 << 0.0;
        QTest::newRow("EQ band -60") << 3 << -60.0 << -12.0;
    }

    void crossoverGainLimits()
    {
        QFETCH(int, band);
        QFETCH(double, target);
        QFETCH(double, passed);

        prepare({0, 1}, 0);
        // Drops calls recorded earlier, so that the count of two below means exactly one call for
        // each channel of the set.
        device()->eqCalls.clear();
        model->setEQGain(band, target);
        QCOMPARE(int(device()->eqCalls.size()), 2);
        for (const auto &call : device()->eqCalls) {
            QCOMPARE(call.band, band);
            QCOMPARE(call.gain, passed);
            QVERIFY(call.send);
        }
        if (band >= 31)
            QCOMPARE(model->eqGain(1, band), -3.0);
    }

    // Three calls but two signals: the repeated 1 is no change and stays silent.
    void eqType()
    {
        model = freshModel(this);
        Recorder rec(model);
        model->setEQType(1);
        model->setEQType(1);
        model->setEQType(0);
        QCOMPARE(rec.log, (QStringList{"eqTypeChanged", "eqTypeChanged"}));
    }

    void bypassAndMode()
    {
        prepare({0, 5}, 5);
        Recorder rec(model);
        model->setEQBypass(9, true); // not limited to the set
        QVERIFY(model->isEQBypass(9));
        QVERIFY(model->channel(9)->isEQBypass());
        model->setEQBypass(9, false);
        // Unlike the bypass, the mode goes to each member of the set, so both 0 and 5 read 9 on
        // band 4.
        model->setEQMode(4, 9);
        QCOMPARE(model->eqMode(0, 4), 9);
        QCOMPARE(model->eqMode(5, 4), 9);
        QCOMPARE(model->channel(5)->eqMode(4), 9);
        model->setEQMode(4, 0);
        // Two bypass changes and two mode changes make four signals; a mode change on two channels
        // still counts as one.
        QCOMPARE(rec.log, QStringList(QVector<QString>(4, QStringLiteral("eqParamChanged")).toList()));
    }

    // One band edit on a three-channel set reaches the amplifier once per channel, with each
    // channel's own values; a channel beyond the amplifier's outputs sends nothing.
    void bandEditOnWire_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<QList<int>>("sent");

        QTest::newRow("16 outputs") << 16 << QList<int>{0, 3, 13} << QList<int>{0, 3, 13};
        // Channel 13 lies beyond 12 outputs and is left out, while 3 and 7 still arrive in the
        // order of the set.
        QTest::newRow("12 outputs") << 12 << QList<int>{3, 13, 7} << QList<int>{3, 7};
    }

    void bandEditOnWire()
    {
        QFETCH(int, outputs);
        QFETCH(QList<int>, set);
        QFETCH(QList<int>, sent);

        if (DevManager::instance()->outputCount() != outputs)
            QVERIFY(reloadDevice(outputs));
        // Selecting the last entry keeps the set in the order given, which is also the order
        // expected on the wire.
        prepare(set, set.last());
        const int band = 6;
        // Gives each channel distinct values so that a mix-up would show: 400, 500 and 600 Hz, 0,
        // 1 and 2 dB, Q 2, 3 and 4.
        for (int i = 0; i < set.size(); ++i)
            device()->setEQParam(set[i], band, 400 + 100 * i, double(i), 2.0 + i, 1, true);
        // The setup commands have to arrive before the transcript is cleared, or they would be
        // counted with the edit.
        QVERIFY(settle());
        sim::Control::clearTranscript();

        model->setEQGain(band, 4.0); // the selected channel (last) goes from 2 to 4 dB
        QVERIFY(settle());
        const std::vector<EqWire> wire = receivedBands();
        QCOMPARE(int(wire.size()), sent.size());
        for (int i = 0; i < sent.size(); ++i) {
            const EqWire &w = wire[size_t(i)];
            // Position in the full set, not in the sent list, since the setup values came from it.
            // With 12 outputs channel 7 is sent second but has k = 2, so its gain is 2 + 2 = 4 dB
            // and its Q 4.
            const int k = set.indexOf(sent[i]);
            QCOMPARE(w.cmd, sim::code::SetEQ);
            QCOMPARE(w.chn, sent[i]);
            QCOMPARE(w.band, band);
            QCOMPARE(w.enabled, 1.0f);
            QCOMPARE(w.freq, float(400 + 100 * (set.size() - 1))); // the selected channel's
            QCOMPARE(w.gain, float(k + 2));
            QCOMPARE(w.q, float(2.0 + k));
            QCOMPARE(w.mode, 0.0f);
        }
        // The tests that follow expect the 16-output amplifier.
        if (outputs != 16)
            QVERIFY(reloadDevice(16));
    }

    // After every record load: the sub-channel block, then the scene names, then the model.
    void loadSchedule()
    {
        model = freshModel(this);
        QSignalSpy relayed(model, &DataManager::dspParamLoaded);
        sim::Control::clearTranscript();
        device()->loadDspConfigs();
        // The model query is the last read of the schedule, so its arrival marks the end; settling
        // afterwards gives any surplus command time to show up in the order.
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), 10000);
        QVERIFY(settle());
        QCOMPARE(relayed.count(), 1);

        QList<uint32_t> order;
        // Repeats in a row are folded into one entry, so a read made of several commands counts
        // once, while a command that comes back later still breaks the expected order.
        for (const sim::TranscriptEntry &e : sim::Control::received()) {
            if (order.isEmpty() || order.last() != e.cmd())
                order << e.cmd();
        }
        QCOMPARE(order, (QList<uint32_t>{sim::code::GetAllParam, sim::code::GetSubInfo, sim::code::GetSceneNames,
                                         sim::code::GetModel}));
    }

    // The other family's load schedules the same reads, on the current device; a family slot
    // that stays empty is never touched.
    void loadScheduleOtherFamily()
    {
        // Needs the slot still empty, as initialState() does. The registration below lasts until
        // the process ends, so a test that expects no device 0 has to be declared above this one.
        QVERIFY(!DSPDevice::device(0));
        auto *other = new TestFamily(0); // kept to process end, as the device objects are
        DSPDevice::registerDevice(0, other);
        // The model is created after the registration, so that it can find the second device and
        // listen to it.
        model = freshModel(this);
        QVERIFY(model->isDeviceOpen());
        sim::Control::clearTranscript();
        // Emitted by hand, without a record being read, which is why GetAllParam is absent from
        // the order expected here.
        emit other->dspParamLoaded();
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), 10000);
        QVERIFY(settle());
        QList<uint32_t> order;
        for (const sim::TranscriptEntry &e : sim::Control::received()) {
            if (order.isEmpty() || order.last() != e.cmd())
                order << e.cmd();
        }
        QCOMPARE(order, (QList<uint32_t>{sim::code::GetSubInfo, sim::code::GetSceneNames, sim::code::GetModel}));
    }

    // Emits the device's signals directly and expects the model to pass each one on once, in the
    // same order and with its arguments unchanged.
    void relays()
    {
        model = freshModel(this);
        Recorder rec(model);
        DSPDevice *dev = device();
        emit dev->micSpectrumChanged();
        emit dev->freqSweepChanged();
        emit dev->speakerStateChanged();
        emit dev->mixChnLoad();
        emit dev->connectStateChanged();
        emit dev->processChanged(42);
        emit dev->inputVolChanged(1, 2, 3);
        emit dev->dataError();
        QCOMPARE(rec.log, (QStringList{"micSpectrumChanged", "freqSweepChanged", "speakerStateChanged", "mixChnLoad",
                                       "connectStateChanged", "processChanged(42)", "inputVolChanged(1,2,3)",
                                       "dataError"}));
        // A connect change means a new amplifier to the device: its record is read again.
        QVERIFY(reloadRecord());
    }

    // Start-up's last step, from the stored flags.
    void restoreEqChannels_data()
    {
        // stored lists the channels whose link flag is set. The lowest one becomes the selection
        // and, as in any set, stands last: 2 and 5 give {5, 2} with 2 selected. Without flags the
        // result is channel 0 alone.
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<int>("selected");

        QTest::newRow("none") << QList<int>{} << QList<int>{0} << 0;
        QTest::newRow("2 and 5") << QList<int>{2, 5} << QList<int>{5, 2} << 2;
        QTest::newRow("0 and 3") << QList<int>{0, 3} << QList<int>{3, 0} << 0;
        QTest::newRow("15 alone") << QList<int>{15} << QList<int>{15} << 15;
    }

    void restoreEqChannels()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, set);
        QFETCH(int, selected);

        QList<bool> flags;
        for (int i = 0; i < 16; ++i)
            flags << stored.contains(i);
        ConfigManger::instance()->setEqLinks(flags);
        model = freshModel(this);
        // The views hear of the selection and the set, also when channel 0 stays selected.
        qRegisterMetaType<OutputChannel *>();
        // The spy stores the pointer argument in a QVariant, so the type has to be registered
        // before the signal fires.
        QSignalSpy selection(model, &DataManager::selectedChannelChanged);
        QSignalSpy setChanged(model, &DataManager::eqChannelChanged);
        SysManager::restoreEqChannels();
        QCOMPARE(ids(model->eqChannels()), set);
        QCOMPARE(model->selectedChannelId(), selected);
        // Selecting channel 0 on a fresh model would normally be silent, so the restore has to
        // make sure of this signal itself. How often the set signal comes is left open below.
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().value<OutputChannel *>(), model->channel(selected));
        QVERIFY(setChanged.count() >= 1);
    }

    void configForwards()
    {
        model = freshModel(this);
        QSignalSpy changed(model, &DataManager::eqTypeChanged);
        ConfigManger *config = ConfigManger::instance();
        config->setEQType(1);
        QCOMPARE(model->eqType(), 1);
        QCOMPARE(changed.count(), 1);
        // A second settings object on the same store shows that the type was saved and not just
        // handed to the model.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("orvk"), QStringLiteral("tamx"));
        QCOMPARE(settings.value(QStringLiteral("Setup/EQType")).toInt(), 1);
        // Setting the same type again must not reach the views a second time.
        config->setEQType(1);
        QCOMPARE(changed.count(), 1);

        // Reading the stored type also hands it to the model.
        settings.setValue(QStringLiteral("Setup/EQType"), 0);
        settings.sync();
        // This getter has an effect: it picks up the value changed behind its back and passes it
        // to the model, which emits once more, bringing the count to 2.
        QCOMPARE(config->eqType(), 0);
        QCOMPARE(model->eqType(), 0);
        QCOMPARE(changed.count(), 2);
    }

    void factoryResetForward()
    {
        sim::Control::clearTranscript();
        // The helper is set up before factoryReset(), because that call blocks in a modal dialog
        // until something answers it.
        ModalDialog cancel;
        cancel.pressEscape(QStringLiteral("factory settings"));
        QVERIFY(!ConfigManger::instance()->factoryReset());
        QVERIFY(!cancel.failed());
        // Escape has to leave the amplifier untouched; only the confirmed run below may send the
        // command, and exactly once.
        QVERIFY(sim::Control::received(sim::code::FactoryReset).empty());

        ModalDialog ok;
        ok.clickButton(QStringLiteral("OK"), QStringLiteral("factory settings"));
        QVERIFY(ConfigManger::instance()->factoryReset());
        QVERIFY(!ok.failed());
        QCOMPARE(int(sim::Control::received(sim::code::FactoryReset).size()), 1);
        MsgBox::closeMessage();
    }

    // The response curve's drag and wheel through the real model: the release reaches the
    // amplifier for every channel of the set, with the deltas carried over.
    void curveDragThroughModel()
    {
        prepare({0, 2}, 0);
        const int band = 5;
        // Channel 0 is given a Q above what the amplifier accepts: the device keeps 9.
        device()->setEQParam(0, band, 1000, 0.0, 9.5, 1, true);
        device()->setEQParam(2, band, 1000, 3.0, 4.0, 1, true);
        QVERIFY(settle());
        QVERIFY(near(model->eqQ(0, band), 9.0));

        EqAxisMapper mapper;
        mapper.setGeometry(1170, 200);
        EqCurve curve(0, model, &mapper);
        // Closes the loop as in a real view: the drag changes the model, and the model's signal
        // makes the curve read the values back.
        connect(model, &DataManager::eqParamChanged, this, [&curve] { curve.syncAll(); });
        curve.relayout(1.0);
        curve.updateAll();
        EqCurve::setClock(&testClock);
        // Puts the clock well past its start at 0 before the drag, whose events then follow 10
        // apart.
        g_clock += 100000;

        sim::Control::clearTranscript();
        // Pixels are whole numbers, so the drag lands only near 2000 Hz and 6 dB. That is why the
        // checks below allow 50 Hz and 0.2 dB.
        const int x = int(mapper.freqToX(2000.0f));
        // Seven moves climb from 0 to 6 dB with the last argument false; the call after the loop
        // repeats the final position with true, as the release.
        for (int i = 0; i < 7; ++i) {
            g_clock += 10;
            curve.dragHandle(band, x, int(mapper.dbToY(float(i))), false);
        }
        g_clock += 10;
        curve.dragHandle(band, x, int(mapper.dbToY(6.0f)), true);
        EqCurve::setClock(nullptr);
        QVERIFY(settle());

        const int freq = model->eqFreq(0, band);
        const double gain = model->eqGain(0, band);
        QVERIFY(qAbs(freq - 2000) < 50);
        QVERIFY(qAbs(gain - 6.0) < 0.2);
        QCOMPARE(model->eqFreq(2, band), freq);
        // Channel 2 started 3 dB above channel 0, and that distance has to survive the whole
        // series of small steps: about 6 + 3 = 9 dB. It is compared with the gain actually
        // reached, not with the ideal 6.
        QVERIFY(near(model->eqGain(2, band), qMin(gain + 3.0, 12.0)));
        // The drag writes Q back within 0..9; the set follows by the same change, none.
        QVERIFY(near(model->eqQ(0, band), 9.0));
        QVERIFY(near(model->eqQ(2, band), 4.0));

        // The last command of each channel is the release, carrying what the model shows.
        std::vector<EqWire> wire = receivedBands();
        // Only a minimum is checked, at least one command for each channel, since the number of
        // moves sent during the drag is not part of the rule.
        QVERIFY(wire.size() >= 2);
        for (int chn : {0, 2}) {
            // Searches from the end, so earlier commands of the drag are passed over and the
            // newest one for this channel is found.
            auto last = std::find_if(wire.rbegin(), wire.rend(), [chn](const EqWire &w) { return w.chn == chn; });
            QVERIFY(last != wire.rend());
            QCOMPARE(last->band, band);
            QCOMPARE(last->freq, float(model->eqFreq(chn, band)));
            QCOMPARE(last->gain, float(model->eqGain(chn, band)));
            QCOMPARE(last->q, float(model->eqQ(chn, band)));
        }

        // A wheel step on the band: its Q moves on both channels, sent at once.
        sim::Control::clearTranscript();
        float applied = 0;
        // Channel 0 is already at 9 and cannot rise, yet channel 2 still gets the full 0.5 and
        // goes from 4 to 4.5: the others follow the requested step, not the clamped one.
        curve.wheelBand(band, 0.5f, &applied);
        QVERIFY(settle());
        QVERIFY(near(model->eqQ(0, band), 9.0)); // clamped at the top
        QVERIFY(near(model->eqQ(2, band), 4.5));
        // Counts down from the clamped 9, not from 9.5, so channel 0 ends at 8 and channel 2 at
        // 4.5 - 1 = 3.5.
        curve.wheelBand(band, -1.0f, &applied);
        QVERIFY(settle());
        QVERIFY(near(model->eqQ(0, band), 8.0));
        QVERIFY(near(model->eqQ(2, band), 3.5));
        // The transcript now holds the commands of both wheel steps; only the last one for each
        // channel has to match the model.
        wire = receivedBands();
        for (int chn : {0, 2}) {
            auto last = std::find_if(wire.rbegin(), wire.rend(), [chn](const EqWire &w) { return w.chn == chn; });
            QVERIFY(last != wire.rend());
            QCOMPARE(last->q, float(model->eqQ(chn, band)));
        }
    }
};

DSP_TEST_MAIN(TstDataManager)
#include "tst_datamanager.moc"
