#include "testmain.h"

#include "deadline.h"
#include "wire.h"
#include "wirewait.h"

#include "datatransfer.h"
#include "i8o12fixture.h"
#include "timescale.h"

#include <memory>

// Rules the two device families share, each case run for both through one fixture: the guards
// of the record load, the length a record reply must have, the progress texts. What only one
// family does is in tst_i8o12 and tst_i16o16.

using namespace fam;

namespace {

constexpr int k8in12out = 0;
constexpr int k16in16out = 1;

// The amplifier a family's device object opens; both load their whole record.
uint16_t productIdOf(int family)
{
    return family == k8in12out ? 0x0101 : 0x0103;
}

// Record and tail as the whole-record reply carries them.
int wholeBytesOf(int family)
{
    return family == k8in12out ? 12004 : 16556;
}

const char *nameOf(int family)
{
    return family == k8in12out ? "8-in/12-out" : "16-in/16-out";
}

// The longest a progress box waits before it closes itself (the scene write's 2000 ms).
constexpr int kLongestCloseLaterMs = 2000;

} // namespace

class TstFamilies : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBase> dev;
    int family = k16in16out;

    // A fresh amplifier of the family on the bus.
    void present(int which)
    {
        family = which;
        if (which == k8in12out)
            fam8::present(productIdOf(which));
        else
            sim::Control::setPresent(productIdOf(which));
    }

    template <class Dev>
    void take(std::unique_ptr<Dev> opened)
    {
        dev.reset(opened.release());
    }

    void openLoaded(int which)
    {
        present(which);
        if (which == k8in12out)
            take(openLoadedDevice<I8O12Param>(which));
        else
            take(openLoadedDevice<I16O16Param>(which));
        QVERIFY(dev);
    }

    void openUnloaded(int which)
    {
        present(which);
        if (which == k8in12out)
            take(openUnloadedDevice<I8O12Param>(which));
        else
            take(openUnloadedDevice<I16O16Param>(which));
        QVERIFY(dev);
    }

    // A device object with no amplifier on the bus.
    void makeClosed(int which)
    {
        family = which;
        sim::Control::setPresent(0);
        if (which == k8in12out)
            dev.reset(new I8O12Param);
        else
            dev.reset(new I16O16Param);
        DSPDevice::registerDevice(which, dev.get());
    }

    static void addFamilyRows(const char *what)
    {
        QTest::addColumn<int>("family");
        for (int which : {k8in12out, k16in16out})
            QTest::addRow("%s: %s", nameOf(which), what) << which;
    }

private slots:
    void initTestCase() { setUpProcess(); }
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
    }
    void cleanup()
    {
        Deadline::endTest();
        tearDownDevice(dev, family);
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // Both guards are needed: the family's own (no load while no device is open) and the core's
    // (nothing is queued without a handle). Without the first the engine starts a request that
    // fails at once; without both a read waits in the queue and goes out ahead of everything
    // when the amplifier comes back.
    void loadNeedsOpenDevice_data() { addFamilyRows("unplugged"); }
    void loadNeedsOpenDevice()
    {
        QFETCH(int, family);
        openLoaded(family);
        sim::Control::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!dev->isOpen(), kWaitMs);
        QVERIFY(waitUntil([this] { return dev->queuedCommands() == 0 && !DSPDevice::isDraining(); }));
        sim::Control::clearTranscript();
        QSignalSpy sendErrors(dev->transfer(), &DataTransfer::cmdSendError);
        QSignalSpy ended(dev->transfer(), &DataTransfer::requestEnded);

        dev->requestDspConfigs();
        QCOMPARE(dev->transfer()->pendingRequests(), 0);
        QCOMPARE(dev->queuedCommands(), 0);
        QCoreApplication::processEvents(); // the event loop idle, the I/O queue empty
        QCOMPARE(dev->queuedCommands(), 0);
        QCOMPARE(sendErrors.count(), 0);
        QCOMPARE(ended.count(), 0);
        QVERIFY(sim::Control::received().empty());

        // Back on the bus: the open starts as every open does, with the device information.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        sim::Control::plug(productIdOf(family));
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        const auto sent = sim::Control::received();
        QVERIFY(!sent.empty());
        QCOMPARE(sent.front().cmd(), quint32(CmdCode_AMP_GetDevInfo));
        QVERIFY(wire::firstIndexOf(CmdCode_DSP_GetAllParam) > wire::firstIndexOf(CmdCode_AMP_GetDevInfo));
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
    }

    // Only a reply of exactly the record and tail is taken; one word short or long changes
    // nothing and announces nothing.
    void recordReplyOfWrongLength_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("8-in/12-out, not loaded") << k8in12out << false;
        QTest::newRow("16-in/16-out, loaded") << k16in16out << true;
    }
    void recordReplyOfWrongLength()
    {
        QFETCH(int, family);
        QFETCH(bool, loaded);
        if (loaded)
            openLoaded(family);
        else
            openUnloaded(family);
        const int bytes = wholeBytesOf(family);
        QSignalSpy loads(dev.get(), &DSPDevice::dspParamLoaded);
        const QByteArray before(reinterpret_cast<const char *>(dev->recordData()), bytes);
        dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(bytes - 4, 0x55));
        dev->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(bytes + 4, 0x55));
        QCOMPARE(loads.count(), 0);
        QVERIFY(QByteArray(reinterpret_cast<const char *>(dev->recordData()), bytes) == before);
    }

    void progressTexts_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("cur");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closesLater");
        const int f8 = k8in12out;
        QTest::newRow("8-in/12-out: loading") << f8 << quint32(CmdCode_DSP_GetAllParam) << 1500 << 3001
                                              << "Loading ... 49%" << false;
        QTest::newRow("8-in/12-out: loading, last chunk") << f8 << quint32(CmdCode_DSP_GetAllParam) << 3001 << 3001
                                                          << "Loading ... 100%" << true;
        QTest::newRow("8-in/12-out: reading a scene") << f8 << quint32(CmdCode_DSP_ReadScene) << 1585 << 1585
                                                      << "Reading ... 100%" << true;
        QTest::newRow("8-in/12-out: writing a scene") << f8 << quint32(CmdCode_DSP_WriteScene) << 100 << 2977
                                                      << "Writing ... 3%" << false;
        QTest::newRow("8-in/12-out: reading a part") << f8 << quint32(CmdCode_DSP_ReadScenePart) << 250 << 499
                                                     << "Reading ... 8%" << false;
        QTest::newRow("8-in/12-out: reading a part, last chunk") << f8 << quint32(CmdCode_DSP_ReadScenePart) << 499
                                                                 << 499 << "Reading ... 17%" << false;
        QTest::newRow("8-in/12-out: writing a part") << f8 << quint32(CmdCode_DSP_WriteScenePart) << 266 << 266
                                                     << "Write ... 17%" << false;
        QTest::newRow("8-in/12-out: sending app") << f8 << quint32(CmdCode_AMP_SendApp) << 8 << 80
                                                  << "Sending app ... 10%" << false;
        QTest::newRow("8-in/12-out: the tail") << f8 << quint32(CmdCode_DSP_GetGlobalParam) << 24 << 24 << QString()
                                               << false;

        const int f16 = k16in16out;
        QTest::newRow("16-in/16-out: loading") << f16 << quint32(CmdCode_DSP_GetAllParam) << 2000 << 4139
                                               << "Loading ... 48%" << false;
        QTest::newRow("16-in/16-out: loading, last chunk") << f16 << quint32(CmdCode_DSP_GetAllParam) << 4139 << 4139
                                                           << "Loading ... 100%" << true;
        QTest::newRow("16-in/16-out: reading") << f16 << quint32(CmdCode_DSP_ReadScene) << 10 << 4113
                                               << "Reading ... 0%" << false;
        QTest::newRow("16-in/16-out: reading, past the end") << f16 << quint32(CmdCode_DSP_ReadScene) << 4120 << 4113
                                                             << "Reading ... 100%" << true;
        QTest::newRow("16-in/16-out: writing") << f16 << quint32(CmdCode_DSP_WriteScene) << 4113 << 4113
                                               << "Writing ... 100%" << true;
        QTest::newRow("16-in/16-out: sending app") << f16 << quint32(CmdCode_AMP_SendApp) << 8 << 80
                                                   << "Sending app ... 10%" << false;
        QTest::newRow("16-in/16-out: sending remote app") << f16 << quint32(CmdCode_AMP_RemoteSendApp) << 40 << 80
                                                          << "Sending Remote app ... 50%" << false;
        QTest::newRow("16-in/16-out: scene names") << f16 << quint32(CmdCode_DSP_GetSceneNames) << 80 << 80
                                                   << QString() << false;
    }
    void progressTexts()
    {
        QFETCH(int, family);
        QFETCH(quint32, cmd);
        QFETCH(int, cur);
        QFETCH(int, total);
        QFETCH(QString, text);
        QFETCH(bool, closesLater);
        makeClosed(family);
        QSignalSpy progress(dev.get(), &DSPDevice::processChanged);
        dev->onProgressChanged(CmdCode(cmd), cur, total);
        if (text.isEmpty()) {
            QVERIFY(!MsgBox::messageDialog());
            return;
        }
        QVERIFY(MsgBox::messageDialog());
        QCOMPARE(ModalDialog::textOf(MsgBox::messageDialog()), text);
        QCOMPARE(progress.count(), cmd == CmdCode_DSP_GetAllParam ? 1 : 0);
        if (closesLater) {
            QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        } else {
            // Past the latest a box that closes itself would have gone.
            QVERIFY(wirewait::timerPassed(TimeScale::scaled(kLongestCloseLaterMs)));
            QVERIFY(MsgBox::messageDialog());
        }
    }
};

DSP_TEST_MAIN(TstFamilies)
#include "tst_families.moc"
