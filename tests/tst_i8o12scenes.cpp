/*
 * Exercises how an I8O12Param reads, writes, stores, recalls and deletes scenes while it talks to
 * the simulated amplifier. A test presents an amplifier, opens the device against it, makes the
 * call, and then compares the caller's buffer, the device's own records and the amplifier's state
 * and transcript. The helpers at the top turn that transcript into command sequences and whole
 * transfers. Rows come from the _data() method that Qt runs ahead of the test with the same name.
 * init() resets the simulator before a row and cleanup() releases the device after it.
 */
#include "testmain.h"

#include "deadline.h"
#include "wire.h"

#include "datatransfer.h"
#include "i8o12fixture.h"

#include <memory>

// The 8-in/12-out family's scenes against the simulated amplifier: one transfer (0x0101) or six
// parts (0x0102), each in record form or in the packed form of record version 0x0101; the scene
// commands with this family's tail words.

using namespace fam8;

using wire::countOf;

namespace {

using CmdList = QVector<QPair<quint32, qint32>>; // command and its first payload word

// Host commands with consecutive repeats (the chunks of one transfer) collapsed.
QVector<quint32> commandSequence()
{
    // Only neighbours are compared, so a command that comes back later is listed again: six parts
    // give the pair of selection and data six times, twelve entries. Two transfers of one command
    // with nothing between them would merge.
    QVector<quint32> out;
    for (const auto &e : sim::Control::received()) {
        if (out.isEmpty() || out.last() != e.cmd())
            out << e.cmd();
    }
    return out;
}

// Like commandSequence(), but merges repeats only for commands whose spec is chunked. A plain
// command sent twice in a row shows twice, which lets operateScene() notice a duplicate. For a
// chunked command the word kept is that of its first chunk.
CmdList sentWithFirstWord()
{
    CmdList out;
    for (const auto &e : sim::Control::received()) {
        if (out.isEmpty() || out.last().first != e.cmd() || !CmdCodes::spec(e.cmd())->chunked)
            out.append({e.cmd(), qint32(e.payloadWord(0))});
    }
    return out;
}

// The chunk requests of `cmd`, split into transfers (a chunk at offset 0 begins one).
std::vector<std::vector<sim::TranscriptEntry>> transfersOf(quint32 cmd)
{
    std::vector<std::vector<sim::TranscriptEntry>> out;
    for (const auto &e : sim::Control::received(cmd)) {
        // Payload word 0 is the chunk's offset. The test for an empty list keeps back() valid if
        // the first recorded chunk does not start at 0.
        if (e.payloadWord(0) == 0 || out.empty())
            out.emplace_back();
        out.back().push_back(e);
    }
    return out;
}

// `sub` appears in `all` in this order, not necessarily next to each other.
bool containsInOrder(const QList<int> &all, const QList<int> &sub)
{
    int at = 0;
    for (int v : all) {
        // Greedy match: `at` is the next value wanted, and other or repeated values are passed
        // over. {0, 17, 17, 25, 33} contains {17, 33}, while {33, 17} does not. The bound is
        // tested first so that sub[at] is not read once the match is complete.
        if (at < sub.size() && v == sub[at])
            ++at;
    }
    return at == sub.size();
}

const QList<int> kPartEnds = {17, 33, 50, 67, 83, 100};

} // namespace

class TstI8O12Scenes : public QObject
{
    Q_OBJECT

    std::unique_ptr<I8O12Param> dev;

    // Sets up the amplifier first, so that product id and record version are in place when the
    // device opens. The record is not loaded: the live record is still the default one and the
    // saved copy is all zeros, which the tests use to see whether a transfer touched either.
    void openUnloaded(uint16_t pid, quint16 recordVersion = 0x0100)
    {
        present(pid, recordVersion);
        // The qualification is needed: inside the class the plain name finds this method, not the
        // fixture's function.
        dev = fam8::openUnloaded();
        QVERIFY(dev);
    }

private slots:
    void initTestCase() { setUpProcess(); }
    void init()
    {
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        sim::Control::reset();
    }
    // Qt Test calls this after a failed row too. The device is released first; the wait then gives
    // a message box on its way out time to close, and fails the row if one stays open.
    void cleanup()
    {
        Deadline::endTest();
        tearDown(dev);
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
    }
    void cleanupTestCase() { sim::Control::setPlugCallbacks(nullptr, nullptr); }

    // --- the four ways a scene travels ---------------------------------------------------------

    void sceneMatrix_data()
    {
        // The product id decides between one transfer and six parts, the record version between
        // record form and packed form. The expected sequence and transfer size follow from these
        // two and the direction.
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("recordVersion");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QVector<quint32>>("sequence");
        QTest::addColumn<int>("bytes");     // of each data transfer
        QTest::addColumn<QString>("progress"); // the progress text's word

        const QVector<quint32> once{CmdCode_DSP_SelectScene, CmdCode_DSP_ReadScene};
        const QVector<quint32> onceWrite{CmdCode_DSP_SelectScene, CmdCode_DSP_WriteScene};
        QVector<quint32> parts, partsWrite;
        for (int k = 0; k < 6; ++k) {
            parts << CmdCode_DSP_SelectSceneRead << CmdCode_DSP_ReadScenePart;
            partsWrite << CmdCode_DSP_SelectSceneWrite << CmdCode_DSP_WriteScenePart;
        }
        // A whole record is 11908 bytes. A part in record form fills 1984 of them, so six parts
        // cover 11904 and leave the last four out; the other 12 of a part's 1996 bytes do not go
        // into the record.
        QTest::newRow("0x0101, record form, read") << 0x0101 << 0x0100 << true << once << 11908 << "Reading";
        QTest::newRow("0x0101, record form, write") << 0x0101 << 0x0100 << false << onceWrite << 11908 << "Writing";
        QTest::newRow("0x0101, packed form, read") << 0x0101 << 0x0101 << true << once << 6340 << "Reading";
        QTest::newRow("0x0101, packed form, write") << 0x0101 << 0x0101 << false << onceWrite << 6340 << "Writing";
        QTest::newRow("0x0102, record form, read") << 0x0102 << 0x0100 << true << parts << 1996 << "Reading";
        QTest::newRow("0x0102, record form, write") << 0x0102 << 0x0100 << false << partsWrite << 1996 << "Write";
        QTest::newRow("0x0102, packed form, read") << 0x0102 << 0x0101 << true << parts << 1064 << "Reading";
        QTest::newRow("0x0102, packed form, write") << 0x0102 << 0x0101 << false << partsWrite << 1064 << "Write";
    }
    void sceneMatrix()
    {
        QFETCH(int, pid);
        QFETCH(int, recordVersion);
        QFETCH(bool, read);
        QFETCH(QVector<quint32>, sequence);
        QFETCH(int, bytes);
        QFETCH(QString, progress);
        const bool inParts = pid == 0x0102;
        const bool packed = recordVersion == 0x0101;
        const int scene = 4;

        openUnloaded(quint16(pid), quint16(recordVersion));
        QCOMPARE(dev->usesPackedScenes(), packed);
        const QByteArray x = sceneRecord(21);
        QByteArray want = packed ? throughAmplifierPacking(x) : x;
        QVERIFY(want != x || !packed); // the packed form does lose something of this scene
        // The device's own scene mask before the transfer: a read must leave it as it is, a write
        // must add the scene's bit.
        const quint32 maskBefore = dev->record().tailUInt(TailSceneMask);

        MessageRecorder messages;
        if (read) {
            sim::Control::setScene(scene, toSim(x));
            QByteArray buf(kRecordBytes, '\x5a');
            QVERIFY(dev->readScene(buf.data(), buf.size(), scene));
            // The word behind the blocks travels in no part; unpacking zeroes it.
            if (inParts && !packed)
                want.replace(kRecordBytes - 4, 4, QByteArray(4, '\x5a'));
            QCOMPARE(buf.toHex(), want.toHex());
            QCOMPARE(dev->record().tailUInt(TailSceneMask), maskBefore);
        } else {
            QVERIFY(dev->writeScene(x.constData(), x.size(), scene));
            QCOMPARE(toQt(sim::Control::scene(scene)).toHex(), want.toHex());
            // A write marks the slot as used on both sides. For scene 4 the bit is 0x10; it is
            // added to the device's tail word without disturbing the other bits, and it must be
            // set in the amplifier's mask as well.
            QCOMPARE(dev->record().tailUInt(TailSceneMask), maskBefore | (1u << scene));
            QCOMPARE(sim::Control::sceneMask() & (1u << scene), 1u << scene);
            QCOMPARE(sim::Control::rejectedParts(), 0);
        }
        // Only a transfer in parts refreshes the saved copy.
        const QByteArray saved = recordOf(dev->savedRecordData());
        // A write in packed parts saves x itself, not its packed result, while a read saves what
        // ended up in the caller's buffer.
        if (inParts)
            QCOMPARE(saved.toHex(), (read ? want : x).toHex());
        else
            QCOMPARE(saved, QByteArray(kRecordBytes, '\0'));
        QCOMPARE(dev->dspParamData(), recordOf(dev->defaultRecordData())); // the live record is not a scene

        // What the amplifier saw: the selections, then the data in whole transfers.
        QCOMPARE(commandSequence(), sequence);
        const quint32 dataCmd = sequence[1];
        const auto transfers = transfersOf(dataCmd);
        QCOMPARE(int(transfers.size()), inParts ? 6 : 1);
        // Rounded up to 32-bit words, then to chunks of ten words: 1996 bytes are 499 words in 50
        // chunks, 11908 bytes are 2977 words in 298 chunks.
        const int words = (bytes + 3) / 4;
        for (size_t t = 0; t < transfers.size(); ++t) {
            const auto &chunks = transfers[t];
            QCOMPARE(int(chunks.size()), (words + 9) / 10);
            quint32 covered = 0;
            for (size_t i = 0; i < chunks.size(); ++i) {
                // Word 0 is the chunk's offset and word 1 its length, both in words. Offsets must
                // step by ten, and after the loop `covered` is the end of the last chunk.
                QCOMPARE(chunks[i].payloadWord(0), quint32(10 * i));
                covered = chunks[i].payloadWord(0) + chunks[i].payloadWord(1);
            }
            // The last chunk of a read may ask for more than is left, so only a lower bound holds
            // for both directions. In a write of 499 words the last chunk starts at 490 and must
            // carry exactly 9.
            QVERIFY(covered >= quint32(words));
            if (!read) {
                QCOMPARE(covered, quint32(words)); // a write sends exactly its words
                if (inParts) { // each part names its scene and index
                    // The data starts at payload word 2. Record form spends two words on scene and
                    // index; packed form puts both in one, the scene in bits 0 to 7 and the index
                    // in bits 8 to 15. Scene 4, part 3 is therefore 0x0304.
                    const quint32 head = chunks[0].payloadWord(2);
                    const quint32 index = packed ? (head >> 8) & 0xffu : chunks[0].payloadWord(3);
                    QCOMPARE(packed ? head & 0xffu : head, quint32(scene));
                    QCOMPARE(index, quint32(t));
                    if (packed)
                        QCOMPARE(head >> 16, 0u);
                }
            }
        }
        if (inParts) {
            const auto selects = sim::Control::received(sequence[0]);
            QCOMPARE(int(selects.size()), 6);
            for (int k = 0; k < 6; ++k) {
                QCOMPARE(selects[size_t(k)].payloadWord(0), quint32(scene));
                QCOMPARE(selects[size_t(k)].payloadWord(1), quint32(k));
            }
        } else {
            const auto selects = sim::Control::received(CmdCode_DSP_SelectScene);
            QCOMPARE(selects[0].payloadWord(0), quint32(scene));
        }

        // Progress climbs to 100 % and the box goes away by itself.
        const QList<int> values = messages.percents(progress);
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.last(), 100);
        for (int v : values)
            QVERIFY(v >= 0 && v <= 100);
        if (inParts) {
            // A first value below 17 shows that progress was reported inside the first part and
            // not just at its end.
            QVERIFY(values.first() < 17);
            QVERIFY2(containsInOrder(values, kPartEnds), qPrintable(messages.distinct().join(" | ")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
    }

    // The progress state starts again at 0 for each transfer in parts.
    void twoTransfersInParts()
    {
        openUnloaded(0x0102);
        const QByteArray x = sceneRecord(2);
        // Writes the scene, then reads it back with the same device, so that progress left over
        // from the first transfer would show in the second. The recorder is created inside the
        // loop to keep the messages of the two rounds apart.
        for (int round = 0; round < 2; ++round) {
            MessageRecorder messages;
            if (round == 0) {
                QVERIFY(dev->writeScene(x.constData(), x.size(), 3));
            } else {
                // The zero fill matters: the last four bytes travel in no part and keep the fill,
                // so the comparison relies on x being zero there.
                QByteArray buf(kRecordBytes, '\0');
                QVERIFY(dev->readScene(buf.data(), buf.size(), 3));
                QCOMPARE(buf.toHex(), x.toHex());
            }
            const QList<int> values = messages.percents(round == 0 ? QStringLiteral("Write") : QStringLiteral("Reading"));
            QVERIFY(!values.isEmpty());
            QVERIFY(values.first() < 17);
            QVERIFY(containsInOrder(values, kPartEnds));
            QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::messageDialog(), kWaitMs);
        }
    }

    // A part that comes back with another index ends the read at once, without a message; the
    // parts before it stay in the buffer and the saved copy keeps what it held.
    void wrongPartIndex_data()
    {
        QTest::addColumn<int>("recordVersion");
        QTest::newRow("record form") << 0x0100;
        QTest::newRow("packed form") << 0x0101;
    }
    void wrongPartIndex()
    {
        QFETCH(int, recordVersion);
        const bool packed = recordVersion == 0x0101;
        openUnloaded(0x0102, quint16(recordVersion));
        const QByteArray x = sceneRecord(8);
        sim::Control::setScene(2, toSim(x));
        // For this kind of fault the 3 counts parts, as the checks below require: parts 0 and 1
        // arrive, and the one with index 2 is wrong. The DropReply fault in partFailures() counts
        // packets instead.
        sim::Control::addFault({sim::FaultKind::WrongPartIndex, CmdCode_DSP_ReadScenePart, 3, 1});
        MessageRecorder messages;
        QByteArray buf(kRecordBytes, '\x5a');
        QVERIFY(!dev->readScene(buf.data(), buf.size(), 2));

        // In record form parts 0 and 1 have already been copied when part 2 is rejected, 3968
        // bytes. In packed form nothing is unpacked before the parts are complete, so the buffer
        // is untouched.
        const int done = packed ? 0 : 2 * 1984; // packed parts wait in their own block
        QCOMPARE(buf.left(done).toHex(), x.left(done).toHex());
        QCOMPARE(buf.mid(done), QByteArray(kRecordBytes - done, '\x5a'));
        QCOMPARE(recordOf(dev->savedRecordData()), QByteArray(kRecordBytes, '\0'));
        QVERIFY(!messages.anyContains(QStringLiteral("failed")));
        const auto selects = sim::Control::received(CmdCode_DSP_SelectSceneRead);
        // Three selections, the last for index 2, and a data command at the end: the read neither
        // selects the part again nor goes on to the next.
        QCOMPARE(int(selects.size()), 3);
        QCOMPARE(selects.back().payloadWord(1), 2u);
        QCOMPARE(commandSequence().last(), quint32(CmdCode_DSP_ReadScenePart));
    }

    // A buffer without room for the whole record is refused before anything is read, written or
    // sent; so is a write in parts of any other length.
    void shortBuffers_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("scene");
        QTest::newRow("0x0101, read one byte short") << 0x0101 << true << 11907 << 2;
        QTest::newRow("0x0102, read one byte short") << 0x0102 << true << 11907 << 2;
        // Scene -1 addresses the live record in memory. No transfer is involved there, so the
        // length must be tested before the copy itself.
        QTest::newRow("read live, short") << 0x0101 << true << 100 << -1;
        QTest::newRow("0x0101, write one byte short") << 0x0101 << false << 11907 << 2;
        QTest::newRow("0x0102, write one byte short") << 0x0102 << false << 11907 << 2;
        QTest::newRow("0x0102, write longer than the record") << 0x0102 << false << 12004 << 2;
        QTest::newRow("write live, short") << 0x0102 << false << 100 << -1;
    }
    void shortBuffers()
    {
        QFETCH(int, pid);
        QFETCH(bool, read);
        QFETCH(int, len);
        QFETCH(int, scene);
        openUnloaded(quint16(pid), 0x0101);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        const QByteArray before = dev->dspParamData();
        // The buffer is exactly len bytes long, so a read or copy past it shows under ASan.
        std::unique_ptr<char[]> buf(new char[size_t(len)]);
        std::memset(buf.get(), 0x5a, size_t(len));
        if (read)
            QVERIFY(!dev->readScene(buf.get(), len, scene));
        else
            QVERIFY(!dev->writeScene(buf.get(), len, scene));
        for (int i = 0; i < len; ++i)
            QCOMPARE(int(uchar(buf[size_t(i)])), 0x5a);
        QCOMPARE(dev->dspParamData(), before);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(int(sim::Control::received().size()), 0);
        // A sufficient length does not make up for a null buffer; both calls must refuse.
        QVERIFY(!dev->readScene(nullptr, kRecordBytes, 2));
        QVERIFY(!dev->writeScene(nullptr, kRecordBytes, 2));
    }

    // What was written reads back as it went through packing, and the amplifier's own byte of
    // each channel survives a scene read from it and written back.
    void packedRoundTrip_data()
    {
        QTest::addColumn<int>("pid");
        QTest::newRow("one transfer") << 0x0101;
        QTest::newRow("six parts") << 0x0102;
    }
    void packedRoundTrip()
    {
        QFETCH(int, pid);
        openUnloaded(quint16(pid), 0x0101);
        const QByteArray x = sceneRecord(30);
        sim::Control::setScene(2, toSim(x));
        // Gives each of the twelve channels its own carry byte, from 0x30 to 0x30 + 77 = 0x7d, so
        // that mixed-up channels would be noticed.
        for (int c = 0; c < 12; ++c)
            sim::Control::setSceneCarry(2, c, uint8_t(0x30 + 7 * c));

        QByteArray fromAmp(kRecordBytes, '\0');
        // This read has to come before the write to scene 5: it picks up the carry bytes of scene
        // 2, which the write then sends along. The record y does not supply them.
        QVERIFY(dev->readScene(fromAmp.data(), fromAmp.size(), 2));
        QCOMPARE(fromAmp.toHex(), throughAmplifierPacking(x).toHex());

        const QByteArray y = sceneRecord(44);
        QVERIFY(dev->writeScene(y.constData(), y.size(), 5));
        QCOMPARE(toQt(sim::Control::scene(5)).toHex(), throughAmplifierPacking(y).toHex());
        for (int c = 0; c < 12; ++c)
            QCOMPARE(int(sim::Control::sceneCarry(5, c)), 0x30 + 7 * c);

        QByteArray back(kRecordBytes, '\0');
        QVERIFY(dev->readScene(back.data(), back.size(), 5));
        // Repeats packing and unpacking without the amplifier. The result must equal what came
        // back from scene 5, so the transfer may add no loss of its own.
        QByteArray packedY(PackedScene8x12::kSize, '\0');
        QByteArray expected(kRecordBytes, '\0');
        QVERIFY(I8O12Param::packScene(packedY.data(), packedY.size(), y.constData(), y.size()));
        QVERIFY(I8O12Param::unpackScene(expected.data(), expected.size(), packedY.constData(), packedY.size()));
        QCOMPARE(back.toHex(), expected.toHex());
        for (int c = 0; c < 12; ++c)
            QCOMPARE(PackedScene8x12::carryByte(c), 0x30 + 7 * c);
    }

    // A failed step of a transfer in parts shows its message; what went before stays where it
    // went, the scene's bit is not set and the saved copy is unchanged.
    void partFailures_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<quint32>("dropped");
        QTest::addColumn<int>("nth"); // the first packet of part 3 of that command
        QTest::addColumn<QString>("message");
        // The fault hits part index 3 in all four rows. Its selection is the 4th; its data begins
        // with packet 3 * 50 + 1 = 151, because a part of 499 words takes 50 packets.
        QTest::newRow("read, selection unanswered") << true << quint32(CmdCode_DSP_SelectSceneRead) << 4
                                                    << "Send request failed !";
        QTest::newRow("read, data unanswered") << true << quint32(CmdCode_DSP_ReadScenePart) << 3 * 50 + 1
                                               << "Read data failed !";
        QTest::newRow("write, selection unanswered") << false << quint32(CmdCode_DSP_SelectSceneWrite) << 4
                                                     << "Send request failed !";
        QTest::newRow("write, data unanswered") << false << quint32(CmdCode_DSP_WriteScenePart) << 3 * 50 + 1
                                                << "Write data failed !";
    }
    void partFailures()
    {
        QFETCH(bool, read);
        QFETCH(quint32, dropped);
        QFETCH(int, nth);
        QFETCH(QString, message);
        openUnloaded(0x0102);
        const QByteArray x = sceneRecord(17);
        sim::Control::setScene(4, toSim(x));
        // Slot 4 holds data but only bit 0 is set, so a bit added by a write that failed halfway
        // would be seen.
        sim::Control::setSceneMask(0x1);
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        sim::Control::addFault({sim::FaultKind::DropReply, dropped, nth, -1});
        MessageRecorder messages;
        const quint32 maskBefore = dev->record().tailUInt(TailSceneMask);
        const int done = 3 * 1984;
        if (read) {
            QByteArray buf(kRecordBytes, '\x5a');
            QVERIFY(!dev->readScene(buf.data(), buf.size(), 4));
            QCOMPARE(buf.left(done).toHex(), x.left(done).toHex());
            QCOMPARE(buf.mid(done), QByteArray(kRecordBytes - done, '\x5a'));
        } else {
            const QByteArray y = sceneRecord(60);
            QVERIFY(!dev->writeScene(y.constData(), y.size(), 4));
            const QByteArray slot = toQt(sim::Control::scene(4));
            QCOMPARE(slot.left(done).toHex(), y.left(done).toHex());
            // The slot ends up mixed: the new scene in its first 5952 bytes, the old one behind
            // them. A failed write in parts is not rolled back.
            QCOMPARE(slot.mid(done).toHex(), x.mid(done).toHex());
            QCOMPARE(sim::Control::sceneMask(), 0x1u);
        }
        QCOMPARE(messages.distinct().last(), message);
        QCOMPARE(dev->record().tailUInt(TailSceneMask), maskBefore);
        QCOMPARE(recordOf(dev->savedRecordData()), QByteArray(kRecordBytes, '\0'));
        // The sends before the nth were answered, so subtracting nth - 1 leaves the attempts at
        // the failing step: 153 sends minus 150 in the data rows.
        QCOMPARE(countOf(dropped) - (nth - 1), 3); // given up at the third time-out
        MsgBox::closeMessage();
    }

    // Scene -1 works on the live record: it sends nothing, needs no open device, and a write
    // announces itself with one dspParamLoaded. Without an amplifier a numbered scene fails in
    // both directions, yet the failed read still fills the buffer with the live record, so only
    // the return value tells that this is not the scene asked for.
    void liveSceneAndClosedDevice()
    {
        openUnloaded(0x0102);
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        // The tail lies directly behind the record; a write of the live scene must stop at
        // kRecordBytes and leave it alone.
        const QByteArray tail = recordOf(dev->recordData() + kRecordBytes, kTailBytes);
        const QByteArray x = sceneRecord(1);
        QVERIFY(dev->writeScene(x.constData(), x.size(), -1));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(dev->dspParamData(), x);
        QCOMPARE(recordOf(dev->recordData() + kRecordBytes, kTailBytes), tail);
        QByteArray copy(kRecordBytes, '\0');
        QVERIFY(dev->readScene(copy.data(), copy.size(), -1));
        QCOMPARE(copy, x);
        QCOMPARE(int(sim::Control::received().size()), 0);

        tearDown(dev);
        sim::Control::setPresent(0);
        dev = makeDevice();
        QVERIFY(!dev->isOpen());
        QByteArray out(kRecordBytes, '\x5a');
        QVERIFY(!dev->readScene(out.data(), out.size(), 2));
        QCOMPARE(out, dev->dspParamData());
        QVERIFY(!dev->writeScene(x.constData(), x.size(), 2));
        QVERIFY(dev->writeScene(x.constData(), x.size(), -1));
        QCOMPARE(dev->dspParamData(), x);
    }

    // Storing the live state in parts makes it the saved copy: nothing is left unsaved.
    void saveCurrentInParts()
    {
        openUnloaded(0x0102);
        dev->setChnVolume(2, -9.5, true);
        QVERIFY(dev->isParamModified());
        // A write in parts refreshes the saved copy with what it sent, here the live record, so
        // the two are equal again and the modified state ends.
        QVERIFY(dev->saveCurrentToScene(6));
        QCOMPARE(toQt(sim::Control::scene(6)).toHex(), dev->dspParamData().toHex());
        QVERIFY(dev->sceneFlags()[6]);
        QVERIFY(!dev->isParamModified());
    }

    // --- scene commands over this family's tail ------------------------------------------------

    void operateScene_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<quint32>("maskBefore");
        QTest::addColumn<int>("defaultBefore");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("scene");
        QTest::addColumn<CmdList>("commands");
        QTest::addColumn<quint32>("maskAfter");
        QTest::addColumn<int>("defaultAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<bool>("reload");

        using P = QPair<quint32, qint32>;
        // op 0 stores, 1 recalls and 2 deletes. Storing scene 2 adds bit 2 to the mask, 0x1 to
        // 0x5, and also makes it default and current.
        QTest::newRow("store 2") << 0x0101 << 0x1u << 0 << 0 << 2 << CmdList{P(CmdCode_DSP_SaveScene, 2)} << 0x5u << 2
                                 << 2 << false;
        // A recall leaves the mask alone but moves the default from 0 to 3, without a
        // CmdCode_DSP_SetDefaultScene of its own.
        QTest::newRow("recall 3") << 0x0102 << 0x9u << 0 << 1 << 3 << CmdList{P(CmdCode_DSP_LoadScene, 3)} << 0x9u
                                  << 3 << 3 << false;
        // Deleting the default promotes the lowest scene left. 0x52 holds scenes 1, 4 and 6;
        // without 4 it is 0x42 and scene 1 takes over. In the next row 0x50 leaves just scene 6.
        QTest::newRow("delete the default, 0x0101")
            << 0x0101 << 0x52u << 4 << 2 << 4
            << CmdList{P(CmdCode_DSP_DeleteScene, 4), P(CmdCode_DSP_SetDefaultScene, 1), P(CmdCode_DSP_LoadScene, 1)}
            << 0x42u << 1 << 1 << true;
        QTest::newRow("delete the default, 0x0102")
            << 0x0102 << 0x50u << 4 << 2 << 4
            << CmdList{P(CmdCode_DSP_DeleteScene, 4), P(CmdCode_DSP_SetDefaultScene, 6), P(CmdCode_DSP_LoadScene, 6)}
            << 0x40u << 6 << 6 << true;
    }
    void operateScene()
    {
        QFETCH(int, pid);
        QFETCH(quint32, maskBefore);
        QFETCH(int, defaultBefore);
        QFETCH(int, op);
        QFETCH(int, scene);
        QFETCH(CmdList, commands);
        QFETCH(quint32, maskAfter);
        QFETCH(int, defaultAfter);
        QFETCH(int, currentAfter);
        QFETCH(bool, reload);

        present(quint16(pid));
        // Fills the slots that the mask names. The mask is set after the loop, so it is exactly
        // maskBefore whatever setScene() does to it, and the device opens last because it takes
        // mask and default from the amplifier.
        for (int n = 0; n < 10; ++n) {
            if (maskBefore & (1u << n))
                sim::Control::setScene(n, toSim(sceneRecord(n)));
        }
        sim::Control::setSceneMask(maskBefore);
        sim::Control::setDefaultScene(defaultBefore);
        dev = openSynced();
        QVERIFY(dev);
        QCOMPARE(dev->currentScene(), defaultBefore);

        QVERIFY(dev->operateScene(op, scene));
        QCOMPARE(sentWithFirstWord(), commands);
        const ConstRecordView r = dev->record();
        // Reads both words by fixed offset too: the tail starts at 11908, with the default scene
        // at +80 and the mask at +84. Raw layout and named access must agree.
        QCOMPARE(wordAt(dev->recordData(), 11908 + 84), maskAfter);
        QCOMPARE(qint32(wordAt(dev->recordData(), 11908 + 80)), defaultAfter);
        QCOMPARE(r.tailUInt(TailSceneMask), maskAfter);
        QCOMPARE(dev->currentScene(), currentAfter);
        QCOMPARE(sim::Control::sceneMask(), maskAfter);
        QCOMPARE(sim::Control::defaultScene(), defaultAfter);

        if (!reload) {
            // Leaves time for a late command to show up before the transcript is counted again.
            QTest::qWait(50);
            QCOMPARE(int(sim::Control::received().size()), commands.size());
            return;
        }
        // The promoted scene becomes the live record a second later: read whole, or as the tail
        // and then the default scene in parts.
        QSignalSpy loaded(dev.get(), &DSPDevice::dspParamLoaded);
        QVERIFY(waitUntil([&] { return loaded.count() == 1; }));
        QCOMPARE(dev->dspParamData().toHex(), toQt(sim::Control::scene(defaultAfter)).toHex());
        if (pid == 0x0101) {
            QVERIFY(countOf(CmdCode_DSP_GetAllParam) > 0);
        } else {
            QCOMPARE(countOf(CmdCode_DSP_GetAllParam), 0);
            // The tail takes three requests, and scene parts replace the full read. The first
            // selection must already name the new default.
            QCOMPARE(countOf(CmdCode_DSP_GetGlobalParam), 3);
            QCOMPARE(sim::Control::received(CmdCode_DSP_SelectSceneRead)[0].payloadWord(0), quint32(defaultAfter));
        }
    }
};

DSP_TEST_MAIN(TstI8O12Scenes)
#include "tst_i8o12scenes.moc"
