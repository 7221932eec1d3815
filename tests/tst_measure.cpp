/*
 * Drives the measuring side of a DSPDevice against a simulated amplifier: sub-channel and
 * noise-gate settings, microphone polling, the frequency sweep, and the delay and phase test. A
 * case usually scripts the amplifier through sim::Control (a blob, a handler or dropped replies),
 * calls the device, lets the queue settle, then checks the device's state, its signals and the
 * packets in the transcript. init() and cleanup() give each data row a fresh device and a reset
 * simulator, so counts start from zero. Values are compared mostly as raw 32-bit words, because
 * one block mixes integers and floats.
 */
#include "testmain.h"

#include "deadline.h"
#include "wire.h"
#include "wirewait.h"

#include "datatransfer.h"
#include "dialog.h"
#include "msgbox.h"
#include "simamp.h"
#include "testfamily.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

using wire::countOf;

namespace {

constexpr int kMicPollMs = 50; // the microphone poll, not scaled

using Action = std::function<void(DSPDevice *)>;
using Words = QVector<quint32>;

// Copies the bits instead of converting the value, so 1.0f becomes 0x3F800000. Comparing these
// words is stricter than comparing floats: 0.0f and -0.0f differ, and a NaN equals itself when the
// pattern is the same.
quint32 bitsOf(float f)
{
    quint32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Reads all twelve words through the integer getter, float words included, so a comparison is bit
// for bit and needs no knowledge of which word holds which type.
Words blockOf(const DSPDevice *dev)
{
    Words w;
    for (int i = 0; i < 12; ++i)
        w << quint32(dev->subInfoInt(i));
    return w;
}

// The block a fresh device holds.
Words initialBlock()
{
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, bitsOf(-100.0f), bitsOf(50.0f), bitsOf(50.0f)};
}

// Works on its own copy of the block, so the base that many rows share stays as it was. It writes
// float words only; an integer word such as the source in word 2 has to be assigned directly. Each
// index must lie inside the block.
Words withWords(Words w, std::initializer_list<std::pair<int, float>> floats)
{
    for (const auto &f : floats)
        w[f.first] = bitsOf(f.second);
    return w;
}

// Lays the words out as the wire carries them, least significant byte first whatever the host's
// order. Twelve words give 48 bytes, 400 sweep amplitudes give 1600.
sim::Bytes bytesOfWords(const Words &words)
{
    sim::Bytes b(size_t(words.size()) * 4);
    for (int i = 0; i < words.size(); ++i)
        qToLittleEndian<quint32>(words[i], b.data() + 4 * i);
    return b;
}

// The payload words of every host packet of `cmd`, in order.
QVector<Words> payloads(quint32 cmd)
{
    QVector<Words> out;
    for (const sim::TranscriptEntry &e : sim::Control::received(cmd)) {
        Words w;
        // Twelve words are taken whatever the packet's own length, so expected payloads have to be
        // filled up to twelve with zeros.
        for (int i = 0; i < 12; ++i)
            w << e.payloadWord(i);
        out << w;
    }
    return out;
}

// The texts the shared message box shows now.
QStringList messageTexts()
{
    // With no message box on show the list stays empty, so a contains() check on it fails instead
    // of reading through a null pointer.
    QStringList texts;
    if (Dialog *d = MsgBox::messageDialog()) {
        for (QLabel *l : d->findChildren<QLabel *>())
            texts << l->text();
    }
    return texts;
}

// Everything queued so far has been answered: a harmless edit queued behind it came back. A
// closed device can queue nothing, so there the queue empty and the wire idle is the end.
[[nodiscard]] bool settle(DSPDevice *d)
{
    if (!d->isOpen()) {
        QCoreApplication::processEvents();
        return d->queuedCommands() == 0 && !DSPDevice::isDraining();
    }
    return wirewait::markerAnswered(d);
}

// The test family with the core's measurement state in reach, and without the load schedule
// (its device-information read ends every pending request, which would cut into a measurement).
class MeasureFamily : public TestFamily
{
public:
    MeasureFamily()
        : TestFamily(1)
    {
        m_devInfoTimer->stop();
        // The amplifier counts as read: these cases drive a measurement, not a load.
        m_devInfoLoaded = true;
    }
    using DSPDevice::m_measuring;
    using DSPDevice::m_sweepChannel;
    bool micPolling() const { return m_micTimer->isActive(); }
    bool sweepDisplaying() const { return m_sweepTimer->isActive(); }
    void startSweepDisplay() { m_sweepTimer->start(1); }
    // Calls the slot by name and directly, so it has finished when poll() returns. A test can thus
    // check one poll without starting the timer or waiting for it; tick() does the same for the
    // sweep display.
    void poll() { QMetaObject::invokeMethod(this, "readMicAmps", Qt::DirectConnection); }
    void tick() { QMetaObject::invokeMethod(this, "notifyFreqSweepResult", Qt::DirectConnection); }
    int replyCount(CmdCode cmd) const { return replyCodes.count(cmd); }
};

// One sweep-data reply the amplifier sends in place of its own: the point index it names and
// words to put over its values.
struct SweepReply {
    // Wider than the 32 bits sent, so that 0xFFFFFFFF can be scripted as an index and still differ
    // from the marker -1.
    qint64 first = -1; // as sent, 32 bits; -1: the start asked for
    QVector<QPair<int, quint32>> values; // value index 0..9, bits
};

// Answers sweep-data requests from a script, then as the amplifier does: ten points of 0.1
// (-10 dB) from the start asked for. Records the starts asked for.
struct SweepScript {
    std::mutex lock;
    QVector<SweepReply> script;
    QVector<int> starts;
    bool repeatLast = false; // the last scripted reply answers every request after it
    bool cycle = false;      // the script answers round and round

    // The returned function keeps a pointer to this script, so the script must stay alive while
    // sweep requests can still reach the handler.
    sim::Handler handler()
    {
        return [this](const sim::Bytes &packet) {
            // One lock covers both the script and the recorded starts; startsAskedFor() takes the
            // same one and hands back a copy.
            std::lock_guard<std::mutex> guard(lock);
            // The payload begins at byte 16 of the packet, and its first word is the start index
            // asked for.
            const quint32 start = qFromLittleEndian<quint32>(packet.data() + 16);
            starts << int(start);
            SweepReply r;
            if (!script.isEmpty()) {
                r = script.first();
                // cycle is looked at first: the reply just used moves to the back, so A, B, C
                // answers A, B, C, A and so on. Otherwise the reply is used up, unless repeatLast
                // is set and it is the only one left. An empty script leaves r at its defaults,
                // which is the normal answer.
                if (cycle)
                    script.append(script.takeFirst());
                else if (!repeatLast || script.size() > 1)
                    script.removeFirst();
            }
            // The reply is 12 words: the index, the count 10, then ten values from byte 8 on. The
            // last value starts at 8 + 4 * 9 = 44 and just fills the 48 bytes.
            sim::Bytes payload(48, 0);
            qToLittleEndian<quint32>(quint32(r.first < 0 ? start : quint32(r.first)), payload.data());
            qToLittleEndian<quint32>(10u, payload.data() + 4);
            for (int i = 0; i < 10; ++i)
                qToLittleEndian<quint32>(bitsOf(0.1f), payload.data() + 8 + 4 * i);
            // Scripted words go over the defaults last, so a row that names one value changes that
            // one alone and the other nine stay good.
            for (const auto &v : r.values)
                qToLittleEndian<quint32>(v.second, payload.data() + 8 + 4 * v.first);
            return std::vector<sim::Bytes>{payload};
        };
    }
    QVector<int> startsAskedFor()
    {
        std::lock_guard<std::mutex> guard(lock);
        return starts;
    }
};

} // namespace

// Qt Test keeps column values in QVariant, which needs these types known to the meta-type system.
// Declaring SweepReply also covers QVector<SweepReply>.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(SweepReply)

class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data fills the rows for
    // the test of the same name, and init() and cleanup() run around each row, not just around
    // each test.
    void initTestCase();
    void init();
    void cleanup();

    void initialBlock();
    void setters_data();
    void setters();
    void settersOnClosedDevice();

    void subInfoReplies_data();
    void subInfoReplies();
    void subInfoReadsThroughAmplifier();
    void subInfoReadsRefused_data();
    void subInfoReadsRefused();
    void ampInfoReplies_data();
    void ampInfoReplies();

    void micPoll();
    void micPollStopEndsPendingRequest();
    void micPollSuppressed_data();
    void micPollSuppressed();

    void sweepComplete();
    void sweepChunks_data();
    void sweepChunks();
    void sweepEnds_data();
    void sweepEnds();
    void sweepRefused_data();
    void sweepRefused();
    void sweepDisplayWithoutChannel();

    void delayAndPhase_data();
    void delayAndPhase();
    void delayAndPhaseWire();
    void delayAndPhaseFailures_data();
    void delayAndPhaseFailures();
    void messagesTranslated();

    void ampToDb_data();
    void ampToDb();

private:
    // These helpers are outside the slots section, so Qt Test does not run them as cases.
    void openDevice();
    void waitQueueDrained();

    // Created by openDevice() and deleted in cleanup(), once per data row; a test may close it but
    // must not delete it.
    MeasureFamily *dev = nullptr;
};

// Registers the argument types by name at run time, which queued signals and signal spies need
// before they can carry them.
void TestMeasure::initTestCase()
{
    qRegisterMetaType<CmdCode>();
    qRegisterMetaType<UCharBuffer>();
}

void TestMeasure::init()
{
    Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
    // The simulator is reset before the device opens, so the opening exchange already meets a
    // simulator in its starting state.
    sim::Control::reset();
    openDevice();
}

// Runs after a failed check as well, so whatever a test leaves half done is cleared here. The
// device goes first, while its faults and handlers are still in place, and the shared message box
// is closed so that the next test cannot find this one's text in it.
void TestMeasure::cleanup()
{
    Deadline::endTest();
    delete dev;
    dev = nullptr;
    MsgBox::closeMessage();
    sim::Control::clearFaults();
    sim::Control::clearHandlers();
    // A short turn of the event loop lets work that is still queued run before the next row
    // begins.
    QTest::qWait(5);
}

void TestMeasure::openDevice()
{
    dev = new MeasureFamily;
    QVERIFY(dev->isOpen());
    // Drops the packets of the opening itself, so later counts hold only what the test caused.
    sim::Control::clearTranscript();
}

void TestMeasure::waitQueueDrained()
{
    // A time-out here records the failure and returns from this helper only; the calling test
    // carries on with its next line.
    QTRY_VERIFY_WITH_TIMEOUT(DSPDevice::pendingCommandCount() == 0 && !DSPDevice::isDraining(), 10000);
}

// ---- sub-channel and noise gate ----

void TestMeasure::initialBlock()
{
    // The leading :: is needed, since inside the class the plain name means this test method and
    // not the helper that returns the block.
    QCOMPARE(blockOf(dev), ::initialBlock());
    QCOMPARE(dev->subSource(), 2);
    QVERIFY(!dev->isSubEnabled());
    QVERIFY(!dev->isNoiseGateEnabled());
    QCOMPARE(dev->subInfoFloat(9), -100.0f);
    // An index just outside 0..11, on either side, reads as zero.
    QCOMPARE(dev->subInfoFloat(-1), 0.0f);
    QCOMPARE(dev->subInfoInt(12), 0);
    QCOMPARE(dev->ampInfo(), 0);
}

void TestMeasure::setters_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<quint32>("cmd");   // the command the block goes out with
    QTest::addColumn<int>("sends");     // packets of that command
    QTest::addColumn<Words>("block");   // the block after; the last packet carries its slice

    // Rows describe the block as changes to this one. The words they touch are 1 mix flag, 2
    // source, 3 gain and 4 to 6 params 3 to 5 for the sub-channel, then 8 gate flag, 9 threshold,
    // 10 delay and 11 gate param 3. The flags in words 1 and 8 are floats, the source is an
    // integer.
    const Words b0 = ::initialBlock();
    const quint32 sub = CmdCode_PARAM_SetSubParam;
    const quint32 gate = CmdCode_PARAM_SetNoiseGate;

    QTest::newRow("gain 1.7 clamps to 1, mix on") << Action([](DSPDevice *d) { d->setSubGain(1.7f); })
        << sub << 1 << withWords(b0, {{3, 1.0f}, {1, 1.0f}});
    // The result equals the initial block, so the packet count is what proves the setter acted: a
    // setter sends even when the clamped value changes nothing.
    QTest::newRow("gain -0.2 clamps to 0, mix off") << Action([](DSPDevice *d) { d->setSubGain(-0.2f); })
        << sub << 1 << withWords(b0, {{3, 0.0f}, {1, 0.0f}});
    // The tiny gain is stored as given while the mix flag stays 0, so the flag does not simply
    // mean a gain above zero.
    QTest::newRow("gain 0.000005 kept, mix off") << Action([](DSPDevice *d) { d->setSubGain(0.000005f); })
        << sub << 1 << withWords(b0, {{3, 0.000005f}, {1, 0.0f}});
    QTest::newRow("gain 0.5, mix on") << Action([](DSPDevice *d) { d->setSubGain(0.5f); })
        << sub << 1 << withWords(b0, {{3, 0.5f}, {1, 1.0f}});
    QTest::newRow("gain NaN reads as 0") << Action([](DSPDevice *d) { d->setSubGain(std::numeric_limits<float>::quiet_NaN()); })
        << sub << 1 << withWords(b0, {{3, 0.0f}, {1, 0.0f}});
    // Ends where it began, so only the count of two shows that both calls went out.
    QTest::newRow("gain, then off again") << Action([](DSPDevice *d) { d->setSubGain(0.5f); d->setSubGain(0.0f); })
        << sub << 2 << withWords(b0, {{3, 0.0f}, {1, 0.0f}});

    Words src0 = b0;
    src0[2] = 0;
    Words src5 = b0;
    src5[2] = 5;
    QTest::newRow("source 0") << Action([](DSPDevice *d) { d->setSubSource(0); }) << sub << 1 << src0;
    QTest::newRow("source 5") << Action([](DSPDevice *d) { d->setSubSource(5); }) << sub << 1 << src5;
    // An integer source outside the range is refused, not clamped: the block keeps its 2 and no
    // packet goes out.
    QTest::newRow("source 6 sends nothing") << Action([](DSPDevice *d) { d->setSubSource(6); }) << sub << 0 << b0;
    Words srcGain = withWords(b0, {{3, 0.25f}, {1, 1.0f}});
    srcGain[2] = 4;
    // Three calls but two packets, because source 9 is refused. The last packet has to show gain
    // 0.25, the mix flag and source 4 together, as a packet carries the whole group and not just
    // the word that changed.
    QTest::newRow("source carries the gain set before")
        << Action([](DSPDevice *d) { d->setSubGain(0.25f); d->setSubSource(4); d->setSubSource(9); })
        << sub << 2 << srcGain;

    QTest::newRow("param 3 above 1000") << Action([](DSPDevice *d) { d->setSubParam3(1500.0f); })
        << sub << 1 << withWords(b0, {{4, 1000.0f}});
    QTest::newRow("param 3 below 0") << Action([](DSPDevice *d) { d->setSubParam3(-1.0f); })
        << sub << 1 << withWords(b0, {{4, 0.0f}});
    QTest::newRow("param 4 above 3000") << Action([](DSPDevice *d) { d->setSubParam4(5000.0f); })
        << sub << 1 << withWords(b0, {{5, 3000.0f}});
    QTest::newRow("param 4 inside") << Action([](DSPDevice *d) { d->setSubParam4(120.5f); })
        << sub << 1 << withWords(b0, {{5, 120.5f}});
    QTest::newRow("param 5 above 1") << Action([](DSPDevice *d) { d->setSubParam5(2.0f); })
        << sub << 1 << withWords(b0, {{6, 1.0f}});

    QTest::newRow("gate on") << Action([](DSPDevice *d) { d->setNoiseGateEnabled(true); })
        << gate << 1 << withWords(b0, {{8, 1.0f}});
    QTest::newRow("gate on, off") << Action([](DSPDevice *d) { d->setNoiseGateEnabled(true); d->setNoiseGateEnabled(false); })
        << gate << 2 << b0;
    QTest::newRow("threshold 6 clamps to 0") << Action([](DSPDevice *d) { d->setNoiseThreshold(6.0f); })
        << gate << 1 << withWords(b0, {{9, 0.0f}});
    QTest::newRow("threshold -150 clamps to -100") << Action([](DSPDevice *d) { d->setNoiseThreshold(-150.0f); })
        << gate << 1 << withWords(b0, {{9, -100.0f}});
    QTest::newRow("threshold -30") << Action([](DSPDevice *d) { d->setNoiseThreshold(-30.0f); })
        << gate << 1 << withWords(b0, {{9, -30.0f}});
    // 50 is also the initial delay, so again only the packet count shows the call had an effect.
    QTest::newRow("delay 20 clamps to 50") << Action([](DSPDevice *d) { d->setNoiseDelayMs(20.0f); })
        << gate << 1 << withWords(b0, {{10, 50.0f}});
    QTest::newRow("delay 5000 clamps to 3000") << Action([](DSPDevice *d) { d->setNoiseDelayMs(5000.0f); })
        << gate << 1 << withWords(b0, {{10, 3000.0f}});
    QTest::newRow("delay 100") << Action([](DSPDevice *d) { d->setNoiseDelayMs(100.0f); })
        << gate << 1 << withWords(b0, {{10, 100.0f}});
    QTest::newRow("gate param 3 below 50") << Action([](DSPDevice *d) { d->setNoiseParam3(10.0f); })
        << gate << 1 << withWords(b0, {{11, 50.0f}});
    QTest::newRow("gate param 3 above 3000") << Action([](DSPDevice *d) { d->setNoiseParam3(4000.0f); })
        << gate << 1 << withWords(b0, {{11, 3000.0f}});
    // The second packet must still hold the flag 1.0 from the first call next to -40. Sending the
    // threshold with a zero flag would switch the gate off.
    QTest::newRow("threshold carries the gate flag set before")
        << Action([](DSPDevice *d) { d->setNoiseGateEnabled(true); d->setNoiseThreshold(-40.0f); })
        << gate << 2 << withWords(b0, {{8, 1.0f}, {9, -40.0f}});
}

void TestMeasure::setters()
{
    QFETCH(Action, action);
    QFETCH(quint32, cmd);
    QFETCH(int, sends);
    QFETCH(Words, block);

    action(dev);
    // Checked before the queue drains: a setter updates the block at once, and the packet follows
    // later.
    QCOMPARE(blockOf(dev), block);
    waitQueueDrained();

    // The two groups travel under separate commands, so a change in one must not send the other.
    const quint32 other = cmd == CmdCode_PARAM_SetSubParam ? CmdCode_PARAM_SetNoiseGate : CmdCode_PARAM_SetSubParam;
    QCOMPARE(countOf(other), 0);
    const QVector<Words> sent = payloads(cmd);
    QCOMPARE(sent.size(), sends);
    if (sends == 0)
        return;
    // Sub-channel: words 1..7 in 28 bytes; noise gate: words 8..11 in 16 bytes; zero after.
    const int first = cmd == CmdCode_PARAM_SetSubParam ? 1 : 8;
    // For the row "gate on", words 8..11 are 1.0, -100, 50 and 50; they become payload words 0..3,
    // and resize() fills words 4..11 with zeros. Word 0 of the block belongs to neither slice.
    const int count = cmd == CmdCode_PARAM_SetSubParam ? 7 : 4;
    Words expected = block.mid(first, count);
    expected.resize(12);
    QCOMPARE(sent.last(), expected);
}

// On a closed device the setters still clamp and store, here gain 0.5 with its mix flag and a
// delay raised from 20 to 50, but they queue nothing.
void TestMeasure::settersOnClosedDevice()
{
    dev->close();
    dev->setSubGain(0.5f);
    dev->setNoiseDelayMs(20.0f);
    QCOMPARE(dev->queuedCommands(), 0);
    QCOMPARE(blockOf(dev), withWords(::initialBlock(), {{3, 0.5f}, {1, 1.0f}, {10, 50.0f}}));
    QVERIFY(dev->isSubEnabled());
    QVERIFY(settle(dev));
    QCOMPARE(countOf(0), 0);
}

// ---- sub-info and amplifier-information replies ----

void TestMeasure::subInfoReplies_data()
{
    QTest::addColumn<QByteArray>("reply");     // delivered as the engine would
    QTest::addColumn<bool>("familyCalled");
    QTest::addColumn<int>("followUpBytes");    // the read it leads to (0: none)
    QTest::addColumn<bool>("loaded");          // mixChnLoad and the block taken

    auto word = [](quint32 w) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(w, b.data());
        return b;
    };
    QTest::newRow("0 bytes ends the handling") << QByteArray() << false << 0 << false;
    // The word is a length counted in words, so 12 leads to a read of 48 bytes, the full block. 13
    // would need 52 bytes and is dropped.
    QTest::newRow("4 bytes, 12 words: whole block read") << word(12) << true << 48 << true;
    QTest::newRow("4 bytes, 13 words: no read") << word(13) << true << 0 << false;
    QTest::newRow("4 bytes, 2 words: 8-byte read") << word(2) << true << 8 << false;
    // One word would mean a 4-byte read, whose reply is again a length. Following it could go
    // round without end.
    QTest::newRow("4 bytes, 1 word: never asks itself again") << word(1) << true << 0 << false;
    QTest::newRow("4 bytes, 0 words") << word(0) << true << 0 << false;
    // 0x4000000C times 4 is 0x100000030, and its low 32 bits are 0x30, or 48. The length has to be
    // judged before that product wraps, or this value would pass for a full block; the next row
    // wraps to 4 in the same way.
    QTest::newRow("4 bytes, length wraps to 48") << word(0x4000000Cu) << true << 0 << false;
    QTest::newRow("4 bytes, length wraps to 4") << word(0x40000001u) << true << 0 << false;
    // These two sizes lie one word on either side of the 48 bytes that count as a block.
    QTest::newRow("44 bytes changes nothing") << QByteArray(44, 7) << true << 0 << false;
    QTest::newRow("52 bytes changes nothing") << QByteArray(52, 7) << true << 0 << false;
}

void TestMeasure::subInfoReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, familyCalled);
    QFETCH(int, followUpBytes);
    QFETCH(bool, loaded);

    Words blob;
    for (int i = 0; i < 12; ++i)
        blob << bitsOf(float(i) + 0.5f);
    // Word 0 doubles as the length in words, so it is a plain integer. The other words differ from
    // one another and from the initial block, so a partial or shifted copy would show.
    blob[0] = 12;
    sim::Control::setBlob(CmdCode_DSP_GetSubInfo, bytesOfWords(blob));
    QSignalSpy mix(dev, &DSPDevice::mixChnLoad);

    // Hands the reply straight to the device without a packet, so the first reply is counted
    // before the next line, and any request in the transcript is a follow-up.
    dev->deliver(CmdCode_DSP_GetSubInfo, UCharBuffer(reply.begin(), reply.end()));
    QCOMPARE(dev->replyCount(CmdCode_DSP_GetSubInfo), familyCalled ? 1 : 0);

    if (followUpBytes > 0) {
        QTRY_COMPARE(dev->replyCount(CmdCode_DSP_GetSubInfo), 2);
        QCOMPARE(dev->replies.last().size(), followUpBytes);
        // Chunks of 10 words: the read's length shows in the number of requests.
        QCOMPARE(countOf(CmdCode_DSP_GetSubInfo), (followUpBytes + 39) / 40);
    }
    QVERIFY(settle(dev));
    // Counted again once everything is answered, to show that the follow-up read did not set off
    // another one.
    QCOMPARE(dev->replyCount(CmdCode_DSP_GetSubInfo), (familyCalled ? 1 : 0) + (followUpBytes > 0 ? 1 : 0));
    QCOMPARE(countOf(CmdCode_DSP_GetSubInfo), (followUpBytes + 39) / 40);
    QCOMPARE(mix.count(), loaded ? 1 : 0);
    // The 8-byte read is answered too, yet leaves the block at its initial values: only a full
    // 48-byte reply is taken.
    QCOMPARE(blockOf(dev), loaded ? blob : ::initialBlock());
}

void TestMeasure::subInfoReadsThroughAmplifier()
{
    Words blob;
    for (int i = 0; i < 12; ++i)
        blob << bitsOf(-float(i));
    blob[0] = 12;
    blob[2] = 3;
    sim::Control::setBlob(CmdCode_DSP_GetSubInfo, bytesOfWords(blob));
    QSignalSpy mix(dev, &DSPDevice::mixChnLoad);

    // The length first, then the whole block it names.
    dev->loadSubInfoLength();
    QTRY_COMPARE(mix.count(), 1);
    QCOMPARE(blockOf(dev), blob);
    QCOMPARE(dev->subSource(), 3);
    const auto sent = sim::Control::received(CmdCode_DSP_GetSubInfo);
    // One request for the length and two for the block: 12 words in chunks of 10 start at 0 and at
    // 10.
    QCOMPARE(int(sent.size()), 3);
    QCOMPARE(sent[0].payloadWord(0), 0u);
    QCOMPARE(sent[1].payloadWord(0), 0u);
    QCOMPARE(sent[2].payloadWord(0), 10u);

    // The load the data model schedules reads the block at once.
    sim::Control::clearTranscript();
    blob[3] = bitsOf(0.75f);
    sim::Control::setBlob(CmdCode_DSP_GetSubInfo, bytesOfWords(blob));
    dev->loadSubChnMix();
    QTRY_COMPARE(mix.count(), 2);
    QCOMPARE(dev->subInfoFloat(3), 0.75f);
    // The transcript was cleared, so two requests mean the block's two chunks with no length read
    // ahead of them.
    QCOMPARE(countOf(CmdCode_DSP_GetSubInfo), 2);
}

void TestMeasure::subInfoReadsRefused_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("state"); // 0 open, 1 busy, 2 closed

    // 0 and 49 are the first sizes outside 1..48. The 8 used in the busy row is a good size, so
    // there only the busy state can be the reason for refusing.
    const Action bytes0([](DSPDevice *d) { d->loadSubInfoBytes(0); });
    const Action bytes49([](DSPDevice *d) { d->loadSubInfoBytes(49); });
    const Action mix([](DSPDevice *d) { d->loadSubChnMix(); });
    const Action length([](DSPDevice *d) { d->loadSubInfoLength(); });
    const Action bytes8([](DSPDevice *d) { d->loadSubInfoBytes(8); });
    QTest::newRow("0 bytes") << bytes0 << 0;
    QTest::newRow("49 bytes") << bytes49 << 0;
    QTest::newRow("busy: block") << mix << 1;
    QTest::newRow("busy: length") << length << 1;
    QTest::newRow("busy: bytes") << bytes8 << 1;
    QTest::newRow("closed: block") << mix << 2;
    QTest::newRow("closed: length") << length << 2;
}

void TestMeasure::subInfoReadsRefused()
{
    QFETCH(Action, action);
    QFETCH(int, state);
    if (state == 1)
        dev->setBusy(true);
    if (state == 2)
        dev->close();
    action(dev);
    QVERIFY(settle(dev));
    QCOMPARE(countOf(CmdCode_DSP_GetSubInfo), 0);
    // A request that was registered but not sent would not appear in the packet count, and would
    // show here.
    QVERIFY(!dev->transfer()->isPending(CmdCode_DSP_GetSubInfo));
}

void TestMeasure::ampInfoReplies_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");

    QTest::newRow("48 bytes") << 48 << true;
    QTest::newRow("47 bytes") << 47 << false;
    QTest::newRow("52 bytes") << 52 << false;
    QTest::newRow("empty") << 0 << false;
}

void TestMeasure::ampInfoReplies()
{
    QFETCH(int, size);
    QFETCH(bool, taken);

    // Each byte holds 0x10 plus its position, so the value the device reports tells which bytes it
    // was read from.
    UCharBuffer reply(size, 0);
    for (int i = 0; i < size; ++i)
        reply[i] = uchar(0x10 + i);
    QSignalSpy update(dev, &DSPDevice::dspInfoUpdate);
    dev->deliver(CmdCode_AMP_GetInfo, reply);

    QCOMPARE(update.count(), taken ? 1 : 0);
    QCOMPARE(dev->ampInfo(), taken ? 0x1B1A1918 : 0); // bytes 8..11, little-endian
    // A reply of the wrong size is not passed on to the family at all, unlike a sub-info reply,
    // where 44 or 52 bytes still reach it.
    QCOMPARE(dev->replyCount(CmdCode_AMP_GetInfo), taken ? 1 : 0);
}

// ---- microphone ----

void TestMeasure::micPoll()
{
    // Polling starts only on request and then repeats by itself. Waiting for three requests and
    // two replies shows the timer goes on after the first answer.
    QVERIFY(!dev->micPolling());
    dev->startReadMicAmps();
    QVERIFY(dev->micPolling());
    QTRY_VERIFY(countOf(CmdCode_PARAM_GetMicAmps) >= 3);
    QTRY_VERIFY(dev->replyCount(CmdCode_PARAM_GetMicAmps) >= 2);
    QCOMPARE(dev->replies.last().size(), 40);

    dev->stopReadMicAmps();
    QVERIFY(!dev->micPolling());
    QVERIFY(settle(dev)); // a request on its way is answered
    const int after = countOf(CmdCode_PARAM_GetMicAmps);
    QVERIFY(wirewait::timerPassed(kMicPollMs)); // a poll still due would have fired
    QVERIFY(settle(dev));
    QCOMPARE(countOf(CmdCode_PARAM_GetMicAmps), after);
}

// The dropped reply keeps a request waiting, so stopping has something to end. Stopping has to
// clear both the timer and that request, at once and without waiting for its time-out.
void TestMeasure::micPollStopEndsPendingRequest()
{
    const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
    sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_PARAM_GetMicAmps, 1, -1});
    dev->startReadMicAmps();
    QTRY_VERIFY(dev->transfer()->isPending(CmdCode_PARAM_GetMicAmps));
    dev->stopReadMicAmps();
    QVERIFY(!dev->transfer()->isPending(CmdCode_PARAM_GetMicAmps));
    QVERIFY(!dev->micPolling());
}

void TestMeasure::micPollSuppressed_data()
{
    QTest::addColumn<int>("state"); // 0 open, 1 busy, 2 measuring, 3 closed
    QTest::newRow("open") << 0;
    QTest::newRow("busy") << 1;
    QTest::newRow("measuring") << 2;
    QTest::newRow("closed") << 3;
}

// Calls the poll slot directly, so what is tested is the slot's own check and not whether the
// timer runs. The open row is the control: it proves the same call does send when nothing holds it
// back.
void TestMeasure::micPollSuppressed()
{
    QFETCH(int, state);
    if (state == 1)
        dev->setBusy(true);
    if (state == 2)
        dev->m_measuring = true;
    if (state == 3)
        dev->close();
    dev->poll();
    if (state == 0) {
        QTRY_COMPARE(dev->replyCount(CmdCode_PARAM_GetMicAmps), 1);
        QCOMPARE(countOf(CmdCode_PARAM_GetMicAmps), 1);
        return;
    }
    QVERIFY(settle(dev));
    QCOMPARE(countOf(CmdCode_PARAM_GetMicAmps), 0);
}

// ---- frequency sweep ----

void TestMeasure::sweepComplete()
{
    // Point i at -(i % 50) dB.
    Words amps;
    // The amplitudes are chosen to give whole decibels after 10 * log10(x): point 53 is sent as
    // about 0.501 and must read -3. The values run from 0 to -49 dB, inside the accepted range,
    // and repeat every 50 points.
    for (int i = 0; i < 400; ++i)
        amps << bitsOf(float(std::pow(10.0, -(i % 50) / 10.0)));
    sim::Control::setBlob(CmdCode_PARAM_SweepData3, bytesOfWords(amps));
    QSignalSpy shown(dev, &DSPDevice::freqSweepChanged);

    // Returns only when the sweep has ended, so the flag, the message and the curve can be checked
    // straight away.
    dev->startFreqSweep(3);

    QVERIFY(!dev->m_measuring);
    QVERIFY(messageTexts().contains(QStringLiteral("Frequency sweep is complete!")));
    const SweepCurve &curve = dev->sweepCurve(3);
    QCOMPARE(curve.received, 400);
    for (int i = 0; i < 400; ++i)
        QVERIFY2(std::fabs(curve.points[i] + (i % 50)) < 1e-4, qPrintable(QString::number(i)));
    // Another channel's curve still holds its resting value of 50.0 in all 400 points.
    QCOMPARE(dev->sweepCurve(2).points, QVector<double>(400, 50.0));

    const QVector<Words> start = payloads(CmdCode_PARAM_SweepStart);
    QCOMPARE(start.size(), 1);
    QCOMPARE(start[0], (Words{bitsOf(50.0f), bitsOf(3.0f), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Every start once, in order; a reply a busy machine delayed past the sweep's short time-out
    // asks the same start again, and changes nothing else.
    QVector<Words> reads;
    // Only a repeat right after the same request is folded. A start asked for again later would
    // still raise the count above 40, which is 400 points at ten a read.
    for (const Words &read : payloads(CmdCode_PARAM_SweepData3))
        if (reads.isEmpty() || reads.last() != read)
            reads << read;
    QCOMPARE(reads.size(), 40);
    for (int i = 0; i < reads.size(); ++i)
        QCOMPARE(reads[i], (Words{quint32(10 * i), 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The display catches up one point per tick and stops at the last.
    QTRY_COMPARE_WITH_TIMEOUT(dev->sweepCurve(3).shown, 399, 20000);
    // The display index goes from 0 to 399, which takes 399 steps and so 399 signals for 400
    // points.
    QCOMPARE(shown.count(), 399);
    QVERIFY(!dev->sweepDisplaying());
}

void TestMeasure::sweepChunks_data()
{
    QTest::addColumn<QVector<SweepReply>>("script");
    QTest::addColumn<QVector<int>>("starts");   // the first starts asked for
    QTest::addColumn<int>("untouched");         // points 0..untouched-1 keep 50.0 at the end
    QTest::addColumn<int>("zeroDb");            // a point that ends at 0 dB (-1: none)

    // Builds one reply with a good index and a single changed value; at() below does the opposite,
    // good values under a chosen index.
    auto value = [](int index, quint32 bits) {
        SweepReply r;
        r.values << qMakePair(index, bits);
        return QVector<SweepReply>{r};
    };
    auto at = [](qint64 first) {
        SweepReply r;
        r.first = first;
        return QVector<SweepReply>{r};
    };
    QTest::newRow("not-ready word") << value(3, 0xFFFFFFFFu) << QVector<int>{0, 0, 10} << 0 << -1;
    // 2.0 is about +3 dB, above the upper limit of 0. The bad reply is not accepted, so start 0 is
    // asked for twice before 10. In the next row 1e-11 is -110 dB, below the lower limit of -100.
    QTest::newRow("above 0 dB") << value(0, bitsOf(2.0f)) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("below -100 dB") << value(9, bitsOf(1e-11f)) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("zero amplitude") << value(5, bitsOf(0.0f)) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("negative amplitude") << value(5, bitsOf(-0.5f)) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("NaN amplitude") << value(1, 0x7FC00000u) << QVector<int>{0, 0, 10} << 0 << -1;
    // The limit itself is accepted, so there is no second request for start 0 and point 1 ends at
    // 0 dB.
    QTest::newRow("0 dB is inside") << value(1, bitsOf(1.0f)) << QVector<int>{0, 10, 20} << 0 << 1;
    QTest::newRow("index -1 rejected") << at(0xFFFFFFFFLL) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("index 400 rejected") << at(400) << QVector<int>{0, 0, 10} << 0 << -1;
    QTest::newRow("index 0x80000000 rejected") << at(0x80000000LL) << QVector<int>{0, 0, 10} << 0 << -1;
    // The reply's own index decides where its values go: points 20..29 are filled, the next start
    // is 30, and points 0..19 keep 50.0.
    QTest::newRow("index ahead is taken") << at(20) << QVector<int>{0, 30, 40} << 20 << -1;
    // Only the first of the ten values has a place, at point 399. The other nine must not be
    // written, and the sweep is done after one request.
    QTest::newRow("index 399: last point, then done") << at(399) << QVector<int>{0} << 399 << -1;
}

void TestMeasure::sweepChunks()
{
    QFETCH(QVector<SweepReply>, script);
    QFETCH(QVector<int>, starts);
    QFETCH(int, untouched);
    QFETCH(int, zeroDb);

    SweepScript amp;
    amp.script = script;
    sim::Control::setHandler(CmdCode_PARAM_SweepData3, amp.handler());

    dev->startFreqSweep(0);
    QVERIFY(!dev->m_measuring);
    // The starts in the order asked, a start asked again once or more counted as one run: a
    // reply a busy machine delayed past the sweep's short time-out asks the same start again,
    // and changes nothing else. Each run is at least as long as the script makes it.
    const auto runs = [](const QVector<int> &list) {
        // Turns a list of starts into pairs of start and count: 0, 0, 10 becomes (0, 2), (10, 1).
        QVector<QPair<int, int>> out;
        for (int start : list) {
            if (!out.isEmpty() && out.last().first == start)
                ++out.last().second;
            else
                out << qMakePair(start, 1);
        }
        return out;
    };
    const QVector<QPair<int, int>> expected = runs(starts);
    const QVector<QPair<int, int>> asked = runs(amp.startsAskedFor());
    // The rows list only the first few starts, so the sweep may well have asked for more than are
    // compared.
    QVERIFY(asked.size() >= expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(asked[i].first, expected[i].first);
        QVERIFY2(asked[i].second >= expected[i].second,
                 qPrintable(QStringLiteral("start %1 asked %2 times").arg(asked[i].first).arg(asked[i].second)));
    }
    const SweepCurve &curve = dev->sweepCurve(0);
    // Not an exact 400, since a reply of ten values at index 399 reaches past the end.
    QVERIFY(curve.received >= 400);
    for (int i = 0; i < 400; ++i) {
        // The order of the cases matters: points before the first one received keep 50.0, then the
        // single 0 dB point, then -10 dB for the default amplitude 0.1.
        const double expected = i < untouched ? 50.0 : i == zeroDb ? 0.0 : -10.0;
        QVERIFY2(std::fabs(curve.points[i] - expected) < 1e-4,
                 qPrintable(QStringLiteral("point %1: %2").arg(i).arg(curve.points[i])));
    }
}

void TestMeasure::sweepEnds_data()
{
    QTest::addColumn<int>("how"); // 0 the script answers for ever, 1 no reply, 2 device closed
    QTest::addColumn<QVector<SweepReply>>("script");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("pointsKept"); // a reply's values before a bad one are taken

    SweepReply outside;
    outside.first = 500;
    SweepReply notReady;
    notReady.values << qMakePair(0, 0xFFFFFFFFu);
    SweepReply nan;
    // The bad value sits at index 4, so the four good ones before it are already in the curve when
    // the reply is turned down. That is why these rows do not expect untouched points, while a bad
    // value at index 0 leaves none behind.
    nan.values << qMakePair(4, 0x7FC00000u);
    QTest::newRow("rejected replies, ten in a row") << 0 << QVector<SweepReply>{outside} << 10 << true;
    QTest::newRow("never ready") << 0 << QVector<SweepReply>{notReady} << 10 << true;
    QTest::newRow("NaN for ever") << 0 << QVector<SweepReply>{nan} << 10 << false;
    // Ten replies go outside, not ready, NaN three times over and then outside once more. Ending
    // at ten shows that one count covers the different kinds; a separate count for each would
    // allow far more reads.
    QTest::newRow("retries of every kind, in turn") << 0 << QVector<SweepReply>{outside, notReady, nan} << 10 << false;
    // A request without an answer goes out three times in all, then the sweep gives up.
    QTest::newRow("reads not answered") << 1 << QVector<SweepReply>{} << 3 << true;
    QTest::newRow("device closed while reading") << 2 << QVector<SweepReply>{} << 1 << true;
}

void TestMeasure::sweepEnds()
{
    QFETCH(int, how);
    QFETCH(QVector<SweepReply>, script);
    QFETCH(int, reads);
    QFETCH(bool, pointsKept);

    const TestEnv::ShortRequestTimeouts shortTimeouts(how == 1); // replies go missing
    SweepScript amp;
    if (how == 0) {
        amp.script = script;
        // A script of one reply also goes round for ever this way, so the normal answer is never
        // reached.
        amp.cycle = true;
        sim::Control::setHandler(CmdCode_PARAM_SweepData3, amp.handler());
    } else if (how == 1) {
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_PARAM_SweepData3, 1, -1});
    } else {
        // The amplifier goes quiet and the device closes while the first read waits.
        MeasureFamily *d = dev;
        sim::Control::setHandler(CmdCode_PARAM_SweepData3, [d](const sim::Bytes &) {
            // The close is posted to the device's event loop, so it runs while startFreqSweep() is
            // waiting for the reply. The empty list returned below means no answer.
            QMetaObject::invokeMethod(d, [d] { d->close(); }, Qt::QueuedConnection);
            return std::vector<sim::Bytes>{};
        });
    }

    dev->startFreqSweep(5);
    QVERIFY(!dev->m_measuring);
    QVERIFY(messageTexts().contains(QStringLiteral("Frequency sweep is complete!")));
    QCOMPARE(countOf(CmdCode_PARAM_SweepData3), reads);
    // Stays 0 even in the rows where some points were written, because the count moves on only
    // with a reply that was accepted.
    QCOMPARE(dev->sweepCurve(5).received, 0);
    if (pointsKept)
        QCOMPARE(dev->sweepCurve(5).points, QVector<double>(400, 50.0));
}

void TestMeasure::sweepRefused_data()
{
    QTest::addColumn<int>("chn");
    QTest::addColumn<int>("state"); // 0 open, 1 measuring, 2 start not answered
    QTest::addColumn<int>("starts"); // SweepStart packets

    QTest::newRow("measuring") << 2 << 1 << 0;
    // -1 and 16 are the nearest channels outside 0..15.
    QTest::newRow("channel -1") << -1 << 0 << 0;
    QTest::newRow("channel 16") << 16 << 0 << 0;
    QTest::newRow("start not answered") << 2 << 2 << 3;
}

void TestMeasure::sweepRefused()
{
    QFETCH(int, chn);
    QFETCH(int, state);
    QFETCH(int, starts);
    const TestEnv::ShortRequestTimeouts shortTimeouts(state == 2); // replies go missing
    if (state == 1)
        dev->m_measuring = true;
    if (state == 2)
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_PARAM_SweepStart, 1, -1});

    dev->startFreqSweep(chn);
    waitQueueDrained();
    // A refused call must leave the flag of the measurement already running alone; in the other
    // rows the flag has to be down again, also after a start that got no answer.
    QCOMPARE(dev->m_measuring, state == 1);
    QCOMPARE(countOf(CmdCode_PARAM_SweepStart), starts);
    QCOMPARE(countOf(CmdCode_PARAM_SweepData3), 0);
    // The curve can be asked for with channel -1 or 16 too, and then reads as one with nothing
    // received.
    QCOMPARE(dev->sweepCurve(chn).received, 0);
}

// With no channel swept yet the display has nothing to follow, so its first tick has to stop the
// timer and announce nothing.
void TestMeasure::sweepDisplayWithoutChannel()
{
    QSignalSpy shown(dev, &DSPDevice::freqSweepChanged);
    QCOMPARE(dev->m_sweepChannel, -1);
    dev->startSweepDisplay();
    dev->tick();
    QVERIFY(!dev->sweepDisplaying());
    QCOMPARE(shown.count(), 0);
}

// ---- delay and phase test ----

void TestMeasure::delayAndPhase_data()
{
    QTest::addColumn<float>("delayIn");
    QTest::addColumn<float>("phaseIn");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("phase");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the sign of the phase reading counts: above 0.02 gives 180, below -0.02 gives 0. From
    // -0.02 to 0.02 the channel counts as having no reading, and its delay is dropped as well.
    QTest::newRow("positive phase") << 3.4f << 0.5f << 3.4 << 180.0;
    QTest::newRow("negative phase") << 3.4f << -0.5f << 3.4 << 0.0;
    QTest::newRow("phase 0.02") << 3.4f << 0.02f << 0.0 << 0.0;
    QTest::newRow("phase -0.02") << 3.4f << -0.02f << 0.0 << 0.0;
    QTest::newRow("phase 0.0201") << 1.7f << 0.0201f << 1.7 << 180.0;
    QTest::newRow("phase -0.0201") << 1.7f << -0.0201f << 1.7 << 0.0;
    QTest::newRow("phase 0") << 3.4f << 0.0f << 0.0 << 0.0;
    // A NaN phase falls into the no-reading case and takes the delay 3.4 with it. A NaN delay in
    // the next row clears only the delay, and the phase stays 180.
    QTest::newRow("phase NaN") << 3.4f << nan << 0.0 << 0.0;
    QTest::newRow("delay NaN") << nan << 1.0f << 0.0 << 180.0;
}

void TestMeasure::delayAndPhase()
{
    QFETCH(float, delayIn);
    QFETCH(float, phaseIn);
    QFETCH(double, delay);
    QFETCH(double, phase);

    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetDelay, bytesOfWords(Words(12, bitsOf(delayIn))));
    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetPhase, bytesOfWords(Words(12, bitsOf(phaseIn))));
    QSignalSpy state(dev, &DSPDevice::speakerStateChanged);

    QVERIFY(dev->testDelayAndPhase(2.0));
    QCOMPARE(state.count(), 1);
    QVERIFY(!dev->m_measuring);
    QVERIFY(messageTexts().contains(QStringLiteral("Delay and phase testing is complete!")));
    for (int i = 0; i < 16; ++i) {
        const SpeakerTestResult &r = dev->speakerTestResult(i);
        const bool inReply = i < 12; // a reply holds 12 words; the channels beyond read 0
        // A tolerance is needed because 3.4 passes through a 32-bit float. The distance follows
        // from the delay: 3.4 * 1000 / 340 is 10, and 1.7 gives 5.
        QVERIFY2(std::fabs(r.delay - (inReply ? delay : 0.0)) < 1e-5, qPrintable(QString::number(i)));
        QVERIFY(std::fabs(r.distance - (inReply ? delay * 1000.0 / 340.0 : 0.0)) < 1e-4);
        QCOMPARE(r.phase, inReply ? phase : 0.0);
    }
}

void TestMeasure::delayAndPhaseWire()
{
    Words delays, phases;
    for (int i = 0; i < 12; ++i) {
        // Each channel gets its own delay, 0.5 to 6.0, so a swapped or shifted channel would show.
        // Halves are exact in binary, which lets the checks below compare without a tolerance. The
        // phases alternate, 180 for even channels and 0 for odd.
        delays << bitsOf(0.5f * float(i + 1));
        phases << bitsOf(i % 2 ? -1.0f : 1.0f);
    }
    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetDelay, bytesOfWords(delays));
    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetPhase, bytesOfWords(phases));

    QVERIFY(dev->testDelayAndPhase(-6.5));

    QCOMPARE(payloads(CmdCode_PARAM_SpkTestStart),
             (QVector<Words>{{bitsOf(-6.5f), bitsOf(1000.0f), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    // Delays first, then phases; the amplifier answers both with the shared result code.
    QVector<quint32> order;
    // Unlike payloads(), this walks the full transcript with the amplifier's packets in it. The
    // order shows that the phase request goes out only after the delays were answered, which
    // matters because both answers carry the same code.
    for (const sim::TranscriptEntry &e : sim::Control::transcript()) {
        if (e.cmd() == CmdCode_PARAM_SpkTestGetDelay || e.cmd() == CmdCode_PARAM_SpkTestGetPhase
            || e.cmd() == CmdCode_PARAM_SpkTestGetResult)
            order << e.cmd();
    }
    QCOMPARE(order, (QVector<quint32>{CmdCode_PARAM_SpkTestGetDelay, CmdCode_PARAM_SpkTestGetResult,
                                      CmdCode_PARAM_SpkTestGetPhase, CmdCode_PARAM_SpkTestGetResult}));
    for (int i = 0; i < 12; ++i) {
        const SpeakerTestResult &r = dev->speakerTestResult(i);
        QCOMPARE(r.delay, 0.5 * (i + 1));
        QCOMPARE(r.phase, i % 2 ? 0.0 : 180.0);
    }
    // Channels just outside 0..15 read as zeros.
    QCOMPARE(dev->speakerTestResult(16).delay, 0.0);
    QCOMPARE(dev->speakerTestResult(-1).phase, 0.0);
}

void TestMeasure::delayAndPhaseFailures_data()
{
    QTest::addColumn<quint32>("dropped");
    QTest::addColumn<int>("delayReads");
    QTest::addColumn<int>("phaseReads");
    QTest::addColumn<bool>("tested"); // the results were stored and announced

    // Without an answer to the start, the test ends before it reads anything and announces
    // nothing.
    QTest::newRow("start not answered") << quint32(CmdCode_PARAM_SpkTestStart) << 0 << 0 << false;
    // After three unanswered delay requests the phases are still asked for once, and the results
    // are stored and announced although the call returns false.
    QTest::newRow("delays not answered") << quint32(CmdCode_PARAM_SpkTestGetDelay) << 3 << 1 << true;
    QTest::newRow("phases not answered") << quint32(CmdCode_PARAM_SpkTestGetPhase) << 1 << 3 << true;
}

void TestMeasure::delayAndPhaseFailures()
{
    QFETCH(quint32, dropped);
    QFETCH(int, delayReads);
    QFETCH(int, phaseReads);
    QFETCH(bool, tested);

    // Both blobs hold good readings that would give delay 2.0 and phase 180, so the zeros checked
    // at the end can only come from the half that was not answered.
    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetDelay, bytesOfWords(Words(12, bitsOf(2.0f))));
    sim::Control::setBlob(CmdCode_PARAM_SpkTestGetPhase, bytesOfWords(Words(12, bitsOf(1.0f))));
    const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
    sim::Control::addFault({sim::FaultKind::DropReply, dropped, 1, -1});
    QSignalSpy state(dev, &DSPDevice::speakerStateChanged);

    // A test that did not get its readings does not report success.
    QVERIFY(!dev->testDelayAndPhase(1.0));
    QVERIFY(!dev->m_measuring);
    QCOMPARE(state.count(), tested ? 1 : 0);
    QCOMPARE(countOf(CmdCode_PARAM_SpkTestGetDelay), delayReads);
    QCOMPARE(countOf(CmdCode_PARAM_SpkTestGetPhase), phaseReads);
    // Half a reading is no reading: every channel reads 0.
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(dev->speakerTestResult(i).delay, 0.0);
        QCOMPARE(dev->speakerTestResult(i).distance, 0.0);
        QCOMPARE(dev->speakerTestResult(i).phase, 0.0);
    }
}

void TestMeasure::messagesTranslated()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
    QCoreApplication::installTranslator(&german);
    const bool tested = dev->testDelayAndPhase(1.0);
    // Taken before the sweep starts, because both measurements use the one shared message box and
    // the second text takes the place of the first.
    QStringList texts = messageTexts();
    dev->startFreqSweep(0);
    texts += messageTexts();
    // Removed ahead of the checks, since a failing check leaves the function at once and the next
    // test expects the English texts.
    QCoreApplication::removeTranslator(&german);

    QVERIFY(tested);
    QVERIFY2(texts.contains(QStringLiteral("Laufzeit- und Phasentest abgeschlossen!")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("Frequenzdurchlauf abgeschlossen!")), qPrintable(texts.join('|')));
}

void TestMeasure::ampToDb_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("dB");
    // The scale is 10 * log10(x), so 10 gives 10 dB and not 20, and 0.5 gives about -3.0103.
    // Inputs above 1 give positive values: the 0 dB limit belongs to the sweep, not to this
    // conversion.
    QTest::newRow("1") << 1.0f << 0.0f;
    QTest::newRow("10") << 10.0f << 10.0f;
    QTest::newRow("0.1") << 0.1f << -10.0f;
    QTest::newRow("1000") << 1000.0f << 30.0f;
    QTest::newRow("0.5") << 0.5f << -3.0103f;
}

void TestMeasure::ampToDb()
{
    QFETCH(float, x);
    QFETCH(float, dB);
    QVERIFY(std::fabs(DSPDevice::ampToDb(x) - dB) < 1e-4f);
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// its generated code needs the full definition above it.
DSP_TEST_MAIN(TestMeasure)
#include "tst_measure.moc"
