/*
 * Drives one device object and then compares three things: the packets that reached the simulator,
 * the object's own record and the simulator's record. The setter table does this row by row: a
 * preparing call, a drain of the queue, the call under test, another drain, then the comparison.
 * Further tests cover getters, the chunked load with its progress box, an unplug in mid-load,
 * translated texts and replies handed in directly. The simulator is shared by the whole process,
 * so it is reset before a test and the device is torn down after it. Changes to the simulated
 * record must be made before the device is opened.
 */
#include "testmain.h"

#include "deadline.h"

#include "datatransfer.h"
#include "i16o16fixture.h"
#include "validrecord.h"

#include <QTranslator>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>

// The 16-in/16-out device object through the real device core, against the simulated amplifier:
// parameter setters, the record load and its progress, replies the family takes. Scenes, the
// factory reset and the upgrades are in tst_i16o16scenes.

using namespace fam;

namespace {

using Step = std::function<void(I16O16Param *)>;

// One 32-bit word of the record (or tail) as it must read after a call.
struct Word {
    // Counted in bytes from the start of the record, not in words.
    int offset;
    // Raw bits, so that float and integer words are compared in the same way and without rounding.
    quint32 bits;
};

// Use this for words stored as floats, which includes on/off flags: "on" is 1.0f, that is
// 0x3f800000.
Word fw(int offset, float v)
{
    quint32 b;
    std::memcpy(&b, &v, 4);
    return {offset, b};
}
// Use this for words stored as integers, such as the source mode or speaker type. Integer 1 and
// float 1 have different bits, so the wrong helper fails the comparison.
Word iw(int offset, qint32 v) { return {offset, quint32(v)}; }

// Host packets other than the SaveParam that was used to drain the queue.
std::vector<sim::TranscriptEntry> sentCommands()
{
    // saveParams() serves the tests as a barrier and sends a packet of its own, which would spoil
    // the count of commands if it were kept.
    std::vector<sim::TranscriptEntry> out;
    for (const auto &e : sim::Control::received()) {
        if (e.cmd() != CmdCode_DSP_SaveParam)
            out.push_back(e);
    }
    return out;
}

} // namespace

// Qt Test carries these two types through QVariant, which needs them declared as metatypes.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QVector<Word>)

class TstI16O16 : public QObject
{
    Q_OBJECT

    std::unique_ptr<I16O16Param> dev;

    // Used where the test needs the simulator's record in the object, for instance after
    // setBlob(). The output count is checked because setters refuse channels beyond it.
    void openLoaded(int outputs = 16)
    {
        dev = fam::openLoaded(outputs);
        QVERIFY(dev);
        QCOMPARE(DevManager::instance()->outputCount(), outputs);
    }
    // Used where the test starts from the object's initial record, so the expected words do not
    // depend on a load.
    void openUnloaded(int outputs = 16)
    {
        dev = fam::openUnloaded(outputs);
        QVERIFY(dev);
        QCOMPARE(DevManager::instance()->outputCount(), outputs);
    }

private slots:
    void initTestCase() { setUpProcess(); }
    void init()
    {
        // The deadline is told the slot and the row, since init() runs again for each row of a
        // table.
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        // Drops records, scenes, pacing and transcripts that an earlier test left in the shared
        // simulator.
        sim::Control::reset();
    }
    void cleanup()
    {
        Deadline::endTest();
        tearDown(dev);
    }
    // The callbacks are taken out last, so the simulator cannot call into the program while it
    // shuts down.
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // --- queries while the I/O thread is inside hidapi -------------------------------------------

    // A write stalls on the bus with the handle's lock held in the I/O thread; the GUI's
    // queries of what it already knows answer meanwhile.
    void queriesDuringStalledWrite()
    {
        openUnloaded();
        // Read before the stall, as the value to compare with the answer given during it.
        const int model = dev->modelId();
        sim::Control::holdWrites(true);
        // Releases the write after a bound at the latest, so a query that waits for it fails
        // the test below instead of hanging it.
        std::atomic<bool> finished{false};
        // The bound is 1000 steps of 10 ms, about ten seconds; setting the flag ends it within one
        // step.
        std::thread releaser([&finished] {
            for (int i = 0; i < 1000 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sim::Control::holdWrites(false);
        });
        const bool sent = dev->transfer()->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 0);
        // Waits until the write is really stuck. Without this the queries could run before the
        // lock is taken and prove nothing.
        const bool held = sim::Control::waitHeldWrite(kWaitMs);
        const bool open = dev->isOpen();
        const int modelDuring = dev->modelId();
        const int pid = dev->productId();
        // Taken after the queries: if the write is still held now, none of them had to wait for
        // its release.
        const bool stillHeld = sim::Control::heldWrites() > 0;
        // The releaser is stopped and joined before the first check. A failing QVERIFY returns
        // from the function, and destroying a thread that is still joinable ends the process.
        finished = true;
        releaser.join();

        QVERIFY(sent);
        QVERIFY(held);
        QVERIFY2(stillHeld, "a query waited for the stalled write");
        QVERIFY(open);
        QCOMPARE(modelDuring, model);
        QCOMPARE(pid, 0x0103);
        // Once released, the delayed command must still arrive and its request must leave the
        // pending list.
        QVERIFY(sim::Control::waitReceived(CmdCode_AMP_GetModel, 1, kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!dev->transfer()->isPending(CmdCode_AMP_GetModel), kWaitMs);
    }

    // --- setters -------------------------------------------------------------------------------

    void setters_data()
    {
        // A row gives the output count, a preparing call, the call under test, the expected
        // command with its payload, and the record words afterwards.
        QTest::addColumn<int>("outputs");
        QTest::addColumn<Step>("prep");
        QTest::addColumn<Step>("call");
        QTest::addColumn<quint32>("cmd"); // 0: nothing goes to the amplifier
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QVector<Word>>("words"); // record words after; none: record unchanged

        const Step none = [](I16O16Param *) {};
        // The global settings follow the per-channel blocks; offsets such as tail + 84 are bytes
        // counted from here.
        const int tail = L.tailStart();

        // Both volumes and both switches travel as floats, and the record's first four tail words
        // take the same values in the same order.
        QTest::newRow("master volume")
            << 16 << none << Step([](I16O16Param *d) { d->setMasterVolume(-3.0, -6.5, true, false); })
            << quint32(CmdCode_PARAM_SetMasterVol) << QByteArray(Payload().f32(-3).f32(-6.5).f32(1).f32(0))
            << QVector<Word>{fw(tail, -3), fw(tail + 4, -6.5f), fw(tail + 8, 1), fw(tail + 12, 0)};
        QTest::newRow("master volume 2")
            << 16 << none << Step([](I16O16Param *d) { d->setMasterVolume2(-1.0, 0.0, false, true); })
            << quint32(CmdCode_PARAM_SetMasterVol2) << QByteArray(Payload().f32(-1).f32(0).f32(0).f32(1))
            << QVector<Word>{fw(tail, -1), fw(tail + 8, 0), fw(tail + 12, 1)};
        // These are the initial values. A setter that finds nothing changed sends nothing.
        QTest::newRow("master volume unchanged")
            << 16 << none << Step([](I16O16Param *d) { d->setMasterVolume(0.0, 0.0, true, true); }) << 0u
            << QByteArray() << QVector<Word>{};

        // A channel packet carries the complete channel: index, volume, delay, phase, enabled and
        // bypass. A change to one field therefore sends the stored values of the others as well.
        QTest::newRow("channel volume")
            << 16 << none << Step([](I16O16Param *d) { d->setChnVolume(3, -6.0, true); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(3).f32(-6).f32(0).f32(0).f32(1).f32(0))
            << QVector<Word>{fw(L.chnFieldOffset(3, ChnVolume), -6), fw(L.chnFieldOffset(3, ChnEnabled), 1)};
        // The preparing call has already stored -6 dB, so the repeat is recognised as no change.
        QTest::newRow("channel volume twice")
            << 16 << Step([](I16O16Param *d) { d->setChnVolume(3, -6.0, true); })
            << Step([](I16O16Param *d) { d->setChnVolume(3, -6.0, true); }) << 0u << QByteArray() << QVector<Word>{};
        QTest::newRow("channel off, same volume")
            << 16 << none << Step([](I16O16Param *d) { d->setChnVolume(2, 0.0, false); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(2).f32(0).f32(0).f32(0).f32(0).f32(0))
            << QVector<Word>{fw(L.chnFieldOffset(2, ChnEnabled), 0)};
        // The phase of 180 set beforehand has to appear in the delay packet; a zero there would
        // undo it in the amplifier.
        QTest::newRow("delay")
            << 16 << Step([](I16O16Param *d) { d->setChnPhase(5, 180); })
            << Step([](I16O16Param *d) { d->setChnDelay(5, 1.25); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(5).f32(0).f32(1.25f).f32(180).f32(1).f32(0))
            << QVector<Word>{fw(L.chnFieldOffset(5, ChnDelay), 1.25f)};
        QTest::newRow("phase")
            << 16 << none << Step([](I16O16Param *d) { d->setChnPhase(15, 180); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(15).f32(0).f32(0).f32(180).f32(1).f32(0))
            << QVector<Word>{fw(L.chnFieldOffset(15, ChnPhase), 180)};
        QTest::newRow("bypass on")
            << 16 << none << Step([](I16O16Param *d) { d->setEQBypass(1, true); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(1).f32(0).f32(0).f32(0).f32(1).f32(1))
            << QVector<Word>{fw(L.chnFieldOffset(1, ChnBypass), 1)};
        QTest::newRow("bypass unchanged")
            << 16 << none << Step([](I16O16Param *d) { d->setEQBypass(1, false); }) << 0u << QByteArray()
            << QVector<Word>{};

        // The payload holds output, input and gain, with the source mode as its last word. The
        // mode selects which part of the channel block is written.
        QTest::newRow("mixer gain, mode 0")
            << 16 << none << Step([](I16O16Param *d) { d->setInputVolume(4, 9, -12.0); })
            << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(4).i32(0).i32(9).f32(-12).i32(0).i32(0))
            << QVector<Word>{fw(L.mixGainOffset(4, 0, 9), -12)};
        // Written out by hand to check the layout: a channel block is 257 words and the gains of
        // mode 1 start at word 6 + 32. Input 15 of output 0 is thus word 53, byte 212.
        QTest::newRow("mixer gain, mode 1")
            << 16 << Step([](I16O16Param *d) { d->setSourceMode(1); })
            << Step([](I16O16Param *d) { d->setInputVolume(0, 15, -3.0); })
            << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(0).i32(0).i32(15).f32(-3).i32(0).i32(1))
            << QVector<Word>{fw(4 * (0 * 257 + 6 + 32 + 15), -3)};
        QTest::newRow("mixer gain unchanged")
            << 16 << none << Step([](I16O16Param *d) { d->setInputVolume(4, 4, 0.0); }) << 0u << QByteArray()
            << QVector<Word>{};
        // Mode 3 works with one pair, inputs 2 and 3. Input 2 is the left word, 6 * 257 + 74 =
        // 1616; the right word next to it keeps its initial -40.
        QTest::newRow("mixer gain, mode 3 left input")
            << 16 << Step([](I16O16Param *d) { d->setSourceMode(3); })
            << Step([](I16O16Param *d) { d->setInputVolume(6, 2, -7.0); }) << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(6).i32(0).i32(2).f32(-7).i32(0).i32(3))
            << QVector<Word>{fw(4 * (6 * 257 + 70 + 4), -7), fw(4 * (6 * 257 + 70 + 5), -40)};
        // Input 3 goes to the right word, 1617, and the left one keeps its initial -15.
        QTest::newRow("mixer gain, mode 3 right input")
            << 16 << Step([](I16O16Param *d) { d->setSourceMode(3); })
            << Step([](I16O16Param *d) { d->setInputVolume(6, 3, -7.0); }) << quint32(CmdCode_PARAM_SetInputVol)
            << QByteArray(Payload().i32(6).i32(0).i32(3).f32(-7).i32(0).i32(3))
            << QVector<Word>{fw(4 * (6 * 257 + 70 + 4), -15), fw(4 * (6 * 257 + 70 + 5), -7)};
        // Input 4 is not in the pair of mode 3, so the call neither writes the record nor sends.
        QTest::newRow("mixer gain, mode 3 other input")
            << 16 << Step([](I16O16Param *d) { d->setSourceMode(3); })
            << Step([](I16O16Param *d) { d->setInputVolume(6, 4, -7.0); }) << 0u << QByteArray() << QVector<Word>{};
        QTest::newRow("mixer gain, negative input")
            << 16 << none << Step([](I16O16Param *d) { d->setInputVolume(6, -1, -7.0); }) << 0u << QByteArray()
            << QVector<Word>{};
        // Inputs run from 0 to 15; 16 is the first one refused.
        QTest::newRow("mixer gain, input beyond the record")
            << 16 << none << Step([](I16O16Param *d) { d->setInputVolume(6, 16, -7.0); }) << 0u << QByteArray()
            << QVector<Word>{};

        // 0x8005 has bits 0, 2 and 15 set. Flag 7, on in the initial record as the output's own
        // input, must go to 0: the mask replaces the flags instead of adding to them.
        QTest::newRow("enable inputs, mode 0")
            << 16 << none << Step([](I16O16Param *d) { d->enableInputs(7, 0x8005u); })
            << quint32(CmdCode_PARAM_SetInputEnable)
            << QByteArray(Payload().i32(7).i32(0x8005).zeros(3).i32(0))
            << QVector<Word>{fw(L.mixFlagOffset(7, 0, 0), 1), fw(L.mixFlagOffset(7, 0, 1), 0),
                             fw(L.mixFlagOffset(7, 0, 2), 1), fw(L.mixFlagOffset(7, 0, 7), 0),
                             fw(L.mixFlagOffset(7, 0, 15), 1)};
        // 0x200 is bit 9, an odd input, so the right flag of the pair goes on and the left one is
        // cleared.
        QTest::newRow("enable inputs, mode 4")
            << 16 << Step([](I16O16Param *d) { d->setSourceMode(4); })
            << Step([](I16O16Param *d) { d->enableInputs(0, 0x200u); }) << quint32(CmdCode_PARAM_SetInputEnable)
            << QByteArray(Payload().i32(0).i32(0x200).zeros(3).i32(4))
            << QVector<Word>{fw(L.pairOffset(0, 4, PairFlagLeft), 0), fw(L.pairOffset(0, 4, PairFlagRight), 1)};
        // Unlike the volume setters, this one sends even when the mask equals what is stored.
        QTest::newRow("enable inputs, same mask still sent")
            << 16 << none << Step([](I16O16Param *d) { d->enableInputs(0, 0x1u); })
            << quint32(CmdCode_PARAM_SetInputEnable) << QByteArray(Payload().i32(0).i32(1).zeros(3).i32(0))
            << QVector<Word>{fw(L.mixFlagOffset(0, 0, 0), 1)};
        // 0xC003 has bits 0, 1, 14 and 15 set. The flags start at tail + 16, four bytes apart, so
        // input 14 is at tail + 72. A word for input 15 would fall on tail + 76, the remote time,
        // which must stay 0; bit 15 is sent but not stored.
        QTest::newRow("input mask")
            << 16 << none << Step([](I16O16Param *d) { d->setInputMask(0xC003u); })
            << quint32(CmdCode_PARAM_SetInputMask) << QByteArray(Payload().i32(0xC003))
            << QVector<Word>{fw(tail + 16, 1), fw(tail + 20, 1), fw(tail + 24, 0), fw(tail + 16 + 4 * 14, 1),
                             iw(tail + 76, 0)};

        // A band packet carries channel, band, filler, on, frequency, gain, Q and mode. The switch
        // is sent without comparing it with the stored value.
        QTest::newRow("band on, value already stored")
            << 16 << none << Step([](I16O16Param *d) { d->setEQEnabled(2, 7, 1.0); }) << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(2).i32(7).zeros(2).f32(1).f32(100).f32(0).f32(3).f32(0))
            << QVector<Word>{fw(L.bandOffset(2, 7, BandOn), 1)};
        // Band 31 is the high-pass and has its own command. Its "on" field holds the slope, here
        // 4, rather than a plain 1.
        QTest::newRow("high-pass slope")
            << 16 << none << Step([](I16O16Param *d) { d->setEQEnabled(2, 31, 4.0); }) << quint32(CmdCode_PARAM_SetHPF)
            << QByteArray(Payload().i32(2).i32(31).zeros(2).f32(4).f32(20).f32(-3).f32(0.70710677f).f32(3))
            << QVector<Word>{fw(L.bandOffset(2, 31, BandOn), 4)};
        // The packet says on = 1 although the band is stored as off, and the record keeps its 0.
        // Amplifier and program differ afterwards, so this row is left out of the final
        // comparison.
        QTest::newRow("band mode of an EQ band goes out on")
            << 16 << Step([](I16O16Param *d) { d->setEQEnabled(9, 5, 0.0); })
            << Step([](I16O16Param *d) { d->setEQMode(9, 5, 8); }) << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(9).i32(5).zeros(2).f32(1).f32(63).f32(0).f32(3).f32(8))
            << QVector<Word>{fw(L.bandOffset(9, 5, BandOn), 0), fw(L.bandOffset(9, 5, BandMode), 8)};
        // For band 32, the low-pass, the on field is a slope, so a mode change has to send the
        // stored 3 and not force it to 1.
        QTest::newRow("low-pass mode keeps its slope")
            << 16 << Step([](I16O16Param *d) { d->setEQEnabled(9, 32, 3.0); })
            << Step([](I16O16Param *d) { d->setEQMode(9, 32, 0); }) << quint32(CmdCode_PARAM_SetLPF)
            << QByteArray(Payload().i32(9).i32(32).zeros(2).f32(3).f32(20000).f32(-3).f32(0.70710677f).f32(0))
            << QVector<Word>{fw(L.bandOffset(9, 32, BandMode), 0)};
        // Gain moves by 0.009 and Q by 0.0099, both under the 0.01 step, so the edit counts as no
        // change and the record keeps its old values.
        QTest::newRow("band values within 0.01")
            << 16 << none
            << Step([](I16O16Param *d) { d->setEQParam(0, 17, 1000, 0.009, 3.0099, 1, true); }) << 0u << QByteArray()
            << QVector<Word>{};
        // A difference of 0.01 is already a change. The mode of 8 set beforehand must survive,
        // since the edit call has no mode argument.
        QTest::newRow("band gain moved by 0.01")
            << 16 << Step([](I16O16Param *d) { d->setEQMode(0, 17, 8); })
            << Step([](I16O16Param *d) { d->setEQParam(0, 17, 1000, 0.01, 3.0, 1, true); })
            << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(0).i32(17).zeros(2).f32(1).f32(1000).f32(0.01f).f32(3).f32(8))
            << QVector<Word>{fw(L.bandOffset(0, 17, BandGain), 0.01f), fw(L.bandOffset(0, 17, BandMode), 8)};
        QTest::newRow("band edit")
            << 16 << none << Step([](I16O16Param *d) { d->setEQParam(11, 0, 25, 4.5, 1.5, 1, true); })
            << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(11).i32(0).zeros(2).f32(1).f32(25).f32(4.5f).f32(1.5f).f32(0))
            << QVector<Word>{fw(L.bandOffset(11, 0, BandFreq), 25), fw(L.bandOffset(11, 0, BandGain), 4.5f),
                             fw(L.bandOffset(11, 0, BandQ), 1.5f)};
        // A crossover has a fixed gain: -12 is asked for, but -3 is both stored and sent. The
        // slope of 4 lands in the on field.
        QTest::newRow("high-pass edit carries -3 dB")
            << 16 << none
            << Step([](I16O16Param *d) { d->setEQParam(4, 31, 80, -12.0, 0.72107, 4, true); })
            << quint32(CmdCode_PARAM_SetHPF)
            << QByteArray(Payload().i32(4).i32(31).zeros(2).f32(4).f32(80).f32(-3).f32(0.72107f).f32(3))
            << QVector<Word>{fw(L.bandOffset(4, 31, BandGain), -3), fw(L.bandOffset(4, 31, BandFreq), 80),
                             fw(L.bandOffset(4, 31, BandOn), 4), fw(L.bandOffset(4, 31, BandQ), 0.72107f)};
        // While a channel is bypassed, the edit is dropped completely, with no packet and no
        // stored value to appear later.
        QTest::newRow("band edit on a bypassed channel")
            << 16 << Step([](I16O16Param *d) { d->setEQBypass(3, true); })
            << Step([](I16O16Param *d) { d->setEQParam(3, 5, 100, 6.0, 2.0, 1, true); }) << 0u << QByteArray()
            << QVector<Word>{};
        // The record takes the edit but the amplifier does not, so this row too is left out of the
        // final comparison.
        QTest::newRow("band edit without sending")
            << 16 << none << Step([](I16O16Param *d) { d->setEQParam(3, 5, 100, 6.0, 2.0, 1, false); }) << 0u
            << QByteArray() << QVector<Word>{fw(L.bandOffset(3, 5, BandFreq), 100), fw(L.bandOffset(3, 5, BandGain), 6)};
        // A drag moves the band without sending; its release repeats the last values and must
        // still reach the amplifier.
        QTest::newRow("release of a drag")
            << 16 << Step([](I16O16Param *d) { d->setEQParam(3, 5, 100, 6.0, 2.0, 1, false); })
            << Step([](I16O16Param *d) { d->setEQParam(3, 5, 100, 6.0, 2.0, 1, true); })
            << quint32(CmdCode_PARAM_SetEQ)
            << QByteArray(Payload().i32(3).i32(5).zeros(2).f32(1).f32(100).f32(6).f32(2).f32(0))
            << QVector<Word>{fw(L.bandOffset(3, 5, BandGain), 6)};
        QTest::newRow("release after the band was sent")
            << 16 << Step([](I16O16Param *d) {
                   // Leaves the band edited but not yet sent, as during a drag.
                   d->setEQParam(3, 5, 100, 6.0, 2.0, 1, false);
                   // This packet carries the whole band and so delivers the pending edit. The
                   // release that follows has nothing left to send.
                   d->setEQEnabled(3, 5, 1.0);
               })
            << Step([](I16O16Param *d) { d->setEQParam(3, 5, 100, 6.0, 2.0, 1, true); }) << 0u << QByteArray()
            << QVector<Word>{};

        // Type and parameter are integers in the packet and in the record, unlike the channel
        // fields.
        QTest::newRow("speaker type")
            << 16 << none << Step([](I16O16Param *d) { d->setSpeakerType(8, 17, 2); })
            << quint32(CmdCode_PARAM_SetSpeakerType) << QByteArray(Payload().i32(8).i32(17).i32(2))
            << QVector<Word>{iw(L.speakerTypeOffset(8), 17), iw(L.speakerParamOffset(8), 2)};
        QTest::newRow("speaker type, same value still sent")
            << 16 << none << Step([](I16O16Param *d) { d->setSpeakerType(8, 0, 0); })
            << quint32(CmdCode_PARAM_SetSpeakerType) << QByteArray(Payload().i32(8).i32(0).i32(0))
            << QVector<Word>{iw(L.speakerTypeOffset(8), 0)};
        QTest::newRow("source mode")
            << 16 << none << Step([](I16O16Param *d) { d->setSourceMode(5); }) << quint32(CmdCode_PARAM_SetSource)
            << QByteArray(Payload().i32(5)) << QVector<Word>{iw(tail + 84, 5)};
        // Modes 1 to 5 are accepted in this table; 6 is the first value refused, and the stored
        // mode stays.
        QTest::newRow("source mode 6") << 16 << none << Step([](I16O16Param *d) { d->setSourceMode(6); }) << 0u
                                       << QByteArray() << QVector<Word>{};
        // The setter also reports whether it accepted the scene: true for 3, false for 10 in the
        // next row, because scenes run from 0 to 9.
        QTest::newRow("default scene")
            << 16 << none << Step([](I16O16Param *d) { QVERIFY(d->setDefaultScene(3)); })
            << quint32(CmdCode_DSP_SetDefaultScene) << QByteArray(Payload().i32(3))
            << QVector<Word>{iw(tail + 88, 3)};
        QTest::newRow("default scene 10")
            << 16 << none << Step([](I16O16Param *d) { QVERIFY(!d->setDefaultScene(10)); }) << 0u << QByteArray()
            << QVector<Word>{};
        QTest::newRow("remote time")
            << 16 << none << Step([](I16O16Param *d) { d->setRemoutMs(250); }) << quint32(CmdCode_PARAM_SetRemoutMs)
            << QByteArray(Payload().i32(250)) << QVector<Word>{iw(tail + 76, 250)};
        // A negative time is refused outright rather than clamped to 0, so the record stays
        // unchanged.
        QTest::newRow("remote time negative") << 16 << none << Step([](I16O16Param *d) { d->setRemoutMs(-1); })
                                              << 0u << QByteArray() << QVector<Word>{};
        QTest::newRow("dsp mode")
            << 16 << none << Step([](I16O16Param *d) { d->setDspMode(2); }) << quint32(CmdCode_PARAM_SetDspMode)
            << QByteArray(Payload().i32(2)) << QVector<Word>{iw(tail + 80, 2)};
        QTest::newRow("dsp mode 6") << 16 << none << Step([](I16O16Param *d) { d->setDspMode(6); }) << 0u
                                    << QByteArray() << QVector<Word>{};

        // The amplifier reports 12 outputs: channels 12..15 are left alone.
        QTest::newRow("volume beyond the output count")
            << 12 << none << Step([](I16O16Param *d) { d->setChnVolume(12, -6.0, true); }) << 0u << QByteArray()
            << QVector<Word>{};
        QTest::newRow("band beyond the output count")
            << 12 << none << Step([](I16O16Param *d) { d->setEQEnabled(13, 2, 0.0); }) << 0u << QByteArray()
            << QVector<Word>{};
        QTest::newRow("speaker beyond the output count")
            << 12 << none << Step([](I16O16Param *d) { d->setSpeakerType(15, 3, 0); }) << 0u << QByteArray()
            << QVector<Word>{};
        // Channels count from 0, so 11 is the last one of 12 and is still accepted, while 12 is
        // refused above.
        QTest::newRow("last channel of 12")
            << 12 << none << Step([](I16O16Param *d) { d->setChnDelay(11, 2.0); })
            << quint32(CmdCode_PARAM_SetChnParam) << QByteArray(Payload().i32(11).f32(0).f32(2).f32(0).f32(1).f32(0))
            << QVector<Word>{fw(L.chnFieldOffset(11, ChnDelay), 2)};
        // Bands run from 0 to 32, the last two being the crossovers; 33 would lie outside the
        // channel's bands.
        QTest::newRow("band 33") << 16 << none << Step([](I16O16Param *d) { d->setEQEnabled(0, 33, 1.0); }) << 0u
                                 << QByteArray() << QVector<Word>{};
        QTest::newRow("channel -1") << 16 << none << Step([](I16O16Param *d) { d->setChnPhase(-1, 180); }) << 0u
                                    << QByteArray() << QVector<Word>{};
    }

    // Runs one row. A command of 0 means that nothing may be sent, and an empty word list means
    // that no byte of the record may change.
    void setters()
    {
        QFETCH(int, outputs);
        QFETCH(Step, prep);
        QFETCH(Step, call);
        QFETCH(quint32, cmd);
        QFETCH(QByteArray, payload);
        QFETCH(QVector<Word>, words);

        openUnloaded(outputs);
        prep(dev.get());
        // Waits until the commands of the preparing call are answered, so they cannot turn up in
        // the transcript after it has been cleared.
        QVERIFY(dev->saveParams());
        sim::Control::clearTranscript();
        // This constructor copies the bytes, so the snapshot does not follow later changes of the
        // record.
        const QByteArray before(reinterpret_cast<const char *>(dev->recordData()), L.totalBytes());

        call(dev.get());
        QVERIFY(dev->saveParams()); // every command queued before it has been answered

        const auto sent = sentCommands();
        if (cmd == 0) {
            QCOMPARE(int(sent.size()), 0);
        } else {
            QCOMPARE(int(sent.size()), 1);
            QCOMPARE(sent[0].cmd(), cmd);
            // The length of the expected payload decides how much of the packet is compared. Hex
            // text makes a mismatch readable in the test log.
            QCOMPARE(payloadOf(sent[0], payload.size()).toHex(), payload.toHex());
        }
        if (words.isEmpty()) {
            // Covers the complete record, tail included, so a stray write anywhere in it is
            // caught.
            QVERIFY(QByteArray(reinterpret_cast<const char *>(dev->recordData()), L.totalBytes()) == before);
        }
        // For the other rows just the listed words are checked, in hex, which shows the exact
        // float bits on failure.
        for (const Word &w : words)
            QCOMPARE(QString::number(wordAt(dev->recordData(), w.offset), 16), QString::number(w.bits, 16));

        // The amplifier applied what it received: its record (and the tail's parameter words)
        // equals the program's, except where a call deliberately sends other values or none.
        static const QStringList differ = {"band mode of an EQ band goes out on", "band edit without sending"};
        // The rows are found by their exact tag, so renaming one of them in the table means
        // changing this list as well.
        if (differ.contains(QTest::currentDataTag()))
            return;
        const sim::Bytes amp = sim::Control::record();
        QCOMPARE(int(amp.size()), L.totalBytes());
        // The last word compared is the default scene at tail + 88. The words after it are not
        // parameters that these setters write.
        const int compared = L.tailStart() + 92; // up to the scene mask, model id and version
        // Steps through the record one 32-bit word at a time and stops at the first difference,
        // naming its byte offset.
        for (int at = 0; at < compared; at += 4) {
            if (wordAt(amp.data(), at) != wordAt(dev->recordData(), at))
                QFAIL(qPrintable(QStringLiteral("amplifier and program differ at byte %1: %2 / %3")
                                     .arg(at)
                                     .arg(wordAt(amp.data(), at), 8, 16, QLatin1Char('0'))
                                     .arg(wordAt(dev->recordData(), at), 8, 16, QLatin1Char('0'))));
        }
    }

    // Without an amplifier every edit stays in the record and nothing is sent.
    void settersOnClosedDevice()
    {
        // The amplifier is taken away before the device object is made, so there is nothing to
        // open.
        sim::Control::setPresent(0);
        dev.reset(new I16O16Param);
        DSPDevice::registerDevice(1, dev.get());
        QVERIFY(!dev->isOpen());
        QSignalSpy mixer(dev.get(), &DSPDevice::inputVolChanged);

        dev->setChnVolume(3, -6.0, false);
        // On the high-pass the gain of 0 is replaced by -3 here too; the eqGain check below relies
        // on that.
        dev->setEQParam(2, 31, 120, 0.0, 0.733107, 2, true);
        dev->setInputVolume(1, 0, -20.0);
        QVERIFY(dev->setDefaultScene(3));
        dev->setMasterVolume(-10.0, -20.0, false, true);
        // With no device open there is nobody to answer, so saving has to report failure and not
        // wait.
        QVERIFY(!dev->saveParams());

        QCOMPARE(dev->chnVolume(3), -6.0);
        QVERIFY(!dev->isChnEnabled(3));
        QCOMPARE(dev->eqFreq(2, 31), 120);
        QCOMPARE(dev->eqGain(2, 31), -3.0);
        QCOMPARE(dev->inputVolume(1, 0), -20.0);
        // The mixer signal comes from the change in the record, not from a reply, so it is raised
        // without an amplifier too.
        QCOMPARE(mixer.count(), 1);
        QCOMPARE(dev->defaultScene(), 3);
        // Of the two volumes set above, -10 and -20, this getter returns the second.
        QCOMPARE(dev->masterVolume(), -20.0);
        // Edits must not pile up in the queue either, or they would go out in one burst at the
        // next connection.
        QCOMPARE(dev->queuedCommands(), 0);
        QCOMPARE(int(sim::Control::received().size()), 0);
        QCOMPARE(dev->versionText(), QStringLiteral("DSP Version: disconnected"));
        QCOMPARE(dev->productId(), 0);
        QCOMPARE(dev->manufacturer(), QString());
    }

    void inputVolumeSignal()
    {
        openUnloaded();
        // The mode is set before the spy is attached; it is the third argument expected in the
        // signal.
        dev->setSourceMode(2);
        QSignalSpy spy(dev.get(), &DSPDevice::inputVolChanged);
        dev->setInputVolume(3, 1, -9.0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        QCOMPARE(spy.at(0).at(2).toInt(), 2);
        // Repeating the same gain is no change, so no second signal is raised.
        dev->setInputVolume(3, 1, -9.0);
        QCOMPARE(spy.count(), 1);
    }

    // --- getters -------------------------------------------------------------------------------

    void bypassedGetters()
    {
        openUnloaded();
        dev->setEQParam(6, 5, 63, 9.0, 4.0, 1, true);
        dev->setEQParam(6, 31, 150, 0.0, 0.72107, 3, true);
        dev->setEQBypass(6, true);
        // Bypass changes what the getters return, not the record: gain and Q read as flat, while
        // the frequency stays the stored one.
        QCOMPARE(dev->eqGain(6, 5), 0.0);  // the flat default band
        QCOMPARE(dev->eqQ(6, 5), 3.0);
        QCOMPARE(dev->eqFreq(6, 5), 63);
        QCOMPARE(dev->eqGain(6, 31), -3.0);
        // The record holds 32-bit floats. The value is narrowed before comparing because 0.72107
        // as a double is not equal to its float.
        QCOMPARE(float(dev->eqQ(6, 31)), 0.72107f); // crossovers keep their own values
        QCOMPARE(dev->eqFreq(6, 31), 150);
        QCOMPARE(dev->eqEnabled(6, 31), 3.0);
        dev->setEQBypass(6, false);
        // With bypass off, the edited values are back, which shows that they were kept all along.
        QCOMPARE(dev->eqGain(6, 5), 9.0);
        QCOMPARE(dev->eqQ(6, 5), 4.0);
    }

    void mixerGetters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("input");
        QTest::addColumn<qreal>("gain");
        QTest::addColumn<bool>("enabled");
        // Output 3 of the initial record.
        QTest::newRow("mode 0, own input") << 0 << 3 << 0.0 << true;
        QTest::newRow("mode 0, other input") << 0 << 4 << -40.0 << false;
        QTest::newRow("mode 1, input 15") << 1 << 15 << -40.0 << false;
        // Out-of-range inputs and modes read as gain 0 and disabled, so a caller cannot tell them
        // from a stored 0 dB by the gain alone.
        QTest::newRow("mode 0, input 16") << 0 << 16 << 0.0 << false;
        // In the pair modes, even inputs read the left word and odd ones the right. Output 3 is
        // odd, and its initial record has the right side on at -15 and the left off at -40.
        QTest::newRow("mode 2, even input") << 2 << 0 << -40.0 << false;
        QTest::newRow("mode 2, odd input") << 2 << 1 << -15.0 << true;
        // The getter goes by even or odd and does not check that the input belongs to the mode's
        // pair, whereas the gain setter ignores inputs outside it.
        QTest::newRow("mode 5, pair not tested") << 5 << 1 << -15.0 << true;
        QTest::newRow("mode 6") << 6 << 1 << 0.0 << false;
        QTest::newRow("negative input") << 0 << -1 << 0.0 << false;
    }
    void mixerGetters()
    {
        QFETCH(int, mode);
        QFETCH(int, input);
        QFETCH(qreal, gain);
        QFETCH(bool, enabled);
        openUnloaded();
        // The mode is passed in, so the device's own source mode need not be changed to read
        // another mode's values.
        QCOMPARE(dev->inputVolumeOfSource(3, input, mode), gain);
        QCOMPARE(dev->isInputEnabledOfSource(3, input, mode), enabled);
    }

    void tailGetters()
    {
        // A copy is edited and handed back with setBlob() before the device opens, so the odd
        // values arrive by the normal load.
        sim::Bytes rec = sim::Control::blob(CmdCode_DSP_GetAllParam);
        const size_t tail = size_t(L.tailStart());
        auto put = [&rec](size_t at, quint32 v) { qToLittleEndian<quint32>(v, rec.data() + at); };
        put(tail + 84, 9);            // source mode out of range reads 1
        put(tail + 88, 12);           // default scene out of range reads 0
        put(tail + 92, 0x0000020Au);  // scenes 1, 3 and 9
        put(tail + 16, 0x3f800000u);  // input 0 on
        // Input 14 has the last flag word, at tail + 72; the next word is the remote time.
        put(tail + 16 + 4 * 14, 0x3f800000u);
        sim::Control::setBlob(CmdCode_DSP_GetAllParam, rec);
        openLoaded();
        QCOMPARE(dev->sourceMode(), 1);
        QCOMPARE(dev->defaultScene(), 0);
        // 0x20A has bits 1, 3 and 9 set, and the list has one entry for each of the ten scenes.
        QCOMPARE(dev->sceneFlags(), QVector<bool>({false, true, false, true, false, false, false, false, false, true}));
        QCOMPARE(dev->currentScene(), -1); // the stored default (12) is no scene
        // Bits 0 and 14 are set, from the two flag words written above.
        QCOMPARE(dev->inputMask(), 0x4001u);
        QVERIFY(dev->isInputOn(14));
        // Input 15 has no flag word of its own and has to read as off.
        QVERIFY(!dev->isInputOn(15));
        // The id has its top bit set, so as an int it is negative; the cast here matches that.
        QCOMPARE(dev->modelId(), int(0xcc00b101u));
        QCOMPARE(dev->deviceFamily(), 1);
        QCOMPARE(dev->cfgFileSuffix(), QStringLiteral(".dspcfg3"));
        QVERIFY(!dev->isSupportedModel(0));
        QCOMPARE(dev->dspParamSize(), 16452);
        QCOMPARE(dev->dspParamData().size(), 16452);
        QCOMPARE(dev->productId(), 0x0103);
        // The sim reports firmware 2.2.83 and no model string has been read.
        QCOMPARE(dev->versionText(), QStringLiteral("DSP Version:  V2.2.83"));
    }

    // The saved copy follows each record taken from the amplifier.
    void saveCopy()
    {
        sim::Bytes rec = sim::Control::blob(CmdCode_DSP_GetAllParam);
        // A value unlike the initial 0 dB shows that the load brought in the amplifier's record.
        qToLittleEndian<float>(-4.5f, rec.data() + L.chnFieldOffset(9, ChnVolume));
        sim::Control::setBlob(CmdCode_DSP_GetAllParam, rec);
        openLoaded();
        QCOMPARE(dev->chnVolume(9), -4.5);
        // Taking over a record refreshes the saved copy as well, so a device just loaded counts as
        // unmodified.
        QVERIFY(!dev->isParamModified());
        dev->setChnDelay(0, 3.0);
        QVERIFY(dev->isParamModified());
        // Setting the old value again clears the modified state: it is found by comparing with the
        // saved copy, not by a flag that edits set.
        dev->setChnDelay(0, 0.0);
        QVERIFY(!dev->isParamModified());
    }

    // --- loading -------------------------------------------------------------------------------

    void wholeRecordLoad()
    {
        // A record unlike the initial one, so that every byte must have come over the wire, of
        // values the amplifier accepts (others are made valid as they come in).
        sim::Bytes rec = sim::Control::blob(CmdCode_DSP_GetAllParam);
        QCOMPARE(int(rec.size()), L.totalBytes());
        const QByteArray valid = validrec::make(sim::record::Family::I16O16, 5);
        std::copy(valid.begin(), valid.end(), rec.begin());
        // Default scene 2 with mask 0x7, scenes 0 to 2, makes the stored default a scene that
        // exists. Both are written after the copy so that it cannot overwrite them.
        qToLittleEndian<qint32>(2, rec.data() + L.tailStart() + 88);
        qToLittleEndian<qint32>(0x7, rec.data() + L.tailStart() + 92);
        sim::Control::setBlob(CmdCode_DSP_GetAllParam, rec);

        // The device is built here and not by the fixture, because the spies have to be connected
        // before the load starts to report.
        dev.reset(new I16O16Param);
        DSPDevice::registerDevice(1, dev.get());
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        QSignalSpy progress(dev.get(), &DSPDevice::processChanged);
        QString lastText;
        // Reads the box's text at the moment of each progress signal, as the box closes by itself
        // after the load.
        connect(dev.get(), &DSPDevice::processChanged, this, [&lastText](int) {
            if (Dialog *box = MsgBox::messageDialog())
                lastText = ModalDialog::textOf(box);
        });
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));

        QVERIFY(std::equal(rec.begin(), rec.end(), dev->recordData()));
        QCOMPARE(dev->currentScene(), 2);
        // At least one report per chunk is expected; more are allowed.
        QVERIFY(progress.count() >= 414);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(lastText, QStringLiteral("Loading ... 100%"));
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs); // closed a second later

        // The amplifier saw the device-information request, then 414 chunk requests in order.
        const auto all = sim::Control::received();
        std::vector<quint32> offsets;
        bool devInfoFirst = false;
        for (const auto &e : all) {
            // Becomes true only if the request for device information came before the first chunk
            // request.
            if (e.cmd() == CmdCode_AMP_GetDevInfo && offsets.empty())
                devInfoFirst = true;
            if (e.cmd() == CmdCode_DSP_GetAllParam)
                offsets.push_back(e.payloadWord(0));
        }
        QVERIFY(devInfoFirst);
        QCOMPARE(int(offsets.size()), 414);
        // The offsets run 0, 10, 20 and so on up to 4130 for the last chunk, with no gap, repeat
        // or change of order.
        for (size_t i = 0; i < offsets.size(); ++i)
            QCOMPARE(offsets[i], quint32(10 * i));
    }

    // The amplifier goes away half-way through the record: the request ends, no waiter stays and
    // the progress box can still be closed.
    void unplugDuringLoad()
    {
        openLoaded();
        // Pacing is switched on after the first load, so that the second one can be interrupted
        // while it is still running.
        sim::Control::setPacing(true);
        // Attached after the first load has finished, so it counts the interrupted one alone.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        dev->requestDspConfigs();
        QVERIFY(waitUntil([] { return sim::Control::received(CmdCode_DSP_GetAllParam).size() >= 40; }));
        // The box has to be open before the unplug, or closing it later would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(MsgBox::messageDialog(), kWaitMs);
        sim::Control::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!dev->isOpen(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(dev->transfer()->pendingRequests(), 0, kWaitMs);
        // A partly received record must not be announced as loaded.
        QCOMPARE(loaded.count(), 0);
        MsgBox::closeMessage();
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        // Leaves time for late progress events to be handled; one of them could open the box
        // again.
        QTest::qWait(100);
        QVERIFY(!MsgBox::messageDialog());
    }

    // Texts of the shared family code are translated in the family's own context.
    void translatedTexts()
    {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QVERIFY(qApp->installTranslator(&german));
        // With no amplifier the version text takes its "disconnected" form, which has a
        // translation to check.
        sim::Control::setPresent(0);
        dev.reset(new I16O16Param);
        const QString version = dev->versionText();
        // Called directly with the last step, 4139 of 4139, so the text must read 100% without a
        // real load.
        dev->onProgressChanged(CmdCode_DSP_GetAllParam, 4139, 4139);
        const QString progress = MsgBox::messageDialog() ? ModalDialog::textOf(MsgBox::messageDialog()) : QString();
        // Both texts are collected first and the translator removed before the checks, so a
        // failing check does not return with German still installed.
        qApp->removeTranslator(&german);
        QCOMPARE(version, QStringLiteral("DSP-Version: nicht verbunden"));
        QCOMPARE(progress, QStringLiteral("Laden ... 100%"));
    }

    void microphoneReply()
    {
        sim::Control::setPresent(0);
        dev.reset(new I16O16Param);
        QSignalSpy spy(dev.get(), &DSPDevice::micSpectrumChanged);
        // A reply is 8 leading bytes followed by 32 levels of one byte each.
        UCharBuffer reply(40, 0);
        for (int k = 0; k < 32; ++k)
            reply[8 + k] = uchar(k * 8);
        // Replaces the 248 from the loop, so that the top of the scale, 255, is tested as well.
        reply[8 + 31] = 255;
        dev->onDataRecieved(CmdCode_PARAM_GetMicAmps, reply);
        QCOMPARE(spy.count(), 1);
        const double *s = dev->micSpectrum();
        QCOMPARE(s[0], 0.0);
        // Level k lands at index 2k as a percentage of 255: a level of 8 gives about 3.14.
        QCOMPARE(s[2], 8 / 255.0 * 100);
        // The odd positions between two levels are filled with the mean of their neighbours.
        QCOMPARE(s[1], (s[0] + s[2]) / 2);
        QCOMPARE(s[62], 100.0);
        QCOMPARE(s[61], (s[60] + s[62]) / 2);
        // The last position has no right neighbour, so it takes the mean of the two before it:
        // s[60] is about 94.12, s[61] 97.06, s[62] 100, giving 98.53.
        QCOMPARE(s[63], (s[62] + s[61]) / 2);
        // One byte short of the full reply: it is ignored and no signal is raised.
        dev->onDataRecieved(CmdCode_PARAM_GetMicAmps, UCharBuffer(39, 0));
        QCOMPARE(spy.count(), 1);
    }

    // A tail alone that names another model makes the family read its default scene as the record.
    void tailReplyReadsDefaultScene()
    {
        openLoaded();
        const QByteArray valid = validrec::make(sim::record::Family::I16O16, 7);
        const sim::Bytes scene(valid.begin(), valid.end());
        // Scene 4 has to be in the simulator before the tail names it, because the device reads it
        // during the reply below.
        sim::Control::setScene(4, scene);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);

        UCharBuffer tail(L.tailBytes, 0);
        // The tail names scene 4 as the default, and mask 0x10 is bit 4, so that scene counts as
        // present. The model id follows at byte 96.
        qToLittleEndian<qint32>(4, tail.data() + 88);
        qToLittleEndian<quint32>(0x10u, tail.data() + 92);
        qToLittleEndian<quint32>(0xcc00b101u, tail.data() + 96);
        dev->onDataRecieved(CmdCode_DSP_GetGlobalParam, tail); // the family's own model: nothing more
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(int(sim::Control::received(CmdCode_DSP_SelectScene).size()), 0);

        qToLittleEndian<quint32>(0xcc00b102u, tail.data() + 96);
        // The scene is selected and read inside this call; the loaded signal is expected as soon
        // as it returns.
        dev->onDataRecieved(CmdCode_DSP_GetGlobalParam, tail);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(dev->currentScene(), 4);
        const auto select = sim::Control::received(CmdCode_DSP_SelectScene);
        QCOMPARE(int(select.size()), 1);
        QCOMPARE(select[0].payloadWord(0), 4u);
        QVERIFY(std::equal(scene.begin(), scene.end(), dev->recordData()));
        // The model id stays the one from the tail reply; reading the scene must not put the old
        // id back.
        QCOMPARE(wordAt(dev->recordData(), L.tailStart() + 96), 0xcc00b102u);

        // At 96 bytes the reply ends just before the model id, so it is too short to judge and is
        // dropped.
        dev->onDataRecieved(CmdCode_DSP_GetGlobalParam, UCharBuffer(96, 0));
        QCOMPARE(loaded.count(), 1);
    }
};

// As this file defines a Q_OBJECT class itself, the generated .moc has to be included after it.
DSP_TEST_MAIN(TstI16O16)
#include "tst_i16o16.moc"
