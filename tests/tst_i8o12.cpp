/*
 * Runs a device object against an in-process simulated amplifier and compares three things: the
 * commands on the wire, the device's own record bytes and the amplifier's record afterwards. Tests
 * follow one path: shape the simulator with present() and setRecord(), open the device, act, wait
 * until queued commands are answered, then read the transcript. All share the member dev and the
 * global simulator state, which init() resets and cleanup() tears down between rows. Expected
 * offsets are written as plain numbers beside the L8 layout object, so a shifted position shows up
 * as a mismatch.
 */
#include "testmain.h"

#include "deadline.h"
#include "wire.h"
#include "wirewait.h"

#include "datatransfer.h"
#include "i8o12fixture.h"
#include "timescale.h"

#include <QTranslator>

#include <functional>
#include <memory>

// The 8-in/12-out device object through the real device core, against the simulated amplifier
// as product id 0x0101 and 0x0102: its own record positions in the setters and getters, the
// whole-record load, the two-stage load, progress and the version line. Scenes are in
// tst_i8o12scenes, the factory reset and the upgrades in tst_i8o12upgrade.

using namespace fam8;

// Each wait that uses this passes it through TimeScale::scaled, so the pause a test sits out
// follows the same scale wherever it is needed.
constexpr int kSceneReadDelayMs = 100; // from a new tail to the default scene's read

namespace {

using Step = std::function<void(I8O12Param *)>;

// One 32-bit word of the record (or tail) as it must read after a call.
struct Word {
    // Byte offset from the start of the record, not a word index. Tail words use the same
    // numbering and start at 11908.
    int offset;
    quint32 bits;
};

// Copies the bits instead of converting the value, so the comparison is exact: 1.0f becomes
// 0x3f800000, and a double such as 0.72107 must have been rounded to the same float.
Word fw(int offset, float v)
{
    quint32 b;
    std::memcpy(&b, &v, 4);
    return {offset, b};
}
// For words the record holds as integers. Using fw() for these would expect float bits: 250 is
// 0xfa here but 0x437a0000 as a float.
Word iw(int offset, qint32 v) { return {offset, quint32(v)}; }

// Byte offset of word w of channel block c, written out from the layout of this family.
int bw(int c, int w) { return 4 * (248 * c + w); }

// What the host sent, without the save commands. The setter test calls saveParams() only to flush
// the queue, and those saves would otherwise count as commands of the setter under test.
std::vector<sim::TranscriptEntry> sentCommands()
{
    std::vector<sim::TranscriptEntry> out;
    for (const auto &e : sim::Control::received()) {
        if (e.cmd() != CmdCode_DSP_SaveParam)
            out.push_back(e);
    }
    return out;
}

// Host commands with consecutive repeats (the chunks of one transfer) collapsed, markers left out.
QVector<quint32> commandSequence()
{
    QVector<quint32> out;
    for (const auto &e : sim::Control::received()) {
        // Markers are skipped before the comparison with the last entry, so a marker in the middle
        // of a transfer does not split its run in two.
        if (wirewait::isMarker(e))
            continue;
        // Only neighbours merge. A scene read that alternates select and part requests therefore
        // keeps all its pairs, while 301 chunk requests in a row become one entry.
        if (out.isEmpty() || out.last() != e.cmd())
            out << e.cmd();
    }
    return out;
}

} // namespace

// addColumn and QFETCH carry values through QVariant, which needs these types registered. The
// macro specialises a Qt template and has to stand outside any namespace, hence its place after
// the anonymous one.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QVector<Word>)

class TstI8O12 : public QObject
{
    Q_OBJECT

    std::unique_ptr<I8O12Param> dev;

private slots:
    void initTestCase() { setUpProcess(); }
    void init()
    {
        // Runs for each data row, not once per function, so the deadline is started with the row's
        // tag and each row begins with a reset simulator.
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
    }
    void cleanup()
    {
        // Qt Test calls cleanup() even when a check failed and returned early, so the device is
        // torn down here and not at the end of each test.
        Deadline::endTest();
        tearDown(dev);
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // --- setters -------------------------------------------------------------------------------

    // The rows of this family: the 16-in/16-out table's shape with this record's positions.
    void setters_data()
    {
        // Each row gives the reported channel counts, a preparation, the call under test, the one
        // command it may cause and the record words it must leave. Values are wrapped as Step,
        // quint32 or QByteArray because the row's stream operator insists on the exact column
        // type; a bare lambda would not match.
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<Step>("prep");
        QTest::addColumn<Step>("call");
        QTest::addColumn<quint32>("cmd"); // 0: nothing goes to the amplifier
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QVector<Word>>("words"); // record words after; none: record unchanged

        const Step none = [](I8O12Param *) {};
        // Twelve blocks of 248 words take 12 * 992 = 11904 bytes, and one further word precedes
        // the tail. The tail's 24 words end at 12004.
        const int tail = 11908;

        // Any edit to a channel's head sends the channel and all five head words, words 0 to 4 of
        // the block. So a volume edit also carries delay 0, word 3 as 1 and bypass 0, and the
        // delay and bypass rows below repeat the fields they did not touch.
        QTest::newRow("channel volume, last channel")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setChnVolume(11, -6.0, true); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(11).f32(-6).f32(0).f32(0).f32(1).f32(0))
            << QVector<Word>{fw(bw(11, 0), -6), fw(bw(11, 3), 1)};
        QTest::newRow("delay")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setChnDelay(4, 2.5); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(4).f32(0).f32(2.5f).f32(0).f32(1).f32(0))
            << QVector<Word>{fw(bw(4, 1), 2.5f)};
        QTest::newRow("bypass on")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setEQBypass(7, true); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(7).f32(0).f32(0).f32(0).f32(1).f32(1))
            << QVector<Word>{fw(bw(7, 4), 1)};

        // Mixer words depend on the source mode. Mode 0 has 14 gains from word 5 and 14 enables
        // from word 19; mode 1 repeats this 28 words on, at 33 and 47. The payload names channel,
        // input and gain, and ends with the mode.
        QTest::newRow("mixer gain, mode 0")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setInputVolume(2, 5, -12.0); })
            << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(2).i32(0).i32(5).f32(-12).i32(0).i32(0))
            << QVector<Word>{fw(bw(2, 5 + 5), -12)};
        // Input 13 is the last gain of mode 1: 5 + 28 + 13 = word 46, directly before that mode's
        // enables at 47.
        QTest::newRow("mixer gain, mode 1, input 13 of 14")
            << 12 << 14 << Step([](I8O12Param *d) { d->setSourceMode(1); })
            << Step([](I8O12Param *d) { d->setInputVolume(3, 13, -3.0); }) << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(3).i32(0).i32(13).f32(-3).i32(0).i32(1))
            << QVector<Word>{fw(bw(3, 5 + 28 + 13), -3)};
        // Sixteen inputs are reported, so the input count does not stop index 14; the record's 14
        // places must. Word 5 + 14 = 19 is already the first enable flag of mode 0.
        QTest::newRow("mixer gain, input 14 beyond the record")
            << 12 << 16 << none << Step([](I8O12Param *d) { d->setInputVolume(3, 14, -3.0); }) << 0u
            << QByteArray() << QVector<Word>{};
        // Modes 2 to 5 have four words each from word 61, two gains and then two enables, so mode
        // m starts at 61 + 4 * (m - 2). Input 1 is the second gain of mode 2, word 62; word 61 has
        // to keep its -15.
        QTest::newRow("mixer gain, mode 2 accepts input 1")
            << 12 << 8 << Step([](I8O12Param *d) { d->setSourceMode(2); })
            << Step([](I8O12Param *d) { d->setInputVolume(6, 1, -7.0); }) << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(6).i32(0).i32(1).f32(-7).i32(0).i32(2))
            << QVector<Word>{fw(bw(6, 61), -15), fw(bw(6, 62), -7)};
        QTest::newRow("mixer gain, mode 2 refuses input 2")
            << 12 << 8 << Step([](I8O12Param *d) { d->setSourceMode(2); })
            << Step([](I8O12Param *d) { d->setInputVolume(6, 2, -7.0); }) << 0u << QByteArray() << QVector<Word>{};
        // The input number stays absolute on the wire but becomes a place in the pair in the
        // record: input 6 is the first gain of mode 5, at 61 + 12 = 73, and its neighbour 74 stays
        // at -15.
        QTest::newRow("mixer gain, mode 5 left input")
            << 12 << 8 << Step([](I8O12Param *d) { d->setSourceMode(5); })
            << Step([](I8O12Param *d) { d->setInputVolume(1, 6, -9.0); }) << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(1).i32(0).i32(6).f32(-9).i32(0).i32(5))
            << QVector<Word>{fw(bw(1, 61 + 12), -9), fw(bw(1, 61 + 13), -15)};
        // 0x285 has bits 0, 2, 7 and 9. The mask is sent as given, but with 8 inputs reported bit
        // 9 must not reach the record, so word 19 + 9 stays 0.
        QTest::newRow("enable inputs, mode 0, below the input count")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->enableInputs(9, 0x285u); })
            << quint32(CmdCode_PARAM_SetInputEnable) << QByteArray(Payload().i32(9).i32(0x285).zeros(3).i32(0))
            << QVector<Word>{fw(bw(9, 19 + 0), 1), fw(bw(9, 19 + 1), 0), fw(bw(9, 19 + 2), 1),
                             fw(bw(9, 19 + 7), 1), fw(bw(9, 19 + 9), 0)};
        // 0x2001 sets the first and the last of 14 flags. The last is word 60; checking that word
        // 61 still reads -15 shows the loop did not run on into the gains of mode 2.
        QTest::newRow("enable inputs, mode 1, 14 inputs")
            << 12 << 14 << Step([](I8O12Param *d) { d->setSourceMode(1); })
            << Step([](I8O12Param *d) { d->enableInputs(0, 0x2001u); }) << quint32(CmdCode_PARAM_SetInputEnable)
            << QByteArray(Payload().i32(0).i32(0x2001).zeros(3).i32(1))
            << QVector<Word>{fw(bw(0, 47 + 0), 1), fw(bw(0, 47 + 12), 0), fw(bw(0, 47 + 13), 1),
                             fw(bw(0, 61), -15)};
        // Bit 8 is the first input of mode 4. Its block starts at 61 + 8 = 69 and the enables
        // follow the two gains, so the flags are words 71 and 72.
        QTest::newRow("enable inputs, mode 4")
            << 12 << 8 << Step([](I8O12Param *d) { d->setSourceMode(4); })
            << Step([](I8O12Param *d) { d->enableInputs(5, 0x100u); }) << quint32(CmdCode_PARAM_SetInputEnable)
            << QByteArray(Payload().i32(5).i32(0x100).zeros(3).i32(4))
            << QVector<Word>{fw(bw(5, 61 + 8 + 2), 1), fw(bw(5, 61 + 8 + 3), 0)};

        QTest::newRow("master volume")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setMasterVolume(-3.0, -6.5, true, false); })
            << quint32(CmdCode_PARAM_SetMasterVol) << QByteArray(Payload().f32(-3).f32(-6.5).f32(1).f32(0))
            << QVector<Word>{fw(tail, -3), fw(tail + 4, -6.5f), fw(tail + 8, 1), fw(tail + 12, 0)};
        // 0x3801 has bits 0, 11, 12 and 13, but the tail has only 12 flags, from tail + 16 to tail
        // + 60. Bit 12 would land on tail + 64, the remote time, which therefore has to stay 0.
        // The command still carries the full mask.
        QTest::newRow("input mask, room for 12")
            << 12 << 14 << none << Step([](I8O12Param *d) { d->setInputMask(0x3801u); })
            << quint32(CmdCode_PARAM_SetInputMask) << QByteArray(Payload().i32(0x3801))
            << QVector<Word>{fw(tail + 16, 1), fw(tail + 20, 0), fw(tail + 16 + 4 * 11, 1), iw(tail + 64, 0)};
        QTest::newRow("remote time")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setRemoutMs(250); })
            << quint32(CmdCode_PARAM_SetRemoutMs) << QByteArray(Payload().i32(250))
            << QVector<Word>{iw(tail + 64, 250), iw(tail + 68, 0)};
        QTest::newRow("dsp mode")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setDspMode(3); }) << quint32(CmdCode_PARAM_SetDspMode)
            << QByteArray(Payload().i32(3)) << QVector<Word>{iw(tail + 72, 3)};
        QTest::newRow("source mode")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setSourceMode(5); }) << quint32(CmdCode_PARAM_SetSource)
            << QByteArray(Payload().i32(5)) << QVector<Word>{iw(tail + 76, 5)};
        // QVERIFY in a lambda returns from the lambda only. A refusal is recorded as a failure,
        // but setters() goes on to its own checks.
        QTest::newRow("default scene")
            << 12 << 8 << none << Step([](I8O12Param *d) { QVERIFY(d->setDefaultScene(7)); })
            << quint32(CmdCode_DSP_SetDefaultScene) << QByteArray(Payload().i32(7))
            << QVector<Word>{iw(tail + 80, 7)};

        QTest::newRow("speaker type")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setSpeakerType(10, 27, 1); })
            << quint32(CmdCode_PARAM_SetSpeakerType) << QByteArray(Payload().i32(10).i32(27).i32(1))
            << QVector<Word>{iw(bw(10, 81), 27), iw(bw(10, 82), 1)};
        // A band is five words from 83 + 5 * band, and an edit sends all five after the channel,
        // the band and two zeros. Band 30 still uses the general EQ command; 31 and 32 have
        // commands of their own. Band 32 ends at word 247, the last of the block.
        QTest::newRow("band edit, last channel")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setEQParam(11, 30, 18000, -4.5, 1.5, 1, true); })
            << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(11).i32(30).zeros(2).f32(1).f32(18000).f32(-4.5f).f32(1.5f).f32(0))
            << QVector<Word>{fw(bw(11, 83 + 5 * 30 + 1), 18000), fw(bw(11, 83 + 5 * 30 + 2), -4.5f),
                             fw(bw(11, 83 + 5 * 30 + 3), 1.5f)};
        // The gain passed in is 6.0, yet both the command and the record must hold -3: for the
        // crossover bands the gain argument is not taken over.
        QTest::newRow("low-pass edit carries -3 dB")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setEQParam(0, 32, 8000, 6.0, 0.733107, 2, true); })
            << quint32(CmdCode_PARAM_SetLPF)
            << QByteArray(Payload().i32(0).i32(32).zeros(2).f32(2).f32(8000).f32(-3).f32(0.733107f).f32(4))
            << QVector<Word>{fw(bw(0, 83 + 5 * 32), 2), fw(bw(0, 83 + 5 * 32 + 1), 8000),
                             fw(bw(0, 83 + 5 * 32 + 2), -3)};
        // Changing the mode alone still sends the whole band. The other fields are what the record
        // already held: 20 Hz, -3 dB and 0.7071.
        QTest::newRow("band mode, no line of its own")
            << 12 << 8 << none << Step([](I8O12Param *d) { d->setEQMode(3, 31, 0); }) << quint32(CmdCode_PARAM_SetHPF)
            << QByteArray(Payload().i32(3).i32(31).zeros(2).f32(0).f32(20).f32(-3).f32(0.70710677f).f32(0))
            << QVector<Word>{fw(bw(3, 83 + 5 * 31 + 4), 0)};
        // The drag moves a band without sending; its release repeats the last values and must
        // still reach the amplifier.
        QTest::newRow("release of a drag")
            << 12 << 8 << Step([](I8O12Param *d) { d->setEQParam(8, 12, 300, 3.0, 2.0, 1, false); })
            << Step([](I8O12Param *d) { d->setEQParam(8, 12, 300, 3.0, 2.0, 1, true); })
            << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(8).i32(12).zeros(2).f32(1).f32(300).f32(3).f32(2).f32(0))
            << QVector<Word>{fw(bw(8, 83 + 5 * 12 + 1), 300), fw(bw(8, 83 + 5 * 12 + 2), 3)};
        QTest::newRow("release of a crossover drag")
            << 12 << 8 << Step([](I8O12Param *d) { d->setEQParam(2, 31, 90, 0.0, 0.72107, 3, false); })
            << Step([](I8O12Param *d) { d->setEQParam(2, 31, 90, 0.0, 0.72107, 3, true); })
            << quint32(CmdCode_PARAM_SetHPF)
            << QByteArray(Payload().i32(2).i32(31).zeros(2).f32(3).f32(90).f32(-3).f32(0.72107f).f32(3))
            << QVector<Word>{fw(bw(2, 83 + 5 * 31 + 1), 90)};
        // Counterpart of the two rows above. The unsent drag is flushed when setEQEnabled sends
        // the complete band, so the release brings nothing new and must stay silent. Together the
        // rows rule out both a test on values alone and one that resends on each release.
        QTest::newRow("release after the band was sent")
            << 12 << 8 << Step([](I8O12Param *d) {
                   d->setEQParam(8, 12, 300, 3.0, 2.0, 1, false);
                   d->setEQEnabled(8, 12, 1.0);
               })
            << Step([](I8O12Param *d) { d->setEQParam(8, 12, 300, 3.0, 2.0, 1, true); }) << 0u << QByteArray()
            << QVector<Word>{};

        // Channel indexes are bounded by the output count and by the record's twelve blocks.
        QTest::newRow("volume beyond the output count")
            << 8 << 8 << none << Step([](I8O12Param *d) { d->setChnVolume(8, -6.0, true); }) << 0u << QByteArray()
            << QVector<Word>{};
        // With 16 outputs reported only the record's own limit is left to refuse channel 12. A
        // block 12 would start at byte 11904, and its word 3, which a volume edit also writes,
        // would be tail + 8.
        QTest::newRow("volume beyond the record, 16 outputs reported")
            << 16 << 8 << none << Step([](I8O12Param *d) { d->setChnVolume(12, -6.0, true); }) << 0u
            << QByteArray() << QVector<Word>{};
        QTest::newRow("band beyond the record, 16 outputs reported")
            << 16 << 8 << none << Step([](I8O12Param *d) { d->setEQEnabled(15, 2, 0.0); }) << 0u << QByteArray()
            << QVector<Word>{};
        // Block 13 would put the speaker type at byte 4 * (248 * 13 + 81) = 13220, past the 12004
        // bytes of record and tail.
        QTest::newRow("speaker beyond the record, 16 outputs reported")
            << 16 << 8 << none << Step([](I8O12Param *d) { d->setSpeakerType(13, 3, 0); }) << 0u << QByteArray()
            << QVector<Word>{};
    }

    void setters()
    {
        QFETCH(int, outputs);
        QFETCH(int, inputs);
        QFETCH(Step, prep);
        QFETCH(Step, call);
        QFETCH(quint32, cmd);
        QFETCH(QByteArray, payload);
        QFETCH(QVector<Word>, words);

        // The counts must be set before the device is opened; the comparison below confirms they
        // arrived, since the bounds under test depend on them.
        present(0x0101, 0x0100, outputs, inputs);
        dev = openUnloaded();
        QVERIFY(dev);
        QCOMPARE(DevManager::instance()->outputCount(), outputs);
        prep(dev.get());
        // Flushes what the preparation queued before the transcript is cleared. Without this a
        // late command of the preparation could be counted as one of the call.
        QVERIFY(dev->saveParams());
        sim::Control::clearTranscript();
        // Taken after the preparation, so "unchanged" means unchanged by the call alone; the mode
        // or drag set up before is part of the starting state.
        const QByteArray before = recordOf(dev->recordData(), L8.totalBytes());

        call(dev.get());
        QVERIFY(dev->saveParams()); // every command queued before it has been answered

        const auto sent = sentCommands();
        if (cmd == 0) {
            QCOMPARE(int(sent.size()), 0);
        } else {
            // Exactly one command: a setter that sent its value twice, or a second command beside
            // the right one, fails here even if the record ends up correct.
            QCOMPARE(int(sent.size()), 1);
            QCOMPARE(sent[0].cmd(), cmd);
            // Compared as hex so that a failure prints readable bytes. The row's payload decides
            // how many bytes are looked at.
            QCOMPARE(payloadOf(sent[0], payload.size()).toHex(), payload.toHex());
        }
        // A row without words demands a byte-for-byte unchanged record. Rows with words check only
        // those listed; a stray change elsewhere is left to the comparison with the amplifier
        // below, which catches it if the amplifier did not make the same change.
        if (words.isEmpty())
            QVERIFY(recordOf(dev->recordData(), L8.totalBytes()) == before);
        for (const Word &w : words)
            QCOMPARE(QString::number(wordAt(dev->recordData(), w.offset), 16), QString::number(w.bits, 16));

        // The amplifier applied what it received: its record and the tail's parameter words
        // equal the program's.
        const sim::Bytes amp = sim::Control::record();
        // Must hold before the loop, which reads words from the amplifier's copy by offset.
        QCOMPARE(int(amp.size()), L8.totalBytes());
        // 11908 + 84 = 11992 bytes, or 2998 words. What follows is the amplifier's own
        // information, not parameters the setters send.
        const int compared = L8.tailStart() + 84; // up to the scene mask, model id and version
        for (int at = 0; at < compared; at += 4) {
            if (wordAt(amp.data(), at) != wordAt(dev->recordData(), at))
                QFAIL(qPrintable(QStringLiteral("amplifier and program differ at byte %1: %2 / %3")
                                     .arg(at)
                                     .arg(wordAt(amp.data(), at), 8, 16, QLatin1Char('0'))
                                     .arg(wordAt(dev->recordData(), at), 8, 16, QLatin1Char('0'))));
        }
    }

    void settersOnClosedDevice()
    {
        // With nothing plugged in, edits must still land in the local record and read back, while
        // neither the queue nor the wire sees them.
        sim::Control::setPresent(0);
        dev = makeDevice();
        QVERIFY(!dev->isOpen());
        dev->setChnVolume(5, -6.0, false);
        dev->setEQParam(1, 31, 120, 0.0, 0.733107, 2, true);
        dev->setRemoutMs(30);
        QCOMPARE(dev->chnVolume(5), -6.0);
        QCOMPARE(dev->eqFreq(1, 31), 120);
        QCOMPARE(dev->remoutMs(), 30);
        QCOMPARE(dev->queuedCommands(), 0);
        QCOMPARE(int(sim::Control::received().size()), 0);
        QCOMPARE(dev->versionText(), QStringLiteral("DSP Version: disconnected"));
        QCOMPARE(dev->modelId(), 0);
    }

    // --- getters -------------------------------------------------------------------------------

    // Reads of this family that the 16-in/16-out family bounds differently, and its tail.
    void getters()
    {
        // Fewer outputs than the record has blocks and more inputs than the tail has flags, so
        // that each getter shows which of the two limits it applies.
        present(0x0101, 0x0100, 8, 14);
        sim::Bytes rec = sim::Control::record();
        auto put = [&rec](int at, quint32 v) { qToLittleEndian<quint32>(v, rec.data() + at); };
        auto putF = [&rec](int at, float v) { qToLittleEndian<float>(v, rec.data() + at); };
        // Written straight into the amplifier's record and loaded from there, so the getters are
        // tested without relying on the setters.
        put(bw(10, 81), 19); // speaker type and parameter of output 10, beyond the 8 outputs
        put(bw(10, 82), 2);
        putF(bw(10, 0), -5.0f);
        putF(bw(7, 0), -4.0f);
        putF(11908 + 16 + 4 * 11, 1.0f); // input flag 11, the last the tail has room for
        // A trap for the input flags: this word directly follows flag 11, and its bits read as a
        // float are 1.0. A getter without the limit of 12 would report input 12 as on.
        put(11908 + 64, 0x3f800000u);    // the remote time behind it, with the bits of 1.0
        // An out-of-range value is chosen on purpose; the getter has to replace it and not hand
        // out 7.
        put(11908 + 76, 7);              // source mode out of range reads 1
        put(11908 + 80, 3);
        put(11908 + 84, 0x0208u);        // scenes 3 and 9
        sim::Control::setRecord(rec);
        dev = openSynced();
        QVERIFY(dev);
        QCOMPARE(DevManager::instance()->outputCount(), 8);
        QCOMPARE(DevManager::instance()->inputCount(), 14);

        // The speaker getters read the record without the output-count test.
        QCOMPARE(dev->speakerType(10), 19);
        // Channel 12 has no block and -1 is no channel; both must give 0 and not read outside the
        // blocks.
        QCOMPARE(dev->speakerParam(10), 2);
        QCOMPARE(dev->speakerType(12), 0);
        QCOMPARE(dev->speakerType(-1), 0);
        // Channel getters keep it.
        QCOMPARE(dev->chnVolume(7), -4.0);
        // The record holds -5.0 for channel 10, so 0.0 can only come from the output-count test.
        QCOMPARE(dev->chnVolume(10), 0.0);
        // The tail at this family's offsets, with room for 12 input flags.
        QCOMPARE(dev->inputMask(), 0x800u);
        // Bit 11 is the 12th and last flag. The next line asks for the one behind it, where the
        // remote time's bits would read as on.
        QVERIFY(dev->isInputOn(11));
        QVERIFY(!dev->isInputOn(12));
        QCOMPARE(dev->remoutMs(), 0x3f800000);
        QCOMPARE(dev->sourceMode(), 1);
        QCOMPARE(dev->defaultScene(), 3);
        QCOMPARE(dev->currentScene(), 3);
        // 0x0208 is bits 3 and 9, one entry per scene for ten scenes. The current scene equals the
        // stored default scene after a load.
        QCOMPARE(dev->sceneFlags(), QVector<bool>({false, false, false, true, false, false, false, false, false, true}));
        QCOMPARE(dev->modelId(), int(0x6800a201u));
        QCOMPARE(dev->deviceFamily(), 0);
        QCOMPARE(dev->cfgFileSuffix(), QStringLiteral(".dspcfg2"));
        // The parameter size leaves out the tail: 12004 - 96 = 11908.
        QCOMPARE(dev->dspParamSize(), 11908);
        QCOMPARE(dev->dspParamData().size(), 11908);
        QCOMPARE(dev->productId(), 0x0101);
    }

    // The mixer getters do not look at the input count; a negative input reads 0.
    void mixerGettersBeyondInputCount()
    {
        // Only 8 inputs are reported, yet inputs 11 and 13 are stored and must read back: here the
        // record's 14 places are the limit.
        present(0x0101, 0x0100, 12, 8);
        sim::Bytes rec = sim::Control::record();
        qToLittleEndian<float>(-22.5f, rec.data() + bw(4, 5 + 11));
        qToLittleEndian<float>(1.0f, rec.data() + bw(4, 19 + 11));
        qToLittleEndian<float>(-7.5f, rec.data() + bw(4, 5 + 28 + 13));
        sim::Control::setRecord(rec);
        dev = openSynced();
        QVERIFY(dev);
        QCOMPARE(DevManager::instance()->inputCount(), 8);
        QCOMPARE(dev->inputVolumeOfSource(4, 11, 0), -22.5);
        QVERIFY(dev->isInputEnabledOfSource(4, 11, 0));
        QCOMPARE(dev->inputVolumeOfSource(4, 13, 1), -7.5);
        // The getter without a source argument goes by the stored mode, so it must agree with the
        // explicit mode 0 read above.
        QCOMPARE(dev->inputVolume(4, 11), -22.5); // source mode 0 stored
        // Input 14 would be word 5 + 14 = 19, an enable flag read as a gain. Source 6, in the last
        // check, is past the modes that have mixer words and also reads 0.
        QCOMPARE(dev->inputVolumeOfSource(4, 14, 0), 0.0);
        QCOMPARE(dev->inputVolumeOfSource(4, -1, 0), 0.0);
        QVERIFY(!dev->isInputEnabledOfSource(4, -1, 0));
        QCOMPARE(dev->inputVolumeOfSource(4, 1, 6), 0.0);
    }

    void supportedModels_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<bool>("supported");
        // Id 0 is what a device without information reports, and it must not be turned away. The
        // last row shows that the full 32 bits count, since the low half of a supported id alone
        // is refused.
        QTest::newRow("no device information") << 0u << true;
        QTest::newRow("Orlin-6") << 0x4600a201u << true;
        QTest::newRow("Varn 4") << 0x4800a201u << true;
        QTest::newRow("Varn 6") << 0x6800a201u << true;
        QTest::newRow("Orlin-10") << 0x6a00a201u << true;
        QTest::newRow("16-in/16-out model") << 0xcc00b101u << false;
        QTest::newRow("low 16 bits of a model") << 0xa201u << false;
    }
    void supportedModels()
    {
        QFETCH(quint32, id);
        QFETCH(bool, supported);
        sim::Control::setPresent(0);
        dev = makeDevice();
        QCOMPARE(dev->isSupportedModel(int(id)), supported);
    }

    void versionText_data()
    {
        QTest::addColumn<quint32>("model");
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QString>("modelString"); // empty: no model record read
        QTest::addColumn<QString>("text");
        // The version word holds one number per byte, printed in decimal: 0x00020253 gives 2, 2
        // and 0x53 = 83. An unknown id leaves the name empty, hence the two spaces in that row's
        // text.
        QTest::newRow("Varn 6 by id") << 0x6800a201u << 0x00020253u << QString()
                                      << "DSP Version: Varn 6 DSP V2.2.83";
        QTest::newRow("Brisa 4 by id") << 0x4600ad31u << 0x00010203u << QString() << "DSP Version: Brisa 4 DSP V1.2.3";
        QTest::newRow("Pelto-10 by id") << 0x6a00a631u << 0x000a0b0cu << QString()
                                        << "DSP Version: Pelto-10 DSP V10.11.12";
        QTest::newRow("unknown id") << 0x12345678u << 0x00020253u << QString() << "DSP Version:  DSP V2.2.83";
        QTest::newRow("model record first") << 0x6800a201u << 0x00020253u << "Tindra/9"
                                            << "DSP Version: Tindra/9 DSP V2.2.83";
    }
    void versionText()
    {
        QFETCH(quint32, model);
        QFETCH(quint32, version);
        QFETCH(QString, modelString);
        QFETCH(QString, text);
        present(0x0102);
        sim::Bytes rec = sim::Control::record();
        qToLittleEndian<quint32>(model, rec.data() + 11908 + 88);
        qToLittleEndian<quint32>(version, rec.data() + 11908 + 92);
        sim::Control::setRecord(rec);
        dev = openSynced();
        QVERIFY(dev);
        // The model record is fetched by a separate request after the load. Once read, its string
        // replaces the name looked up by id.
        if (!modelString.isEmpty()) {
            sim::Control::setModel(modelString.toStdString());
            QSignalSpy loaded(dev.get(), &DSPDevice::modeInfoLoaded);
            dev->loadProuctModel();
            QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        }
        QCOMPARE(dev->versionText(), text);
    }

    // --- loading -------------------------------------------------------------------------------

    void wholeRecordLoad()
    {
        // With product id 0x0101 the record and tail arrive together in a single transfer, unlike
        // the two stages further down.
        present(0x0101);
        sim::Bytes rec = sim::Control::record();
        const QByteArray scene = sceneRecord(5);
        std::copy(scene.begin(), scene.end(), rec.begin());
        // The default scene is 4 and the mask 0x11 marks scenes 0 and 4 as present, so the scene
        // expected as current is one the amplifier really lists.
        qToLittleEndian<qint32>(4, rec.data() + 11908 + 80);
        qToLittleEndian<quint32>(0x11u, rec.data() + 11908 + 84);
        sim::Control::setRecord(rec);

        MessageRecorder messages;
        dev = makeDevice();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        QSignalSpy progress(dev.get(), &DSPDevice::processChanged);
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));

        QCOMPARE(recordOf(dev->recordData(), L8.totalBytes()).toHex(), toQt(rec).toHex());
        QCOMPARE(dev->currentScene(), 4);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(messages.distinct().last(), QStringLiteral("Loading ... 100%"));
        // The progress dialog may close slightly after the loaded signal, so this polls instead of
        // checking once.
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        // The saved copy follows scene transfers in parts only.
        QCOMPARE(recordOf(dev->savedRecordData()), QByteArray(kRecordBytes, '\0'));

        // The device information, then 301 chunks of the 12004 bytes; never the tail alone.
        QCOMPARE(commandSequence(), (QVector<quint32>{CmdCode_AMP_GetDevInfo, CmdCode_DSP_GetAllParam}));
        // 12004 bytes are 3001 words, asked for ten at a time: 300 full chunks and one of a single
        // word. Each request names its first word, so chunk i starts at 10 * i.
        const auto chunks = sim::Control::received(CmdCode_DSP_GetAllParam);
        QCOMPARE(int(chunks.size()), 301);
        for (size_t i = 0; i < chunks.size(); ++i)
            QCOMPARE(chunks[i].payloadWord(0), quint32(10 * i));
    }

    // Product id 0x0102: the tail alone, then 100 ms later the default scene read in six parts
    // as the current record; a tail without a model id loads nothing more.
    void twoStageLoad_data()
    {
        QTest::addColumn<int>("recordVersion");
        QTest::addColumn<quint32>("model");
        QTest::addColumn<bool>("sceneRead");
        QTest::addColumn<int>("defaultScene");
        // The first two rows differ in how scenes are encoded on the wire. The last two cover the
        // two reasons for no scene read: no model id, or no default scene with a valid id.
        QTest::newRow("record form") << 0x0100 << 0x6800a201u << true << 6;
        QTest::newRow("packed form") << 0x0101 << 0x4600a201u << true << 6;
        QTest::newRow("model id 0 in the tail") << 0x0100 << 0u << false << 6;
        QTest::newRow("no default scene") << 0x0100 << 0x6800a201u << false << -1;
    }
    void twoStageLoad()
    {
        QFETCH(int, recordVersion);
        QFETCH(quint32, model);
        QFETCH(bool, sceneRead);
        QFETCH(int, defaultScene);
        present(0x0102, quint16(recordVersion));
        const QByteArray scene = sceneRecord(11);
        sim::Control::setScene(6, toSim(scene));
        sim::Control::setDefaultScene(defaultScene);
        sim::Bytes rec = sim::Control::record();
        qToLittleEndian<quint32>(model, rec.data() + 11908 + 88);
        sim::Control::setRecord(rec);
        // Cut from the same bytes the simulator is given, so the check further down compares the
        // device's tail with what was really served.
        const QByteArray tail = toQt(rec).mid(kRecordBytes);

        MessageRecorder messages;
        dev = makeDevice();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        QSignalSpy info(dev.get(), &DSPDevice::devInfoLoaded);
        // What a view sees when it follows the signal: the record at that moment, and how far
        // the scene read had come on the wire.
        QByteArray recordAtSignal;
        // -1 means the signal never came, which a count of 0 could not tell apart from a signal
        // sent before any request.
        int selectsAtSignal = -1;
        int partRequestsAtSignal = -1;
        int partRepliesAtSignal = -1;
        // Context object for the connection. The device outlives this function, as cleanup()
        // destroys it, but the lambda refers to locals; follower is destroyed before them and
        // takes the connection with it, also when a check returns early.
        QObject follower;
        connect(dev.get(), &DSPDevice::dspParamLoaded, &follower, [&] {
            recordAtSignal = dev->dspParamData();
            selectsAtSignal = wire::countOf(CmdCode_DSP_SelectSceneRead);
            partRequestsAtSignal = partRepliesAtSignal = 0;
            for (const auto &e : sim::Control::transcript()) {
                if (e.cmd() == CmdCode_DSP_ReadScenePart)
                    ++(e.fromHost ? partRequestsAtSignal : partRepliesAtSignal);
            }
        });
        // 24 words at ten per request make three requests of 10, 10 and 4 words. This waits for
        // the requests on the wire, not for their replies.
        QVERIFY(waitUntil([&] { return sim::Control::received(CmdCode_DSP_GetGlobalParam).size() == 3; }));
        if (sceneRead) {
            QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
            // No second read: past its 100 ms after the tail, and all queued since answered.
            QVERIFY(wirewait::timerPassed(TimeScale::scaled(kSceneReadDelayMs)));
            QVERIFY(wirewait::markerAnswered(dev.get()));
            QCOMPARE(loaded.count(), 1);
        } else {
            // The load fails where the scene read would start, 100 ms after the tail is in (which
            // may be well after its request was seen on the wire).
            QVERIFY(waitUntil([&] { return messages.distinct().contains(QStringLiteral("Loading failed !")); }));
            QVERIFY(wirewait::timerPassed(TimeScale::scaled(kSceneReadDelayMs)));
            // Nothing was loaded, so only a marker that writes nothing may go.
            QVERIFY(wirewait::queueMarkerAnswered(dev.get()));
            // A failed load must stay silent: no loaded signal and no scene selected, even though
            // the tail itself arrived.
            QCOMPARE(loaded.count(), 0);
            QCOMPARE(wire::countOf(CmdCode_DSP_SelectSceneRead), 0);
        }
        QCOMPARE(info.count(), 1);

        // The tail came in three chunks of its 24 words.
        const auto tailChunks = sim::Control::received(CmdCode_DSP_GetGlobalParam);
        QCOMPARE(tailChunks[0].payloadWord(0), 0u);
        QCOMPARE(tailChunks[1].payloadWord(0), 10u);
        QCOMPARE(tailChunks[2].payloadWord(0), 20u);
        // The tail is stored right behind the record bytes, also when the load then fails.
        QCOMPARE(recordOf(dev->recordData() + kRecordBytes, kTailBytes).toHex(), tail.toHex());
        QCOMPARE(int(sim::Control::received(CmdCode_DSP_GetAllParam).size()), 0);

        if (!sceneRead) {
            QCOMPARE(commandSequence(), (QVector<quint32>{CmdCode_AMP_GetDevInfo, CmdCode_DSP_GetGlobalParam}));
            // The local record still has its defaults, which do not describe this amplifier.
            // Sending edits based on them would overwrite its real settings with default
            // neighbours, so the edit below must not go out.
            QCOMPARE(dev->dspParamData(), QByteArray(recordOf(dev->defaultRecordData())));
            // No record of this amplifier's: the load failed, and an edit reaches nothing.
            QVERIFY(!dev->isRecordChecked());
            dev->setChnDelay(0, 3.0);
            QVERIFY(wirewait::queueMarkerAnswered(dev.get()));
            QCOMPARE(wire::countOf(CmdCode_PARAM_SetChnParam), 0);
            return;
        }
        QVector<quint32> expected{CmdCode_AMP_GetDevInfo, CmdCode_DSP_GetGlobalParam};
        // Each part is selected first and then read, so the collapsed sequence shows six pairs. A
        // part read without its own select would merge into the previous entry and shorten the
        // list.
        for (int k = 0; k < 6; ++k)
            expected << CmdCode_DSP_SelectSceneRead << CmdCode_DSP_ReadScenePart;
        QCOMPARE(commandSequence(), expected);
        const auto selects = sim::Control::received(CmdCode_DSP_SelectSceneRead);
        for (int k = 0; k < 6; ++k) {
            // The select names the scene, then the part counted from 0.
            QCOMPARE(selects[size_t(k)].payloadWord(0), 6u);
            QCOMPARE(selects[size_t(k)].payloadWord(1), quint32(k));
        }
        // The packed form does not return a scene bit for bit, so the expected record is the scene
        // after the same packing; the plain form must match exactly.
        const QByteArray want = recordVersion == 0x0101 ? throughAmplifierPacking(scene) : scene;
        QCOMPARE(recordAtSignal.toHex(), want.toHex());
        // Sent after the reply to the last part, not a part early.
        QCOMPARE(selectsAtSignal, 6);
        // A part may take several requests, so only the lower bound of one per part is fixed. The
        // next two checks are the strict ones: all requests were answered at the signal, and none
        // followed it.
        QVERIFY(partRequestsAtSignal >= 6);
        QCOMPARE(partRepliesAtSignal, partRequestsAtSignal);
        QCOMPARE(wire::countOf(CmdCode_DSP_ReadScenePart), partRequestsAtSignal);
        QCOMPARE(dev->dspParamData().toHex(), want.toHex());
        // Unlike the whole-record load, this one also fills the saved copy. The device therefore
        // counts as unmodified until the delay edit below makes the two differ.
        QCOMPARE(recordOf(dev->savedRecordData()).toHex(), want.toHex());
        QVERIFY(!dev->isParamModified());
        QCOMPARE(dev->currentScene(), 6);
        dev->setChnDelay(0, 3.0);
        QVERIFY(dev->isParamModified());
    }

    void tailReplyOfWrongLength_data()
    {
        QTest::addColumn<int>("size");
        // The tail is 96 bytes; 95 and 97 lie just to either side, so a check that only asks for
        // "at least" or "at most" would fail one row.
        QTest::newRow("95") << 95;
        QTest::newRow("97") << 97;
        QTest::newRow("the other family's 104") << 104;
        QTest::newRow("a whole record") << 12004;
    }
    void tailReplyOfWrongLength()
    {
        QFETCH(int, size);
        present(0x0102);
        dev = openUnloaded();
        QVERIFY(dev);
        const QByteArray before = recordOf(dev->recordData(), L8.totalBytes());
        UCharBuffer reply(size, 0x41);
        // A valid model id at its proper place, tail + 88, leaves the length as the only reason to
        // reject the reply. It fits even the shortest row, since it ends at byte 92.
        qToLittleEndian<quint32>(0x6800a201u, reply.data() + 88);
        // Handed straight to the receiving slot because the simulator answers with the right
        // length.
        dev->onDataRecieved(CmdCode_DSP_GetGlobalParam, reply);
        // An accepted tail would start the scene read only after the delay, so the silence on the
        // wire proves something only once that time has passed.
        QVERIFY(wirewait::timerPassed(TimeScale::scaled(kSceneReadDelayMs)));
        QVERIFY(wirewait::markerAnswered(dev.get()));
        QCOMPARE(recordOf(dev->recordData(), L8.totalBytes()), before);
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
    }

    // The family's texts, shared ones included, are translated in its own context.
    void translatedTexts()
    {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QVERIFY(qApp->installTranslator(&german));
        sim::Control::setPresent(0);
        dev = makeDevice();
        const QString version = dev->versionText();
        MessageRecorder messages;
        // Progress is reported directly, without a device: 3001 of 3001 gives 100%. For the part
        // transfer, 1 of 2 is half of the first of six parts, 1/12 or 8%.
        dev->onProgressChanged(CmdCode_DSP_GetAllParam, 3001, 3001);
        dev->onProgressChanged(CmdCode_DSP_WriteScenePart, 1, 2);
        // Removed before the comparisons, which return on failure. The texts were already produced
        // while the translator was installed.
        qApp->removeTranslator(&german);
        QCOMPARE(version, QStringLiteral("DSP-Version: nicht verbunden"));
        QCOMPARE(messages.distinct(), (QStringList{QStringLiteral("Laden ... 100%"), QStringLiteral("Schreiben ... 8%")}));
    }
};

DSP_TEST_MAIN(TstI8O12)
#include "tst_i8o12.moc"
