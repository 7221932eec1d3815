/*
 * Runs an I16O16Param against sim::Control, a simulated amplifier, and checks three sides of an
 * operation: the call's result and message, the requests the amplifier received in their order,
 * and the state left in program and simulator. A case sets up the simulator, opens the device
 * through one of the open helpers, queues dialog answers and faults, and then makes the blocking
 * call. Answers and faults have to be in place before that call, because it does not return to the
 * case until it is over. The device, the temporary directory and the simulator are shared between
 * cases, so init and cleanup put them back around each run.
 */
#include "testmain.h"

#include "deadline.h"
#include "wire.h"

#include "datatransfer.h"
#include "i16o16fixture.h"
#include "timescale.h"
#include "validrecord.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

// The 16-in/16-out family's long operations against the simulated amplifier: scenes, the
// factory reset and both firmware upgrades.

using namespace fam;

using wire::pattern;
using wire::firstIndexOf;
using wire::countOf;

namespace {

using CmdList = QVector<QPair<quint32, qint32>>; // command and its first payload word

// Keeps the order of arrival, so comparing with an expected list checks which requests went, how
// many and in what sequence. The word is read as signed to compare directly with scene numbers.
CmdList sentWithFirstWord()
{
    CmdList out;
    for (const auto &e : sim::Control::received())
        out.append({e.cmd(), qint32(e.payloadWord(0))});
    return out;
}

// Reads the box that is up at the moment, so a later message hides an earlier one. With no box it
// gives an empty string, and a comparison with an expected text fails instead of dereferencing
// null.
QString lastMessage()
{
    Dialog *box = MsgBox::messageDialog();
    return box ? ModalDialog::textOf(box) : QString();
}

// Builds the expected check or finish record: tag, zero, image size in bytes, sum, then zero
// filling. The casts to signed keep the bits, so a sum above 0x7fffffff goes through unchanged.
QByteArray upgradeRecord(quint32 tag, quint32 size, quint32 sum)
{
    return Payload().i32(qint32(tag)).i32(0).i32(qint32(size)).i32(qint32(sum)).zeros(3);
}

// Adds little-endian words modulo 2^32. The condition w + 4 <= size leaves out a partial last
// word: of 151 bytes the words at 0 to 144 count, and the last three bytes do not.
quint32 wordSum(const QByteArray &image)
{
    quint32 sum = 0;
    for (int w = 0; w + 4 <= image.size(); w += 4)
        sum += qFromLittleEndian<quint32>(image.constData() + w);
    return sum;
}

} // namespace

// Qt Test runs the private slots as cases and calls a case once per row of the slot with the same
// name plus _data. The helpers stay outside the slots section, or they would run as cases too.
class TstI16O16Scenes : public QObject
{
    Q_OBJECT

    std::unique_ptr<I16O16Param> dev;
    // Lives as long as the test object, so files from earlier cases are still there; some names,
    // such as Halvo-12_APP_V2.3.0.bin, are written by more than one case.
    QTemporaryDir files;

    // The call inside needs its fam:: prefix: within the class the plain name finds this member
    // first, in spite of the using directive. The same goes for the two helpers below.
    void openLoaded()
    {
        dev = fam::openLoaded();
        QVERIFY(dev);
    }
    void openUnloaded()
    {
        dev = fam::openUnloaded();
        QVERIFY(dev);
    }
    void openSynced()
    {
        dev = fam::openSynced();
        QVERIFY(dev);
    }

    // Truncates, so a name used before keeps none of its old bytes. The file is closed when f goes
    // out of scope, which puts the content on disk before the caller hands the path to a dialog. A
    // null string means the file could not be opened.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

private slots:
    void initTestCase()
    {
        setUpProcess();
        QVERIFY(files.isValid());
    }
    // Runs before each data row and not just each function, so a row starts from a reset simulator
    // and the same time scale whatever the row before it set.
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
        TimeScale::setFactor(0.01);
    }
    // Runs after failed cases as well, so the device is torn down here and not at the end of the
    // cases.
    void cleanup()
    {
        Deadline::endTest();
        tearDown(dev);
        // lastMessage() reads whatever box is open, so one left over from this case could be taken
        // for the next case's message.
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        // The setting sits in a process-wide instance. Left on, it would turn the plain refusal
        // expected by upgradeRefusedFiles into a question.
        ConfigManger::instance()->setDiagnosticMode(false);
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // --- scene transfer ------------------------------------------------------------------------

    void sceneRoundTrip()
    {
        openUnloaded();
        const QByteArray scene = validrec::make(sim::record::Family::I16O16, 3);
        QVERIFY(dev->writeScene(scene.constData(), scene.size(), 3));
        QVERIFY(dev->sceneFlags()[3]);
        // Scene n is bit n of the mask, so scene 3 is 1 << 3 = 0x8.
        QCOMPARE(sim::Control::sceneMask() & 0x8u, 0x8u);
        QCOMPARE(countOf(CmdCode_DSP_SelectScene), 1);
        QCOMPARE(sim::Control::received(CmdCode_DSP_SelectScene)[0].payloadWord(0), 3u);
        // The scene is chosen by a request of its own, which has to arrive before the first chunk
        // of data.
        QVERIFY(firstIndexOf(CmdCode_DSP_SelectScene) < firstIndexOf(CmdCode_DSP_WriteScene));
        QCOMPARE(toQt(sim::Control::scene(3)).toHex(), scene.toHex());
        QVERIFY(dev->dspParamData() != scene); // a stored scene is not the live record

        // What was written reads back equal.
        sim::Control::clearTranscript();
        QByteArray back(L.recordBytes(), '\0');
        QVERIFY(dev->readScene(back.data(), back.size(), 3));
        QCOMPARE(back.toHex(), scene.toHex());
        QCOMPARE(sim::Control::received(CmdCode_DSP_SelectScene)[0].payloadWord(0), 3u);
        // Every chunk of the 4113 words asked for in order; a resend after a reply later than its
        // time-out repeats one, harmlessly.
        quint32 next = 0;
        // Chunks start 10 words apart. After the request at 0, next is 10; a repeat of 0 passes
        // through the second condition and sets next to 10 again, so a resend neither fails the
        // check nor moves it on. A skipped chunk fails both conditions.
        for (const auto &e : sim::Control::received(CmdCode_DSP_ReadScene)) {
            QVERIFY(e.payloadWord(0) == next || e.payloadWord(0) + 10 == next);
            next = e.payloadWord(0) + 10;
        }
        // The last request starts at 4110 and covers the remaining words 4110 to 4112, and the
        // loop still adds a full 10.
        QCOMPARE(next, 4120u);
    }

    void saveCurrentToScene()
    {
        openUnloaded();
        // An edit made first shows that the save takes the live record as it stands now, with the
        // new volume in it.
        dev->setChnVolume(2, -9.5, true);
        QVERIFY(dev->saveCurrentToScene(6));
        QCOMPARE(toQt(sim::Control::scene(6)).toHex(), dev->dspParamData().toHex());
        QVERIFY(dev->sceneFlags()[6]);
    }

    // Scene -1 stands for the live record. Reading and writing it are memory copies that send
    // nothing, and a write announces itself with dspParamLoaded just as a load does.
    void liveScene()
    {
        openUnloaded();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // The tail follows the scene data in the record and holds values such as the scene mask
        // and the default scene. This is a deep copy taken before the write, so the later
        // comparison proves that the write stops short of the tail.
        const QByteArray tail(reinterpret_cast<const char *>(dev->recordData()) + L.tailStart(), L.tailBytes);
        const QByteArray scene = validrec::make(sim::record::Family::I16O16, 9);
        QVERIFY(dev->writeScene(scene.constData(), scene.size(), -1));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(dev->dspParamData().toHex(), scene.toHex());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(dev->recordData()) + L.tailStart(), L.tailBytes), tail);
        QCOMPARE(int(sim::Control::received().size()), 0);

        QByteArray copy(L.recordBytes(), '\0');
        QVERIFY(dev->readScene(copy.data(), copy.size(), -1));
        QCOMPARE(copy.toHex(), scene.toHex());
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    void sceneOnClosedDevice()
    {
        // The amplifier is taken away before the object is built, so there is nothing for it to
        // open.
        sim::Control::setPresent(0);
        dev.reset(new I16O16Param);
        // The 0x55 filling makes it visible that a read on a closed device returns false and still
        // fills the buffer, with the live record.
        QByteArray copy(L.recordBytes(), '\x55');
        QVERIFY(!dev->readScene(copy.data(), copy.size(), 2));
        QCOMPARE(copy.toHex(), dev->dspParamData().toHex());
        const QByteArray scene = validrec::make(sim::record::Family::I16O16, 1);
        QVERIFY(!dev->writeScene(scene.constData(), scene.size(), 2));
        QVERIFY(dev->writeScene(scene.constData(), scene.size(), -1)); // the live record needs no device
        QCOMPARE(dev->dspParamData(), scene);
    }

    // A buffer without room for a whole record is refused before anything is read, written or sent.
    void shortBuffers_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("scene");
        // A whole record is 4113 words of 4 bytes, 16452 bytes, so 16451 is the longest length
        // that must be refused.
        QTest::newRow("read one byte short") << true << 16451 << 2;
        QTest::newRow("read live, short") << true << 100 << -1;
        QTest::newRow("write one byte short") << false << 16451 << 2;
        QTest::newRow("write live, short") << false << 100 << -1;
    }
    void shortBuffers()
    {
        QFETCH(bool, read);
        QFETCH(int, len);
        QFETCH(int, scene);
        openUnloaded();
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        const QByteArray before = dev->dspParamData();
        // The buffer is exactly len bytes long, so a read or copy past it shows under ASan.
        std::unique_ptr<char[]> buf(new char[size_t(len)]);
        std::memset(buf.get(), 0x5a, size_t(len));
        if (read)
            QVERIFY(!dev->readScene(buf.get(), len, scene));
        else
            QVERIFY(!dev->writeScene(buf.get(), len, scene));
        // An untouched filling shows that the length is checked before copying starts, and not
        // after a partial copy.
        for (int i = 0; i < len; ++i)
            QCOMPARE(int(uchar(buf[size_t(i)])), 0x5a);
        QCOMPARE(dev->dspParamData(), before);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(int(sim::Control::received().size()), 0);
        // The length is right here, so it is the null pointer alone that has to cause the refusal.
        QVERIFY(!dev->readScene(nullptr, L.recordBytes(), 2));
        QVERIFY(!dev->writeScene(nullptr, L.recordBytes(), 2));
    }

    // The text tells the two steps apart: a failed selection gives the same message for reading
    // and writing, while a failed data request names its direction.
    void sceneFailures_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<quint32>("dropped");
        QTest::addColumn<QString>("message");
        QTest::newRow("read, select unanswered") << true << quint32(CmdCode_DSP_SelectScene) << "Send request failed !";
        QTest::newRow("read, data unanswered") << true << quint32(CmdCode_DSP_ReadScene) << "Read data failed !";
        QTest::newRow("write, select unanswered") << false << quint32(CmdCode_DSP_SelectScene)
                                                  << "Send request failed !";
        QTest::newRow("write, data unanswered") << false << quint32(CmdCode_DSP_WriteScene) << "Write data failed !";
    }
    void sceneFailures()
    {
        QFETCH(bool, read);
        QFETCH(quint32, dropped);
        QFETCH(QString, message);
        openUnloaded();
        // A named object, so that it lives to the end of the case; a temporary would be gone
        // before the first request went out.
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Control::addFault({sim::FaultKind::DropReply, dropped, 1, -1});
        QByteArray buf = pattern(L.recordBytes(), 4);
        const QByteArray before = buf;
        const QVector<bool> flags = dev->sceneFlags();
        if (read)
            QVERIFY(!dev->readScene(buf.data(), buf.size(), 5));
        else
            QVERIFY(!dev->writeScene(buf.constData(), buf.size(), 5));
        QCOMPARE(lastMessage(), message);
        // A read that fails on an open device leaves the caller's buffer alone, unlike the read on
        // a closed device, which fills it.
        QCOMPARE(buf, before);
        QCOMPARE(dev->sceneFlags(), flags);
        QCOMPARE(countOf(dropped), 3); // given up at the third time-out
        const quint32 data = read ? CmdCode_DSP_ReadScene : CmdCode_DSP_WriteScene;
        // Without a confirmed selection it is not known which scene the data would belong to, so
        // the operation must stop before the first data request.
        if (dropped == CmdCode_DSP_SelectScene)
            QCOMPARE(countOf(data), 0);
    }

    // --- scene operations ----------------------------------------------------------------------

    void operateScene_data()
    {
        QTest::addColumn<quint32>("maskBefore");
        QTest::addColumn<int>("defaultBefore");
        // Operation 0 stores the live state into the scene, 1 recalls the scene and 2 deletes it,
        // as the expected commands show. Other values are refused.
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("result");
        QTest::addColumn<CmdList>("commands");
        QTest::addColumn<quint32>("maskAfter");
        QTest::addColumn<int>("defaultAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<bool>("reload");

        using P = QPair<quint32, qint32>;
        // Storing sets the scene's bit, 0x1 | 0x4 = 0x5, and makes the scene both default and
        // current without a separate SetDefaultScene request.
        QTest::newRow("store 2") << 0x1u << 0 << 0 << 2 << true << CmdList{P(CmdCode_DSP_SaveScene, 2)} << 0x5u << 2
                                 << 2 << false;
        // Recalling leaves the mask alone but moves the default as well as the current scene.
        QTest::newRow("recall 3") << 0x9u << 0 << 1 << 3 << true << CmdList{P(CmdCode_DSP_LoadScene, 3)} << 0x9u << 3
                                  << 3 << false;
        // Clearing bit 3 turns 0x9 into 0x1. Scene 0 is the default and stays so, hence one
        // request and no reload.
        QTest::newRow("delete another scene") << 0x9u << 0 << 2 << 3 << true
                                              << CmdList{P(CmdCode_DSP_DeleteScene, 3)} << 0x1u << 0 << 0 << false;
        // 0x52 holds scenes 1, 4 and 6. Deleting 4 leaves 0x42, and the lowest scene left, 1,
        // becomes the default and is recalled, in that order after the deletion.
        QTest::newRow("delete the default, 1 and 6 left")
            << 0x52u << 4 << 2 << 4 << true
            << CmdList{P(CmdCode_DSP_DeleteScene, 4), P(CmdCode_DSP_SetDefaultScene, 1), P(CmdCode_DSP_LoadScene, 1)}
            << 0x42u << 1 << 1 << true;
        // Without scene 1 the choice falls on 6, which shows that the successor is looked up in
        // the mask: 0x50 less bit 4 is 0x40.
        QTest::newRow("delete the default, 6 left")
            << 0x50u << 4 << 2 << 4 << true
            << CmdList{P(CmdCode_DSP_DeleteScene, 4), P(CmdCode_DSP_SetDefaultScene, 6), P(CmdCode_DSP_LoadScene, 6)}
            << 0x40u << 6 << 6 << true;
        // With an empty mask there is nothing to promote: the default keeps its old number 4, the
        // current scene becomes -1, and neither SetDefaultScene nor LoadScene is sent.
        QTest::newRow("delete the default, none left") << 0x10u << 4 << 2 << 4 << true
                                                       << CmdList{P(CmdCode_DSP_DeleteScene, 4)} << 0x0u << 4 << -1
                                                       << false;
        // Scenes run from 0 to 9. This row and the two after it are turned down before a request
        // goes out, with mask, default and current scene as they were.
        QTest::newRow("scene 10") << 0x1u << 0 << 0 << 10 << false << CmdList{} << 0x1u << 0 << 0 << false;
        QTest::newRow("scene -1") << 0x1u << 0 << 1 << -1 << false << CmdList{} << 0x1u << 0 << 0 << false;
        QTest::newRow("op 3") << 0x1u << 0 << 3 << 1 << false << CmdList{} << 0x1u << 0 << 0 << false;
    }
    void operateScene()
    {
        QFETCH(quint32, maskBefore);
        QFETCH(int, defaultBefore);
        QFETCH(int, op);
        QFETCH(int, scene);
        QFETCH(bool, result);
        QFETCH(CmdList, commands);
        QFETCH(quint32, maskAfter);
        QFETCH(int, defaultAfter);
        QFETCH(int, currentAfter);
        QFETCH(bool, reload);

        // Scenes named in the mask get a valid record of their own, since a promoted scene is
        // later loaded and compared byte for byte.
        for (int n = 0; n < 10; ++n) {
            if (maskBefore & (1u << n)) {
                const QByteArray valid = validrec::make(sim::record::Family::I16O16, n);
                sim::Control::setScene(n, sim::Bytes(valid.begin(), valid.end()));
            }
        }
        // Mask and default have to be set before the device opens, because the program takes its
        // own copy from the amplifier then; the check of currentScene() below relies on it.
        sim::Control::setSceneMask(maskBefore);
        sim::Control::setDefaultScene(defaultBefore);
        openSynced();
        QCOMPARE(dev->currentScene(), defaultBefore);

        QCOMPARE(dev->operateScene(op, scene), result);
        // Compared before the wait for the reload, which adds GetAllParam requests to what the
        // amplifier received.
        QCOMPARE(sentWithFirstWord(), commands);
        const ConstRecordView r = dev->record();
        QCOMPARE(r.tailUInt(TailSceneMask), maskAfter);
        QCOMPARE(r.tailInt(TailDefaultScene), defaultAfter);
        QCOMPARE(dev->currentScene(), currentAfter);
        // The program's bookkeeping is the amplifier's.
        QCOMPARE(sim::Control::sceneMask(), maskAfter);
        QCOMPARE(sim::Control::defaultScene(), defaultAfter);

        // The promoted default scene is loaded a second later.
        if (reload) {
            // The spy can be attached this late because the load is put off; in the upgrade cases,
            // where it may end inside the call, the spy comes first.
            QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
            QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
            QVERIFY(countOf(CmdCode_DSP_GetAllParam) > 0);
            // The recalled scene is now the live record.
            QCOMPARE(dev->dspParamData(), toQt(sim::Control::scene(defaultAfter)));
        } else {
            // At the time scale of 0.01 from init a second comes to 10 ms, so 50 ms is long enough
            // for an unwanted reload to show up.
            QTest::qWait(50);
            QCOMPARE(countOf(CmdCode_DSP_GetAllParam), 0);
        }
    }

    // The scene deleted is the default and scene 1 could take its place, so this shows that a
    // deletion without an answer stops the sequence: no promotion follows, and the program's mask
    // and current scene stay.
    void operateSceneUnanswered()
    {
        sim::Control::setSceneMask(0x3u);
        sim::Control::setDefaultScene(0);
        openSynced();
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_DSP_DeleteScene, 1, -1});
        QVERIFY(!dev->operateScene(2, 0));
        QCOMPARE(dev->record().tailUInt(TailSceneMask), 0x3u);
        QCOMPARE(dev->currentScene(), 0);
        QCOMPARE(countOf(CmdCode_DSP_SetDefaultScene), 0);
    }

    // --- factory reset -------------------------------------------------------------------------

    void factoryResetCancelled()
    {
        openUnloaded();
        ModalDialog dialogs;
        // Queued beforehand, since factoryReset() waits in its own question and the case gets no
        // chance to answer it. The second argument picks the dialog by its text.
        dialogs.clickButton("Cancel", "factory settings");
        QVERIFY(!dev->factoryReset());
        QCOMPARE(dialogs.answeredCount(), 1);
        QCOMPARE(int(sim::Control::received().size()), 0);
        QCOMPARE(sim::Control::factoryResets(), 0);
    }

    void factoryReset()
    {
        openUnloaded();
        // Collects the messages as they appear. The waiting text is replaced by the result before
        // the call returns, so lastMessage() could not find it.
        MessageLog log;
        ModalDialog dialogs;
        dialogs.clickButton("OK", "factory settings");
        QVERIFY(dev->factoryReset());
        QCOMPARE(countOf(CmdCode_SYS_FactoryReset), 1);
        QCOMPARE(sim::Control::factoryResets(), 1);
        QCOMPARE(lastMessage(), QStringLiteral("Factory reset success !"));
        QVERIFY(log.texts.contains(QStringLiteral("Factory reseting, please wait ...")));
    }

    void factoryResetUnanswered()
    {
        openUnloaded();
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_SYS_FactoryReset, 1, -1});
        ModalDialog dialogs;
        dialogs.clickButton("OK", "factory settings");
        QVERIFY(!dev->factoryReset());
        QCOMPARE(lastMessage(), QStringLiteral("Factory reset failed !"));
        // Sent three times in all before giving up, the same limit as for the scene requests.
        QCOMPARE(countOf(CmdCode_SYS_FactoryReset), 3);
        QCOMPARE(sim::Control::factoryResets(), 0);
    }

    // --- firmware upgrade ----------------------------------------------------------------------

    void upgradeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<quint32>("version");
        QTest::addColumn<bool>("passes");
        // The second-lowest byte is the minor version, 02 here and 0x0C, or 12, in the two-digit
        // rows. It is the one part of the version compared with the file name, which is why V3.2.1
        // passes and V2.3.0 does not.
        const quint32 v2283 = 0x00020253;
        QTest::newRow("same minor, newer patch") << "P_APP_V2.2.90.bin" << "P" << v2283 << true;
        QTest::newRow("other major, same minor") << "P_APP_V3.2.1.bin" << "P" << v2283 << true;
        QTest::newRow("other minor") << "P_APP_V2.3.0.bin" << "P" << v2283 << false;
        QTest::newRow("prefix in another case") << "p_APP_V2.2.1.bin" << "P" << v2283 << false;
        QTest::newRow("other model") << "Q_APP_V2.2.1.bin" << "P" << v2283 << false;
        // The prefix and version may stand anywhere in the name, and a patch number is not
        // required.
        QTest::newRow("pattern inside the name") << "new-P_APP_V0.2.bin" << "P" << v2283 << true;
        QTest::newRow("two-digit minor") << "Halvo-12_APP_V1.12.3.bin" << "Halvo-12" << 0x00010C00u << true;
        // The minor number is compared whole: 1 is not accepted as the beginning of 12.
        QTest::newRow("two-digit minor, one given") << "Halvo-12_APP_V1.1.3.bin" << "Halvo-12" << 0x00010C00u << false;
        // With a version that is not known there is no minor number to compare, and any name goes
        // through.
        QTest::newRow("unknown version") << "anything.bin" << "P" << 0x20180104u << true;
        QTest::newRow("no model prefix") << "anything.bin" << "" << v2283 << true;
    }
    void upgradeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(quint32, version);
        QFETCH(bool, passes);
        QCOMPARE(I16O16Param::upgradeNameMatches(name, prefix, version), passes);
    }

    // The name has to begin with Remote, in this spelling, and contain .bin. The last row shows
    // that .bin need not be the end of the name.
    void remoteName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passes");
        QTest::newRow("RemoteCtl.bin") << "RemoteCtl.bin" << true;
        QTest::newRow("CtlRemote.bin") << "CtlRemote.bin" << false;
        QTest::newRow("Remote_v1.hex") << "Remote_v1.hex" << false;
        QTest::newRow("remote.bin") << "remote.bin" << false;
        QTest::newRow("Remote.bin.old") << "Remote.bin.old" << true;
    }
    void remoteName()
    {
        QFETCH(QString, name);
        QFETCH(bool, passes);
        QCOMPARE(I16O16Param::remoteNameMatches(name), passes);
    }

    void modelPrefix()
    {
        openSynced();
        QCOMPARE(dev->upgradeModelPrefix(), QStringLiteral("Halvo-12")); // the amplifier's model id, no model string
        // Changing the simulator alone does nothing to the prefix; the program has to ask for the
        // model again, and the string it then receives takes precedence over the model id.
        sim::Control::setModel("Tindra/9");
        QSignalSpy model(dev.get(), &DSPDevice::modeInfoLoaded);
        dev->loadProuctModel();
        QTRY_COMPARE_WITH_TIMEOUT(model.count(), 1, kWaitMs);
        QCOMPARE(dev->upgradeModelPrefix(), QStringLiteral("Tindra/9"));
        // The old device goes before the amplifier is taken away, so the new object starts out
        // closed instead of inheriting an open one.
        tearDown(dev);
        sim::Control::setPresent(0);
        dev.reset(new I16O16Param);
        QCOMPARE(dev->upgradeModelPrefix(), QString()); // closed: model 0
    }

    void upgrade_data()
    {
        QTest::addColumn<int>("size");
        // 148 bytes are 37 words: four chunks of 8 and a last one of 5.
        QTest::newRow("whole words") << 4 * 37;
        // 151 bytes round up to 38 words, the last made of three image bytes and one zero.
        QTest::newRow("three bytes over") << 4 * 37 + 3;
        QTest::newRow("one chunk") << 8;
    }
    void upgrade()
    {
        QFETCH(int, size);
        openLoaded();
        const TestEnv::UpgradeClock upgradeClock;
        const QByteArray image = pattern(size, 0x21);
        const QString path = writeFile("Halvo-12_APP_V2.2.90.bin", image);
        MessageLog log;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        // From before the upgrade: the reload after it may end before the upgrade call returns.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // On failure the messages shown along the way are printed, which tells at which step the
        // upgrade stopped.
        QVERIFY2(dev->firmwareUpgrde(), qPrintable(log.texts.join(QLatin1String(" | "))));
        QCOMPARE(dialogs.answeredCount(), 2);
        QVERIFY(log.texts.contains(QStringLiteral("Upgrade success!")));
        QVERIFY(log.texts.contains(QStringLiteral("Sending app ... 100%")));
        QVERIFY(log.texts.contains(QStringLiteral("Prepare upgrading, app size:%1 ...").arg(size)));
        QVERIFY(!dev->isBusy());

        // The order the amplifier saw: reset, loader polls, the image, the check, the finish.
        QVERIFY(firstIndexOf(CmdCode_AMP_Reset) >= 0);
        QVERIFY(firstIndexOf(CmdCode_AMP_Reset) < firstIndexOf(CmdCode_AMP_GetReady));
        QVERIFY(firstIndexOf(CmdCode_AMP_GetReady) < firstIndexOf(CmdCode_AMP_SendApp));
        QVERIFY(firstIndexOf(CmdCode_AMP_SendApp) < firstIndexOf(CmdCode_AMP_GetCrc));
        QVERIFY(firstIndexOf(CmdCode_AMP_GetCrc) < firstIndexOf(CmdCode_AMP_UpgradeEnd));

        // 8 data words per chunk with the image's word count in word 10; the image sent whole.
        const quint32 words = quint32((size + 3) / 4);
        quint32 expectedOffset = 0;
        // Offsets count words and must follow on without a gap or a repeat: for 37 words they are
        // 0, 8, 16, 24 and 32, with a count of 5 in the last. Unlike the scene read above, a
        // resent chunk fails here.
        for (const auto &e : sim::Control::received(CmdCode_AMP_SendApp)) {
            QCOMPARE(e.payloadWord(0), expectedOffset);
            QCOMPARE(e.payloadWord(1), qMin<quint32>(8, words - expectedOffset));
            QCOMPARE(e.payloadWord(10), words);
            expectedOffset += e.payloadWord(1);
        }
        QCOMPARE(expectedOffset, words);
        const sim::UpgradeStatus status = sim::Control::upgrade();
        QCOMPARE(status.totalWords, words);
        const QByteArray received = toQt(status.image);
        QCOMPARE(received.left(size).toHex(), image.toHex());
        // Whatever was received beyond the image must be zero filling, one byte for 151 and none
        // for the other two sizes.
        QCOMPARE(received.mid(size), QByteArray(received.size() - size, '\0'));

        // Check and finish carry the size in bytes and the sum of the whole words only.
        const QByteArray record = upgradeRecord(20190707, quint32(size), wordSum(image));
        QCOMPARE(toQt(status.checkRecord).toHex(), record.toHex());
        QCOMPARE(toQt(status.finishRecord).toHex(), record.toHex());
        QVERIFY(status.finishGood);
        // The installed firmware has the exact length again, without the filling of the last word.
        QCOMPARE(toQt(status.installed).toHex(), image.toHex());

        // The amplifier restarts into its new firmware; once the upgrade is over it is opened
        // and loaded again like any arrival.
        QVERIFY(waitUntil([&] { return sim::Control::upgrade().reboots == 1 && loaded.count() == 1; }));
        QVERIFY(dev->isOpen());
    }

    // The amplifier restarts as soon as it has answered the finish; a reader thread held up
    // between taking that answer and passing it on must not turn the upgrade into a failure.
    void upgradeFinishAnsweredAsItLeaves()
    {
        openLoaded();
        const TestEnv::UpgradeClock upgradeClock;
        const QByteArray image = pattern(4 * 37, 0x44);
        const QString path = writeFile("Halvo-12_APP_V2.2.91.bin", image);
        MessageLog log;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        sim::Fault slow{sim::FaultKind::SlowRead};
        slow.cmd = CmdCode_AMP_UpgradeEnd;
        // Long enough to hold the answer back in the reader while the amplifier is already
        // leaving.
        slow.delayMs = 200;
        sim::Control::addFault(slow);
        QVERIFY2(dev->firmwareUpgrde(), qPrintable(log.texts.join(QLatin1String(" | "))));
        QVERIFY(log.texts.contains(QStringLiteral("Upgrade success!")));
        QVERIFY(sim::Control::upgrade().finishGood);
    }

    // An amplifier that leaves the bus on its way into the loader is opened again silently while
    // the upgrade runs: nothing is loaded from it until the upgrade is over.
    void upgradeThroughReenumeration()
    {
        openLoaded();
        const TestEnv::UpgradeClock upgradeClock;
        sim::Control::setReenumeration(true, true);
        const QByteArray image = pattern(4 * 40, 0x33);
        const QString path = writeFile("Halvo-12_APP_V2.2.95.bin", image);
        MessageLog log;
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded); // the one load comes after it
        QVERIFY2(dev->firmwareUpgrde(), qPrintable(log.texts.join(QLatin1String(" | "))));
        const sim::UpgradeStatus status = sim::Control::upgrade();
        QVERIFY(status.finishGood);
        // Not an exact count, because the restart after the finish may or may not have happened by
        // now.
        QVERIFY(status.reboots >= 1);
        const int reset = firstIndexOf(CmdCode_AMP_Reset);
        const int finish = firstIndexOf(CmdCode_AMP_UpgradeEnd);
        const auto all = sim::Control::received();
        // The positions found above index the same list of received requests. Between reset and
        // finish neither device information nor parameters may be asked for, although the device
        // was opened again in that stretch.
        for (int i = reset; i < finish; ++i) {
            QVERIFY(all[size_t(i)].cmd() != CmdCode_AMP_GetDevInfo);
            QVERIFY(all[size_t(i)].cmd() != CmdCode_DSP_GetAllParam);
        }
        // Two restarts against one in upgrade(): the one into the loader counts here as well.
        QVERIFY(waitUntil([&] { return sim::Control::upgrade().reboots == 2 && loaded.count() == 1; }));
    }

    // A mismatching sum is a failure, and the finish command still goes before it is judged.
    void upgradeChecksumMismatch()
    {
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        sim::Control::setReenumeration(false, false);
        const QByteArray image = pattern(64, 0x44);
        // Major version 7 is accepted because the name check looks at the minor number, 2, and not
        // at the major.
        const QString path = writeFile("Halvo-12_APP_V7.2.1.bin", image);
        sim::Control::addFault({sim::FaultKind::BadImageSum, CmdCode_AMP_GetCrc, 1, 1, 0, 0x10});
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(!dev->firmwareUpgrde());
        // Both sums are shown as signed numbers, so a sum above 0x7fffffff appears negative. The
        // 0x10 is what the fault adds, and the addition wraps in 32 bits before the cast.
        QCOMPARE(lastMessage(), QStringLiteral("Upgrade failed, recived crc(%1), need(%2) !")
                                    .arg(qint32(wordSum(image) + 0x10))
                                    .arg(qint32(wordSum(image))));
        QCOMPARE(countOf(CmdCode_AMP_UpgradeEnd), 1);
        QVERIFY(firstIndexOf(CmdCode_AMP_GetCrc) < firstIndexOf(CmdCode_AMP_UpgradeEnd));
        QVERIFY(!dev->isBusy());
    }

    void upgradeLoaderNeverReady()
    {
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        const QString path = writeFile("Halvo-12_APP_V2.2.91.bin", pattern(40, 1));
        sim::Control::setLoaderReadyAfter(-1);
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(!dev->firmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Upgrade timeout, please re-plug the USB, and then try again!"));
        // At least three polls show that the upgrade keeps asking until its time runs out and does
        // not give up at the first answer that is not ready.
        QVERIFY(sim::Control::upgrade().readyPolls >= 3);
        QCOMPARE(countOf(CmdCode_AMP_SendApp), 0);
        QCOMPARE(countOf(CmdCode_AMP_UpgradeEnd), 0);
        QVERIFY(!dev->isBusy());
    }

    // An upgrade started while an edit waits for its lost reply: the edit is sent again and
    // reaches the amplifier before the reset, rather than being dropped with the other requests.
    void upgradeKeepsEditOnWire()
    {
        const TestEnv::UpgradeClock upgradeClock;
        // The upgrade itself, without the file and question dialogs before it, so it starts while
        // the edit is still on the wire.
        struct Runner : I16O16Param {
            using FamilyBase::endUpgrade;
            using FamilyBase::runUpgrade;
        };
        sim::Control::setDevInfoByte(sim::devinfo::DeviceType, 0);
        auto *runner = new Runner;
        // The smart pointer owns the object; the raw one is kept because the two upgrade methods
        // are public only through Runner.
        dev.reset(runner);
        DSPDevice::registerDevice(1, runner);
        QSignalSpy info(runner, &DSPDevice::devInfoLoaded);
        QVERIFY(waitUntil([&] { return info.count() == 1; }));
        // The amplifier's record as a load would hand it over: only then does an edit go.
        const sim::Bytes rec = sim::Control::record();
        runner->onDataRecieved(CmdCode_DSP_GetAllParam, UCharBuffer(rec.begin(), rec.end()));
        // Requests from opening must not count: the timer below starts the upgrade by counting,
        // and the order check works with positions in this list.
        sim::Control::clearTranscript();

        // The amplifier stays on the bus after the finish: nothing of this case reaches the next.
        sim::Control::setReenumeration(false, false);
        sim::Fault lost{sim::FaultKind::IgnoreRequest};
        lost.cmd = CmdCode_PARAM_SetChnParam;
        sim::Control::addFault(lost);
        // Holds -1 before the upgrade, 2 while it runs, then 1 for success or 0 for failure.
        int result = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, runner, [&] {
            // Exactly one such request means that the edit has arrived and been lost but has not
            // yet been sent again, the moment this case is about.
            if (result < 0 && countOf(CmdCode_PARAM_SetChnParam) == 1) {
                result = 2; // under way: the poll must not start it again
                bool resetSent = false;
                result = runner->runUpgrade(pattern(40, 7), false, false, &resetSent) ? 1 : 0;
                // Called whatever the outcome, since runUpgrade() is used here without the public
                // method that would otherwise wrap it.
                runner->endUpgrade();
            }
        });
        // A short period, so that a tick falls between the first sending and the resend.
        poll.start(1);
        runner->setChnVolume(3, -9.0, true);
        QVERIFY(waitUntil([&] { return result == 0 || result == 1; }));
        poll.stop();

        QCOMPARE(result, 1);
        QCOMPARE(countOf(CmdCode_PARAM_SetChnParam), 2);
        // The last sending is compared, so both the lost one and its repeat have to come before
        // the reset.
        QVERIFY(firstIndexOf(CmdCode_AMP_Reset) > wire::lastIndexOf(CmdCode_PARAM_SetChnParam));
        int answered = 0;
        // Counts the amplifier's replies and not the requests: two sendings with the first ignored
        // must give exactly one.
        for (const auto &e : sim::Control::transcript())
            answered += !e.fromHost && e.cmd() == CmdCode_PARAM_SetChnParam;
        QCOMPARE(answered, 1);
        QTRY_COMPARE_WITH_TIMEOUT(DSPDevice::pendingCommandCount(), 0, kWaitMs);
    }

    // The watchdog expiring while a step is under way makes the upgrade fail, even when the step
    // itself went through.
    void upgradeWatchdogAfterStep_data()
    {
        // The rows differ in what has gone out by the time the watchdog expires: during the check
        // the finish must not follow, during the finish it has already been sent.
        QTest::addColumn<quint32>("during");
        QTest::addColumn<bool>("finishSent");
        QTest::newRow("during the check") << quint32(CmdCode_AMP_GetCrc) << false;
        QTest::newRow("during the finish") << quint32(CmdCode_AMP_UpgradeEnd) << true;
    }
    void upgradeWatchdogAfterStep()
    {
        QFETCH(quint32, during);
        QFETCH(bool, finishSent);
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        const QString path = writeFile("Halvo-12_APP_V2.2.92.bin", pattern(96, 5));
        // The handler is kept by the simulator and can outlive the device; a QPointer becomes null
        // when its object is deleted, where a plain pointer would dangle.
        QPointer<I16O16Param> target(dev.get());
        sim::Control::setHandler(during, [target, during](const sim::Bytes &pkt) {
            // Expire the watchdog before the amplifier's (good) answer reaches the program.
            QMetaObject::invokeMethod(target.data(), "doUpgradeTimeout", Qt::QueuedConnection);
            // The answer repeats the request's own bytes from offset 16 on. For the check this
            // returns the sum that was sent, so the step by itself passes and only the watchdog
            // can make the upgrade fail.
            const size_t n = during == CmdCode_AMP_GetCrc ? 28 : 48; // the check answers its record
            return std::vector<sim::Bytes>{sim::Bytes(pkt.begin() + 16, pkt.begin() + 16 + long(n))};
        });
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(!dev->firmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Upgrade timeout, please re-plug the USB, and then try again!"));
        QCOMPARE(countOf(CmdCode_AMP_UpgradeEnd), finishSent ? 1 : 0);
        QVERIFY(!dev->isBusy());
    }

    // A reset that gets no answer ends the upgrade at its first step, with a message of its own
    // and without polling for the loader.
    void upgradeResetRefused()
    {
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        const QString path = writeFile("Halvo-12_APP_V2.2.93.bin", pattern(40, 2));
        sim::Control::addFault({sim::FaultKind::IgnoreRequest, CmdCode_AMP_Reset, 1, -1});
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a upgrade file").clickButton("OK", "Device will reboot");
        QVERIFY(!dev->firmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Reset DSP failed !"));
        QCOMPARE(countOf(CmdCode_AMP_GetReady), 0);
        QVERIFY(!dev->isBusy());
    }

    // The first file fails by its name; the second has an acceptable name and fails by its
    // content. Both give the same message.
    void upgradeRefusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("other minor version") << "Halvo-12_APP_V2.3.0.bin" << pattern(16, 1);
        QTest::newRow("empty image") << "Halvo-12_APP_V2.2.1.bin" << QByteArray();
    }
    void upgradeRefusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        openSynced();
        const QString path = writeFile(name, content);
        ModalDialog dialogs;
        // No answer is queued for the reboot question, because the refusal has to come before it.
        dialogs.acceptFile(path, "Select a upgrade file");
        QVERIFY(!dev->firmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Invaid package ! Please select the correct upgrade file"));
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // Closing the file dialog without a choice counts as not upgraded, and the amplifier is not
    // contacted.
    void upgradeNoFileChosen()
    {
        openSynced();
        ModalDialog dialogs;
        dialogs.pressEscape("Select a upgrade file");
        QVERIFY(!dev->firmwareUpgrde());
        QCOMPARE(int(sim::Control::received().size()), 0);
    }

    // With the diagnostic mode on, a file of another version may still be used after a question.
    void upgradeOtherVersionInDiagnosticMode()
    {
        ConfigManger::instance()->setDiagnosticMode(true);
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        const QString path = writeFile("Halvo-12_APP_V2.3.0.bin", pattern(32, 7));
        {
            // The inner scope ends this set of answers before the next one is built, so the two
            // runs do not share queued replies.
            ModalDialog dialogs;
            dialogs.acceptFile(path, "Select a upgrade file").clickButton("Cancel", "continue?");
            QVERIFY(!dev->firmwareUpgrde());
            QCOMPARE(int(sim::Control::received().size()), 0);
        }
        ModalDialog dialogs;
        // The version question comes in addition to the reboot question and before it, so three
        // dialogs are answered.
        dialogs.acceptFile(path, "Select a upgrade file")
            .clickButton("OK", "continue?")
            .clickButton("OK", "Device will reboot");
        QVERIFY(dev->firmwareUpgrde());
        QCOMPARE(countOf(CmdCode_AMP_UpgradeEnd), 1);
    }

    void remoteUpgrade()
    {
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        // 86 bytes: 22 words on the wire, of which wordSum() adds the first 21 and leaves out the
        // two odd bytes.
        const QByteArray image = pattern(4 * 21 + 2, 0x61);
        const QString path = writeFile("RemoteCtl.bin", image);
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a Remote upgrade file").clickButton("OK", "Remote Device will reboot");
        QVERIFY(dev->remoteFirmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Remote upgrade success!"));
        QVERIFY(!dev->isBusy());
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteReset) < firstIndexOf(CmdCode_AMP_RemoteGetReady));
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteGetReady) < firstIndexOf(CmdCode_AMP_RemoteSendApp));
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteSendApp) < firstIndexOf(CmdCode_AMP_RemoteGetCrc));
        QVERIFY(firstIndexOf(CmdCode_AMP_RemoteGetCrc) < firstIndexOf(CmdCode_AMP_RemoteUpgradeEnd));
        // The remote upgrade has its own set of commands; one of the main set here would reset or
        // overwrite the amplifier itself.
        QCOMPARE(countOf(CmdCode_AMP_Reset) + countOf(CmdCode_AMP_SendApp), 0);
        // The argument selects the remote device's upgrade state; false, used at the end, gives
        // the amplifier's own, which must show no reset.
        const sim::UpgradeStatus status = sim::Control::upgrade(true);
        QCOMPARE(toQt(status.image).left(image.size()).toHex(), image.toHex());
        QCOMPARE(status.totalWords, 22u);
        // The check goes with a zero sum; the finish carries the image's.
        QCOMPARE(toQt(status.checkRecord).toHex(), upgradeRecord(20210730, quint32(image.size()), 0).toHex());
        QCOMPARE(toQt(status.finishRecord).toHex(),
                 upgradeRecord(20210730, quint32(image.size()), wordSum(image)).toHex());
        QVERIFY(status.finishGood);
        QCOMPARE(sim::Control::upgrade(false).resets, 0);
    }

    void remoteUpgradeMismatch()
    {
        openSynced();
        const TestEnv::UpgradeClock upgradeClock;
        const QByteArray image = pattern(32, 0x71);
        const QString path = writeFile("Remote3.bin", image);
        // The fault makes the reported sum one too high, which is the + 1 in the expected message.
        sim::Control::addFault({sim::FaultKind::BadImageSum, CmdCode_AMP_RemoteGetCrc, 1, 1, 0, 1});
        ModalDialog dialogs;
        dialogs.acceptFile(path, "Select a Remote upgrade file").clickButton("OK", "Remote Device will reboot");
        QVERIFY(!dev->remoteFirmwareUpgrde());
        QCOMPARE(lastMessage(), QStringLiteral("Remote upgrade failed, recived crc(%1), need(%2) !")
                                    .arg(qint32(wordSum(image) + 1))
                                    .arg(qint32(wordSum(image))));
        // As in the main upgrade, the finish is sent once in spite of the mismatch, and the result
        // is still a failure.
        QCOMPARE(countOf(CmdCode_AMP_RemoteUpgradeEnd), 1);
    }

    // The remote upgrade tells the two refusals apart, with a separate message for an empty file.
    void remoteUpgradeRefusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "CtlRemote.bin" << pattern(16, 1)
                              << "Invaid package ! Please select the correct upgrade file";
        QTest::newRow("empty") << "Remote2.bin" << QByteArray() << "Null package !";
    }
    void remoteUpgradeRefusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ConfigManger::instance()->setDiagnosticMode(true); // makes no difference here
        openSynced();
        const QString path = writeFile(name, content);
        ModalDialog dialogs;
        // Only the file dialog is answered: even in diagnostic mode no question offers to continue
        // with a wrong name.
        dialogs.acceptFile(path, "Select a Remote upgrade file");
        QVERIFY(!dev->remoteFirmwareUpgrde());
        QCOMPARE(lastMessage(), message);
        QCOMPARE(int(sim::Control::received().size()), 0);
    }
};

// The include after this line brings in the meta-object code, which a Q_OBJECT class defined in a
// source file needs for its slots to be found and run.
DSP_TEST_MAIN(TstI16O16Scenes)
#include "tst_i16o16scenes.moc"
