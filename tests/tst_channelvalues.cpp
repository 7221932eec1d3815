/*
 * Drives the data model's volume, delay, phase, mixer, source and scene setters against the
 * simulated amplifier and checks an edit from several sides: the signals a Recorder logged, the
 * value read back, and the payload words that reached the wire. Tests that need a starting state
 * set it, settle and clear the transcript before they act, so the packets they count belong to the
 * edit alone. The device, the transcript and the fault list are shared by the whole run, which is
 * why init and cleanup settle around each case.
 */
#include "testmain.h"

#include "datamanager.h"
#include "modelfixture.h"
#include "modelrecorder.h"
#include "msgbox.h"
#include "outputchannel.h"
#include "simamp.h"

#include <QSignalSpy>

using namespace modeltest;

namespace {

// The payload words of the host's packets of one code, in order.
std::vector<std::vector<uint32_t>> sentWords(uint32_t cmd, int words)
{
    // Only the first `words` words of a packet are read, so later words go unchecked. When no
    // packet matches, the list is empty, and callers use that to prove that nothing was sent.
    std::vector<std::vector<uint32_t>> out;
    for (const sim::TranscriptEntry &e : sim::Control::received(cmd)) {
        std::vector<uint32_t> w;
        for (int i = 0; i < words; ++i)
            w.push_back(e.payloadWord(i));
        out.push_back(w);
    }
    return out;
}

// Gives the bit pattern of a float as a payload word; memcpy does it without the aliasing trouble
// of a pointer cast. Comparing bits makes the check exact: 1.0f must arrive as 0x3f800000, and a
// value off by one rounding step fails.
uint32_t fw(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

using Words = std::vector<uint32_t>;

} // namespace

// Qt Test runs init and cleanup around each data row, not once per test function, so `model` is
// replaced for every row and must not be kept from one to the next.
class TstChannelValues : public QObject
{
    Q_OBJECT
    DataManager *model = nullptr;

private slots:
    void initTestCase() { QVERIFY(startDevice(this)); }

    // The order counts: settle has to pass before the transcript is cleared, or packets still
    // queued from the new model would later be counted as the test's own.
    void init()
    {
        model = freshModel(this);
        QVERIFY(settle());
        sim::Control::clearFaults();
        sim::Control::clearTranscript();
    }

    // Waits out what the case left queued, so that it cannot spill into the next row, and closes a
    // message box that may still be open.
    void cleanup()
    {
        QVERIFY(settle());
        MsgBox::closeMessage();
    }

    // Each row starts at -10 dB. Repeating -10 dB with the same flag must therefore send nothing,
    // while flipping the flag at the same -10 dB must still send. A change of volume alone is
    // expected to raise no signal in the log.
    void chnVolume_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<double>("dB");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("emitted");
        QTest::addColumn<bool>("sent");

        QTest::newRow("volume alone") << true << -6.0 << true << QStringList() << true;
        QTest::newRow("mute") << true << -10.0 << false << QStringList{"outputEnableChanged"} << true;
        QTest::newRow("unmute at the same volume") << false << -10.0 << true << QStringList{"outputEnableChanged"} << true;
        QTest::newRow("nothing changed") << true << -10.0 << true << QStringList() << false;
    }

    void chnVolume()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(double, dB);
        QFETCH(bool, enabled);
        QFETCH(QStringList, emitted);
        QFETCH(bool, sent);

        const int chn = 3;
        model->setChnVolume(chn, -10.0, enabledBefore);
        // A delay other than zero is set because a volume edit sends the whole channel block; the
        // packet has to repeat the 1.25 ms instead of clearing it.
        model->setChnDelay(chn, 1.25, false);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        // Created after the setup has settled, so the log holds no signal from the two calls
        // above.
        Recorder rec(model);
        model->setChnVolume(chn, dB, enabled);
        QVERIFY(settle());
        QCOMPARE(rec.log, emitted);
        QCOMPARE(model->chnVolume(chn), dB);
        QCOMPARE(model->isChnEnabled(chn), enabled);
        QCOMPARE(model->channel(chn)->volume(), dB);
        QCOMPARE(model->channel(chn)->isEnabled(), enabled);
        const auto wire = sentWords(sim::code::SetChnParam, 6);
        if (!sent) {
            QVERIFY(wire.empty());
            return;
        }
        QCOMPARE(int(wire.size()), 1);
        // The words are the channel as an integer, then volume, delay, phase, enable flag and EQ
        // bypass as floats, with flags sent as 1.0 or 0.0. Phase and bypass are taken from the
        // model, which proves that untouched fields are repeated.
        QCOMPARE(wire[0], (Words{uint32_t(chn), fw(float(dB)), fw(1.25f), fw(float(model->chnPhase(chn))),
                                 fw(enabled ? 1.0f : 0.0f), fw(model->isEQBypass(chn) ? 1.0f : 0.0f)}));
    }

    // The delta signal carries the change and not the new value: the test moves from 2.0 to 3.5
    // ms, so 1.5 is expected, and it comes after the plain change signal.
    void chnDelay_data()
    {
        QTest::addColumn<bool>("emitDelta");
        QTest::addColumn<QStringList>("emitted");

        QTest::newRow("with delta") << true << QStringList{"chnDelayChanged(5)", "chnDelayDeltaChanged(5,1.5)"};
        QTest::newRow("without delta") << false << QStringList{"chnDelayChanged(5)"};
    }

    void chnDelay()
    {
        QFETCH(bool, emitDelta);
        QFETCH(QStringList, emitted);

        model->setChnDelay(5, 2.0, false);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        Recorder rec(model);
        model->setChnDelay(5, 3.5, emitDelta);
        QVERIFY(settle());
        QCOMPARE(rec.log, emitted);
        QCOMPARE(model->chnDelay(5), 3.5);
        QCOMPARE(model->channel(5)->delay(), 3.5);
        const auto wire = sentWords(sim::code::SetChnParam, 3);
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0][0], 5u);
        QCOMPARE(wire[0][2], fw(3.5f));
    }

    void chnPhase()
    {
        // Two equal calls must log two signals but leave one packet. This needs a channel that
        // does not already stand at 180, because then the first call would send nothing either.
        Recorder rec(model);
        model->setChnPhase(6, 180.0);
        model->setChnPhase(6, 180.0); // unchanged: the device sends nothing, the signal still comes
        QVERIFY(settle());
        QCOMPARE(rec.log, (QStringList{"chnPhaseChanged(6)", "chnPhaseChanged(6)"}));
        QCOMPARE(model->chnPhase(6), 180.0);
        QCOMPARE(model->channel(6)->phase(), 180.0);
        const auto wire = sentWords(sim::code::SetChnParam, 4);
        QCOMPARE(int(wire.size()), 1);
        QCOMPARE(wire[0][3], fw(180.0f));
        model->setChnPhase(6, 0.0);
    }

    // `passed` is the value after limiting to -40..6 dB: 10 becomes 6, -60 becomes -40, and -12.5
    // lies inside the range and goes through unchanged.
    void masterVolume_data()
    {
        QTest::addColumn<bool>("second");
        QTest::addColumn<double>("dB");
        QTest::addColumn<double>("passed");

        QTest::newRow("10 dB") << false << 10.0 << 6.0;
        QTest::newRow("-60 dB") << false << -60.0 << -40.0;
        QTest::newRow("-12.5 dB") << false << -12.5 << -12.5;
        QTest::newRow("second block 10 dB") << true << 10.0 << 6.0;
        QTest::newRow("second block -60 dB") << true << -60.0 << -40.0;
    }

    void masterVolume()
    {
        QFETCH(bool, second);
        QFETCH(double, dB);
        QFETCH(double, passed);

        // A known block: both values and flags apart, so the wire shows which one moved.
        device()->setMasterVolume(-3.0, -5.0, true, true);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        Recorder rec(model);
        if (second)
            model->setMasterVolume2(dB, false);
        else
            model->setMasterVolume(dB, false);
        QVERIFY(settle());
        // Neither master setter is expected to raise a signal that the recorder logs.
        QVERIFY(rec.log.isEmpty());
        const uint32_t code = second ? sim::code::SetMasterVol2 : sim::code::SetMasterVol;
        // Both codes use one layout: words 0 and 1 hold the second and the first volume, words 2
        // and 3 the second and the first flag. From -3 and -5 dB, setting the first block to 10 dB
        // and off must give -3, 6, 1, 0.
        const auto wire = sentWords(code, 4);
        QCOMPARE(int(wire.size()), 1);
        if (second) {
            QCOMPARE(wire[0], (Words{fw(float(passed)), fw(-5.0f), fw(0.0f), fw(1.0f)}));
            QCOMPARE(model->masterVolume2(), passed);
            QVERIFY(!model->isMasterEnabled2());
        } else {
            QCOMPARE(wire[0], (Words{fw(-3.0f), fw(float(passed)), fw(1.0f), fw(0.0f)}));
            QCOMPARE(model->masterVolume(), passed);
            QVERIFY(!model->isMasterEnabled());
        }
    }

    void mixer()
    {
        // Source mode 0 is fixed first because the volume signals and packets name the source.
        // Channel 4 is selected because the setters without a channel argument act on the
        // selection.
        model->setSourceMode(0);
        model->selectChannel(4);
        QVERIFY(settle());
        sim::Control::clearTranscript();

        Recorder rec(model);
        model->setInputVolume(2, 5, -7.0);
        model->setInputVolume(6, -9.0); // the selected channel
        // 0x21 has bits 0 and 5 set, so input 5 must read as on and input 4 as off. The mask
        // replaces the channel's whole set of inputs.
        model->enableInputs(2, 0x21);
        model->enableSelectedInputs(0x3);
        QVERIFY(settle());
        QCOMPARE(rec.log, (QStringList{"inputVolChanged(2,5,0)", "inputVolChanged(4,6,0)", "inputEnableChanged(2)",
                                       "inputEnableChanged(4)"}));
        QCOMPARE(model->inputVolume(2, 5), -7.0);
        QCOMPARE(model->selectedInputVolume(6), -9.0);
        QCOMPARE(model->inputVolumeOfSource(4, 6, 0), -9.0);
        QVERIFY(model->isInputEnabled(2, 5));
        QVERIFY(!model->isInputEnabled(2, 4));
        QVERIFY(model->isSelectedInputEnabled(1));
        QVERIFY(model->isInputEnabledOfSource(4, 0, 0));

        const auto vols = sentWords(sim::code::SetInputVol, 6);
        QCOMPARE(int(vols.size()), 2);
        // The words are output channel, source, input and volume bits, followed by two words that
        // must be zero.
        QCOMPARE(vols[0], (Words{2, 0, 5, fw(-7.0f), 0, 0}));
        QCOMPARE(vols[1], (Words{4, 0, 6, fw(-9.0f), 0, 0}));
        const auto masks = sentWords(sim::code::SetInputEnable, 2);
        QCOMPARE(int(masks.size()), 2);
        QCOMPARE(masks[0], (Words{2, 0x21}));
        QCOMPARE(masks[1], (Words{4, 0x3}));
    }

    // One bit of the mask stands for one input: 0x1 with input 3 on gives 0x9, and 34 modulo 32 is
    // 2, which gives 0x4. The -30 row shows why negatives need their own rule: wrapped, it would
    // be bit 2 and would turn 0x5 into 0x1, but the mask has to stay.
    void inputOn_data()
    {
        QTest::addColumn<quint32>("before");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<quint32>("after");

        QTest::newRow("switch on") << quint32(0x1) << 3 << true << true << quint32(0x9);
        QTest::newRow("switch off") << quint32(0x9) << 0 << false << true << quint32(0x8);
        QTest::newRow("index taken modulo 32") << quint32(0x0) << 34 << true << true << quint32(0x4);
        QTest::newRow("negative input rejected") << quint32(0x5) << -1 << true << false << quint32(0x5);
        QTest::newRow("negative input, off") << quint32(0x5) << -30 << false << false << quint32(0x5);
    }

    void inputOn()
    {
        QFETCH(quint32, before);
        QFETCH(int, input);
        QFETCH(bool, on);
        QFETCH(bool, sent);
        QFETCH(quint32, after);

        device()->setInputMask(before);
        QVERIFY(settle());
        sim::Control::clearTranscript();
        model->setInputOn(input, on);
        QVERIFY(settle());
        const auto wire = sentWords(sim::code::SetInputMask, 1);
        QCOMPARE(int(wire.size()), sent ? 1 : 0);
        if (sent)
            QCOMPARE(wire[0][0], after);
        QCOMPARE(device()->inputMask(), after);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(model->isInputOn(i), bool(after & (1u << i)));
    }

    void sourceAndSub()
    {
        Recorder rec(model);
        model->setSourceMode(3);
        model->setSubSource(4);
        model->setSubSource(-1); // refused by the device; the signal comes all the same
        QVERIFY(settle());
        QCOMPARE(rec.log, (QStringList{"sourceChanged", "subChnChanged", "subChnChanged"}));
        QCOMPARE(model->sourceMode(), 3);
        QCOMPARE(model->subSource(), 4);
        QCOMPARE(sentWords(sim::code::SetSource, 1), (std::vector<Words>{{3}}));
        const auto sub = sentWords(sim::code::SetSubParam, 2);
        // One packet for two calls shows that the refused -1 never reached the wire. Word 1
        // carries the source.
        QCOMPARE(int(sub.size()), 1);
        QCOMPARE(sub[0][1], 4u);
        model->setSourceMode(0);
    }

    // The scene operations return the device's result and announce a change whatever it was;
    // a write of the live record (scene -1) changes no stored scene and announces nothing.
    void scenes_data()
    {
        // With `drop` a reply goes missing. The two unanswered rows differ: a failed load still
        // announces a change, while a failed save of the current state stays silent. Scenes 12 and
        // 10 are refused without a lost reply.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("emitted");

        const QStringList changed{"paramStateChanged"};
        QTest::newRow("save") << "save" << 3 << false << true << changed;
        QTest::newRow("load") << "load" << 3 << false << true << changed;
        QTest::newRow("load unanswered") << "load" << 3 << true << false << changed;
        QTest::newRow("delete an empty scene") << "delete" << 8 << false << true << changed;
        QTest::newRow("delete scene 12") << "delete" << 12 << false << false << changed;
        QTest::newRow("default scene 2") << "default" << 2 << false << true << changed;
        QTest::newRow("default scene 10") << "default" << 10 << false << false << changed;
        QTest::newRow("write scene 4") << "write" << 4 << false << true << changed;
        QTest::newRow("write live record") << "write" << -1 << false << true << QStringList{"dspParamLoaded"};
        QTest::newRow("save current to 5") << "current" << 5 << false << true << changed;
        QTest::newRow("save current, unanswered") << "current" << 5 << true << false << QStringList();
    }

    void scenes()
    {
        QFETCH(QString, op);
        QFETCH(int, scene);
        QFETCH(bool, drop);
        QFETCH(bool, result);
        QFETCH(QStringList, emitted);

        const TestEnv::ShortRequestTimeouts shortTimeouts(drop); // replies go missing
        if (drop)
            sim::Control::addFault({sim::FaultKind::DropReply, 0, 1, -1});
        Recorder rec(model);
        bool ok = false;
        // Taken before the operation, so that the write cases hand back a record the model itself
        // supplied.
        const QByteArray record = model->dspParamData();
        if (op == QLatin1String("save"))
            ok = model->saveScene(scene);
        else if (op == QLatin1String("load"))
            ok = model->loadScene(scene);
        else if (op == QLatin1String("delete"))
            ok = model->deleteScene(scene);
        else if (op == QLatin1String("default"))
            ok = model->setDefaultScene(scene);
        else if (op == QLatin1String("write"))
            ok = model->writeScene(record.constData(), record.size(), scene);
        else if (op == QLatin1String("current"))
            ok = model->saveCurrentToScene(scene);
        // Cleared before the checks, because a failing QCOMPARE leaves the function at once, and
        // because the reads and the reload below need their replies.
        sim::Control::clearFaults();
        QCOMPARE(ok, result);
        QCOMPARE(rec.log, emitted);
        if (emitted.contains(QStringLiteral("dspParamLoaded"))) // its follow-up reads
            QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(sim::code::GetModel).empty(), 10000);
        // A recall leaves the record to the reload that follows it.
        if (!device()->isRecordChecked())
            QVERIFY(reloadRecord());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file
// and not in a header.
DSP_TEST_MAIN(TstChannelValues)
#include "tst_channelvalues.moc"
