// A record reload while an edit is still on its way: both families, against the simulated
// amplifier.

#include "testmain.h"

#include "deadline.h"

#include "i8o12fixture.h"
#include "timescale.h"
#include "wire.h"

namespace {

using fam::kWaitMs;
using fam::waitUntil;
using fam::wordAt;

constexpr int kChannel = 2;
constexpr double kEdited = -7.5;

std::unique_ptr<DSPDevice> openLoaded(int productId)
{
    if (productId == 0x0103) {
        std::unique_ptr<I16O16Param> dev = fam::openLoaded();
        return std::unique_ptr<DSPDevice>(dev.release());
    }
    fam8::present(uint16_t(productId));
    std::unique_ptr<I8O12Param> dev = fam8::openLoaded();
    return std::unique_ptr<DSPDevice>(dev.release());
}

// Every word of the record, and of the tail up to the words the amplifier owns, equal.
QString firstDifference(const DSPDevice *dev, const sim::Bytes &amp, int comparedBytes)
{
    const auto *family = static_cast<const FamilyBase *>(dev);
    if (int(amp.size()) < comparedBytes)
        return QStringLiteral("amplifier record too short");
    for (int at = 0; at < comparedBytes; at += 4) {
        if (wordAt(amp.data(), at) != wordAt(family->recordData(), at))
            return QStringLiteral("byte %1: amplifier %2, program %3")
                .arg(at)
                .arg(wordAt(amp.data(), at), 8, 16, QLatin1Char('0'))
                .arg(wordAt(family->recordData(), at), 8, 16, QLatin1Char('0'));
    }
    return QString();
}

} // namespace

class TstReload : public QObject
{
    Q_OBJECT

    std::unique_ptr<DSPDevice> dev;

private slots:
    void initTestCase() { fam::setUpProcess(); }
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
        TimeScale::setFactor(0.01);
    }
    void cleanup()
    {
        Deadline::endTest();
        DSPDevice::registerDevice(0, nullptr);
        DSPDevice::registerDevice(1, nullptr);
        DSPDevice::setCurrentDevice(nullptr);
        dev.reset();
        fam::closeAnyMessage();
        QCOMPARE(DSPDevice::pendingCommandCount(), 0);
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // The first packet of an edit is lost; the reload starts before the resend. The edit is
    // sent again before the record is read, so the amplifier and the program both end up
    // holding it.
    void reloadKeepsEditOnWire_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<int>("comparedBytes"); // record and the tail's parameter words
        QTest::newRow("16-in/16-out") << 0x0103 << 16452 + 92;
        QTest::newRow("8-in/12-out, whole record") << 0x0101 << 11908 + 84;
    }
    void reloadKeepsEditOnWire()
    {
        QFETCH(int, productId);
        QFETCH(int, comparedBytes);
        dev = openLoaded(productId);
        QVERIFY(dev);
        QVERIFY(dev->chnVolume(kChannel) != kEdited);

        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Fault lost{sim::FaultKind::IgnoreRequest};
        lost.cmd = CmdCode_PARAM_SetChnParam;
        sim::Control::addFault(lost);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // The reload comes while the edit's first packet waits for its reply (the load
        // schedule, the diagnostic toggle and the scene flows start it from a timer).
        bool reloaded = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, dev.get(), [&] {
            if (!reloaded && wire::countOf(CmdCode_PARAM_SetChnParam) == 1) {
                reloaded = true;
                dev->loadDspConfigs();
            }
        });
        poll.start(1);
        dev->setChnVolume(kChannel, kEdited, true);

        QVERIFY(waitUntil([&] { return loaded.count() == 1 && DSPDevice::pendingCommandCount() == 0; }));
        QVERIFY(reloaded);
        QCOMPARE(wire::countOf(CmdCode_PARAM_SetChnParam), 2);
        QVERIFY(wire::lastIndexOf(CmdCode_PARAM_SetChnParam) < wire::firstIndexOf(CmdCode_DSP_GetAllParam));
        QCOMPARE(dev->chnVolume(kChannel), kEdited);
        const QString difference = firstDifference(dev.get(), sim::Control::record(), comparedBytes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

DSP_TEST_MAIN(TstReload)

#include "tst_reload.moc"
