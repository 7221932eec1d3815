#include "testmain.h"
#include "wire.h"

#include "datatransfer.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "hiddevice.h"
#include "hidwatcher.h"
#include "msgbox.h"
#include "simamp.h"
#include "sysmanager.h"
#include "testfamily.h"
#include "udevmonitor.h"

#include <QSignalSpy>

#include <memory>

using wire::countOf;

namespace {

constexpr int kWaitMs = 30000;

// A device type no family supports: after its information the device loads nothing more.
void quietAmplifier()
{
    sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
}

} // namespace

// Arrival and removal through the simulated amplifier's plug callbacks, which feed the watcher
// as the udev layer does.
class TstPlug : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFamily> small;
    std::unique_ptr<TestFamily> big;

private slots:
    void initTestCase()
    {
        // Start-up makes the capability manager and the watcher before the device objects.
        QVERIFY(!DevManager::instance() && !HidWatcher::instance());
        // Start-up builds the real device objects; with an empty bus they open nothing, and the
        // test families take their slots.
        sim::Control::setPresent(0);
        new SysManager(this);
        QVERIFY(DSPDevice::device(1) && !DSPDevice::device(1)->isOpen());
        for (int family = 0; family < 2; ++family)
            delete DSPDevice::device(family);
        QVERIFY(!DSPDevice::device(0) && !DSPDevice::device(1));
        QVERIFY(DevManager::instance() && DevManager::instance()->parent() == nullptr);
        QVERIFY(HidWatcher::instance() && HidWatcher::instance()->parent() == nullptr);
        auto feed = [](bool arrival) {
            return [arrival](uint16_t vid, uint16_t pid) {
                // May run on the I/O thread (an unplug in the middle of a transfer); the watcher
                // hands it to its own thread.
                HidWatcher::instance()->handleDeviceChange(HidrawNames::fromIds(vid, pid), arrival);
            };
        };
        sim::Control::setPlugCallbacks(feed(true), feed(false));
    }

    void init()
    {
        sim::Control::reset();
    }

    void cleanup()
    {
        small.reset();
        big.reset();
        MsgBox::closeMessage();
        QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(sim::Control::openHandles(), 0, kWaitMs);
        QCOMPARE(sim::Control::badHandleCalls(), 0);
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QVERIFY(!DSPDevice::isDraining());
    }

    void plugUnplugReplug()
    {
        sim::Control::setPresent(0);
        big.reset(new TestFamily(1));
        DSPDevice::registerDevice(1, big.get());
        TestFamily *d = big.get();
        QVERIFY(!d->isOpen());
        QSignalSpy state(d, &DSPDevice::connectStateChanged);
        QSignalSpy loaded(d, &DSPDevice::dspParamLoaded);

        sim::Control::plug(0x0103);
        QTRY_VERIFY_WITH_TIMEOUT(d->isOpen(), kWaitMs);
        QCOMPARE(state.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kWaitMs);
        QCOMPARE(countOf(CmdCode_AMP_GetDevInfo), 1);
        QCOMPARE(DSPDevice::currentDevice(), d);

        sim::Control::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isOpen(), kWaitMs);
        QCOMPARE(state.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(sim::Control::openHandles(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);

        // Plugged in again: opened and loaded again, from the device information on.
        sim::Control::clearTranscript();
        sim::Control::plug(0x0103);
        QTRY_VERIFY_WITH_TIMEOUT(d->isOpen(), kWaitMs);
        QCOMPARE(state.count(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kWaitMs);
        QCOMPARE(countOf(CmdCode_AMP_GetDevInfo), 1);
        QVERIFY(countOf(CmdCode_DSP_GetAllParam) > 0);
        QVERIFY(d->queueEdit(5));
        QTRY_COMPARE_WITH_TIMEOUT(countOf(CmdCode_PARAM_SetChnParam), 1, kWaitMs);
    }

    // Each device object follows the events of its own family only.
    void familiesFollowTheirOwnEvents()
    {
        sim::Control::setPresent(0);
        small.reset(new TestFamily(0));
        big.reset(new TestFamily(1));
        QVERIFY(!small->isOpen() && !big->isOpen());

        sim::Control::plug(0x0101);
        quietAmplifier(); // before the events run: the open happens in the event loop
        QTRY_VERIFY_WITH_TIMEOUT(small->isOpen(), kWaitMs);
        QCOMPARE(small->productId(), 0x0101);
        QTest::qWait(50);
        QVERIFY(!big->isOpen());
        QCOMPARE(big->initCalls, 1); // only its own attempt at construction

        sim::Control::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!small->isOpen(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);

        sim::Control::plug(0x0103);
        quietAmplifier();
        QTRY_VERIFY_WITH_TIMEOUT(big->isOpen(), kWaitMs);
        QVERIFY(!small->isOpen());
        QCOMPARE(small->initCalls, 2); // construction and the 0x0101 arrival
    }

    // The amplifier was there before any arrival was reported: the object opened it while it
    // was built. Its removal is still reported and closes it.
    void presentBeforeTheWatcherReported()
    {
        quietAmplifier();
        big.reset(new TestFamily(1));
        TestFamily *d = big.get();
        QVERIFY(d->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(d->isDevInfoLoaded(), kWaitMs);
        QSignalSpy state(d, &DSPDevice::connectStateChanged);

        sim::Control::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isOpen(), kWaitMs);
        QCOMPARE(state.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim::Control::openHandles(), 0, kWaitMs);
    }

    // The amplifier goes away instead of answering: every waiter ends with false, nothing is
    // left queued or on the wire.
    void unplugDuringTransfer_data()
    {
        QTest::addColumn<quint32>("unplugOn");
        QTest::newRow("during a parameter command") << quint32(CmdCode_PARAM_SetChnParam);
        QTest::newRow("during a chunked read") << quint32(CmdCode_DSP_GetSceneNames);
    }
    void unplugDuringTransfer()
    {
        QFETCH(quint32, unplugOn);
        quietAmplifier();
        big.reset(new TestFamily(1));
        TestFamily *d = big.get();
        QTRY_VERIFY_WITH_TIMEOUT(d->isDevInfoLoaded(), kWaitMs);
        QTest::qWait(20);

        sim::Fault f{sim::FaultKind::UnplugMidTransfer};
        f.cmd = unplugOn;
        f.nth = unplugOn == CmdCode_DSP_GetSceneNames ? 3 : 1; // a few chunks in
        sim::Control::addFault(f);

        int readResult = -1;
        int syncResult = -1;
        if (unplugOn == CmdCode_DSP_GetSceneNames) {
            // A waiting read, and a command beside it that gets no answer before the unplug.
            sim::Fault silent{sim::FaultKind::DropReply};
            silent.cmd = CmdCode_PARAM_SetChnParam;
            silent.times = -1;
            sim::Control::addFault(silent);
            QTimer::singleShot(0, d, [&] { syncResult = d->syncEdit(2) ? 1 : 0; });
            char names[320];
            readResult = d->transfer()->readData(CmdCode_DSP_GetSceneNames, 320, names, true, 3000) ? 1 : 0;
        } else {
            QVERIFY(d->queueEdit(1));
            QVERIFY(d->queueEdit(3));
            syncResult = d->syncEdit(2) ? 1 : 0;
        }
        QTRY_VERIFY_WITH_TIMEOUT(syncResult >= 0, kWaitMs);
        QCOMPARE(syncResult, 0);
        if (readResult >= 0)
            QCOMPARE(readResult, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!d->isOpen(), kWaitMs);
        QCOMPARE(d->queuedCommands(), 0);
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
        QVERIFY(!DSPDevice::isDraining());
        QCOMPARE(d->transfer()->pendingRequests(), 0);
        QVERIFY(!d->queueEdit(4));
        QTRY_COMPARE_WITH_TIMEOUT(sim::Control::openHandles(), 0, kWaitMs);
    }
};

DSP_TEST_MAIN(TstPlug)
#include "tst_plug.moc"
