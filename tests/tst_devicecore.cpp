/*
 * Drives DSPDevice, through its test subclass TestFamily, against a simulated amplifier and checks
 * both what the device object reports and which packets crossed the wire. A test prepares the
 * simulator first (product present, information bytes, faults), then opens the device, triggers
 * loads or edits, and reads signals, reply codes and the transcript. Most of the state is
 * process-wide: family slots, current device, command queue, time scale and diagnostic mode
 * outlive a single device, so cleanup destroys the device and then checks that this state is empty
 * again. Tests that care about silence start from openQuiet and prove it with a marker command
 * sent behind everything else.
 */
#include "testmain.h"

#include "deadline.h"

#include "configmanger.h"
#include "customevent.h"
#include "devmanager.h"
#include "dialog.h"
#include "dspdevice.h"
#include "hiddevice.h"
#include "i8o12param.h"
#include "i16o16param.h"
#include "modaldialog.h"
#include "msgbox.h"
#include "simamp.h"
#include "testfamily.h"
#include "timescale.h"
#include "wirewait.h"

#include "datatransfer.h"
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

#include <memory>

namespace {

// Upper limit for a wait, not a pause: the waiting macros return as soon as their condition holds,
// so the size of this value costs time only in a failing test.
constexpr int kWaitMs = 20000;
constexpr int kRecordDelayMs = 500; // from the device information to the record load

using sim::Bytes;

// The parameter commands on the wire, both directions, in transcript order: 'H' or 'A' and the
// marker the edit carried in its first payload word.
QStringList editsOnWire()
{
    QStringList out;
    for (const auto &e : sim::Control::transcript()) {
        // The reply carries the same command code and the same first payload word as the edit, so
        // H1, A1, H2 shows that edit 2 left the host only after edit 1 had been answered.
        if (e.cmd() == CmdCode_PARAM_SetChnParam)
            out << QStringLiteral("%1%2").arg(e.fromHost ? 'H' : 'A').arg(e.payloadWord(0));
    }
    return out;
}

// Runs of one command collapse into a single entry, while a return to an earlier command stays
// visible: packets A, A, B, A give A, B, A. A read split over several packets or repeated at once
// therefore counts as one step.
QList<quint32> hostCommands()
{
    QList<quint32> out;
    for (const auto &e : sim::Control::transcript()) {
        if (e.fromHost && (out.isEmpty() || out.last() != e.cmd()))
            out << e.cmd();
    }
    return out;
}

// When the first packet of `cmd` in that direction entered the transcript; -1 when none did.
double firstAt(const std::vector<sim::TranscriptEntry> &transcript, quint32 cmd, bool fromHost)
{
    // The caller passes in one copy of the transcript, so times from several lookups come from the
    // same recording and can be subtracted. Real times are zero or more, which keeps -1 free for
    // "not found".
    for (const auto &e : transcript) {
        if (e.cmd() == cmd && e.fromHost == fromHost)
            return e.ms;
    }
    return -1;
}

// Holds back every edit reply by the given time; times = -1 keeps the fault active, where the
// default covers a single reply. Keep the delay below the request time-out, or the edit is sent
// again and the H/A sequences the tests compare no longer match.
void delayEdits(int ms)
{
    sim::Fault f{sim::FaultKind::DelayReply};
    f.cmd = CmdCode_PARAM_SetChnParam;
    f.times = -1;
    f.delayMs = ms;
    sim::Control::addFault(f);
}

// Gives an empty string both when no message dialog exists and when it exists but is hidden, so
// comparing with QString() asserts that the user sees no message.
QString shownMessage()
{
    Dialog *box = MsgBox::messageDialog();
    return box && box->isVisible() ? ModalDialog::textOf(box) : QString();
}

// Copies the full length including zero bytes, so a zero-filled 32-byte reply stays 32 bytes long
// instead of ending at its text.
UCharBuffer bytes(const QByteArray &b)
{
    return UCharBuffer(b.begin(), b.end());
}

} // namespace

// Holds at most one device under test in dev. A test that needs a second device puts it on the
// stack, so that one is gone before cleanup checks that the slots are empty.
class TstDeviceCore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFamily> dev;
    // The time factor found at the start of the run. cleanup puts it back after every test because
    // loadSchedule switches to 1.0.
    double scale = 0;

    // Queues a marker command and waits for its answer. Commands go out in order, one at a time,
    // so once the marker is answered everything queued before it has been dealt with; that makes a
    // following "nothing was sent" check conclusive.
    static bool sentAfterAll(TestFamily *d) { return wirewait::queueMarkerAnswered(d, kWaitMs); }

    // The family number is also the slot the device is registered in. With an amplifier present
    // the device is already open when this returns, so information bytes and faults meant for the
    // opening must be set beforehand. dev keeps ownership; the returned pointer is good until the
    // next open or cleanup.
    TestFamily *open(int family = 1, const QList<int> &models = {})
    {
        dev.reset(new TestFamily(family, models));
        DSPDevice::registerDevice(family, dev.get());
        return dev.get();
    }

    // An open device that has taken its device information and loads nothing further: it
    // reports a device type that no family supports.
    TestFamily *openQuiet()
    {
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
        TestFamily *d = open();
        // A warning rather than QVERIFY, because that macro leaves the function with a plain
        // return and this one has to return a pointer. The test goes on and fails at its own
        // checks.
        if (!QTest::qWaitFor([d] { return d->isDevInfoLoaded(); }, kWaitMs))
            qWarning("no device information");
        // Past the point where a supported device would start its record load, and every
        // command queued until then answered.
        if (!wirewait::timerPassed(TimeScale::scaled(kRecordDelayMs)) || !sentAfterAll(d))
            qWarning("the device never went quiet");
        // Drops the packets and reply codes of the opening, so later counts such as one packet
        // received or an empty send list cover just what the test itself caused.
        sim::Control::clearTranscript();
        d->replyCodes.clear();
        return d;
    }

private slots:
    // Runs once for the whole class. Both managers live on from test to test, which is why cleanup
    // has to switch diagnostic mode off again.
    void initTestCase()
    {
        scale = TimeScale::factor();
        DevManager::createInstance();
        ConfigManger::createInstance(this);
    }

    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        // Tests leave their faults, information bytes and scene names behind when they end; the
        // simulator starts over here, before every test function and every data row.
        sim::Control::reset();
    }

    void cleanup()
    {
        Deadline::endTest();
        // The device goes first: the time factor and diagnostic mode change after it, so no live
        // device reacts to them, and the checks below then look at what its destruction left
        // behind.
        dev.reset();
        TimeScale::setFactor(scale);
        ConfigManger::instance()->setDiagnosticMode(false);
        // A message left open, for example by the data error rows of deviceInfoGate, would
        // otherwise be what shownMessage returns in the next test.
        MsgBox::closeMessage();
        // Handles may close a little after the device object is gone, so this check waits while
        // the ones after it are immediate.
        QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);
        // The queue count, the drain flag, the slots and the current device are static. Anything
        // left in them would carry over into the next test, so it is charged to the test that has
        // just run.
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QVERIFY(!DSPDevice::isDraining());
        QCOMPARE(sim::Control::badHandleCalls(), 0);
        QVERIFY(DSPDevice::device(0) == nullptr);
        QVERIFY(DSPDevice::device(1) == nullptr);
        QVERIFY(DSPDevice::currentDevice() == nullptr);
    }

    // ---- process-wide state and small helpers -------------------------------------------------

    void initialState()
    {
        // With nothing on the bus the device stays closed, so the values below come from
        // construction and not from a reply.
        sim::Control::setPresent(0);
        TestFamily *d = open();
        QVERIFY(!d->isOpen());
        QVERIFY(!d->isDevInfoLoaded());
        QVERIFY(!d->isModelInfoLoaded());
        QStringList pos;
        for (int i = 1; i <= 10; ++i)
            pos << QStringLiteral("POS%1").arg(i);
        QCOMPARE(d->sceneNames(), pos);
        // Indexes run from 0 to 9 while the default names count from 1, so index 9 is POS10. An
        // index on either side of the range gives an empty string.
        QCOMPARE(d->sceneName(-1), QString());
        QCOMPARE(d->sceneName(10), QString());
        QCOMPARE(d->sceneName(9), QStringLiteral("POS10"));

        // The information object is usable before any reply and starts with 16 channels each way
        // and 10 scenes. Its record version is 0, which the version check refuses, so defaults do
        // not pass for a checked reply.
        const DspDevInfo *info = d->devInfo();
        QCOMPARE(int(info->outputCount()), 16);
        QCOMPARE(int(info->inputCount()), 16);
        QCOMPARE(int(info->lowInputCount()), 16);
        QCOMPARE(int(info->featureBits()), 0x4F);
        QCOMPARE(int(info->sceneCount()), 10);
        QCOMPARE(int(info->recordVersion()), 0);
        QCOMPARE(d->modelInfo()->model(), QString());
        QCOMPARE(d->subSource(), 2);
        QCOMPARE(d->subInfoFloat(9), -100.0f);
        QCOMPARE(d->subInfoFloat(10), 50.0f);
        QCOMPARE(d->subInfoFloat(11), 50.0f);
        QCOMPARE(d->intSetting1(), 0);
        QCOMPARE(d->intSetting2(), 2);
        // The timer that delays the information request starts with a successful open, so it must
        // be idle on a closed device.
        QVERIFY(!d->devInfoTimerActive());
    }

    void familySlots()
    {
        sim::Control::setPresent(0);
        TestFamily small(0), big(1);
        // Constructing a device fills no slot; registration does.
        QVERIFY(DSPDevice::device(0) == nullptr);
        DSPDevice::registerDevice(0, &small);
        DSPDevice::registerDevice(1, &big);
        DSPDevice::registerDevice(2, &big); // no such family
        QCOMPARE(DSPDevice::device(0), &small);
        QCOMPARE(DSPDevice::device(1), &big);
        QVERIFY(DSPDevice::device(2) == nullptr);
        QVERIFY(DSPDevice::device(-1) == nullptr);

        // Selecting a family returns the object in its slot and makes it current in the same call.
        QCOMPARE(DSPDevice::selectI8O12(), &small);
        QCOMPARE(DSPDevice::currentDevice(), &small);
        QCOMPARE(DSPDevice::selectI16O16(), &big);
        QCOMPARE(DSPDevice::currentDevice(), &big);

        DSPDevice::createDevices(); // with an object in place it only makes that one current
        QCOMPARE(DSPDevice::currentDevice(), &big);

        // A device object that goes away leaves no pointer behind.
        DSPDevice::selectI8O12();
        {
            // Takes slot 0 over from small, which stays alive on the stack: registering replaces
            // the pointer and does not delete the previous object.
            TestFamily gone(0);
            DSPDevice::registerDevice(0, &gone);
            DSPDevice::setCurrentDevice(&gone);
        }
        // The slot ends up empty and does not fall back to small, which had held it before.
        // Selecting the empty family returns null and leaves no current device.
        QVERIFY(DSPDevice::device(0) == nullptr);
        QVERIFY(DSPDevice::currentDevice() == nullptr);
        QVERIFY(DSPDevice::selectI8O12() == nullptr);
        // Registering null empties a slot while the object itself lives on, so big is still
        // destroyed normally at the end of the test.
        DSPDevice::registerDevice(1, nullptr);
        QVERIFY(DSPDevice::device(1) == nullptr);
    }

    // The checksum is a plain sum of whole little-endian 32-bit words, modulo 2^32. The rows pass
    // their lengths explicitly because the literals contain zero bytes that would otherwise end
    // them early.
    void calcAppCrc_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("sum");
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("three bytes are no word") << QByteArray("\x01\x02\x03", 3) << 0u;
        QTest::newRow("one word, little-endian") << QByteArray("\x01\x02\x03\x04", 4) << 0x04030201u;
        QTest::newRow("remaining bytes ignored") << QByteArray("\x01\x00\x00\x00\xff", 5) << 1u;
        // 0xFFFFFFFF + 0x00000002 is 0x100000001; the carry is dropped and 1 remains.
        QTest::newRow("wraps at 2^32") << QByteArray("\xff\xff\xff\xff\x02\x00\x00\x00", 8) << 1u;
    }
    void calcAppCrc()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, sum);
        QCOMPARE(DSPDevice::calcAppCrc(data.constData(), data.size()), sum);
    }

    void devInfoAccessors()
    {
        DspDevInfo info;
        UCharBuffer reply(DspDevInfo::kSize, 0);
        // Multi-byte fields are little-endian: bytes 0 and 1 are 01 b1 and read as 0xb101, bytes 4
        // to 7 are 53 02 02 09 (83 is 0x53) and read as 0x09020253, and the last four, 01 00 00
        // 80, read as 0x80000001. The counts differ from the default of 16, so a field that was
        // not taken over shows up.
        const quint8 raw[] = {0x01, 0xb1, 0x01, 0x01, 83, 2, 2, 9, 3, 2, 1, 0, 0, 0, 7, 0,
                              12, 8, 6, 0x41, 0, 0, 0, 6, 0x01, 0, 0, 0x80};
        std::copy(std::begin(raw), std::end(raw), reply.begin());
        // A buffer of another size must leave the object as it was; had the 0xEE bytes been taken,
        // the output count would no longer be the default 16.
        info.assign(UCharBuffer(27, 0xEE)); // wrong size: ignored
        QCOMPARE(int(info.outputCount()), 16);
        info.assign(reply);
        QCOMPARE(int(info.modelIdLow()), 0xb101);
        QCOMPARE(int(info.recordVersion()), 0x0101);
        QCOMPARE(info.firmwareWord(), 0x09020253u);
        QCOMPARE(int(info.deviceType()), 7);
        QCOMPARE(int(info.outputCount()), 12);
        QCOMPARE(int(info.inputCount()), 8);
        QCOMPARE(int(info.lowInputCount()), 6);
        QCOMPARE(int(info.featureBits()), 0x41);
        QCOMPARE(int(info.sceneCount()), 6);
        QCOMPARE(info.featureWord(), 0x80000001u);
        // Reading outside the 28 bytes gives 0 instead of touching memory beyond the buffer, on
        // both sides of the range.
        QCOMPARE(int(info.byte(28)), 0);
        QCOMPARE(int(info.byte(-1)), 0);
        QVERIFY(DspDevInfo::isValidRecordVersion(0x0100));
        QVERIFY(DspDevInfo::isValidRecordVersion(0x0101));
        QVERIFY(!DspDevInfo::isValidRecordVersion(0x0102));
        // 0x0001 is 0x0100 with its bytes swapped, so a version read in the wrong byte order is
        // refused as well.
        QVERIFY(!DspDevInfo::isValidRecordVersion(0x0001));
    }

    // ---- the load schedule --------------------------------------------------------------------

    void loadSchedule()
    {
        // At the application's own pace: the scene-name read must be in before the model read
        // ends what is pending.
        TimeScale::setFactor(1.0);
        sim::Control::reset(); // the transcript's clock starts before the open

        dev.reset(new TestFamily(1));
        TestFamily *d = dev.get();
        DSPDevice::registerDevice(1, d);
        QVERIFY(d->isOpen());
        // Opening sends no request yet; it starts a timer, and the information request goes out
        // when that timer fires.
        QVERIFY(d->devInfoTimerActive());
        QCOMPARE(d->productId(), 0x0103);

        // What the data model schedules after every record load.
        connect(d, &DSPDevice::dspParamLoaded, d, [d] {
            QTimer::singleShot(TimeScale::scaled(1000), d, &DSPDevice::loadSceneNames);
            // The name read starts 1000 ms after the record and the model read at 1500 ms, which
            // leaves the names 500 ms to arrive. With a gap shorter than the reply takes, the
            // names would be abandoned and sceneNameLoaded would be missing below.
            QTimer::singleShot(TimeScale::scaled(1500), d, &DSPDevice::loadProuctModel);
        });
        QStringList order;
        // Connecting after the open loses no signal, since the first request waits for its timer
        // and replies are handled once the event loop runs in the wait below.
        connect(d, &DSPDevice::devInfoLoaded, this, [&] { order << "devInfoLoaded"; });
        connect(d, &DSPDevice::chnCntChanged, this, [&] { order << "chnCntChanged"; });
        connect(d, &DSPDevice::dspParamLoaded, this, [&] { order << "dspParamLoaded"; });
        connect(d, &DSPDevice::sceneNameLoaded, this, [&] { order << "sceneNameLoaded"; });
        connect(d, &DSPDevice::modeInfoLoaded, this, [&] { order << "modeInfoLoaded"; });
        connect(d, &DSPDevice::dataError, this, [&] { order << "dataError"; });

        // The model information comes last in the chain, so waiting for it covers the earlier
        // steps. The exact comparison that follows also catches a repeated signal or a dataError.
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("modeInfoLoaded"), kWaitMs);
        QCOMPARE(order, QStringList({"devInfoLoaded", "chnCntChanged", "dspParamLoaded", "sceneNameLoaded",
                                     "modeInfoLoaded"}));
        QCOMPARE(hostCommands(), QList<quint32>({CmdCode_AMP_GetDevInfo, CmdCode_DSP_GetAllParam,
                                                 CmdCode_DSP_GetSceneNames, CmdCode_AMP_GetModel}));

        // The delays, at least as long as the time scale makes them.
        const auto transcript = sim::Control::transcript();
        const double devInfoAt = firstAt(transcript, CmdCode_AMP_GetDevInfo, true);
        const double replyAt = firstAt(transcript, CmdCode_AMP_GetDevInfo, false);
        const double recordAt = firstAt(transcript, CmdCode_DSP_GetAllParam, true);
        QVERIFY(devInfoAt >= 0 && replyAt >= 0 && recordAt >= 0);
        // The lower limit is 0.9 times the delay because Qt's coarse timers may fire up to 5
        // percent early: 900 ms for a delay of 1000. There is no upper limit, as a busy machine
        // can be late by any amount.
        QVERIFY2(devInfoAt >= 0.9 * TimeScale::scaled(1000), qPrintable(QString::number(devInfoAt)));
        // This delay counts from the arrival of the reply, not from the request, so a slow
        // amplifier pushes the record load back with it.
        QVERIFY2(recordAt - replyAt >= 0.9 * TimeScale::scaled(500), qPrintable(QString::number(recordAt - replyAt)));

        QCOMPARE(DSPDevice::currentDevice(), d);
        QVERIFY(d->isDevInfoLoaded());
        QVERIFY(d->isModelInfoLoaded());
        QCOMPARE(d->modelInfo()->model(), QStringLiteral("Halvo-12"));
        const Bytes record = sim::Control::blob(CmdCode_DSP_GetAllParam);
        QCOMPARE(d->record, QByteArray(reinterpret_cast<const char *>(record.data()), int(record.size())));
        QCOMPARE(d->sceneName(0), QStringLiteral("Scene 1"));
        QList<int> recordProgress;
        // Later reports overwrite earlier ones, so what is checked is the final report for the
        // record. Each one holds the command, the progress reached and the total, and the progress
        // must have reached the total of 4139.
        for (const QList<int> &p : qAsConst(d->progress)) {
            if (p.first() == int(CmdCode_DSP_GetAllParam))
                recordProgress = p;
        }
        QCOMPARE(recordProgress.size(), 3);
        QCOMPARE(recordProgress.at(2), 4139); // words
        QVERIFY(recordProgress.at(1) >= 4139);
        // The manager outside the device has to follow the reported channel count too.
        QCOMPARE(DevManager::instance()->outputCount(), 16);
    }

    // Two gates follow one another. The record version decides whether the information is accepted
    // at all, and the device type then decides whether a record load starts; the type 12 row
    // passes the first gate and stops at the second.
    void deviceInfoGate_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("loadsRecord");
        QTest::newRow("version 0x0100, type 7") << 0x0100 << 7 << true << true;
        QTest::newRow("version 0x0101, type 7") << 0x0101 << 7 << true << true;
        QTest::newRow("version 0x0102") << 0x0102 << 7 << false << false;
        QTest::newRow("version 0") << 0x0000 << 7 << false << false;
        QTest::newRow("type 12 of an unsupported model") << 0x0100 << 12 << true << false;
    }
    void deviceInfoGate()
    {
        QFETCH(int, version);
        QFETCH(int, deviceType);
        QFETCH(bool, valid);
        QFETCH(bool, loadsRecord);
        sim::Control::setDevInfoU16(sim::devinfo::RecordVersion, quint16(version));
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, quint8(deviceType));

        // The other family is current, so the reply has to make this one current.
        sim::Control::setPresent(0);
        // Built while the bus is empty, so it stays closed. The amplifier is made present
        // afterwards, just before the device under test opens.
        TestFamily other(0);
        DSPDevice::setCurrentDevice(&other);
        sim::Control::setPresent(0x0103);

        TestFamily *d = open(1, {0x1234});
        QSignalSpy loaded(d, &DSPDevice::devInfoLoaded);
        QSignalSpy counts(d, &DSPDevice::chnCntChanged);
        QSignalSpy error(d, &DSPDevice::dataError);
        QSignalSpy changed(DevManager::instance(), &DevManager::DspDevChanged);
        // The message must be announced before it is logged and has to match in full. An announced
        // message that does not come fails the test, so it is announced for the refused versions
        // alone.
        if (!valid)
            QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::doDataRecieved(CmdCode, const UCharBuffer&, quint32) 678 true");
        // Waits for the reply code rather than for devInfoLoaded, because the code is recorded for
        // refused information too, while the signal would never come in those rows.
        QTRY_COMPARE_WITH_TIMEOUT(d->replyCodes.count(CmdCode_AMP_GetDevInfo), 1, kWaitMs);

        QCOMPARE(DSPDevice::currentDevice(), d);
        QCOMPARE(d->isDevInfoLoaded(), valid);
        QCOMPARE(loaded.count(), valid ? 1 : 0);
        QCOMPARE(counts.count(), valid ? 1 : 0);
        QCOMPARE(changed.count(), valid ? 1 : 0);
        QCOMPARE(error.count(), valid ? 0 : 1);
        QCOMPARE(shownMessage(), valid ? QString() : QStringLiteral("Data error, please re-burn the firmware!"));
        QCOMPARE(int(d->devInfo()->recordVersion()), version); // kept as it came

        if (loadsRecord) {
            QTRY_COMPARE_WITH_TIMEOUT(d->record.size(), TestFamily::kRecordBytes16, kWaitMs);
        } else {
            // Lets the delay before a record load run out, then sends a marker. A load that had
            // started would have been queued ahead of the marker and would show in the two checks
            // below.
            QVERIFY(wirewait::timerPassed(TimeScale::scaled(kRecordDelayMs)));
            QVERIFY(sentAfterAll(d));
            QCOMPARE(d->recordRequests, 0);
            QVERIFY(sim::Control::received(CmdCode_DSP_GetAllParam).empty());
        }
    }

    void reloadOnDiagnosticMode()
    {
        TestFamily *d = openQuiet();
        QCOMPARE(d->recordRequests, 0);
        // Switching the mode on loads the record even for the device type that openQuiet reports,
        // which on its own starts no load.
        ConfigManger::instance()->setDiagnosticMode(true);
        QTRY_COMPARE_WITH_TIMEOUT(d->recordRequests, 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(CmdCode_DSP_GetAllParam).empty(), kWaitMs);
        ConfigManger::instance()->setDiagnosticMode(false); // off: nothing
        d->close();
        ConfigManger::instance()->setDiagnosticMode(true); // closed: nothing
        // One wait covers both preceding changes, switching off while open and switching on while
        // closed. The count staying at 1 shows that neither asked for a record.
        QVERIFY(wirewait::timerPassed(TimeScale::scaled(kRecordDelayMs)));
        QCOMPARE(d->recordRequests, 1);
    }

    // A device that arrives while the mode is already on is loaded as the switch would load it,
    // and not before its device information is in: the mode switched on before it came waits.
    void arrivalInDiagnosticModeLoads()
    {
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12); // no family supports it
        // Keeps the information reply back until releaseHeld. The device is then open but without
        // information, which is the state in which the mode must wait.
        sim::Fault held{sim::FaultKind::HoldReply};
        held.cmd = CmdCode_AMP_GetDevInfo;
        sim::Control::addFault(held);
        ConfigManger::instance()->setDiagnosticMode(true);
        TestFamily *d = open();
        QVERIFY(d->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!sim::Control::received(CmdCode_AMP_GetDevInfo).empty(), kWaitMs);
        ConfigManger::instance()->setDiagnosticMode(true); // typed again meanwhile
        QVERIFY(wirewait::timerPassed(TimeScale::scaled(kRecordDelayMs)));
        QCOMPARE(d->recordRequests, 0);
        QVERIFY(!d->isRecordChecked());

        sim::Control::releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(d->record.size(), TestFamily::kRecordBytes16, kWaitMs);
        // The mode was switched on twice before the information came in, yet this makes one
        // request, not two.
        QCOMPARE(d->recordRequests, 1);
        QVERIFY(d->isRecordChecked());
    }

    void loadSlotsRefuse_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("sends");
        // The two states differ: busy refuses all four slots, while an upgrade refuses just the
        // device information and lets model, scene names and boot information through. Four slots
        // in two states make eight rows.
        for (const char *slot : {"loadDevInfo", "loadProuctModel", "loadSceneNames", "loadBootInfo"}) {
            QTest::addRow("%s while busy", slot) << true << false << QString(slot) << false;
            QTest::addRow("%s while upgrading", slot) << false << true << QString(slot) << (QString(slot) != "loadDevInfo");
        }
    }
    void loadSlotsRefuse()
    {
        QFETCH(bool, busy);
        QFETCH(bool, upgrading);
        QFETCH(QString, slot);
        QFETCH(bool, sends);
        TestFamily *d = openQuiet();
        d->setBusy(busy);
        d->setUpgrading(upgrading);
        // The slot is called by its name, so the strings in the data rows must match the declared
        // names exactly, spelling included. An unknown name makes this call return false.
        QVERIFY(QMetaObject::invokeMethod(d, slot.toLatin1().constData()));
        QVERIFY(sentAfterAll(d));
        // The marker from sentAfterAll is itself a sent command, so it is left out of the count
        // here.
        QCOMPARE(wirewait::sentBesidesMarkers().isEmpty(), !sends);
    }

    // ---- replies ------------------------------------------------------------------------------

    void devInfoOfOtherLength()
    {
        TestFamily *d = openQuiet();
        // Clears the current device so that the comparison after the delivery proves the reply
        // itself made this one current.
        DSPDevice::setCurrentDevice(nullptr);
        QSignalSpy loaded(d, &DSPDevice::devInfoLoaded);
        QSignalSpy error(d, &DSPDevice::dataError);
        const QByteArray before(reinterpret_cast<const char *>(d->devInfo()->data()), DspDevInfo::kSize);
        // The reply has the wrong length, so its content is dropped without a signal or an error
        // message. The sender still becomes the current device and the subclass still sees the
        // reply code.
        d->deliver(CmdCode_AMP_GetDevInfo, UCharBuffer(27, 0x55));
        QCOMPARE(DSPDevice::currentDevice(), d);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(d->devInfo()->data()), DspDevInfo::kSize), before);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(error.count(), 0);
        QCOMPARE(d->replyCodes.last(), CmdCode_AMP_GetDevInfo); // passed on all the same
    }

    void repliesOfAnotherProduct()
    {
        TestFamily *d = openQuiet();
        const int before = d->replyCodes.size();
        QSignalSpy names(d, &DSPDevice::sceneNameLoaded);
        // The payload has the right length for ten names of 32 bytes, so the product number
        // 0x0101, where the device was opened as 0x0103, is the one reason to drop it. The direct
        // connection runs the slot before the call returns, so the checks need no wait.
        QVERIFY(QMetaObject::invokeMethod(d, "doDataRecieved", Qt::DirectConnection,
                                          Q_ARG(CmdCode, CmdCode_DSP_GetSceneNames),
                                          Q_ARG(UCharBuffer, UCharBuffer(320, 'x')), Q_ARG(uint, 0x0101u)));
        QVERIFY(QMetaObject::invokeMethod(d, "doProgressChanged", Qt::DirectConnection,
                                          Q_ARG(CmdCode, CmdCode_DSP_GetSceneNames), Q_ARG(int, 1),
                                          Q_ARG(int, 2), Q_ARG(uint, 0x0101u)));
        QCOMPARE(names.count(), 0);
        QCOMPARE(d->replyCodes.size(), before);
        QCOMPARE(d->sceneName(0), QStringLiteral("POS1"));
    }

    // A model reply counts as loaded when it is exactly 32 bytes long and its text is not empty.
    // The text ends at the first zero byte, or at byte 32 if there is none, and is read as UTF-8.
    void modelReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("model");
        QByteArray named(32, 0);
        named.replace(0, 8, "Halvo-12");
        QByteArray utf8(32, 0);
        const QByteArray text = QString::fromUtf8("Klang 音").toUtf8();
        utf8.replace(0, text.size(), text);
        QTest::newRow("a name") << named << true << "Halvo-12";
        QTest::newRow("UTF-8") << utf8 << true << QString::fromUtf8("Klang 音");
        QTest::newRow("32 bytes without NUL") << QByteArray(32, 'M') << true << QString(32, 'M');
        QTest::newRow("empty string") << QByteArray(32, 0) << false << "";
        QTest::newRow("31 bytes") << QByteArray(31, 'M') << false << "";
    }
    void modelReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, loaded);
        QFETCH(QString, model);
        TestFamily *d = openQuiet();
        QSignalSpy spy(d, &DSPDevice::modeInfoLoaded);
        // Hands the reply straight to the device without going over the wire, so lengths the
        // simulator would not send can be tried and the result is there at once.
        d->deliver(CmdCode_AMP_GetModel, bytes(reply));
        QCOMPARE(d->isModelInfoLoaded(), loaded);
        QCOMPARE(spy.count(), loaded ? 1 : 0);
        QCOMPARE(d->modelInfo()->model(), model);
        QCOMPARE(d->replyCodes.last(), CmdCode_AMP_GetModel);
    }

    void bootInfo()
    {
        TestFamily *d = openQuiet();
        QSignalSpy spy(d, &DSPDevice::bootInfoLoaded);
        // The bytes 1 to 32 are all different, so a swapped or skipped byte changes the expected
        // text.
        Bytes boot(32);
        for (int i = 0; i < 32; ++i)
            boot[size_t(i)] = quint8(i + 1);
        sim::Control::setBootInfo(boot);
        d->loadBootInfo();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
        QString expected;
        // Each byte becomes two lowercase hex digits and a space, including a space after the last
        // one: 01 02 up to 1f 20, which is 32 * 3 = 96 characters.
        for (int i = 1; i <= 32; ++i)
            expected += QStringLiteral("%1 ").arg(i, 2, 16, QLatin1Char('0'));
        QCOMPARE(expected.size(), 96);
        QCOMPARE(spy.at(0).at(0).toByteArray(), expected.toLatin1());
        QCOMPARE(sim::Control::received(CmdCode_BOOT_GetInfo).size(), size_t(1));

        d->deliver(CmdCode_BOOT_GetInfo, UCharBuffer(31, 1)); // other lengths: nothing
        QCOMPARE(spy.count(), 1);
    }

    void sceneNamesFromAmplifier()
    {
        // Fills the whole 32-byte field and leaves no room for a terminating zero, so the reader
        // must stop at the field's end and not run on into the name of scene 4.
        const std::string full(32, 'N');
        sim::Control::setSceneName(3, full);
        sim::Control::setSceneName(4, "Vier");
        sim::Control::setSceneName(5, QString::fromUtf8("Bühne 音").toUtf8().toStdString());
        // An empty name from the amplifier replaces the default POS10; the device does not keep
        // its own name in that case.
        sim::Control::setSceneName(9, "");
        TestFamily *d = openQuiet();
        QSignalSpy spy(d, &DSPDevice::sceneNameLoaded);
        d->loadSceneNames();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
        QCOMPARE(d->sceneName(3), QString(32, 'N'));
        QCOMPARE(d->sceneName(4), QStringLiteral("Vier"));
        QCOMPARE(d->sceneName(5), QString::fromUtf8("Bühne 音"));
        QCOMPARE(d->sceneName(9), QString());
        QCOMPARE(d->sceneName(0), QStringLiteral("Scene 1"));

        const QStringList before = d->sceneNames();
        // One byte short of 10 * 32 = 320. The reply is dropped as a whole, even though it holds
        // nine complete names.
        d->deliver(CmdCode_DSP_GetSceneNames, UCharBuffer(319, 'x'));
        QCOMPARE(d->sceneNames(), before);
        QCOMPARE(spy.count(), 1);
    }

    // Names are cut to at most 32 bytes of UTF-8, at a character boundary, and the rest of the
    // field is filled with zeros. A name that fills the field is sent without a terminating zero.
    void setSceneName_data()
    {
        QTest::addColumn<uint>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sent"); // the 32 name bytes the amplifier receives

        const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
        QTest::newRow("40 ASCII characters: the first 32, no NUL") << 2u << forty << forty.left(32).toLatin1();
        QTest::newRow("exactly 32 bytes") << 9u << QString(32, 'z') << QByteArray(32, 'z');
        QTest::newRow("short name, zero-filled") << 0u << QStringLiteral("Club") << QByteArray("Club").leftJustified(32, '\0');
        const QString twoByte = QString(31, 'a') + QString::fromUtf8("é");
        // 31 letters and a two-byte character need 33 bytes, so the character is left out entirely
        // and byte 32 is zero; sending its first half would give broken UTF-8.
        QTest::newRow("two-byte character across the cut") << 1u << twoByte << QByteArray(31, 'a').leftJustified(32, '\0');
        const QString cjk = QString::fromUtf8("音音音音音音音音音音音");
        // Ten three-byte characters take 30 bytes and an eleventh would need 33, so ten are sent,
        // followed by two zero bytes.
        QTest::newRow("three-byte characters") << 4u << cjk << cjk.left(10).toUtf8().leftJustified(32, '\0');
        const QString emoji = QString(30, 'b') + QString::fromUtf8("\xF0\x9F\x8E\xB5");
        // 30 + 4 = 34 bytes do not fit, and this character is also a surrogate pair in the
        // QString, so it must be dropped as one unit.
        QTest::newRow("four-byte character across the cut") << 5u << emoji << QByteArray(30, 'b').leftJustified(32, '\0');
    }
    void setSceneName()
    {
        QFETCH(uint, index);
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        TestFamily *d = openQuiet();
        QSignalSpy names(d, &DSPDevice::sceneNameLoaded);
        d->setSceneName(index, name);
        // The device keeps the uncut name until names are read back from the amplifier. Setting a
        // name does not emit sceneNameLoaded, as the next check shows.
        QCOMPARE(d->sceneName(int(index)), name); // kept whole
        QCOMPARE(names.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DSPDevice::pendingCommandCount(), 0, kWaitMs);

        const auto received = sim::Control::received(CmdCode_DSP_SetSceneName);
        QCOMPARE(received.size(), size_t(1));
        QByteArray payload(48, 0);
        // The payload starts at byte 16 of the packet and is 48 bytes long: the index as a 32-bit
        // little-endian number, 32 name bytes at offset 4, and 12 zero bytes from offset 36.
        for (int i = 0; i < 48; ++i)
            payload[i] = char(received[0].packet[size_t(16 + i)]);
        QCOMPARE(qFromLittleEndian<qint32>(payload.constData()), qint32(index));
        QCOMPARE(payload.mid(4, 32), sent);
        QCOMPARE(payload.mid(36), QByteArray(12, 0));

        // Read back from the amplifier as UTF-8: the cut name.
        d->loadSceneNames();
        QTRY_COMPARE_WITH_TIMEOUT(names.count(), 1, kWaitMs);
        // Repeats the reader's rule for the expected text: up to the first zero byte, or all 32
        // bytes when indexOf finds none and returns -1.
        QCOMPARE(d->sceneName(int(index)), QString::fromUtf8(sent.left(sent.indexOf('\0') < 0 ? 32 : sent.indexOf('\0'))));
    }

    void setSceneNameOutOfRange()
    {
        TestFamily *d = openQuiet();
        const QStringList before = d->sceneNames();
        // Ten scenes end at index 9. Index 10 is refused before anything is stored or queued, so
        // neither the local names nor the amplifier change.
        d->setSceneName(10, QStringLiteral("Nope"));
        QCOMPARE(d->queuedCommands(), 0);
        QCOMPARE(d->sceneNames(), before);
        QVERIFY(sentAfterAll(d));
        QVERIFY(sim::Control::received(CmdCode_DSP_SetSceneName).empty());
    }

    void setSceneNameWhileClosed()
    {
        sim::Control::setPresent(0);
        TestFamily *d = open();
        // While closed the name is kept locally and no command is queued.
        d->setSceneName(3, QStringLiteral("Offline"));
        QCOMPARE(d->sceneName(3), QStringLiteral("Offline"));
        QCOMPARE(d->queuedCommands(), 0);
    }

    // ---- the command queue --------------------------------------------------------------------

    void queueWithoutDevice()
    {
        sim::Control::setPresent(0);
        TestFamily *d = open();
        // A closed device refuses the edit on entry, so both the device's own count and the
        // process-wide one stay at 0.
        QVERIFY(!d->queueEdit(1));
        QCOMPARE(d->queuedCommands(), 0);
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QTest::ignoreMessage(QtDebugMsg, "bool DSPDevice::sendCmdSync(CmdCode, void*, int) false");
        // The synchronous call also returns false, and logs the line announced above, instead of
        // waiting for a reply that cannot come.
        QVERIFY(!d->syncEdit(2));
        QVERIFY(!d->writeBlock(CmdCode_DSP_WriteScene, "abcd", 4, 1000));
    }

    void queueOrderOneInFlight()
    {
        TestFamily *d = openQuiet();
        // The first reply comes late, the others at once.
        sim::Fault late{sim::FaultKind::DelayReply};
        late.cmd = CmdCode_PARAM_SetChnParam;
        late.delayMs = 150; // below the shortest request time-out
        sim::Control::addFault(late);
        QVERIFY(d->queueEdit(1));
        QVERIFY(d->queueEdit(2));
        QVERIFY(d->queueEdit(3));
        // Queueing appends the command and posts an event; sending starts when the event loop
        // runs. All three therefore still count here, both in the device's own queue and in the
        // process-wide count.
        QCOMPARE(d->queuedCommands(), 3);
        QCOMPARE(DSPDevice::pendingCommandCount(), 3);

        // Handled inside the first command's wait, behind the three drain events: more drain
        // events start no second drain, and the first command is on the wire meanwhile.
        bool drainingSeen = false;
        QCoreApplication::postEvent(d, new CustomEvent(CustomEvent::DeviceType));
        QTimer::singleShot(0, d, [&] {
            drainingSeen = DSPDevice::isDraining();
            QCoreApplication::postEvent(d, new CustomEvent(CustomEvent::DeviceType));
        });

        QTRY_COMPARE_WITH_TIMEOUT(DSPDevice::pendingCommandCount(), 0, kWaitMs);
        // True only if the timer ran while the first command was waiting for its reply, which
        // shows that the wait keeps the event loop going.
        QVERIFY(drainingSeen);
        QCOMPARE(editsOnWire(), QStringList({"H1", "A1", "H2", "A2", "H3", "A3"}));
        QCOMPARE(d->queuedCommands(), 0);
        QVERIFY(!DSPDevice::isDraining());
    }

    void syncCommand_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("packets");
        QTest::newRow("answered") << true << 1;
        // One send and two repeats make three packets before the call gives up.
        QTest::newRow("never answered: sent three times, then false") << false << 3;
    }
    void syncCommand()
    {
        QFETCH(bool, answered);
        QFETCH(int, packets);
        TestFamily *d = openQuiet();
        // A scope object, so it must stay a named local that lives until the test function ends.
        // It is armed just for the unanswered row, where three full time-outs would have to run
        // out.
        const TestEnv::ShortRequestTimeouts shortTimeouts(!answered); // replies go missing
        if (!answered) {
            sim::Fault f{sim::FaultKind::DropReply};
            f.cmd = CmdCode_PARAM_SetChnParam;
            f.times = -1;
            sim::Control::addFault(f);
        }
        QCOMPARE(d->syncEdit(7), answered);
        QCOMPARE(int(sim::Control::received(CmdCode_PARAM_SetChnParam).size()), packets);
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QVERIFY(!DSPDevice::isDraining());
        // The queue goes on after a command that was given up.
        sim::Control::clearFaults();
        QVERIFY(d->syncEdit(8));
    }

    // A menu command during a drag: the drain waits for its reply below the synchronous call.
    void syncCommandDuringDrain()
    {
        TestFamily *d = openQuiet();
        delayEdits(80);
        // If the synchronous call blocked the drain beneath it, neither could finish and the outer
        // wait would not get control back to time out. After 15 s, below the 20 s wait limit, the
        // watchdog closes the device, which ends both waits and turns a hang into a failure.
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, d, [&] {
            watchdogFired = true;
            d->close();
        });
        watchdog.start(15000);

        // -1 means the timer has not delivered yet, 0 is a failed call and 1 a successful one.
        int result = -1;
        QVERIFY(d->queueEdit(1));
        QVERIFY(d->queueEdit(2));
        // Runs inside the drain's wait for the first reply.
        QTimer::singleShot(20, d, [&] {
            // A failed check leaves just the lambda, not the test. result then stays -1 and the
            // wait below fails in its turn.
            QVERIFY(DSPDevice::isDraining());
            // Edit 3 lines up behind edit 2, which has not been sent yet, so this call lasts
            // through the rest of the first delay and two more of 80 ms each. It must not overtake
            // them, as the order on the wire shows.
            result = d->syncEdit(3) ? 1 : 0;
        });
        QTRY_VERIFY_WITH_TIMEOUT(result >= 0, kWaitMs);
        QVERIFY(!watchdogFired);
        QCOMPARE(result, 1);
        QTRY_COMPARE_WITH_TIMEOUT(DSPDevice::pendingCommandCount(), 0, kWaitMs);
        QCOMPARE(editsOnWire(), QStringList({"H1", "A1", "H2", "A2", "H3", "A3"}));
    }

    // Two synchronous calls, the second issued while the first one's command waits.
    void nestedSyncCommands()
    {
        TestFamily *d = openQuiet();
        delayEdits(50);
        int inner = -1;
        // Fires 20 ms into the 50 ms delay, so the second call runs on top of the first one's wait
        // and its command queues behind edit 1.
        QTimer::singleShot(20, d, [&] { inner = d->syncEdit(2) ? 1 : 0; });
        QVERIFY(d->syncEdit(1));
        QTRY_COMPARE_WITH_TIMEOUT(inner, 1, kWaitMs);
        QCOMPARE(editsOnWire(), QStringList({"H1", "A1", "H2", "A2"}));
    }

    void closeWithCommandsQueued()
    {
        TestFamily *d = openQuiet();
        delayEdits(150);
        QSignalSpy state(d, &DSPDevice::connectStateChanged);
        QVERIFY(d->queueEdit(1));
        QVERIFY(d->queueEdit(2));
        QVERIFY(d->queueEdit(3));
        // Edit 1 is sent at once and its reply is due after 150 ms. At 30 ms the synchronous edit
        // 4 joins edits 2 and 3 in the queue, and at 60 ms the close drops all of them, so one
        // packet was sent and the blocked call returns false.
        int syncResult = -1;
        QTimer::singleShot(30, d, [&] { syncResult = d->syncEdit(4) ? 1 : 0; });
        QTimer::singleShot(60, d, [&] { d->close(); });
        QTRY_VERIFY_WITH_TIMEOUT(syncResult >= 0, kWaitMs);
        QCOMPARE(syncResult, 0);
        QCOMPARE(d->queuedCommands(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DSPDevice::pendingCommandCount(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!DSPDevice::isDraining(), kWaitMs);
        QVERIFY(!d->isOpen());
        QCOMPARE(state.count(), 1);
        QCOMPARE(int(sim::Control::received(CmdCode_PARAM_SetChnParam).size()), 1);
        // After the close the device refuses new edits, so nothing builds up for a later
        // connection.
        QVERIFY(!d->queueEdit(5));
        QCOMPARE(d->queuedCommands(), 0);
    }

    // The load slots end what is pending before they read, but not the edit on the wire.
    void loadSlotKeepsEditOnWire_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<quint32>("reads");
        QTest::newRow("scene names") << "loadSceneNames" << quint32(CmdCode_DSP_GetSceneNames);
        QTest::newRow("model") << "loadProuctModel" << quint32(CmdCode_AMP_GetModel);
        QTest::newRow("device information") << "loadDevInfo" << quint32(CmdCode_AMP_GetDevInfo);
        QTest::newRow("boot information") << "loadBootInfo" << quint32(CmdCode_BOOT_GetInfo);
    }
    void loadSlotKeepsEditOnWire()
    {
        QFETCH(QString, slot);
        QFETCH(quint32, reads);
        TestFamily *d = openQuiet();
        delayEdits(120);
        // A read still pending when the slot runs is abandoned.
        sim::Fault drop{sim::FaultKind::DropReply};
        // Losing this one reply keeps the read pending, so that the slot has something to abandon.
        drop.cmd = CmdCode_DSP_GetSubInfo;
        sim::Control::addFault(drop);
        QVERIFY(d->transfer()->readData(CmdCode_DSP_GetSubInfo, 48, nullptr, true, 0));
        QVERIFY(d->transfer()->isPending(CmdCode_DSP_GetSubInfo));

        // 30 ms lies within the 120 ms delay, so edit 42 is on the wire and unanswered when the
        // slot runs. The direct connection runs the slot inside the timer callback and not at some
        // later point.
        QTimer::singleShot(30, d, [d, slot] {
            QVERIFY(DSPDevice::isDraining());
            QMetaObject::invokeMethod(d, slot.toLatin1().constData(), Qt::DirectConnection);
        });
        QVERIFY(d->syncEdit(42));
        // One H42 and one A42: the slot neither cancelled the edit nor caused it to be sent again.
        QCOMPARE(editsOnWire(), QStringList({"H42", "A42"}));
        QVERIFY(!d->transfer()->isPending(CmdCode_DSP_GetSubInfo));
        // The slot's own read has to wait for the edit, but it must still be carried out and
        // answered.
        QTRY_VERIFY_WITH_TIMEOUT(d->replyCodes.contains(CmdCode(reads)), kWaitMs);
    }

    // What the amplifier reported of itself goes with it, so nothing answers with its facts
    // once it is gone; the scene names and the current device stay.
    void closeDeviceForgetsDeviceInfo()
    {
        TestFamily *d = openQuiet();
        d->loadSceneNames();
        QTRY_COMPARE_WITH_TIMEOUT(d->sceneName(0), QStringLiteral("Scene 1"), kWaitMs);
        // A value other than 0, so the reset by the close can be seen.
        d->setProgressState(40);
        QSignalSpy state(d, &DSPDevice::connectStateChanged);
        // Closing an open device logs two lines, and closing one that is already closed logs just
        // the first, which is how the second close below is told apart.
        QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::closeDevice() 756");
        QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::closeDevice() 760");
        d->close();
        QCOMPARE(state.count(), 1);
        QVERIFY(!d->isOpen());
        QCOMPARE(d->productId(), 0);
        QCOMPARE(d->progressState(), 0);
        QVERIFY(!d->isDevInfoLoaded());
        // The simulator reported type 12, so a match with a freshly built object shows that the
        // reported information is gone.
        QCOMPARE(d->devInfo()->deviceType(), DspDevInfo().deviceType());
        QVERIFY(!d->isRecordChecked());
        QCOMPARE(DSPDevice::currentDevice(), d);
        QCOMPARE(d->sceneName(0), QStringLiteral("Scene 1"));
        QTRY_COMPARE_WITH_TIMEOUT(sim::Control::openHandles(), 0, kWaitMs);

        // Closing again: only the first line, and the signal once more.
        QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::closeDevice() 756");
        d->close();
        // connectStateChanged is emitted on every close, even when nothing was open, so receivers
        // have to cope with repeats.
        QCOMPARE(state.count(), 2);

        // And it opens again on the next connect.
        QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::connectDevice() 768");
        QVERIFY(QMetaObject::invokeMethod(d, "connectDevice", Qt::DirectConnection));
        QVERIFY(d->isOpen());
        QCOMPARE(state.count(), 3);
    }

    void openWhileBusyLoadsNothing()
    {
        // The device is created with nothing on the bus so that busy can be set before it opens.
        // An idle open would have started the information timer at once.
        sim::Control::setPresent(0);
        TestFamily *d = open();
        d->setBusy(true);
        sim::Control::setPresent(0x0103);
        QVERIFY(QMetaObject::invokeMethod(d, "connectDevice", Qt::DirectConnection));
        QVERIFY(d->isOpen());
        QVERIFY(!d->devInfoTimerActive());
        // Past the device-information delay an idle open would wait.
        QVERIFY(wirewait::timerPassed(TimeScale::scaled(1000)));
        QVERIFY(sentAfterAll(d));
        QVERIFY(wirewait::sentBesidesMarkers().isEmpty());
    }

    void upgradeTimeout()
    {
        TestFamily *d = open();
        QVERIFY(!d->upgradeTimedOut());
        d->startUpgradeWatchdog(1);
        // Flag and message belong together: once the flag is set, the text is read without a
        // further wait.
        QTRY_VERIFY_WITH_TIMEOUT(d->upgradeTimedOut(), kWaitMs);
        QCOMPARE(shownMessage(), QStringLiteral("Upgrade timeout, please re-plug the USB, and then try to upgrade again!"));
        QVERIFY(ModalDialog::buttonsOf(MsgBox::messageDialog()).contains(QStringLiteral("OK")));
    }

    void messagesTranslated()
    {
        TestFamily *d = openQuiet();
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/Resource/language/German.qm")));
        QCoreApplication::installTranslator(&german);
        UCharBuffer bad(DspDevInfo::kSize, 0);
        // Bytes 2 and 3 hold the record version in little-endian order, so 02 01 reads as 0x0102,
        // a version that is refused and leads to the data error message.
        bad[2] = 0x02;
        bad[3] = 0x01;
        QTest::ignoreMessage(QtDebugMsg, "void DSPDevice::doDataRecieved(CmdCode, const UCharBuffer&, quint32) 678 true");
        d->deliver(CmdCode_AMP_GetDevInfo, bad);
        // Both messages use the same dialog, so the first text is copied before the watchdog
        // replaces it. The comparisons follow once the translator has been removed.
        const QString dataError = shownMessage();
        d->startUpgradeWatchdog(1);
        QTRY_VERIFY_WITH_TIMEOUT(d->upgradeTimedOut(), kWaitMs);
        const QString timeout = shownMessage();
        QCoreApplication::removeTranslator(&german);
        QCOMPARE(dataError, QStringLiteral("Datenfehler, bitte die Firmware neu aufspielen!"));
        QCOMPARE(timeout, QString::fromUtf8("Zeitüberschreitung beim Upgrade, bitte USB neu einstecken und das "
                                            "Upgrade erneut versuchen!"));
    }

    void createDevices()
    {
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12); // nothing loads after the information
        DSPDevice::createDevices();
        // QPointer turns null when its object is deleted, so a device that vanished along the way
        // shows up as null and not as a stale address.
        QPointer<DSPDevice> big = DSPDevice::device(1);
        QVERIFY(big);
        QVERIFY(qobject_cast<I16O16Param *>(big.data()));
        // Without a parent no object tree deletes the device. cleanup resets just dev, so this
        // test has to delete both devices itself or the slot checks there would fail.
        QVERIFY(big->parent() == nullptr);
        QCOMPARE(DSPDevice::currentDevice(), big.data());
        QVERIFY(big->isOpen());
        // The 8-in/12-out object comes first and finds no amplifier of its family on the bus.
        QPointer<DSPDevice> small = DSPDevice::device(0);
        QVERIFY(qobject_cast<I8O12Param *>(small.data()));
        QVERIFY(small->parent() == nullptr);
        QVERIFY(!small->isOpen());
        // A second call keeps the existing objects; the unchanged addresses show that nothing was
        // created anew.
        DSPDevice::createDevices();
        QCOMPARE(DSPDevice::device(0), small.data());
        QCOMPARE(DSPDevice::device(1), big.data());
        QTRY_VERIFY_WITH_TIMEOUT(big->isDevInfoLoaded(), kWaitMs);
        // The program keeps them; the test process must not.
        delete big.data();
        delete small.data();
        // Deleting the devices empties their slots, with no call to register null.
        QVERIFY(DSPDevice::device(0) == nullptr && DSPDevice::device(1) == nullptr);
    }

    void cmdSendErrorLine()
    {
        TestFamily *d = open();
        // The code is printed in hexadecimal; CmdCode_PARAM_SetChnParam appears as 0x20000009. The
        // line is announced first, so the test fails if the slot logs something else or nothing.
        QTest::ignoreMessage(QtDebugMsg, "doCmdSendError(): cmd=0x20000009 @@@@@@@@@@@@@@@");
        QVERIFY(QMetaObject::invokeMethod(d, "doCmdSendError", Qt::DirectConnection,
                                          Q_ARG(CmdCode, CmdCode_PARAM_SetChnParam)));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the generated moc
// code has to be included below it, where the full class is known.
DSP_TEST_MAIN(TstDeviceCore)
#include "tst_devicecore.moc"
