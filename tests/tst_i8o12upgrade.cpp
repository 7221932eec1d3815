/*
 * Runs factory resets and firmware upgrades of an I8O12Param against the simulated amplifier.
 * Images are written to a temporary directory or registered as a Qt resource, and dialog answers
 * are armed before the call that opens the dialogs. Results are read from the return value, the
 * shown messages, the command transcript and the simulator's upgrade status. openAt() brings up a
 * device with a chosen firmware and model, and checkUpgradeSent() verifies a completed amplifier
 * upgrade from reset to finish. Diagnostic mode and registered images are shared by the whole
 * process, so cleanup() puts them back.
 */
#include "testmain.h"

#include "deadline.h"
#include "wire.h"

#include "datatransfer.h"
#include "i8o12fixture.h"
#include "testresource.h"
#include "timescale.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// The 8-in/12-out family's factory resets and firmware upgrades against the simulated amplifier:
// the file-name test, the upgrade with and without the silent factory reset after it, the offer
// of the built-in image, the reload of an amplifier that came back during an upgrade, and the
// remote unit.

using namespace fam8;

using wire::pattern;
using wire::firstIndexOf;
using wire::lastIndexOf;
using wire::countOf;

namespace {

constexpr quint32 kImageModel = 0x6800a201u; // the model the built-in image is for
constexpr quint32 kImageVersion = 0x020253u; // 2.2.83

const char kLongQuestion[] = "restores the factory Settings";
// Spelled as the program shows it. The tests compare the whole text, so it can only change
// together with the program's message.
const char kBadFile[] = "Invaid package ! Please select the correct upgrade file";

// Layout shared by the check record and the finish record: tag, zero, image size in bytes, word
// sum, then zeros. The tag differs between the amplifier and the remote unit.
QByteArray upgradeRecord(quint32 tag, quint32 size, quint32 sum)
{
    return Payload().i32(qint32(tag)).i32(0).i32(qint32(size)).i32(qint32(sum)).zeros(3);
}

// Adds whole little-endian words modulo 2^32. One to three bytes left at the end do not count: of
// 151 bytes, 37 words are summed and the last three bytes have no influence, although they are
// sent and installed too.
quint32 wordSum(const QByteArray &image)
{
    quint32 sum = 0;
    for (int w = 0; w + 4 <= image.size(); w += 4)
        sum += qFromLittleEndian<quint32>(image.constData() + w);
    return sum;
}

// Firmware version bytes 4..6 of the device information: patch, minor, major.
void setFirmware(quint32 version) { sim::Control::setDevInfoU32(sim::devinfo::Firmware, version); }

// Replaces the model word alone, 88 bytes into the tail that follows the 11908-byte record, and
// writes the rest back as it was.
void setTailModel(quint32 model)
{
    sim::Bytes rec = sim::Control::record();
    qToLittleEndian<quint32>(model, rec.data() + 11908 + 88);
    sim::Control::setRecord(rec);
}

QString builtInResourcePath()
{
    return ConfigManger::instance()->firmwarePath(kImageModel);
}

// Makes `image` available under the very path the program looks up. A Qt resource path starts with
// a colon that the registered name leaves out, hence mid(1). A path without the colon is not a
// resource, and the function returns false without registering anything.
bool registerBuiltInImage(const QByteArray &image)
{
    QString path = builtInResourcePath();
    if (!path.startsWith(QLatin1Char(':')))
        return false;
    return TestResource::registerFiles({{path.mid(1), image}});
}

} // namespace

class TstI8O12Upgrade : public QObject
{
    Q_OBJECT

    std::unique_ptr<I8O12Param> dev;
    // One directory for all tests, removed together with the test object. Names such as image.bin
    // are used by more than one test, which is why writeFile() truncates.
    QTemporaryDir files;

    // Returns the full path, or an empty string if the file cannot be opened. The QFile closes
    // when it goes out of scope, so the content is written out before the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

    // A 0x0101 amplifier holding the amplifier's record, at `firmware`, optionally with a model
    // string read from it.
    void openAt(quint32 firmware, const QString &modelString = QString(), quint32 tailModel = kImageModel)
    {
        // Firmware and model have to be in the simulator before the device opens, because it takes
        // them from the amplifier at that point.
        present(0x0101);
        setFirmware(firmware);
        setTailModel(tailModel);
        dev = openSynced();
        QVERIFY(dev);
        if (!modelString.isEmpty()) {
            // The model string is fetched by a request of its own, with the spy in place before
            // it. Clearing the transcript afterwards keeps this request out of the tests that
            // expect no commands at all.
            sim::Control::setModel(modelString.toStdString());
            QSignalSpy loaded(dev.get(), &DSPDevice::modeInfoLoaded);
            dev->loadProuctModel();
            QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
            sim::Control::clearTranscript();
        }
    }

    // Checks a finished upgrade from three sides: the order of the commands, the packets' coverage
    // of the image, and the records and bytes that arrived at the amplifier.
    void checkUpgradeSent(const QByteArray &image)
    {
        // With the first index known not to be negative, the rising chain below also proves that
        // the later commands were sent: a negative index for a missing one would break it.
        QVERIFY(firstIndexOf(CmdCode_AMP_Reset) >= 0);
        QVERIFY(firstIndexOf(CmdCode_AMP_Reset) < firstIndexOf(CmdCode_AMP_GetReady));
        QVERIFY(firstIndexOf(CmdCode_AMP_GetReady) < firstIndexOf(CmdCode_AMP_SendApp));
        QVERIFY(firstIndexOf(CmdCode_AMP_SendApp) < firstIndexOf(CmdCode_AMP_GetCrc));
        QVERIFY(firstIndexOf(CmdCode_AMP_GetCrc) < firstIndexOf(CmdCode_AMP_UpgradeEnd));
        // Packets carry at most eight words, with the offset in payload word 0, the count in word
        // 1 and the image's total in word 10. 151 bytes round up to 38 words: four packets of 8
        // and one of 6. An offset must continue where the packet before it ended.
        const quint32 words = quint32((image.size() + 3) / 4);
        quint32 expectedOffset = 0;
        for (const auto &e : sim::Control::received(CmdCode_AMP_SendApp)) {
            QCOMPARE(e.payloadWord(0), expectedOffset);
            QCOMPARE(e.payloadWord(1), qMin<quint32>(8, words - expectedOffset));
            QCOMPARE(e.payloadWord(10), words);
            expectedOffset += e.payloadWord(1);
        }
        QCOMPARE(expectedOffset, words);
        const sim::UpgradeStatus status = sim::Control::upgrade();
        // The records hold the size in bytes, not rounded up to words, and the installed image
        // must have exactly that length even if its last word was sent partly filled.
        const QByteArray record = upgradeRecord(20190707, quint32(image.size()), wordSum(image));
        QCOMPARE(toQt(status.checkRecord).toHex(), record.toHex());
        QCOMPARE(toQt(status.finishRecord).toHex(), record.toHex());
        QVERIFY(status.finishGood);
        QCOMPARE(toQt(status.installed).toHex(), image.toHex());
    }

private slots:
    void initTestCase()
    {
        setUpProcess();
        QVERIFY(files.isValid());
    }
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
        TimeScale::setFactor(0.01);
    }
    // Qt Test runs this after a failed test too. The device is released first, before diagnostic
    // mode and the registered images that it may use are taken back.
    void cleanup()
    {
        Deadline::endTest();
        tearDown(dev);
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        ConfigManger::instance()->setDiagnosticMode(false);
        TestResource::unregisterAll();
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // --- the file-name test --------------------------------------------------------------------

    void nameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("devInfo");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("major");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("otherMajor");
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("digitPos");

        // The rows fit one rule: the name must contain the pattern followed by 1 or 2, a dot and
        // the device's minor version. otherMajor is judged separately, by comparing the digit
        // behind the first _APP_V with the device's major, so a name can fail and still report the
        // same major.
        const QString ab = QStringLiteral("A-B_APP_V");
        // A device at 2.2.80 with model string A/B.
        QTest::newRow("same major") << "A-B_APP_V2.2.90.bin" << ab << true << 2 << 2 << true << false << 2 << 9;
        // Passes although the major differs, because 1 is accepted with the matching minor 2. In
        // fileChoice() the same name leads to the long question, which announces a factory reset.
        QTest::newRow("other major") << "A-B_APP_V1.2.5.bin" << ab << true << 2 << 2 << true << true << 1 << 9;
        QTest::newRow("other minor") << "A-B_APP_V2.3.0.bin" << ab << true << 2 << 2 << false << false << 2 << 9;
        QTest::newRow("major 3") << "A-B_APP_V3.2.0.bin" << ab << true << 2 << 2 << false << true << 3 << 9;
        QTest::newRow("behind a prefix") << "new-A-B_APP_V2.2.1.bin" << ab << true << 2 << 2 << true << false << 2
                                         << 13;
        // The marker still matches, so the digit is read as 2 and otherMajor stays false even
        // though the name fails.
        QTest::newRow("case matters") << "a-b_APP_V2.2.1.bin" << ab << true << 2 << 2 << false << false << 2 << 9;
        // The digit behind the first marker; none reads as 0 and nothing outside the name is read.
        QTest::newRow("no marker") << "A-B_V2.2.90.bin" << ab << true << 2 << 2 << false << true << 0 << -1;
        QTest::newRow("shorter than the marker") << "_AP" << ab << true << 2 << 2 << false << true << 0 << -1;
        QTest::newRow("empty name") << "" << ab << true << 2 << 2 << false << true << 0 << -1;
        // The marker is found, but position 9 is one past the last character, so the digit falls
        // back to 0. Without a marker the position is -1.
        QTest::newRow("marker at the end") << "A-B_APP_V" << ab << true << 2 << 2 << false << true << 0 << 9;
        QTest::newRow("letter behind the marker") << "A-B_APP_Vx2.2.bin" << ab << true << 2 << 2 << false << true
                                                  << 0 << 9;
        QTest::newRow("other script's digit") << QStringLiteral("A-B_APP_V\u0662.2.bin") << ab << true << 2 << 2
                                              << false << true << 0 << 9;
        // The fallback digit 0 equals the device's major 0, so otherMajor is false here, unlike in
        // the earlier rows without a marker.
        QTest::newRow("no marker, major 0") << "A-B.bin" << ab << true << 2 << 0 << false << false << 0 << -1;
        // The digit comes from the first marker, 7 at position 7, while the pattern is found
        // further on. The two results disagree: the name passes and still reports another major.
        QTest::newRow("first marker counts") << "X_APP_V7-A-B_APP_V2.2.1.bin" << ab << true << 2 << 2 << true
                                             << true << 7 << 7;
        // Without device information the minor version is not tested and no major differs.
        QTest::newRow("no device information") << "A-B_APP_V1.7.3.bin" << ab << false << 0 << 0 << true << false
                                               << 1 << 9;
        QTest::newRow("no device information, 3.") << "A-B_APP_V3.7.3.bin" << ab << false << 0 << 0 << false
                                                   << false << 3 << 9;
        // The one model known by id, without a model string, at 2.2.80.
        const QString halvo = QStringLiteral("Halvo-12_APP_V9.");
        // This pattern already ends in 9 and a dot, so the numbers behind it take the place of
        // major and minor: 1.2 here and 2.2 in the next row both fit a device at minor 2. The
        // digit behind the marker is 9, so the major differs in both.
        QTest::newRow("Halvo 9.1.2") << "Halvo-12_APP_V9.1.2.bin" << halvo << true << 2 << 2 << true << true << 9
                                     << 14;
        QTest::newRow("Halvo 9.2.2") << "Halvo-12_APP_V9.2.2.bin" << halvo << true << 2 << 2 << true << true << 9
                                     << 14;
        QTest::newRow("Halvo 2.2.83") << "Halvo-12_APP_V2.2.83.bin" << halvo << true << 2 << 2 << false << false
                                      << 2 << 14;
    }
    void nameCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, devInfo);
        QFETCH(int, minor);
        QFETCH(int, major);
        QFETCH(bool, passes);
        QFETCH(bool, otherMajor);
        QFETCH(int, digit);
        QFETCH(int, digitPos);
        // A static function of its arguments, so this test needs neither a device nor an
        // amplifier.
        const I8O12Param::UpgradeNameCheck check =
            I8O12Param::checkUpgradeName(name, pattern, devInfo, quint8(minor), quint8(major));
        QCOMPARE(check.passes, passes);
        QCOMPARE(check.otherMajor, otherMajor);
        QCOMPARE(check.digit, digit);
        QCOMPARE(check.digitPos, digitPos);
    }

    void namePattern_data()
    {
        QTest::addColumn<bool>("modelLoaded");
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("model string") << true << "A/B" << 0u << "A-B_APP_V";
        // A loaded model string wins over the id, which alone would give the pattern of the next
        // row. An id that is not known yields an empty pattern, and fileChoice() then expects the
        // name not to be tested.
        QTest::newRow("slashes everywhere") << true << "T/9/x" << 0xcc00b101u << "T-9-x_APP_V";
        QTest::newRow("known id") << false << "" << 0xcc00b101u << "Halvo-12_APP_V9.";
        QTest::newRow("other id") << false << "" << kImageModel << "";
    }
    void namePattern()
    {
        QFETCH(bool, modelLoaded);
        QFETCH(QString, model);
        QFETCH(quint32, id);
        QFETCH(QString, pattern);
        QCOMPARE(I8O12Param::upgradePattern(modelLoaded, model, id), pattern);
    }

    // The whole file choice through the dialogs, stopped at the upgrade question: which question
    // comes (the long one means a factory reset afterwards), or which refusal.
    void fileChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<QString>("modelString");
        QTest::addColumn<quint32>("tailModel");
        QTest::addColumn<bool>("diagnostic");
        QTest::addColumn<QString>("continueAnswer"); // to "Invaid package ! continue?"; empty: not asked
        QTest::addColumn<QString>("question");       // "short", "long" or empty: not asked
        QTest::addColumn<QString>("message");        // the refusal, when there is one

        // One byte each for major, minor and patch: 0x020250 is 2.2.80, since 0x50 is 80.
        const quint32 v2280 = 0x020250u;
        QTest::newRow("same major") << "A-B_APP_V2.2.90.bin" << v2280 << "A/B" << kImageModel << false << ""
                                    << "short" << "";
        QTest::newRow("other major") << "A-B_APP_V1.2.5.bin" << v2280 << "A/B" << kImageModel << false << ""
                                     << "long" << "";
        // Diagnostic mode drops the factory reset: the same file gets the long question in the row
        // above and the short one here.
        QTest::newRow("other major, diagnostic mode") << "A-B_APP_V1.2.5.bin" << v2280 << "A/B" << kImageModel
                                                      << true << "" << "short" << "";
        QTest::newRow("other minor") << "A-B_APP_V2.3.0.bin" << v2280 << "A/B" << kImageModel << false << "" << ""
                                     << kBadFile;
        QTest::newRow("major 3") << "A-B_APP_V3.2.0.bin" << v2280 << "A/B" << kImageModel << false << "" << ""
                                 << kBadFile;
        QTest::newRow("no marker") << "AB.bin" << v2280 << "A/B" << kImageModel << false << "" << "" << kBadFile;
        // Diagnostic mode turns the refusal into a question. Going on leads to the upgrade
        // question, while Cancel in the next row ends the choice without the refusal text.
        QTest::newRow("refused, diagnostic mode, go on") << "A-B_APP_V2.3.0.bin" << v2280 << "A/B" << kImageModel
                                                         << true << "OK" << "short" << "";
        QTest::newRow("refused, diagnostic mode, cancel") << "A-B_APP_V2.3.0.bin" << v2280 << "A/B" << kImageModel
                                                          << true << "Cancel" << "" << "";
        // The name is not tested when the firmware word is 0 or, as in the next row, when there is
        // no pattern. AB.bin, refused further up, therefore gets as far as the short question.
        QTest::newRow("firmware word 0") << "AB.bin" << 0u << "A/B" << kImageModel << false << "" << "short" << "";
        QTest::newRow("no pattern") << "AB.bin" << v2280 << "" << kImageModel << false << "" << "short" << "";
        // The digit behind the marker is 9 and the device's major is 2, so a factory reset is
        // announced. The 2.2.90 name in the next row lacks the 9 that the pattern demands and is
        // refused.
        QTest::newRow("known id, 9.2.2") << "Halvo-12_APP_V9.2.2.bin" << v2280 << "" << 0xcc00b101u << false << ""
                                         << "long" << "";
        QTest::newRow("known id, 2.2.90") << "Halvo-12_APP_V2.2.90.bin" << v2280 << "" << 0xcc00b101u << false
                                          << "" << "" << kBadFile;
    }
    void fileChoice()
    {
        QFETCH(QString, name);
        QFETCH(quint32, firmware);
        QFETCH(QString, modelString);
        QFETCH(quint32, tailModel);
        QFETCH(bool, diagnostic);
        QFETCH(QString, continueAnswer);
        QFETCH(QString, question);
        QFETCH(QString, message);
        ConfigManger::instance()->setDiagnosticMode(diagnostic); // before opening: switching it on reloads
        openAt(firmware, modelString, tailModel);
        const QString path = writeFile(name.isEmpty() ? QStringLiteral("x.bin") : name, pattern(64, 3));

        MessageRecorder messages;
        QString asked;
        // The dialogs are modal and hold up the call that opens them, so the answers are armed
        // beforehand, in the order in which the dialogs appear.
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file");
        if (!continueAnswer.isEmpty())
            dialogs.clickButton(continueAnswer, "continue?");
        if (!question.isEmpty())
            dialogs.clickButton("Cancel", "Device will reboot").inspect([&asked](QWidget *w) {
                asked = ModalDialog::textOf(w);
            });
        // False in every row, since each one ends in a refusal or in Cancel. The empty transcript
        // checked at the end shows that nothing is sent to the amplifier before the upgrade
        // question is accepted.
        QVERIFY(!dev->firmwareUpgrde());
        QVERIFY(!dialogs.pending());
        if (!question.isEmpty())
            QCOMPARE(asked.contains(QLatin1String(kLongQuestion)), question == QLatin1String("long"));
        if (!message.isEmpty())
            QCOMPARE(messages.distinct().last(), message);
        else
            QVERIFY(!messages.anyContains(QLatin1String(kBadFile)));
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // --- the upgrade ---------------------------------------------------------------------------

    void upgrade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("resetAfter");
        // 148 bytes are 37 full words, while 151 bytes need a 38th that is only partly filled. The
        // second name also has major 1 against the device's 2, which is what brings the factory
        // reset.
        QTest::newRow("same major, whole words") << "A-B_APP_V2.2.90.bin" << 4 * 37 << false;
        QTest::newRow("other major, three bytes over") << "A-B_APP_V1.2.5.bin" << 4 * 37 + 3 << true;
    }
    void upgrade()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, resetAfter);
        openAt(0x020250u, "A/B");
        const TestEnv::UpgradeClock upgradeClock;
        // The amplifier re-enumerates neither into the loader nor back to the application here;
        // reloadAfterReenumeration() covers those cases.
        sim::Control::setReenumeration(false, false);
        const QByteArray image = pattern(size, 0x21);
        const QString path = writeFile(name, image);
        MessageRecorder messages;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(dev->firmwareUpgrde());
        QCOMPARE(dialogs.answeredCount(), 2);
        checkUpgradeSent(image);
        QVERIFY(!dev->isBusy());
        QVERIFY(!dev->isUpgrading());
        const QStringList texts = messages.distinct();
        QVERIFY(texts.contains(QStringLiteral("Upgrade success!")));
        QVERIFY(texts.contains(QStringLiteral("Prepare upgrading, app size:%1 ...").arg(size)));

        if (!resetAfter) {
            QCOMPARE(countOf(CmdCode_SYS_FactoryReset), 0);
            QCOMPARE(texts.last(), QStringLiteral("Upgrade success!"));
            return;
        }
        // The silent factory reset after the finish: no question, then the recall of scene 0;
        // nothing is loaded while the upgrade flag is still set.
        QCOMPARE(sim::Control::factoryResets(), 1);
        QVERIFY(lastIndexOf(CmdCode_AMP_UpgradeEnd) < firstIndexOf(CmdCode_SYS_FactoryReset));
        QVERIFY(firstIndexOf(CmdCode_SYS_FactoryReset) < firstIndexOf(CmdCode_DSP_LoadScene));
        QCOMPARE(sim::Control::received(CmdCode_DSP_LoadScene)[0].payloadWord(0), 0u);
        QCOMPARE(countOf(CmdCode_DSP_GetAllParam), 0);
        const int success = int(texts.indexOf(QStringLiteral("Upgrade success!")));
        const int wait = int(texts.indexOf(QStringLiteral("Wait for a minutes...")));
        const int resetting = int(texts.indexOf(QStringLiteral("Factory reseting, please wait ...")));
        const int done = int(texts.indexOf(QStringLiteral("Factory reset success !")));
        // indexOf() gives -1 for a missing text. Starting from success >= 0, the strictly rising
        // chain proves that all four messages came, and in this order.
        QVERIFY(success >= 0 && success < wait && wait < resetting && resetting < done);
        QCOMPARE(dev->currentScene(), 0);
    }

    // Failures report failure; a requested factory reset still follows.
    void upgradeFailures_data()
    {
        QTest::addColumn<int>("fault"); // 0 sum mismatch, 1 loader never ready, 2 sum mismatch and reset refused
        QTest::addColumn<bool>("resetAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("sum mismatch") << 0 << false << "Upgrade failed, recived crc(%1), need(%2) !";
        QTest::newRow("sum mismatch, reset after") << 0 << true << "Factory reset success !";
        QTest::newRow("loader never ready") << 1 << false
                                            << "Upgrade timeout, please re-plug the USB, and then try again!";
        QTest::newRow("reset after, reset unanswered") << 2 << true << "Factory reset failed !";
    }
    void upgradeFailures()
    {
        QFETCH(int, fault);
        QFETCH(bool, resetAfter);
        QFETCH(QString, message);
        openAt(0x020250u);
        const TestEnv::UpgradeClock upgradeClock;
        sim::Control::setReenumeration(false, false);
        const QByteArray image = pattern(64, 0x44);
        const QString path = writeFile("image.bin", image);
        // The last value, 0x10, is what the reported sum is off by. The message must therefore
        // name sum + 0x10 as received and the plain sum as needed, both printed as signed 32-bit
        // numbers.
        if (fault == 0 || fault == 2)
            sim::Control::addFault({sim::FaultKind::BadImageSum, CmdCode_AMP_GetCrc, 1, 1, 0, 0x10});
        if (fault == 1)
            sim::Control::setLoaderReadyAfter(-1);
        if (fault == 2)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_SYS_FactoryReset, 1, -1});
        MessageRecorder messages;
        ModalDialog dialogs;
        dialogs.clickButton("OK", "Device will reboot");
        // upgradeApp() gets the path and the reset flag directly, so there is no file dialog and
        // only the upgrade question has to be answered. It returns false even in the row where the
        // reset afterwards succeeds: the result speaks for the upgrade alone.
        QVERIFY(!dev->upgradeApp(path, resetAfter));
        const QStringList texts = messages.distinct();
        const QString expected = message.contains(QLatin1String("%1"))
                                     ? message.arg(qint32(wordSum(image) + 0x10)).arg(qint32(wordSum(image)))
                                     : message;
        // The last text belongs to whatever ran last. With a reset requested, its outcome follows
        // the upgrade's own failure message, which must still be found earlier in the list.
        QCOMPARE(texts.last(), expected);
        if (fault != 1)
            QVERIFY(texts.contains(QStringLiteral("Upgrade failed, recived crc(%1), need(%2) !")
                                       .arg(qint32(wordSum(image) + 0x10))
                                       .arg(qint32(wordSum(image)))));
        // A wrong sum does not keep the finish command from being sent once. A loader that never
        // gets ready is given up before that point.
        QCOMPARE(countOf(CmdCode_AMP_UpgradeEnd), fault == 1 ? 0 : 1);
        QCOMPARE(countOf(CmdCode_SYS_FactoryReset) > 0, resetAfter);
        QVERIFY(!dev->isBusy());
        QVERIFY(!dev->isUpgrading());
    }

    void upgradeWithoutImage_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("empty file") << true;
        QTest::newRow("no such file") << false;
    }
    void upgradeWithoutImage()
    {
        QFETCH(bool, exists);
        openAt(0x020250u);
        const QString path = exists ? writeFile("empty.bin", QByteArray()) : files.filePath("gone.bin");
        MessageRecorder messages;
        // The reset flag is true and no dialog is armed. An empty or missing image has to be
        // refused before the question, and also before the reset that does follow an upgrade that
        // fails later on.
        QVERIFY(!dev->upgradeApp(path, true));
        QCOMPARE(messages.distinct().last(), QString::fromLatin1(kBadFile));
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // An amplifier that was opened again while the upgrade flag kept it from loading is loaded
    // once the flag clears, as any arrival would be.
    void reloadAfterReenumeration_data()
    {
        QTest::addColumn<bool>("intoLoader");
        QTest::addColumn<bool>("backToApplication");
        QTest::addColumn<bool>("resetAfter");
        QTest::newRow("re-enumerated into the loader") << true << false << false;
        QTest::newRow("back during the silent factory reset") << false << true << true;
    }
    void reloadAfterReenumeration()
    {
        QFETCH(bool, intoLoader);
        QFETCH(bool, backToApplication);
        QFETCH(bool, resetAfter);
        present(0x0101);
        // The device is fully loaded before the spy is created, so the load counted further down
        // can only be the reload.
        dev = openLoaded();
        const TestEnv::UpgradeClock upgradeClock;
        QVERIFY(dev);
        sim::Control::setReenumeration(intoLoader, backToApplication);
        const QString path = writeFile("image.bin", pattern(4 * 40, 0x33));
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        ModalDialog dialogs;
        dialogs.clickButton("OK", "Device will reboot");
        QVERIFY(dev->upgradeApp(path, resetAfter));
        const sim::UpgradeStatus status = sim::Control::upgrade();
        QVERIFY(status.finishGood);
        QCOMPARE(status.reboots, 1);
        QVERIFY(dev->isOpen());
        // Still zero when upgradeApp() returns: the reload has to wait for the upgrade flag to
        // clear and comes afterwards.
        QCOMPARE(loaded.count(), 0);

        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        // The last command that belongs to the upgrade: the recall of scene 0 when a factory reset
        // follows, otherwise the finish. Device information must be requested after it, and the
        // full record after that.
        const int finish = lastIndexOf(resetAfter ? CmdCode_DSP_LoadScene : CmdCode_AMP_UpgradeEnd);
        QVERIFY(lastIndexOf(CmdCode_AMP_GetDevInfo) > finish);
        QVERIFY(firstIndexOf(CmdCode_DSP_GetAllParam) > lastIndexOf(CmdCode_AMP_GetDevInfo));
        // Nothing was asked of it while the upgrade ran.
        const auto all = sim::Control::received();
        // Walks the transcript from the reset to that last command. A request for device
        // information in between would mean that the reopened amplifier was being loaded too
        // early.
        for (int i = firstIndexOf(CmdCode_AMP_Reset); i < finish; ++i)
            QVERIFY(all[size_t(i)].cmd() != CmdCode_AMP_GetDevInfo);
    }

    // --- the built-in image --------------------------------------------------------------------

    void builtInOffer_data()
    {
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<quint32>("tailModel");
        QTest::addColumn<bool>("imageBuiltIn");
        QTest::addColumn<QString>("answer");   // to the offer; empty: no offer comes
        QTest::addColumn<QString>("question"); // the upgrade question after an accepted offer

        // An offer needs an image for the model, an older firmware and the same minor number.
        // 0x01020a is 1.2.10 and qualifies against 2.2.83, with the long question because the
        // major differs. 0x02015a is 2.1.90, older as well, but its minor is 1.
        QTest::newRow("same minor line, older") << 0x020250u << kImageModel << true << "OK" << "short";
        QTest::newRow("older major") << 0x01020au << kImageModel << true << "OK" << "long";
        QTest::newRow("offer declined") << 0x020250u << kImageModel << true << "Cancel" << "";
        QTest::newRow("equal") << kImageVersion << kImageModel << true << "" << "";
        QTest::newRow("newer") << 0x020300u << kImageModel << true << "" << "";
        QTest::newRow("other minor line") << 0x02015au << kImageModel << true << "" << "";
        QTest::newRow("no image for the model") << 0x020250u << 0x4600a201u << true << "" << "";
        QTest::newRow("no image built in") << 0x020250u << kImageModel << false << "" << "";
    }
    void builtInOffer()
    {
        QFETCH(quint32, firmware);
        QFETCH(quint32, tailModel);
        QFETCH(bool, imageBuiltIn);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        // The version is known for the model whether or not an image is registered; hasFirmware()
        // is what depends on the registered resource.
        QCOMPARE(ConfigManger::instance()->firmwareVersion(kImageModel), kImageVersion);
        if (imageBuiltIn)
            QVERIFY(registerBuiltInImage(pattern(96, 0x5c)));
        QCOMPARE(ConfigManger::instance()->hasFirmware(kImageModel), imageBuiltIn);
        openAt(firmware, QString(), tailModel);

        QString asked;
        ModalDialog dialogs;
        // Where no offer is expected, a guard is set in place of an answer and disarmed once the
        // call has returned.
        if (answer.isEmpty())
            dialogs.guard(300);
        else
            dialogs.clickButton(answer, "A new version of the software can be upgraded");
        if (!question.isEmpty())
            dialogs.clickButton("Cancel", "Device will reboot").inspect([&asked](QWidget *w) {
                asked = ModalDialog::textOf(w);
            });
        const bool accepted = answer == QLatin1String("OK");
        // The result tells whether the offer was accepted. It is true even though the upgrade
        // question behind it is then cancelled.
        QCOMPARE(dev->_cheackAppAndUpgrade(), accepted);
        if (answer.isEmpty())
            dialogs.disarm();
        QVERIFY(!dialogs.pending());
        // An accepted offer counts two dialogs, a declined one counts one, and the rows without an
        // offer count none.
        QCOMPARE(dialogs.answeredCount(), int(!answer.isEmpty()) + int(!question.isEmpty()));
        if (!question.isEmpty())
            QCOMPARE(asked.contains(QLatin1String(kLongQuestion)), question == QLatin1String("long"));
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // Product id 0x0102: the offer comes between the tail and the default scene; accepted, it
    // upgrades with the built-in image and the scene is not read.
    void offerDuringLoad_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    void offerDuringLoad()
    {
        QFETCH(bool, accept);
        const TestEnv::UpgradeClock upgradeClock;
        const QByteArray image = pattern(4 * 50, 0x71);
        // Image, firmware version and dialog answers must be in place before makeDevice(), because
        // the offer comes out of the device's own loading and not out of a call made by this test.
        QVERIFY(registerBuiltInImage(image));
        present(0x0102);
        // 2.2.80 is older than the image's 2.2.83 and has the same major, so the offer comes and
        // no factory reset follows the upgrade.
        setFirmware(0x020250u);
        sim::Control::setReenumeration(false, false);
        ModalDialog dialogs;
        dialogs.clickButton(accept ? "OK" : "Cancel", "A new version of the software can be upgraded", 30000);
        if (accept)
            dialogs.clickButton("OK", "Device will reboot", 30000);
        dev = makeDevice();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        if (accept) {
            // The upgrade starts from within the load, so the test first waits for the amplifier
            // to count a finish and then for the flag to clear. The 200 ms after that leave room
            // for a scene read or a load signal, neither of which may come.
            QVERIFY(waitUntil([] { return sim::Control::upgrade().finishes == 1; }, 60000));
            QVERIFY(waitUntil([&] { return !dev->isUpgrading(); }));
            QTest::qWait(200);
            checkUpgradeSent(image);
            QCOMPARE(countOf(CmdCode_DSP_SelectSceneRead), 0);
            QCOMPARE(loaded.count(), 0);
        } else {
            QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
            QCOMPARE(countOf(CmdCode_AMP_Reset), 0);
            // Declining lets the load go on with the default scene, one selection for each of its
            // six parts.
            QCOMPARE(countOf(CmdCode_DSP_SelectSceneRead), 6);
        }
        QVERIFY(firstIndexOf(CmdCode_DSP_GetGlobalParam) >= 0);
        QVERIFY(!dialogs.pending());
    }

    // --- factory reset -------------------------------------------------------------------------

    void factoryReset_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("answered"); // the amplifier confirms the command
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "Cancel" << true << false << "";
        QTest::newRow("confirmed") << "OK" << true << true << "Factory reset success !";
        QTest::newRow("no reply") << "OK" << false << false << "Factory reset failed !";
    }
    void factoryReset()
    {
        QFETCH(QString, answer);
        QFETCH(bool, answered);
        QFETCH(bool, result);
        QFETCH(QString, message);
        openAt(kImageVersion);
        // Only the row without a reply has to sit through time-outs, so the argument shortens them
        // there and leaves the others alone.
        const TestEnv::ShortRequestTimeouts shortTimeouts(!answered); // replies go missing
        if (!answered)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_SYS_FactoryReset, 1, -1});
        MessageRecorder messages;
        ModalDialog dialogs;
        dialogs.clickButton(answer, "factory settings");
        QCOMPARE(dev->factoryReset(), result);
        QCOMPARE(dialogs.answeredCount(), 1);
        // Cancel must leave no trace on the amplifier, and this row has no message to compare.
        if (answer == QLatin1String("Cancel")) {
            QCOMPARE(int(sim::Control::received().size()), 0);
            return;
        }
        QCOMPARE(messages.distinct().last(), message);
        QCOMPARE(sim::Control::factoryResets(), answered ? 1 : 0);
        if (answered)
            QVERIFY(messages.texts.contains(QStringLiteral("Factory reseting, please wait ...")));
        // The question's reset recalls nothing and loads nothing.
        QCOMPARE(countOf(CmdCode_DSP_LoadScene) + countOf(CmdCode_DSP_GetAllParam), 0);
    }

    // Without a question: the command, then the recall of scene 0 and the reload of the record.
    void factoryResetSilent_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("confirmed") << true;
        QTest::newRow("no reply") << false;
    }
    void factoryResetSilent()
    {
        QFETCH(bool, answered);
        openAt(kImageVersion);
        // Makes scene 3 the amplifier's default after the device has opened. If the reset did not
        // restore the default, the reload would bring 3 to the device instead of the 0 expected
        // below.
        sim::Control::setScene(3, toSim(sceneRecord(3)));
        sim::Control::setDefaultScene(3);
        const TestEnv::ShortRequestTimeouts shortTimeouts(!answered); // replies go missing
        if (!answered)
            sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_SYS_FactoryReset, 1, -1});
        MessageRecorder messages;
        ModalDialog dialogs;
        // A silent reset may not ask anything: the guard spans the call, and the count of answered
        // dialogs must stay 0.
        dialogs.guard(2000);
        QCOMPARE(dev->factoryResetSilent(), answered);
        dialogs.disarm();
        QCOMPARE(dialogs.answeredCount(), 0);
        if (!answered) {
            QCOMPARE(messages.distinct().last(), QStringLiteral("Factory reset failed !"));
            // Without a confirmed reset there is no recall of scene 0.
            QCOMPARE(countOf(CmdCode_DSP_LoadScene), 0);
            return;
        }
        // The reload follows after the call has returned, so a spy created here still sees it.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        QVERIFY(firstIndexOf(CmdCode_SYS_FactoryReset) < firstIndexOf(CmdCode_DSP_LoadScene));
        QVERIFY(firstIndexOf(CmdCode_DSP_LoadScene) < firstIndexOf(CmdCode_DSP_GetAllParam));
        QCOMPARE(sim::Control::received(CmdCode_DSP_LoadScene)[0].payloadWord(0), 0u);
        QCOMPARE(dev->defaultScene(), 0);
        QCOMPARE(dev->currentScene(), 0);
        // Only the first two texts are fixed, since the reload may add messages of its own.
        QCOMPARE(messages.distinct().mid(0, 2), (QStringList{QStringLiteral("Factory reseting, please wait ..."),
                                                             QStringLiteral("Factory reset success !")}));
        // The amplifier's factory record is now the program's.
        QCOMPARE(recordOf(dev->recordData()).toHex(), toQt(sim::Control::record()).left(kRecordBytes).toHex());
    }

    // --- the remote unit -----------------------------------------------------------------------

    void remoteUpgrade()
    {
        openAt(kImageVersion);
        const TestEnv::UpgradeClock upgradeClock;
        // 86 bytes: 21 full words and two bytes more, which wordSum() leaves out but the size in
        // the records includes.
        const QByteArray image = pattern(4 * 21 + 2, 0x61);
        const QString path = writeFile("RemoteCtl.bin", image);
        MessageRecorder messages;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a Remote upgrade file").clickButton("OK", "Remote Device will reboot");
        QVERIFY(dev->remoteFirmwareUpgrde());
        QCOMPARE(messages.distinct().last(), QStringLiteral("Remote upgrade success!"));
        QVERIFY(!dev->isBusy());
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteReset) < firstIndexOf(CmdCode_AMP_RemoteGetReady));
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteSendApp) < firstIndexOf(CmdCode_AMP_RemoteGetCrc));
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteGetCrc) < firstIndexOf(CmdCode_AMP_RemoteUpgradeEnd));
        // The remote unit has its own set of commands. The amplifier itself must be neither
        // restarted for an upgrade nor reset to factory settings.
        QCOMPARE(countOf(CmdCode_AMP_Reset) + countOf(CmdCode_SYS_FactoryReset), 0);
        const sim::UpgradeStatus status = sim::Control::upgrade(true);
        // Unlike in the amplifier's upgrade, the check record carries 0 in place of the sum, and
        // the finish record is the one that holds it.
        QCOMPARE(toQt(status.checkRecord).toHex(), upgradeRecord(20210730, quint32(image.size()), 0).toHex());
        QCOMPARE(toQt(status.finishRecord).toHex(),
                 upgradeRecord(20210730, quint32(image.size()), wordSum(image)).toHex());
        QVERIFY(status.finishGood);
    }

    // CtlRemote.bin has the parts of the accepted name RemoteCtl.bin in the wrong order. The
    // refusal comes straight after the file choice, so no answer to the upgrade question is armed
    // and nothing may be sent.
    void remoteUpgradeRefusedName()
    {
        openAt(kImageVersion);
        const QString path = writeFile("CtlRemote.bin", pattern(16, 1));
        MessageRecorder messages;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a Remote upgrade file");
        QVERIFY(!dev->remoteFirmwareUpgrde());
        QCOMPARE(messages.distinct().last(), QString::fromLatin1(kBadFile));
        QCOMPARE(int(sim::Control::received().size()), 0);
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that same file, after the
// class, as done below.
DSP_TEST_MAIN(TstI8O12Upgrade)
#include "tst_i8o12upgrade.moc"
