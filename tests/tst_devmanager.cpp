/*
 * Checks what the single DevManager object answers about the current DSP device, against a
 * simulated amplifier whose information bytes the tests set. A data row names a getter, a device
 * state and the expected answer; makeCurrent() turns the state into simulator settings and a
 * current test device, and the getter is then called through a table. The manager outlives the
 * individual tests and remembers the counts of the last valid reply, so cleanup() has to bring
 * those back to 16 for the next row. Other tests cover that memory itself and the choice of
 * supported devices by type, model and registered family objects.
 */
#include "testmain.h"

#include "devmanager.h"
#include "dspdevice.h"
#include "hiddevice.h"
#include "msgbox.h"
#include "simamp.h"
#include "testfamily.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// Upper limit for waits on the simulated device; the wait macros return as soon as their condition
// holds, so a passing run does not spend this time.
constexpr int kWaitMs = 20000;

// The four full product model ids and the 0 of the 8-in/12-out family's list, and the empty list
// of the 16-in/16-out family.
const QList<int> kSmallFamilyModels = {int(0x4600a201u), int(0x4800a201u), int(0x6800a201u), int(0x6a00a201u), 0};
// Having no 0 here matters: a device with model 0 is accepted through the other family's list, and
// the supportedDevice() rows without that family object expect false.
const QList<int> kBigFamilyModels = {};

using Query = std::function<QVariant(const DevManager *)>;

// Lets a data row choose a getter by text. The results are wrapped in QVariant so that int, bool
// and string answers share one comparison. A name that is not in the table yields an empty
// std::function, and calling that throws, so a new query needs an entry here as well as its rows.
const QMap<QString, Query> &queries()
{
    static const QMap<QString, Query> table = {
        {"outputCount", [](const DevManager *m) { return QVariant(m->outputCount()); }},
        {"inputCount", [](const DevManager *m) { return QVariant(m->inputCount()); }},
        {"lowInputCount", [](const DevManager *m) { return QVariant(m->lowInputCount()); }},
        {"srcInputCount", [](const DevManager *m) { return QVariant(m->srcInputCount()); }},
        {"sceneCount", [](const DevManager *m) { return QVariant(m->sceneCount()); }},
        {"isHighInSupported", [](const DevManager *m) { return QVariant(m->isHighInSupported()); }},
        {"isLowInSupported", [](const DevManager *m) { return QVariant(m->isLowInSupported()); }},
        {"isBTSupported", [](const DevManager *m) { return QVariant(m->isBTSupported()); }},
        {"isSPDIFSupported", [](const DevManager *m) { return QVariant(m->isSPDIFSupported()); }},
        {"isDSDSupported", [](const DevManager *m) { return QVariant(m->isDSDSupported()); }},
        {"isUSBSupported", [](const DevManager *m) { return QVariant(m->isUSBSupported()); }},
        {"isOTGSupported", [](const DevManager *m) { return QVariant(m->isOTGSupported()); }},
        {"isSubMixSupported", [](const DevManager *m) { return QVariant(m->isSubMixSupported()); }},
        {"isSubMixModel", [](const DevManager *m) { return QVariant(m->isSubMixModel()); }},
        {"matchModelList", [](const DevManager *m) { return QVariant(m->matchModelList()); }},
        {"isClipSupported", [](const DevManager *m) { return QVariant(m->isClipSupported()); }},
        {"btVersion", [](const DevManager *m) { return QVariant(m->btVersion()); }},
        {"productModel", [](const DevManager *m) { return QVariant(m->productModel()); }},
    };
    return table;
}

// "16=12,19=0x4f": device-information bytes to set.
QList<QPair<int, int>> parseBytes(const QString &spec)
{
    // Base 0 lets the number's prefix choose the base, so "19=0x4f" gives the pair (19, 79); a
    // leading 0 would mean octal. Empty items are skipped, which makes an empty text an empty
    // list. An item must contain '=', because the second part is read without a check.
    QList<QPair<int, int>> out;
    for (const QString &item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(QLatin1Char('='));
        out << qMakePair(kv.at(0).toInt(nullptr, 0), kv.at(1).toInt(nullptr, 0));
    }
    return out;
}

} // namespace

// The test devices are owned here rather than by the test functions, so cleanup() can destroy them
// even when a failed check leaves a test early.
class TstDevManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFamily> probe;
    // The slots hold the family objects registered with DSPDevice in supportedDevice(); the probe
    // is the device that is made current.
    std::unique_ptr<TestFamily> slot0;
    std::unique_ptr<TestFamily> slot1;

    // The current device: closed ("none" state) or having loaded the given information bytes.
    void makeCurrent(const QString &state, quint32 model, int sourceMode)
    {
        // Nothing else is touched in this case: no probe is built and the simulator keeps its
        // settings.
        if (state == QLatin1String("no device")) {
            DSPDevice::setCurrentDevice(nullptr);
            return;
        }
        const bool loaded = state != QLatin1String("closed");
        sim::Control::setPresent(loaded ? 0x0103 : 0);
        // A device type no family supports, so nothing loads after the information.
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 12);
        // Applied after the default type, so a state that sets the type byte itself wins:
        // supportedDevice() passes "14=7" to replace the 12. The bytes have to be in place before
        // the probe is built and asks for them.
        if (loaded) {
            for (const auto &b : parseBytes(state))
                sim::Control::setDevInfoByte(b.first, quint8(b.second));
        }
        probe.reset(new TestFamily(1));
        // Model and source mode are given to the device object directly; they do not come from the
        // information bytes.
        probe->setModelId(int(model));
        probe->setSourceMode(sourceMode);
        // Becomes current before the wait, because the wait runs the event loop and the manager's
        // answers depend on the current device.
        DSPDevice::setCurrentDevice(probe.get());
        if (loaded)
            QTRY_VERIFY_WITH_TIMEOUT(probe->isDevInfoLoaded(), kWaitMs);
    }

private slots:
    // Runs once before the other tests. The manager must not exist yet, a second createInstance()
    // must hand back the same object, and that object has no QObject parent to delete it.
    void initTestCase()
    {
        QVERIFY(DevManager::instance() == nullptr);
        DevManager *m = DevManager::createInstance();
        QVERIFY(m);
        QCOMPARE(DevManager::createInstance(), m);
        QCOMPARE(DevManager::instance(), m);
        QVERIFY(m->parent() == nullptr);
    }

    // Runs before each test row, so bytes and presence set by one row do not reach the next.
    void init()
    {
        sim::Control::reset();
    }

    void cleanup()
    {
        // The devices go first because the checks below are about the result: with them destroyed,
        // no HID handle may stay open and no current device may be left.
        probe.reset();
        slot0.reset();
        slot1.reset();
        MsgBox::closeMessage();
        // Waited for rather than checked once, since closing may still be in progress when the
        // destructors return.
        QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);
        QVERIFY(DSPDevice::currentDevice() == nullptr);

        // The stored counts follow every valid reply: put them back for the next row.
        const DevManager *m = DevManager::instance();
        // Restored by loading a real reply that says 16 for outputs, inputs and low-level inputs.
        // The counts survive the destruction of the probe, so the device can be dropped again
        // right away.
        if (m->outputCount() != 16 || m->inputCount() != 16 || m->lowInputCount() != 16) {
            sim::Control::reset();
            makeCurrent("16=16,17=16,18=16", 0, 0);
            probe.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!HidDevice::anyOpen(), kWaitMs);
        }
    }

    // Before any information came: the stored counts and the model fallbacks.
    void startState()
    {
        // Independent of the test order, since cleanup() restores the same three counts this test
        // expects.
        const DevManager *m = DevManager::instance();
        QCOMPARE(m->outputCount(), 16);
        QCOMPARE(m->inputCount(), 16);
        QCOMPARE(m->lowInputCount(), 16);
        QCOMPARE(m->sceneCount(), 10);
        QVERIFY(m->isSPDIFSupported()); // model 0 is in the SPDIF list
        QVERIFY(!m->isDSDSupported());
        QVERIFY(m->isUSBSupported());
        QVERIFY(m->isSubMixSupported());
        QCOMPARE(m->btVersion(), QString());
        QCOMPARE(m->productModel(), 0);
        QVERIFY(!m->isSupportedDevice()); // without family objects nobody supports anything
    }

    void query_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("state"); // "no device", "closed", or the information bytes set
        QTest::addColumn<quint32>("model");
        QTest::addColumn<int>("sourceMode");
        QTest::addColumn<QVariant>("expected");

        // The query text serves twice, as the first part of the row's name and as the key into
        // queries(). A row is thus reported as, for example, "btVersion: decimal".
        auto row = [](const char *query, const char *what, const QString &state, quint32 model, int source,
                      const QVariant &expected) {
            QTest::addRow("%s: %s", query, what) << QString(query) << state << model << source << expected;
        };
        // Bytes 16, 17 and 18 are the output, input and low-level input counts, 23 is the scene
        // count and bit 0 of 24 the sub-mix feature. The 0x4f in byte 19 sets the feature bits 0,
        // 1, 2, 3 and 6 and leaves 4 and 5 clear.
        const QString typical = "16=12,17=8,18=4,19=0x4f,23=6,24=1";

        row("outputCount", "no device", "no device", 0, 0, 16);
        row("outputCount", "closed", "closed", 0x4600a101u, 0, 16);
        row("outputCount", "information", typical, 0, 0, 12);
        // A reported 0 is an answer like any other number and does not fall back to the stored 16.
        row("outputCount", "information says 0", "16=0", 0, 0, 0);

        row("inputCount", "no device", "no device", 0, 0, 16);
        row("inputCount", "information", typical, 0, 0, 8);

        row("lowInputCount", "no device", "no device", 0, 0, 16);
        // Without information some models have a low-level input count of their own, here 2 or 6,
        // and the others get the stored count. Once information is loaded, its byte decides: the
        // last row of this group expects 4 where the model alone would give 2.
        row("lowInputCount", "closed, model 0x4600a101", "closed", 0x4600a101u, 0, 2);
        row("lowInputCount", "closed, model 0x8c00a101", "closed", 0x8c00a101u, 0, 6);
        row("lowInputCount", "closed, model 0x8a00a101", "closed", 0x8a00a101u, 0, 6);
        row("lowInputCount", "closed, other model", "closed", 0x4800a201u, 0, 16);
        row("lowInputCount", "information wins over the model", typical, 0x4600a101u, 0, 4);

        row("srcInputCount", "no device", "no device", 0, 0, 16);
        row("srcInputCount", "source 0", typical, 0, 0, 8);
        // Source mode 1 selects the low-level count, 4 here, while modes 0 and 2 give the input
        // count, 8. The closed row shows that the choice also goes through the model fallback.
        row("srcInputCount", "source 1: low-level inputs", typical, 0, 1, 4);
        row("srcInputCount", "source 2", typical, 0, 2, 8);
        row("srcInputCount", "closed, source 1, model 0x4600a101", "closed", 0x4600a101u, 1, 2);

        row("sceneCount", "no device", "no device", 0, 0, 10);
        // The model fallback is 6 for this model and 10 otherwise. The information row uses model
        // 0, whose fallback is 10, so its 6 can have come from byte 23 alone.
        row("sceneCount", "closed, model 0x4600a101", "closed", 0x4600a101u, 0, 6);
        row("sceneCount", "closed, other model", "closed", 0x4800a201u, 0, 10);
        row("sceneCount", "information", typical, 0, 0, 6);

        const struct {
            const char *query;
            int bit;
        } bits[] = {{"isHighInSupported", 0}, {"isLowInSupported", 1}, {"isBTSupported", 2}, {"isOTGSupported", 6}};
        // These features count as present until information says otherwise. For bit 2 the rows
        // become "19=4", with that bit alone, and "19=123", which is 0x7f without it, so a getter
        // that looks at a wrong bit fails in both.
        for (const auto &b : bits) {
            row(b.query, "no device", "no device", 0, 0, true);
            row(b.query, "bit set", QStringLiteral("19=%1").arg(1 << b.bit), 0, 0, true);
            row(b.query, "bit clear", QStringLiteral("19=%1").arg(0x7f & ~(1 << b.bit)), 0, 0, false);
        }

        row("isSPDIFSupported", "no device (model 0 is listed)", "no device", 0, 0, true);
        // Either the feature bit or the model list is enough. 0x47 is 0x4f without bit 3, so the
        // last two rows of the group leave the decision to the list.
        row("isSPDIFSupported", "closed, unlisted model", "closed", 0x4800a201u, 0, false);
        row("isSPDIFSupported", "closed, listed model", "closed", 0x6800a102u, 0, true);
        row("isSPDIFSupported", "bit 3", "19=0x08", 0x4800a201u, 0, true);
        row("isSPDIFSupported", "bit clear, unlisted", "19=0x47", 0x4800a201u, 0, false);
        row("isSPDIFSupported", "bit clear, listed", "19=0x47", 0xff00b101u, 0, true);

        row("isDSDSupported", "no device", "no device", 0, 0, false);
        row("isDSDSupported", "closed, listed model", "closed", 0x4800a201u, 0, true);
        // Bit 4 is clear in 0x4f, so the listed model makes the difference between this row and
        // the next. With 0x10 the bit alone suffices, even for model 0.
        row("isDSDSupported", "0x4f and a listed model", "19=0x4f", 0x4800a201u, 0, true);
        row("isDSDSupported", "0x4f, unlisted", "19=0x4f", 0x6800a102u, 0, false);
        row("isDSDSupported", "bit 4", "19=0x10", 0, 0, true);

        row("isUSBSupported", "no device", "no device", 0, 0, true);
        row("isUSBSupported", "closed, any model", "closed", 0x4800a201u, 0, true);
        // Bit 5 is clear in 0x4f, so the model decides and this one is refused. The same model was
        // accepted while closed, which shows that the refusal needs loaded information.
        row("isUSBSupported", "0x4f, model 0x4800a201", "19=0x4f", 0x4800a201u, 0, false);
        row("isUSBSupported", "0x4f, model 0x4800a102", "19=0x4f", 0x4800a102u, 0, true);
        row("isUSBSupported", "bit 5", "19=0x20", 0, 0, true);

        row("isSubMixSupported", "no device", "no device", 0, 0, true);
        // The model matters here just until information arrives. Afterwards bit 0 of byte 24
        // decides alone: it can enable the excluded model and disable one that was accepted while
        // closed.
        row("isSubMixSupported", "closed, excluded model", "closed", 0x4600a631u, 0, false);
        row("isSubMixSupported", "closed, other model", "closed", 0x6800a105u, 0, true);
        row("isSubMixSupported", "feature bit", "24=1", 0x4600a631u, 0, true);
        row("isSubMixSupported", "no feature bit", "24=0", 0x6800a105u, 0, false);
        // 0xfe is every bit of the byte but bit 0, so a test for a nonzero word would wrongly
        // answer true here.
        row("isSubMixSupported", "other bits of the word", "24=0xfe,27=0xff", 0, 0, false);

        row("isSubMixModel", "no device", "no device", 0, 0, false);
        row("isSubMixModel", "closed, listed model", "closed", 0x6800a105u, 0, true);
        row("isSubMixModel", "feature bit", "24=1", 0, 0, true);
        // Unlike isSubMixSupported(), a listed model stays true when loaded information has the
        // feature bit clear.
        row("isSubMixModel", "no bit, listed model", "24=0", 0x4800a102u, 0, true);
        row("isSubMixModel", "no bit, unlisted", "24=0", 0, 0, false);

        row("matchModelList", "listed", "closed", 0x22eda101u, 0, true);
        row("matchModelList", "listed, loaded", "19=0x4f", 0x4800a102u, 0, true);
        row("matchModelList", "unlisted", "closed", 0, 0, false);

        row("isClipSupported", "no device", "no device", 0, 0, false);
        row("isClipSupported", "information", typical, 0, 0, false);

        row("btVersion", "no device", "no device", 0, 0, QString());
        row("btVersion", "closed", "closed", 0, 0, QString());
        // The highest byte comes first: 8=3, 9=2, 10=1 reads as 1.2.3. The next row shows that the
        // parts are decimal and unpadded.
        row("btVersion", "bytes 8..10 = 3, 2, 1", "8=3,9=2,10=1", 0, 0, QStringLiteral("1.2.3"));
        row("btVersion", "decimal", "8=255,9=0,10=12", 0, 0, QStringLiteral("12.0.255"));

        row("productModel", "no device", "no device", 0, 0, 0);
        row("productModel", "the device's model is not it", typical, 0x4800a201u, 0, 0);
    }
    void query()
    {
        QFETCH(QString, query);
        QFETCH(QString, state);
        QFETCH(quint32, model);
        QFETCH(int, sourceMode);
        QFETCH(QVariant, expected);
        // The state has to be complete before the getter runs, since the getter reads whatever is
        // current at that moment.
        makeCurrent(state, model, sourceMode);
        const QVariant got = queries().value(query)(DevManager::instance());
        QCOMPARE(got, expected);
    }

    // The counts follow every valid reply and keep answering after the amplifier is gone.
    void countsFollowReplies()
    {
        DevManager *m = DevManager::instance();
        QSignalSpy changed(m, &DevManager::DspDevChanged);
        // The text must match in full, number included; an expected message that never arrives
        // fails the test.
        QTest::ignoreMessage(QtDebugMsg, "void DevManager::doDevInfoLoaded() 65");
        makeCurrent("16=12,17=8,18=2,19=0x41", 0, 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m->outputCount(), 12);

        // Byte 19 was 0x41, with bit 2 clear, so Bluetooth was off while loaded. Its turning true
        // after the close shows that the bits are gone while the counts 12 and 2 remain.
        probe->close();
        QCOMPARE(m->outputCount(), 12);
        QCOMPARE(m->lowInputCount(), 2);
        // The feature bits were the closed amplifier's: they leave with it.
        QVERIFY(m->isBTSupported());

        // Another device object, closed: the stored counts are those of the last reply.
        probe.reset();
        // Set before the next object is built, so that it finds no amplifier and stays closed.
        sim::Control::setPresent(0);
        TestFamily other(0);
        DSPDevice::setCurrentDevice(&other);
        QCOMPARE(m->outputCount(), 12);
        QCOMPARE(m->inputCount(), 8);
        QCOMPARE(m->lowInputCount(), 2);
        QVERIFY(m->isBTSupported()); // the bits are not stored
        DSPDevice::setCurrentDevice(nullptr);
        QCOMPARE(m->outputCount(), 12);

        // An invalid reply changes nothing.
        sim::Control::setDevInfoU16(sim::devinfo::RecordVersion, 0x0200);
        // A value unlike the stored 12, so that taking over the rejected record would show up in
        // the count below.
        sim::Control::setDevInfoByte(sim::devinfo::Outputs, 4);
        sim::Control::setPresent(0x0103);
        TestFamily bad(1);
        // Waits for the reply itself, not for loaded information; checking earlier would pass
        // simply because nothing had arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(bad.replyCodes.contains(CmdCode_AMP_GetDevInfo), kWaitMs);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m->outputCount(), 12);
        DSPDevice::setCurrentDevice(nullptr);
    }

    void supportedDevice_data()
    {
        QTest::addColumn<QString>("test");   // "7", "12" or "15"
        QTest::addColumn<QString>("state");  // as in query(), without the device type
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("modelLow");
        QTest::addColumn<bool>("small");     // the 8-in/12-out slot holds an object
        QTest::addColumn<bool>("big");
        QTest::addColumn<bool>("expected");

        // Shorthand for the rows that test isSupportedDevice() with both slots filled.
        auto both = [](const char *name, const QString &state, int type, int low, bool expected) {
            QTest::newRow(name) << "7" << state << type << low << true << true << expected;
        };
        both("both families, nothing loaded", "closed", 0, 0, true);
        both("both families, type 7", "", 7, 0xb101, true);
        both("both families, type 12, model low bits 0", "", 12, 0x0000, true);
        both("both families, type 12, unlisted model", "", 12, 0xb101, false);
        // The list holds full 32-bit ids, so 0xa201 does not equal 0x4600a201; the 0 is the one
        // entry that a bare 16-bit value can match.
        both("both families, type 12, low bits of a listed full id", "", 12, 0xa201, false);

        // With nothing loaded the model is 0, which needs the 8-in/12-out family's list. Type 7 in
        // the rows below is accepted without any family object.
        QTest::newRow("no 8-in/12-out object, nothing loaded") << "7" << "closed" << 0 << 0 << false << true << false;
        QTest::newRow("no 8-in/12-out object, type 7") << "7" << "" << 7 << 0 << false << true << true;
        QTest::newRow("no objects, type 7") << "7" << "" << 7 << 0xb101 << false << false << true;
        QTest::newRow("no objects, type 12, model 0") << "7" << "" << 12 << 0 << false << false << false;
        QTest::newRow("no 16-in/16-out object, model 0") << "7" << "" << 12 << 0 << true << false << true;

        QTest::newRow("type-12 test, type 12") << "12" << "" << 12 << 0xb101 << true << true << true;
        QTest::newRow("type-12 test, type 7") << "12" << "" << 7 << 0xb101 << true << true << false;
        QTest::newRow("type-15 test, type 15") << "15" << "" << 15 << 0xb101 << true << true << true;
        // The type does not fit here, but model 0 is in a registered list and that is enough. The
        // type 7 row of the type-12 test uses 0xb101 and is refused.
        QTest::newRow("type-15 test, type 7, model 0") << "15" << "" << 7 << 0 << true << true << true;
    }
    void supportedDevice()
    {
        QFETCH(QString, test);
        QFETCH(QString, state);
        QFETCH(int, deviceType);
        QFETCH(int, modelLow);
        QFETCH(bool, small);
        QFETCH(bool, big);
        QFETCH(bool, expected);

        // An empty state means that information is loaded with the row's type in byte 14; "closed"
        // goes to makeCurrent() unchanged.
        const bool loaded = state.isEmpty();
        if (loaded) {
            // Goes into the simulated record, so it has to be set before makeCurrent() starts the
            // load.
            sim::Control::setDevInfoU16(sim::devinfo::ModelId, quint16(modelLow));
            makeCurrent(QStringLiteral("14=%1").arg(deviceType), 0, 0);
        } else {
            makeCurrent(state, 0, 0);
        }
        // The family objects stay closed: the probe holds the amplifier, or none is present.
        if (small) {
            // DSPDevice is given a plain pointer; the object stays owned by this class and is
            // destroyed in cleanup().
            slot0.reset(new TestFamily(0, kSmallFamilyModels));
            DSPDevice::registerDevice(0, slot0.get());
        }
        if (big) {
            slot1.reset(new TestFamily(1, kBigFamilyModels));
            DSPDevice::registerDevice(1, slot1.get());
        }
        const DevManager *m = DevManager::instance();
        const bool got = test == "12" ? m->isSupportedDevice12()
                       : test == "15" ? m->isSupportedDevice15()
                                      : m->isSupportedDevice();
        QCOMPARE(got, expected);
    }

    // Calling the slot must neither announce a device change nor alter the product model.
    void productModelLoadDoesNothing()
    {
        DevManager *m = DevManager::instance();
        QSignalSpy changed(m, &DevManager::DspDevChanged);
        m->doProductModelLoad();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m->productModel(), 0);
    }
};

DSP_TEST_MAIN(TstDevManager)
#include "tst_devmanager.moc"
