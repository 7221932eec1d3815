/*
 * Tests the USB HID link against a simulated bus, first the handle class alone, then the writer,
 * reader and heartbeat in their own thread. Only one HidDevice can be open at a time, and many
 * cases turn on when that claim is given up. The test holds the strong reference to the device and
 * the workers get weak ones through posted events, so dropping the test's reference closes the
 * handle. Tests declare the device before the IoThread; locals are destroyed in reverse, so the
 * thread has ended before the handle goes. init() and cleanup() both insist that nothing is open.
 */
#include "testmain.h"

#include "customevent.h"
#include "dataworkers.h"
#include "dsppacket.h"
#include "hiddevice.h"
#include "simamp.h"

#include <QSemaphore>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cstring>

namespace {

constexpr ushort kVendor = 0x2018;
// The amplifier that is on the bus after sim::Control::reset(), which init() calls; only tests
// that need another one, or none, call setPresent().
constexpr uint kPid = 0x0103;
constexpr int kWaitMs = 5000;

sim::Bytes toSim(const UCharBuffer &b)
{
    return sim::Bytes(b.begin(), b.end());
}

// A host packet framed here from the protocol, independently of the program's framing.
sim::Bytes expectedPacket(quint32 sequence, quint32 cmd, const sim::Bytes &payload)
{
    // Sixteen little-endian words: sequence, signature, checksum, command, then the payload from
    // byte 16. The payload can therefore be at most 48 bytes; a shorter one is padded with zeros,
    // which add nothing to the sum.
    sim::Bytes p(64, 0);
    auto put = [&p](int word, quint32 v) { qToLittleEndian<quint32>(v, p.data() + 4 * word); };
    auto get = [&p](int word) { return qFromLittleEndian<quint32>(p.data() + 4 * word); };
    put(0, sequence);
    put(1, 0xBEEFFEE3u);
    put(3, cmd);
    std::copy(payload.begin(), payload.end(), p.begin() + 16);
    // The sum covers the signature and words 3 to 15, leaving out the sequence and the checksum
    // itself. It is cut to 32 bits: 0xBEEFFEE3 plus 0x50000000 is 0x10EEFFEE3 and is stored as
    // 0x0EEFFEE3.
    quint64 sum = get(1);
    for (int w = 3; w < 16; ++w)
        sum += get(w);
    put(2, quint32(sum));
    return p;
}

// The three workers in their own I/O thread, wired as the request engine wires them.
struct IoThread {
    QThread thread;
    // The workers have no parent, because Qt does not move an object with a parent to another
    // thread. They are freed through the finished connection below.
    DataWriter *writer = new DataWriter;
    DataReader *reader = new DataReader(true);
    ThreadHeartBeat *heart = new ThreadHeartBeat;

    IoThread()
    {
        for (QObject *o : {static_cast<QObject *>(writer), static_cast<QObject *>(reader), static_cast<QObject *>(heart)}) {
            o->moveToThread(&thread);
            // finished is emitted in the ending thread, which still carries out deferred deletions
            // after it. The workers are therefore gone by the time wait() returns in the
            // destructor.
            QObject::connect(&thread, &QThread::finished, o, &QObject::deleteLater, Qt::DirectConnection);
        }
        // Queued, so that both start functions run in the I/O thread, where the workers now live.
        // The connections are made before start(), or the signal could be missed.
        QObject::connect(&thread, &QThread::started, reader, &DataReader::startRead, Qt::QueuedConnection);
        QObject::connect(&thread, &QThread::started, heart, &ThreadHeartBeat::startTimer, Qt::QueuedConnection);
        thread.start();
    }
    ~IoThread()
    {
        // quit() takes effect only when the event loop gets control again. A thread still held by
        // block() would make wait() hang, so the gate has to be released before this object is
        // destroyed.
        thread.quit();
        thread.wait();
    }
    // The hand-over is an event in each worker's queue, so it keeps its place among calls queued
    // before and after it. An empty pointer takes the device away. The workers get only weak
    // references and do not keep the handle open.
    void setDevice(const QSharedPointer<HidDevice> &device)
    {
        const QWeakPointer<HidDevice> weak = device;
        QCoreApplication::postEvent(writer, new HidChangeEvent(weak));
        QCoreApplication::postEvent(reader, new HidChangeEvent(weak));
    }
    // Holds the I/O thread until release(), so events can be queued behind it. Returns once the
    // thread is held: until then it may still be inside a read that holds the device.
    void block(QSemaphore &gate)
    {
        QSemaphore held;
        // The gate is captured by reference, so it has to live until the I/O thread has passed it.
        QMetaObject::invokeMethod(writer, [&gate, &held] {
            held.release();
            gate.acquire();
        }, Qt::QueuedConnection);
        held.acquire();
    }
};

// Returns null if no amplifier could be opened, so callers check the result before using it.
QSharedPointer<HidDevice> openDevice()
{
    QSharedPointer<HidDevice> device(new HidDevice);
    if (!device->open(kVendor, {0x0101, 0x0102, 0x0103}))
        return {};
    return device;
}

} // namespace

class TstHidLink : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        sim::Control::reset();
        // A device left open by an earlier test would make each open in the next one fail, far
        // from the cause.
        QVERIFY(!HidDevice::anyOpen());
    }
    void cleanup()
    {
        // Runs after the locals of the test are destroyed, so it also covers what their
        // destructors close. The last check finds calls made with a handle that was no longer
        // valid.
        QVERIFY(!HidDevice::anyOpen());
        QCOMPARE(sim::Control::openHandles(), 0);
        QCOMPARE(sim::Control::badHandleCalls(), 0);
    }

    // --- the open lock --------------------------------------------------------------------------

    void openLock_data()
    {
        QTest::addColumn<int>("present");
        QTest::addColumn<QList<int>>("firstIds");
        QTest::addColumn<QList<int>>("secondIds");
        QTest::addColumn<bool>("firstOpens");
        QTest::addColumn<int>("firstCalls");
        QTest::addColumn<int>("secondCalls");
        // The call counts show how far an open got. An open that finds another device open makes 0
        // calls. With 0x0103 present, the list 0x0101, 0x0102, 0x0103 takes 3 calls. With an empty
        // bus, two ids in three passes make 6 calls and one id makes 3.
        QTest::newRow("second finds the flag set")
            << 0x0103 << QList<int>{0x0103} << QList<int>{0x0101, 0x0102, 0x0103} << true << 1 << 0;
        QTest::newRow("ids tried in order")
            << 0x0103 << QList<int>{0x0101, 0x0102, 0x0103} << QList<int>{0x0103} << true << 3 << 0;
        QTest::newRow("failed open: three passes") << 0 << QList<int>{0x0101, 0x0103} << QList<int>{0x0103}
                                                  << false << 6 << 3;
        QTest::newRow("empty id list") << 0x0103 << QList<int>{} << QList<int>{} << false << 0 << 0;
        // Neither id fits in 16 bits, so none reaches the bus. The failed open must also leave the
        // flag free, which the second device proves by opening with 1 call.
        QTest::newRow("ids out of range skipped") << 0x0103 << QList<int>{-1, 0x10000} << QList<int>{0x0103}
                                                  << false << 0 << 1;
    }
    void openLock()
    {
        QFETCH(int, present);
        QFETCH(QList<int>, firstIds);
        QFETCH(QList<int>, secondIds);
        QFETCH(bool, firstOpens);
        QFETCH(int, firstCalls);
        QFETCH(int, secondCalls);
        sim::Control::setPresent(uint16_t(present));

        HidDevice first;
        HidDevice second;
        QCOMPARE(first.open(kVendor, firstIds), firstOpens);
        QCOMPARE(first.isOpen(), firstOpens);
        // The id reported is the one that answered, not the first in the list; after a failed open
        // it is 0.
        QCOMPARE(first.productId(), firstOpens ? present : 0);
        QCOMPARE(HidDevice::anyOpen(), firstOpens);
        QCOMPARE(sim::Control::openCalls(), firstCalls);

        const bool secondOpens = second.open(kVendor, secondIds);
        // The second open succeeds only if the first left the flag free, an amplifier is there and
        // there is an id to try.
        QCOMPARE(secondOpens, !firstOpens && present != 0 && !secondIds.isEmpty());
        QCOMPARE(sim::Control::openCalls(), firstCalls + secondCalls);
        QCOMPARE(sim::Control::openHandles(), (firstOpens || secondOpens) ? 1 : 0);

        // Both are closed whatever happened before, so close() also has to work on a device that
        // never opened.
        first.close();
        second.close();
        QVERIFY(!HidDevice::anyOpen());
        QCOMPARE(first.productId(), 0);
    }

    void closeFreesTheFlag()
    {
        auto first = openDevice();
        QVERIFY(first);
        HidDevice second;
        QVERIFY(!second.open(kVendor, {0x0103}));
        first.reset(); // the last reference closes the handle
        QVERIFY(!HidDevice::anyOpen());
        QVERIFY(second.open(kVendor, {0x0103}));
        QCOMPARE(sim::Control::openHandles(), 1);
        // Opening again over an open handle does not leak it.
        QVERIFY(second.open(kVendor, {0x0103}));
        QCOMPARE(sim::Control::openHandles(), 1);
    }

    // An amplifier that left: its handle may still be referenced by an I/O thread (preempted
    // between taking its reference and reading) or have a write stalled in it. A re-plug right
    // after must find the bus free as soon as no call is inside the old handle.
    void retiredHandleFreesTheBus_data()
    {
        QTest::addColumn<bool>("stalledWrite");
        QTest::newRow("a reference still held") << false;
        QTest::newRow("a write stalled in it") << true;
    }
    void retiredHandleFreesTheBus()
    {
        QFETCH(bool, stalledWrite);
        QSharedPointer<HidDevice> left = openDevice();
        QVERIFY(left);
        // This second strong reference keeps the object alive after left.reset(), so it is
        // retire() and not the destructor that has to free the bus.
        const QSharedPointer<HidDevice> ioReference = left;
        QThread *writer = nullptr;
        if (stalledWrite) {
            sim::Control::holdWrites(true);
            writer = QThread::create([ioReference] {
                (void)ioReference->write(UCharBuffer(65, 0));
            });
            writer->start();
            // Waits until the write is really inside the handle; otherwise retire() might run
            // first and the case would test nothing.
            QVERIFY(sim::Control::waitHeldWrite(kWaitMs));
        }
        left->retire(); // returns at once, stalled write or not
        left.reset();
        // With no call inside, retire() frees the flag at once. With a stalled write the flag
        // stays set until that write returns.
        QCOMPARE(HidDevice::anyOpen(), stalledWrite);

        std::atomic<bool> released{false};
        QThread *releaser = QThread::create([&released] {
            QThread::msleep(100);
            // Set before the writes are let go. The other way round, the open below could succeed
            // while this still reads false.
            released = true;
            sim::Control::holdWrites(false);
        });
        releaser->start();
        HidDevice next;
        QVERIFY(next.open(kVendor, {0x0103}));
        if (stalledWrite)
            QVERIFY(released); // the open waited for the stalled write to leave the handle
        // One handle means that the old one was closed, although ioReference still points to its
        // object.
        QCOMPARE(sim::Control::openHandles(), 1);
        QVERIFY(!ioReference->isOpen());
        unsigned char buffer[64] = {};
        QCOMPARE(ioReference->readTimeout(buffer, 64), -1); // the old handle reaches nothing

        // In the row without a stalled write there is no writer thread, so its pointer is null.
        for (QThread *t : {writer, releaser}) {
            if (t) {
                QVERIFY(t->wait(kWaitMs));
                delete t;
            }
        }
        next.close();
    }

    void reopen_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<int>("presentAtReopen");
        QTest::addColumn<bool>("reopens");
        QTest::addColumn<int>("calls");
        // reopen() tries just the id that was open before: 1 call when the device is back, 3 when
        // the bus is empty, and none when there was no earlier open to repeat.
        QTest::newRow("same device back") << true << 0x0103 << true << 1;
        QTest::newRow("bus empty: three tries") << true << 0 << false << 3;
        QTest::newRow("never opened") << false << 0x0103 << false << 0;
    }
    void reopen()
    {
        QFETCH(bool, openedBefore);
        QFETCH(int, presentAtReopen);
        HidDevice device;
        if (openedBefore)
            QVERIFY(device.open(kVendor, {0x0103}));
        // The first open has already made a call, so only the difference belongs to reopen().
        const int before = sim::Control::openCalls();
        sim::Control::setPresent(uint16_t(presentAtReopen));
        QTEST(device.reopen(), "reopens");
        QTEST(sim::Control::openCalls() - before, "calls");
        // The id survives a failed reopen, whereas close() sets it to 0, as openLock() checks.
        QCOMPARE(device.productId(), openedBefore ? 0x0103 : 0);
        QCOMPARE(HidDevice::anyOpen(), device.isOpen());
        device.close();
    }

    // Without a handle each call has to return a plain failure value, -1 or an empty string, so
    // callers need not test isOpen() first.
    void withoutHandle()
    {
        HidDevice device;
        unsigned char buffer[64] = {};
        QCOMPARE(device.write(UCharBuffer(65, 0)), -1);
        QCOMPARE(device.readTimeout(buffer, 64), -1);
        QCOMPARE(device.read(buffer, 64), -1);
        QVERIFY(device.manufacturer().isEmpty());
        QVERIFY(device.product().isEmpty());
        QVERIFY(device.serialNumber().isEmpty());
        QVERIFY(device.errorString().isEmpty());
        QCOMPARE(device.productId(), 0);
    }

    void strings()
    {
        // Set before the open, so the test holds whether the strings are read then or on request.
        sim::Control::setStrings(L"Maker", L"Amp 16x16", L"SN-0001");
        auto device = openDevice();
        QVERIFY(device);
        QCOMPARE(device->manufacturer(), QStringLiteral("Maker"));
        QCOMPARE(device->product(), QStringLiteral("Amp 16x16"));
        QCOMPARE(device->serialNumber(), QStringLiteral("SN-0001"));
        QCOMPARE(device->vendorId(), kVendor);
    }

    // --- the link through the I/O thread --------------------------------------------------------

    void reportReachesAmplifier_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("size");
        QTest::newRow("no payload") << quint32(CmdCode_AMP_GetDevInfo) << 0;
        QTest::newRow("a few bytes") << quint32(CmdCode_PARAM_SetSource) << 4;
        // 48 bytes fill the packet completely: 64 less the 16 bytes of header.
        QTest::newRow("full payload") << quint32(CmdCode_PARAM_SetEQ) << 48;
    }
    void reportReachesAmplifier()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, size);
        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        io.setDevice(device);

        sim::Bytes payload(size_t(size), 0);
        // The bytes differ from one another even where they wrap past 255, so a shifted or swapped
        // byte shows in the comparison.
        for (int i = 0; i < size; ++i)
            payload[size_t(i)] = uint8_t(0x30 + 7 * i);
        // Fixes the sequence number of the next packet, so that the whole packet can be compared
        // and not just its parts.
        DspPacket::setNextSequence(0x1234);
        // sendCmd() only queues the report; the write takes place in the I/O thread, which by then
        // has taken the device handed over above. Hence the wait that follows.
        QVERIFY(io.writer->sendCmd(CmdCode(cmd), payload.data(), size));
        QVERIFY(sim::Control::waitReceived(cmd, 1, kWaitMs));

        const auto got = sim::Control::received(cmd);
        QCOMPARE(got.size(), size_t(1));
        QVERIFY(got[0].valid);
        QVERIFY(got[0].packet == expectedPacket(0x1234, cmd, payload));
    }

    void replyFlags_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bError");
        QTest::newRow("valid reply") << 0 << false;
        QTest::newRow("corrupt checksum") << 1 << true;
        QTest::newRow("wrong signature, right sum") << 2 << false;
        // The sum of this packet is right, as 0 equals 0, so a check of the sum alone would accept
        // it. It has to be flagged all the same.
        QTest::newRow("all-zero packet") << 3 << true;
    }
    void replyFlags()
    {
        QFETCH(int, kind);
        QFETCH(bool, bError);
        constexpr quint32 cmd = CmdCode_AMP_GetModel;
        if (kind == 1)
            sim::Control::addFault({sim::FaultKind::CorruptChecksum, cmd});
        if (kind == 2) {
            sim::Control::setHandler(cmd, [](const sim::Bytes &) {
                sim::Bytes p = sim::Control::frame(cmd, sim::Bytes{1, 2, 3});
                p[4] ^= 0x01; // signature off, sum kept: only the sum is checked
                p[8] ^= 0x01;
                return std::vector<sim::Bytes>{p};
            });
        }
        if (kind == 3)
            sim::Control::setHandler(cmd, [](const sim::Bytes &) { return std::vector<sim::Bytes>{sim::Bytes(64, 0)}; });

        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        // Attached before the device is handed over, so that no reply can slip past it.
        QSignalSpy spy(io.reader, &DataReader::dataRecieved);
        io.setDevice(device);
        QVERIFY(io.writer->sendCmd(CmdCode(cmd), nullptr, 0));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);

        const UCharBuffer dat = qvariant_cast<UCharBuffer>(spy.at(0).at(0));
        QCOMPARE(dat.size(), 64);
        QCOMPARE(spy.at(0).at(1).toBool(), bError);
        QCOMPARE(spy.at(0).at(2).toUInt(), kPid);
        // The transcript holds both directions, so the amplifier's packets are picked out. The
        // reader has to pass on the bytes exactly as sent, damaged ones too; bError is all that
        // marks them.
        std::vector<sim::TranscriptEntry> sent;
        for (const auto &e : sim::Control::transcript())
            if (!e.fromHost)
                sent.push_back(e);
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY(sent[0].packet == toSim(dat));
    }

    void writeAfterCloseDropped_data()
    {
        QTest::addColumn<bool>("handOverEmpty");
        QTest::newRow("last reference released") << false;
        QTest::newRow("empty reference handed over") << true;
    }
    void writeAfterCloseDropped()
    {
        QFETCH(bool, handOverEmpty);
        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        QSignalSpy errors(io.writer, &DataWriter::writeDataError);
        io.setDevice(device);

        QSemaphore gate;
        // With the thread held, the reports and the release of the device are certain to come
        // before the first write is attempted.
        io.block(gate);
        if (handOverEmpty)
            io.setDevice({});
        // True means queued, not delivered, so the call succeeds even though this report will be
        // dropped.
        QVERIFY(io.writer->sendCmd(CmdCode_PARAM_SetSource, nullptr, 0)); // queued before the release
        QVERIFY(io.writer->sendCmd(CmdCode_PARAM_SetSource, nullptr, 0));
        // The last strong reference. The handle closes here in the calling thread, although the
        // I/O thread is still held.
        device.reset();
        // Read while the thread is held but compared only after the release: a failing comparison
        // returns from the test, and a thread still held would then block the IoThread destructor
        // for good.
        const int handlesAfterRelease = sim::Control::openHandles();
        gate.release();
        QCOMPARE(handlesAfterRelease, 0);
        QVERIFY(io.writer->sendCmd(CmdCode_PARAM_SetSource, nullptr, 0)); // after it

        // A marker through the same queue proves the reports above were handled.
        bool handled = false;
        QMetaObject::invokeMethod(io.writer, [&handled] { handled = true; }, Qt::BlockingQueuedConnection);
        QVERIFY(handled);
        QVERIFY(sim::Control::received().empty());
        // A report without a device is dropped silently; it does not count as a write error.
        QCOMPARE(errors.count(), 0);
    }

    void writeFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("failed write") << int(sim::FaultKind::FailWrite);
        QTest::newRow("short write") << int(sim::FaultKind::ShortWrite);
    }
    void writeFailures()
    {
        QFETCH(int, fault);
        // The short write stands beside the failed one because a partly written report has to
        // raise the same signal.
        sim::Control::addFault({sim::FaultKind(fault), 0});
        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        QSignalSpy errors(io.writer, &DataWriter::writeDataError);
        io.setDevice(device);
        QVERIFY(io.writer->sendCmd(CmdCode_PARAM_SetSource, nullptr, 0));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWaitMs);
        // Nothing is retried here; the next report goes through.
        QVERIFY(io.writer->sendCmd(CmdCode_PARAM_SetSource, nullptr, 0));
        QVERIFY(sim::Control::waitReceived(CmdCode_PARAM_SetSource, 1, kWaitMs));
        // Still 1: the second report went through without raising an error of its own.
        QCOMPARE(errors.count(), 1);
    }

    void readErrorKeepsPolling()
    {
        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        QSignalSpy errors(io.reader, &DataReader::readError);
        QSignalSpy data(io.reader, &DataReader::dataRecieved);
        io.setDevice(device);
        sim::Control::addFault({sim::FaultKind::ReadError, CmdCode_AMP_GetModel});
        QVERIFY(io.writer->sendCmd(CmdCode_AMP_GetModel, nullptr, 0));
        // At least one, since the number of failed reads before the reply comes through is not
        // what matters here.
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWaitMs); // the reply stayed queued
        QCOMPARE(data.at(0).at(1).toBool(), false);
    }

    void heartbeatTicks()
    {
        // No device is handed over: the heartbeat has to tick without one.
        IoThread io;
        QSignalSpy ticks(io.heart, &ThreadHeartBeat::heartbeat);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, kWaitMs);
        const qint64 first = ticks.at(0).at(0).toLongLong();
        const qint64 third = ticks.at(2).at(0).toLongLong();
        // Each tick carries the wall clock in milliseconds. The values have to advance, and the
        // last has to lie within a minute of now, which rules out a plain counter or the time
        // since start.
        QVERIFY(third > first);
        QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - third) < 60 * 1000);
    }

    // The GUI thread asks the reader for the product id while the I/O thread swaps its handle.
    void productIdAcrossThreads()
    {
        auto device = openDevice();
        QVERIFY(device);
        IoThread io;
        QCOMPARE(io.reader->productId(), 0u);
        io.setDevice(device);
        QTRY_COMPARE_WITH_TIMEOUT(io.reader->productId(), kPid, kWaitMs);
        // Even passes take the device away and odd ones give it back, without waiting for the
        // reader. Whichever hand-over it has reached, the id has to be one of the two valid
        // values. The last pass, 1999, leaves the device in place, so the empty hand-over after
        // the loop is needed to end at 0.
        for (int i = 0; i < 2000; ++i) {
            io.setDevice(i % 2 ? device : QSharedPointer<HidDevice>());
            const uint pid = io.reader->productId();
            QVERIFY(pid == 0 || pid == kPid);
        }
        io.setDevice({});
        // 0 also occurs on the way: wait until the reader has taken every hand-over, which a
        // marker queued behind them shows, and only then look at the final state.
        std::atomic<bool> handedOver{false};
        // Sent to the reader and not the writer, because it has to queue behind the events posted
        // to that object's thread. The flag is atomic as it is set there and read here.
        QMetaObject::invokeMethod(io.reader, [&handedOver] { handedOver = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(handedOver, kWaitMs);
        QCOMPARE(io.reader->productId(), 0u);
    }
};

DSP_TEST_MAIN(TstHidLink)
#include "tst_hidlink.moc"
