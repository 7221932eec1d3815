/*
 * Checks what choosing a speaker type does to a channel's crossover, held in EQ band 31
 * (high-pass) and band 32 (low-pass), and how the quick presets and the full output reset build on
 * that. Each change is made through the model and then looked at from up to three sides: the
 * signals a Recorder logs, the values the model returns, and the commands the simulated amplifier
 * received. Commands travel through a queue, so a test calls settle() before it reads the
 * transcript, and clears the transcript after its own preparations. Every test starts on a fresh
 * model.
 */
#include "testmain.h"

#include "datamanager.h"
#include "delayunitconver.h"
#include "devmanager.h"
#include "modelfixture.h"
#include "modelrecorder.h"
#include "outputchannel.h"
#include "simamp.h"

using namespace modeltest;

namespace {

// The crossover a speaker type asks for, written here from the type table: high-pass and
// low-pass frequency, and which of the two are on.
struct Crossover {
    int hp;
    int lp;
    bool hpOn;
    bool lpOn;
};

// The expected crossover comes from a table of its own, so the model is not compared with itself.
// In a row, pass 0 means high-pass only, 1 low-pass only, 2 both and 3 neither. Type 17 is {1, 20,
// 120}: low-pass on at 120 Hz, high-pass parked at 20 Hz and off.
Crossover crossoverOf(int type)
{
    struct Row {
        int pass, hp, lp;
    };
    static const Row rows[29] = {
        {3, 20, 20000},  {3, 20, 20000},   {3, 20, 20000},   {0, 3000, 20000}, {0, 3000, 20000}, {2, 150, 4000},
        {2, 150, 4000},  {2, 60, 800},     {2, 60, 800},     {3, 20, 20000},   {3, 20, 20000},   {0, 3000, 20000},
        {0, 3000, 20000}, {2, 150, 4000},  {2, 150, 4000},   {2, 60, 800},     {2, 60, 800},     {1, 20, 120},
        {1, 20, 120},    {2, 20, 20000},   {2, 3000, 20000}, {2, 150, 4000},   {2, 60, 800},     {2, 500, 5000},
        {2, 500, 5000},  {2, 5000, 20000}, {2, 5000, 20000}, {1, 20, 120},     {1, 20, 120},
    };
    // A type outside 0 to 28 gets the same crossover as type 0: both filters off at the ends of
    // the range.
    const Row r = type >= 0 && type <= 28 ? rows[type] : Row{3, 20, 20000};
    return {r.hp, r.lp, r.pass == 0 || r.pass == 2, r.pass == 1 || r.pass == 2};
}

// One over the square root of two, written to the precision of a float, because the wire check
// compares it after a cast to float.
constexpr double kButter = 0.70710677;

bool near(double a, double b) { return qAbs(a - b) < 1e-5; }

} // namespace

class TstSpeakerTypes : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

    // Channel chn's crossovers somewhere no speaker type puts them, so every write shows.
    static void scramble(int chn)
    {
        // Frequencies 77 and 7777 occur in no type or preset, and 7 differs from the 4 or 0 a type
        // writes as enable value. The gain of -3 is there to be kept: a type change must leave it
        // alone. Writing through the device bypasses the model's setters.
        device()->setEQParam(chn, 31, 77, -3.0, 0.72107, 7, true);
        device()->setEQParam(chn, 32, 7777, -3.0, 0.72107, 7, true);
        device()->setSpeakerType(chn, 9, 0);
    }

    // An enabled crossover reads back as 4, not 1, and a disabled one as 0. The frequency is
    // checked even when the filter is off, since it is written in that case too.
    static void verifyCrossover(int chn, int hp, bool hpOn, int lp, bool lpOn)
    {
        const DataManager *m = DataManager::instance();
        QCOMPARE(m->eqFreq(chn, 31), hp);
        QCOMPARE(m->eqEnabled(chn, 31), hpOn ? 4.0 : 0.0);
        QCOMPARE(m->eqFreq(chn, 32), lp);
        QCOMPARE(m->eqEnabled(chn, 32), lpOn ? 4.0 : 0.0);
        for (int band : {31, 32}) {
            // The gain from scramble() survives while the Q is replaced, so these checks only hold
            // for channels scrambled beforehand or otherwise left at -3.
            QCOMPARE(m->eqGain(chn, band), -3.0);
            QVERIFY(near(m->eqQ(chn, band), kButter));
        }
    }

private slots:
    // This amplifier reports 12 outputs: the reset and the presets touch only those on the wire.
    void initTestCase() { QVERIFY(startDevice(this, 12)); }

    void init()
    {
        // Whatever the new model sends at the start is drained and then forgotten, so the
        // transcript of a test holds only its own commands.
        model = freshModel(this);
        QVERIFY(settle());
        sim::Control::clearTranscript();
    }

    // Lets the last commands out before the next test replaces the model; otherwise they could
    // turn up in its transcript.
    void cleanup() { QVERIFY(settle()); }

    void speakerType_data()
    {
        QTest::addColumn<int>("type");
        for (int type = 0; type <= 28; ++type)
            QTest::addRow("type %d", type) << type;
        // The first numbers on either side of the table.
        QTest::newRow("type -1") << -1;
        QTest::newRow("type 29") << 29;
    }

    void speakerType()
    {
        QFETCH(int, type);

        const int chn = 2;
        scramble(chn);
        QVERIFY(settle());
        // The commands from scramble() are drained and dropped, or they would be counted with
        // those of the type change.
        sim::Control::clearTranscript();
        // An EQ set without the channel: the type's filters go to that channel only.
        model->setEQChannels(channels({1, 3}));

        // Created after the EQ set is chosen, so a signal from that choice can't get into the log.
        Recorder rec(model);
        model->setSpeakerType(chn, type, 0);
        QVERIFY(settle());
        // Two bands change, but the EQ signal comes once, after the one for the type.
        QCOMPARE(rec.log, (QStringList{"speakerTypeChanged", "eqParamChanged"}));
        const Crossover x = crossoverOf(type);
        verifyCrossover(chn, x.hp, x.hpOn, x.lp, x.lpOn);
        // The number is stored as given, even -1 and 29, though the crossover falls back to that
        // of type 0.
        QCOMPARE(model->speakerType(chn), type);
        QCOMPARE(model->channel(chn)->speakerType(), type);
        QCOMPARE(model->speakerParam(chn), 0);

        // On the wire: the type, then the high-pass and the low-pass filter of that channel.
        QList<uint32_t> codes;
        for (const sim::TranscriptEntry &e : sim::Control::received())
            codes << e.cmd();
        QCOMPARE(codes, (QList<uint32_t>{sim::code::SetSpeakerType, sim::code::SetHPF, sim::code::SetLPF}));
        const sim::TranscriptEntry typeCmd = sim::Control::received(sim::code::SetSpeakerType).front();
        QCOMPARE(typeCmd.payloadWord(0), uint32_t(chn));
        // The payload word is unsigned, so it is cast back to int for type -1 to compare equal.
        QCOMPARE(int(typeCmd.payloadWord(1)), type);
        QCOMPARE(typeCmd.payloadWord(2), 0u);
        const std::vector<EqWire> bands = receivedBands();
        // Both filters are sent whether they end up on or off; a disabled one carries its
        // frequency with an enable value of 0.
        QCOMPARE(int(bands.size()), 2);
        for (const EqWire &w : bands) {
            QCOMPARE(w.chn, chn);
            QCOMPARE(w.gain, -3.0f);
            QCOMPARE(w.q, float(kButter));
        }
        QCOMPARE(bands[0].freq, float(x.hp));
        QCOMPARE(bands[0].enabled, x.hpOn ? 4.0f : 0.0f);
        QCOMPARE(bands[1].freq, float(x.lp));
        QCOMPARE(bands[1].enabled, x.lpOn ? 4.0f : 0.0f);
        // The set of linked EQ channels is the same as before, so the filters were written without
        // borrowing it for the channel.
        QCOMPARE(ids(model->eqChannels()), (QList<int>{1, 3}));
    }

    void speakerTypeBounds_data()
    {
        QTest::addColumn<int>("chn");
        QTest::newRow("channel 16") << 16;
        QTest::newRow("channel -1") << -1;
    }

    void speakerTypeBounds()
    {
        QFETCH(int, chn);
        Recorder rec(model);
        model->setSpeakerType(chn, 3, 0);
        model->setSpeakerTypeOnly(chn, 3);
        // Settling first gives a wrongly queued command time to arrive; without it the empty
        // transcript would prove little.
        QVERIFY(settle());
        QVERIFY(rec.log.isEmpty());
        QVERIFY(sim::Control::received().empty());
    }

    void speakerTypeOnly()
    {
        scramble(4);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        Recorder rec(model);
        model->setSpeakerTypeOnly(4, 17);
        QVERIFY(settle());
        QCOMPARE(rec.log, QStringList{"speakerTypeChanged"});
        QCOMPARE(model->speakerType(4), 17);
        QCOMPARE(model->eqFreq(4, 31), 77); // the crossover stays
        QCOMPARE(int(sim::Control::received().size()), 1);
        QCOMPARE(sim::Control::received().front().cmd(), sim::code::SetSpeakerType);
    }

    void quickPresets_data()
    {
        QTest::addColumn<int>("layout");
        // channel, high-pass, low-pass, speaker type
        QTest::addColumn<QVector<QVector<int>>>("channels");

        using C = QVector<QVector<int>>;
        // Preset crossovers differ from those of the bare types. Type 17 alone leaves the
        // high-pass off, but here both filters are on at 20 and 120 Hz, so the types must be set
        // without rewriting the filters.
        QTest::newRow("front and rear plus sub")
            << 0
            << C{{0, 120, 20000, 1}, {1, 120, 20000, 2}, {2, 120, 20000, 9}, {3, 120, 20000, 10}, {4, 20, 120, 17},
                 {5, 20, 120, 18}};
        QTest::newRow("2-way front plus sub")
            << 1
            << C{{0, 4000, 20000, 3}, {1, 4000, 20000, 4}, {2, 150, 4000, 7}, {3, 150, 4000, 8}, {4, 20, 150, 17},
                 {5, 20, 150, 18}};
        // Neighbouring ways meet at the same frequency: sub up to 150, woofer 150 to 800, midrange
        // 800 to 4000, tweeter from 4000.
        QTest::newRow("3-way front plus sub")
            << 2
            << C{{0, 4000, 20000, 3}, {1, 4000, 20000, 4}, {2, 800, 4000, 5}, {3, 800, 4000, 6}, {4, 150, 800, 7},
                 {5, 150, 800, 8}, {6, 20, 150, 17}, {7, 20, 150, 18}};
        // Unknown layouts list no channels, so every scrambled channel must keep its values and no
        // command may be sent.
        QTest::newRow("layout 7") << 7 << C{};
        QTest::newRow("layout -1") << -1 << C{};
    }

    void quickPresets()
    {
        QFETCH(int, layout);
        QFETCH(QVector<QVector<int>>, channels);

        // Ten channels are scrambled although the largest preset uses eight, so each layout leaves
        // some to show that others are not touched.
        for (int chn = 0; chn < 10; ++chn)
            scramble(chn);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        Recorder rec(model);
        model->applyQuickPreset(layout);
        QVERIFY(settle());
        // One signal for the whole preset, not one per channel. It comes for the unknown layouts
        // as well, although they change nothing.
        QCOMPARE(rec.log, QStringList{"speakerTypeChanged"});

        QList<int> listed;
        for (const QVector<int> &c : channels) {
            listed << c[0];
            verifyCrossover(c[0], c[1], true, c[2], true);
            QCOMPARE(model->speakerType(c[0]), c[3]);
        }
        for (int chn = 0; chn < 10; ++chn) {
            if (listed.contains(chn))
                continue;
            QCOMPARE(model->eqFreq(chn, 31), 77);
            QCOMPARE(model->speakerType(chn), 9);
        }

        // The order the amplifier sees: every type cleared, the filters channel by channel,
        // then the types.
        QList<QString> expected;
        // For the first layout this builds "type 0=0" to "type 5=0", then "hpf 0=120", "lpf
        // 0=20000" and so on, then "type 0=1" to "type 5=18": 6 + 12 + 6 = 24 commands.
        for (int c : listed)
            expected << QStringLiteral("type %1=0").arg(c);
        for (const QVector<int> &c : channels)
            expected << QStringLiteral("hpf %1=%2").arg(c[0]).arg(c[1]) << QStringLiteral("lpf %1=%2").arg(c[0]).arg(c[2]);
        for (const QVector<int> &c : channels)
            expected << QStringLiteral("type %1=%2").arg(c[0]).arg(c[3]);
        QList<QString> got;
        // The transcript is turned into the same kind of strings, so one comparison covers order,
        // number and content, and a failure shows readable text.
        for (const sim::TranscriptEntry &e : sim::Control::received()) {
            if (e.cmd() == sim::code::SetSpeakerType) {
                got << QStringLiteral("type %1=%2").arg(e.payloadWord(0)).arg(e.payloadWord(1));
            } else {
                const EqWire w = eqWire(e);
                got << QStringLiteral("%1 %2=%3")
                           .arg(w.cmd == sim::code::SetHPF ? "hpf" : "lpf")
                           .arg(w.chn)
                           .arg(int(w.freq));
            }
        }
        QCOMPARE(got, expected);
    }

    // On an amplifier of 12 outputs: 12 channels are written, all 16 delay converters go to
    // 0 ms, and allReseted comes last.
    void resetAllOutputs()
    {
        // The counts below rest on twelve outputs, so this is checked before anything else.
        QCOMPARE(DevManager::instance()->outputCount(), 12);
        const QList<delayUnitConver *> &converters = delayUnitConver::converters();
        for (int chn = 0; chn < 16; ++chn) {
            // Units cycle through 0, 1 and 2 and the times run from 1.0 to 8.5 ms, so none starts
            // at the value a reset gives.
            converters[chn]->setUnit(chn % 3);
            converters[chn]->setMs(1.0 + chn * 0.5);
        }
        for (int chn = 0; chn < 12; ++chn) {
            model->setChnDelay(chn, 2.0 + 0.5 * chn, false);
            model->setChnPhase(chn, 180.0);
            model->setChnVolume(chn, -20.0, chn % 2 == 0); // odd channels muted
            // Type 5 switches both filters on, at 150 and 4000 Hz, so the reset has something to
            // undo in each band.
            model->setSpeakerType(chn, 5, 0);
        }
        QVERIFY(settle());
        sim::Control::clearTranscript();

        Recorder rec(model);
        model->resetAllOutputs();
        QVERIFY(settle());

        QCOMPARE(rec.log.last(), QStringLiteral("allReseted"));
        QCOMPARE(rec.log.count(QStringLiteral("allReseted")), 1);
        // Sixteen type and EQ signals are expected although only twelve channels are written to
        // the amplifier.
        QCOMPARE(rec.log.count(QStringLiteral("speakerTypeChanged")), 16);
        QCOMPARE(rec.log.count(QStringLiteral("eqParamChanged")), 16);
        for (int chn = 0; chn < 12; ++chn) {
            // The signal carries the change, new minus old: channel 3 goes from 3.5 to 0 and
            // reports -3.5.
            QVERIFY2(rec.log.contains(QStringLiteral("chnDelayDeltaChanged(%1,%2)").arg(chn).arg(-(2.0 + 0.5 * chn))),
                     qPrintable(rec.log.join(QLatin1Char(' '))));
            QCOMPARE(model->chnDelay(chn), 0.0);
            QCOMPARE(model->chnPhase(chn), 0.0);
            QCOMPARE(model->chnVolume(chn), 0.0);
            QVERIFY(model->isChnEnabled(chn));
            QCOMPARE(model->speakerType(chn), 0);
            // Type 0 again: both filters off, at 20 and 20000 Hz.
            verifyCrossover(chn, 20, false, 20000, false);
        }
        // A muted channel brought back announces it; one already on does not.
        const int firstMuted = rec.log.indexOf(QStringLiteral("chnPhaseChanged(1)"));
        QCOMPARE(rec.log.value(firstMuted + 1), QStringLiteral("outputEnableChanged"));
        const int firstOn = rec.log.indexOf(QStringLiteral("chnPhaseChanged(0)"));
        QCOMPARE(rec.log.value(firstOn + 1), QStringLiteral("speakerTypeChanged"));

        for (int chn = 0; chn < 16; ++chn) {
            QCOMPARE(converters[chn]->ms(), 0.0);
            // Only the time is reset; the unit chosen for display stays.
            QCOMPARE(converters[chn]->unit(), chn % 3);
        }

        // Only the 12 channels the amplifier has reach it.
        QSet<int> written;
        for (const sim::TranscriptEntry &e : sim::Control::received()) {
            QVERIFY(e.cmd() == sim::code::SetChnParam || e.cmd() == sim::code::SetSpeakerType || isBandCommand(e.cmd()));
            // Word 0 is the channel in each of the accepted commands. Twelve distinct values that
            // include 0 to 11 leave no room for channels 12 to 15.
            written << int(e.payloadWord(0));
        }
        QCOMPARE(written.size(), 12);
        for (int chn = 0; chn < 12; ++chn)
            QVERIFY(written.contains(chn));
    }

    void names_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");

        // The rows take samples from along the table; a number outside it gets the same name as
        // type 0.
        QTest::newRow("0") << 0 << "NULL";
        QTest::newRow("1") << 1 << "FL FULL";
        QTest::newRow("16") << 16 << "RR WF";
        QTest::newRow("18") << 18 << "SUB2";
        QTest::newRow("19") << 19 << "Front Center FULL";
        QTest::newRow("22") << 22 << "Front Center WF";
        QTest::newRow("23") << 23 << "Round L";
        QTest::newRow("26") << 26 << "D-Pillar R";
        QTest::newRow("28") << 28 << "SUB4";
        QTest::newRow("29") << 29 << "NULL";
        QTest::newRow("-1") << -1 << "NULL";
    }

    void names()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(DataManager::speakerTypeName(type), name);
    }

    void shortNames()
    {
        const QStringList names = DataManager::speakerShortNames();
        // The short list ends at type 24, while the long names go on to 28.
        QCOMPARE(names.size(), 25);
        QCOMPARE(names.first(), QStringLiteral("NULL"));
        QCOMPARE(names.at(19), QStringLiteral("CENTER FULL"));
        QCOMPARE(names.last(), QStringLiteral("ROUND R"));

        model->setSpeakerTypeOnly(3, 24);
        QCOMPARE(model->speakerShortName(3), QStringLiteral("ROUND R"));
        // Type 25 is a valid type but lies past the end of the short list, so it falls back to
        // "NULL" instead of reading beyond it.
        model->setSpeakerTypeOnly(3, 25);
        QCOMPARE(model->speakerShortName(3), QStringLiteral("NULL"));
        model->setSpeakerTypeOnly(3, 7);
        QCOMPARE(model->speakerShortName(3), QStringLiteral("FL WF"));
    }
};

DSP_TEST_MAIN(TstSpeakerTypes)
#include "tst_speakertypes.moc"
