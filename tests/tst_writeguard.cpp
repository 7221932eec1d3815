// The device objects refuse every write while writes are not allowed (the main window's
// compatibility test failed), whatever starts it: a parameter setter, a drag that ends through
// the model's band setter, a scene operation or write, a name, the saved state, a factory reset.
// Reads go on, and the program's own record takes the edits it was given.

#include "i16o16fixture.h"

#include "cmdcode.h"
#include "datamanager.h"
#include "deadline.h"
#include "testmain.h"
#include "timescale.h"
#include "wirewait.h"

#include <QSet>

#include <functional>

using namespace fam;

namespace {

int writesReceived()
{
    int n = 0;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        for (quint32 w : wirewait::kSettingWrites)
            n += e.cmd() == w ? 1 : 0;
    }
    return n;
}

// Nothing queued or on the wire, and the I/O thread had time to hand over what it wrote.
bool drained(const DSPDevice *dev)
{
    if (!waitUntil([dev] { return dev->queuedCommands() == 0 && !DSPDevice::isDraining(); }))
        return false;
    QTest::qWait(50);
    return true;
}

// Requests that only read from the amplifier, as its own command list classes them: a refused
// operation may still ask, but nothing else (a scene selection neither) reaches it.
bool isRead(quint32 code)
{
    const sim::CodeInfo *info = sim::codeInfo(code);
    return info && (info->kind == sim::CodeKind::ChunkRead || info->kind == sim::CodeKind::SingleRead);
}

QStringList notReads()
{
    QStringList codes;
    for (const sim::TranscriptEntry &e : sim::Control::received()) {
        if (!isRead(e.cmd()))
            codes << QString::number(e.cmd(), 16);
    }
    return codes;
}

QString boxText()
{
    Dialog *box = MsgBox::messageDialog();
    return box ? ModalDialog::textOf(box) : QString();
}

// An operation and, for those that report one, its result.
using Op = std::function<bool(I16O16Param *)>;

} // namespace

Q_DECLARE_METATYPE(Op)

class TstWriteGuard : public QObject
{
    Q_OBJECT
    std::unique_ptr<I16O16Param> dev;

private slots:
    void initTestCase()
    {
        setUpProcess();
        DataManager::createInstance(this);
    }
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
        TimeScale::setFactor(0.01);
        dev = openSynced();
        QVERIFY(dev);
        DSPDevice::setCurrentDevice(dev.get());
    }
    void cleanup()
    {
        DSPDevice::setWritesAllowed(true);
        tearDown(dev);
        Deadline::endTest();
    }

    void refused_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("reports"); // returns whether it was done
        QTest::addColumn<bool>("asks");    // asks the user first when it is allowed
        QTest::newRow("channel volume") << Op([](I16O16Param *d) { d->setChnVolume(0, -7.5, true); return true; }) << false << false;
        QTest::newRow("channel delay") << Op([](I16O16Param *d) { d->setChnDelay(1, 2.5); return true; }) << false << false;
        QTest::newRow("phase") << Op([](I16O16Param *d) { d->setChnPhase(2, 180.0); return true; }) << false << false;
        QTest::newRow("EQ bypass") << Op([](I16O16Param *d) { d->setEQBypass(0, true); return true; }) << false << false;
        QTest::newRow("master volume") << Op([](I16O16Param *d) { d->setMasterVolume(-3, -3, true, true); return true; }) << false << false;
        QTest::newRow("master volume 2") << Op([](I16O16Param *d) { d->setMasterVolume2(-4, -3, true, true); return true; }) << false << false;
        QTest::newRow("mixer level") << Op([](I16O16Param *d) { d->setInputVolume(0, 0, -12.0); return true; }) << false << false;
        QTest::newRow("mixer mask") << Op([](I16O16Param *d) { d->enableInputs(0, 0x3); return true; }) << false << false;
        QTest::newRow("input mask") << Op([](I16O16Param *d) { d->setInputMask(0x5); return true; }) << false << false;
        QTest::newRow("band") << Op([](I16O16Param *d) { d->setEQParam(0, 3, 1000, 4.0, 2.0, 1, true); return true; }) << false << false;
        QTest::newRow("band mode") << Op([](I16O16Param *d) { d->setEQMode(0, 3, 1); return true; }) << false << false;
        QTest::newRow("crossover on") << Op([](I16O16Param *d) { d->setEQEnabled(0, 31, 2); return true; }) << false << false;
        QTest::newRow("drag moved, then flushed by the model") << Op([](I16O16Param *) {
            DataManager::instance()->setEQParam(0, 5, 2000, 6.0, 1.0, 1, false);
            DataManager::instance()->setEQParam(0, 5, 2000, 6.0, 1.0, 1, true);
            return true;
        }) << false << false;
        QTest::newRow("speaker type") << Op([](I16O16Param *d) { d->setSpeakerType(0, 7, 0); return true; }) << false << false;
        QTest::newRow("source") << Op([](I16O16Param *d) { d->setSourceMode(3); return true; }) << false << false;
        QTest::newRow("sub-mix source") << Op([](I16O16Param *d) { d->setSubSource(4); return true; }) << false << false;
        QTest::newRow("noise gate") << Op([](I16O16Param *d) { d->setNoiseGateEnabled(true); return true; }) << false << false;
        QTest::newRow("remote delay") << Op([](I16O16Param *d) { d->setRemoutMs(3000); return true; }) << false << false;
        QTest::newRow("DSP mode") << Op([](I16O16Param *d) { d->setDspMode(2); return true; }) << false << false;
        QTest::newRow("default scene") << Op([](I16O16Param *d) { d->setDefaultScene(2); return true; }) << false << false;
        QTest::newRow("scene name") << Op([](I16O16Param *d) { d->setSceneName(1, QStringLiteral("CAR")); return true; }) << false << false;
        QTest::newRow("save scene") << Op([](I16O16Param *d) { return d->operateScene(0, 1); }) << true << false;
        QTest::newRow("load scene") << Op([](I16O16Param *d) { return d->operateScene(1, 0); }) << true << false;
        QTest::newRow("delete scene") << Op([](I16O16Param *d) { return d->operateScene(2, 0); }) << true << false;
        QTest::newRow("write scene slot") << Op([](I16O16Param *d) { return d->saveCurrentToScene(3); }) << true << false;
        QTest::newRow("save state") << Op([](I16O16Param *d) { return d->saveParams(); }) << true << false;
        QTest::newRow("factory reset, before its question")
            << Op([](I16O16Param *d) { return d->factoryReset(); }) << true << true;
    }
    void refused()
    {
        QFETCH(Op, op);
        QFETCH(bool, reports);
        QFETCH(bool, asks);
        sim::Control::setScene(0, sim::Control::record());
        DSPDevice::setWritesAllowed(false);
        ModalDialog guard;
        guard.guard(2000); // no question may come: a refused reset is not offered
        const bool done = op(dev.get());
        QVERIFY(drained(dev.get()));
        guard.disarm();
        QVERIFY(!reports || !done);
        QCOMPARE(writesReceived(), 0);
        QCOMPARE(sim::Control::factoryResets(), 0);
        QVERIFY2(notReads().isEmpty(), qPrintable(notReads().join(QLatin1Char(' '))));
        QVERIFY2(waitUntil([] { return boxText().contains(QStringLiteral("Device mismatch...")); }), qPrintable(boxText()));

        // Allowed again, the same operation reaches the amplifier (so the row tests something).
        closeAnyMessage();
        DSPDevice::setWritesAllowed(true);
        sim::Control::clearTranscript();
        ModalDialog yes;
        if (asks)
            yes.clickButton(QStringLiteral("OK"));
        // Values already in the record send nothing: give the setters a change to make.
        dev->onDataRecieved(CmdCode_DSP_GetAllParam, [] {
            const sim::Bytes rec = sim::Control::record();
            return UCharBuffer(rec.begin(), rec.end());
        }());
        const bool doneNow = op(dev.get());
        QVERIFY(drained(dev.get()));
        yes.disarm();
        QVERIFY(!reports || doneNow);
        QVERIFY(writesReceived() > 0 || sim::Control::factoryResets() > 0);
    }

    // The guard's list of commands that change the amplifier is the protocol's: every command
    // the program knows is on it exactly when the protocol counts it as a setting write.
    void settingWritesListed_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<bool>("changes");
        const QSet<quint32> writes(std::begin(wirewait::kSettingWrites), std::end(wirewait::kSettingWrites));
        for (int i = 0; i < CmdCodes::tableSize(); ++i) {
            const CmdSpec &spec = CmdCodes::table()[i];
            QTest::newRow(spec.name) << quint32(spec.code) << writes.contains(spec.code);
        }
    }
    void settingWritesListed()
    {
        QFETCH(quint32, code);
        QFETCH(bool, changes);
        QCOMPARE(CmdCodes::changesSettings(code), changes);
    }

    // The program's copy takes a refused edit, so the views that show it stay true to it.
    void recordTakesRefusedEdit()
    {
        DSPDevice::setWritesAllowed(false);
        dev->setChnVolume(0, -7.5, false);
        QVERIFY(drained(dev.get()));
        QCOMPARE(writesReceived(), 0);
        QCOMPARE(dev->chnVolume(0), -7.5);
        QVERIFY(!dev->isChnEnabled(0));
    }

    // Reading goes on: a stored scene and the whole record.
    void readsContinue()
    {
        sim::Control::setScene(2, sim::Control::record());
        DSPDevice::setWritesAllowed(false);
        std::vector<char> buf(size_t(dev->dspParamSize()));
        QVERIFY(dev->readScene(buf.data(), int(buf.size()), 2));
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        dev->loadDspConfigs();
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        QVERIFY(drained(dev.get()));
        QCOMPARE(writesReceived(), 0);
        QVERIFY(!sim::Control::received(sim::code::GetAllParam).empty());
    }
};

DSP_TEST_MAIN(TstWriteGuard)
#include "tst_writeguard.moc"
