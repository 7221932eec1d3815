/*
 * Drives the request engine against a simulated amplifier and checks what goes over the wire, what
 * the caller gets and what stays pending. A case scripts the simulator with blobs, handlers or
 * numbered faults, opens a Link, issues requests, and then compares the simulator's transcript
 * with the expected packets. A call with a buffer waits and returns the outcome; one without a
 * buffer returns at once and reports through signals. Scripting comes before the first request,
 * because faults are counted by packet number. The simulator's state is shared by the cases, so
 * init() resets it before each.
 */
#include "testmain.h"

#include "deadline.h"

#include "datatransfer.h"
#include "dsppacket.h"
#include "hiddevice.h"
#include "simamp.h"
#include "timescale.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace {

constexpr ushort kVendor = 0x2018;
// Upper bound for waits that end as soon as their condition holds, so a large value costs time
// only when a case fails.
constexpr int kWaitMs = 20000;

using sim::Bytes;

// Signals deliver a UCharBuffer while the simulator works in Bytes; copying into one type lets
// whole contents be compared with ==.
Bytes toBytes(const UCharBuffer &b)
{
    return Bytes(b.begin(), b.end());
}

// Test data in which misplaced chunks show. The factor 13 is odd, so the bytes run through 256
// different values before repeating, and i >> 8 shifts the next block by one: with seed 0x42, byte
// 0 is 0x42, byte 1 is 0x4F and byte 256 is 0x43.
Bytes pattern(size_t size, uint8_t seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(seed + 13 * i + (i >> 8));
    return b;
}

// Fixes the byte order of a word whatever the host's own, so the result compares directly with
// packet contents.
Bytes le32(quint32 v)
{
    Bytes b(4);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// The data words of a chunked write as the amplifier received them, put together from the
// transcript: payload word 0 the offset, word 1 the count, words 2.. the data.
Bytes assembledFromTranscript(quint32 cmd)
{
    Bytes image;
    for (const auto &e : sim::Control::received(cmd)) {
        const quint32 offset = e.payloadWord(0);
        const quint32 count = e.payloadWord(1);
        // The count comes from a packet, so it is capped at the ten data words that fit after the
        // two header words in a payload of twelve.
        for (quint32 i = 0; i < count && i < 10; ++i) {
            const Bytes w = le32(e.payloadWord(2 + int(i)));
            // Offsets count words, not bytes: offset 10 with i = 2 lands at byte 48. A chunk that
            // was skipped leaves zeros in the image and makes the comparison fail.
            const size_t at = (size_t(offset) + i) * 4;
            if (image.size() < at + 4)
                image.resize(at + 4, 0);
            std::copy(w.begin(), w.end(), image.begin() + long(at));
        }
    }
    return image;
}

// An open amplifier handle and the engine that talks to it.
struct Link {
    // Tests read transfer directly for signal spies and use -> for calls. Both objects live as
    // long as the Link, which a case keeps as a local, so they are gone when cleanup() looks for
    // open handles.
    QSharedPointer<HidDevice> device{new HidDevice};
    std::unique_ptr<DataTransfer> transfer{new DataTransfer};
    bool opened = false;

    Link()
    {
        // The result is only stored here, because a failed check inside a constructor would not
        // end the calling test. A case therefore verifies opened before it goes on.
        opened = device->open(kVendor, {0x0103});
        transfer->setDevice(device);
    }
    ~Link()
    {
        // Pending requests are dropped while the engine still exists; then the engine goes before
        // the Link gives up its own reference to the device.
        transfer->clearRequests();
        transfer.reset();
    }
    DataTransfer *operator->() { return transfer.get(); }
};

} // namespace

class TstTransfer : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The function name and data tag identify the running row to the deadline.
        Deadline::startTest(QTest::currentTestFunction(), QTest::currentDataTag());
        // The cases expect exact packet counts and number their faults from packet 1, so nothing
        // may carry over from the previous row.
        sim::Control::reset();
    }
    void cleanup()
    {
        Deadline::endTest();
        // Runs after the test function has returned and its Link is destroyed, so a handle still
        // open here was leaked by the engine or the device.
        QVERIFY(!HidDevice::anyOpen());
        QCOMPARE(sim::Control::badHandleCalls(), 0);
    }

    // --- requests that go through --------------------------------------------------------------

    void singleRead_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("wait");
        QTest::newRow("device info, waiting") << quint32(CmdCode_AMP_GetDevInfo) << 28 << true;
        QTest::newRow("device info, async") << quint32(CmdCode_AMP_GetDevInfo) << 28 << false;
        QTest::newRow("model, waiting") << quint32(CmdCode_AMP_GetModel) << 32 << true;
        QTest::newRow("loader ready, 6 bytes") << quint32(CmdCode_AMP_GetReady) << 6 << true;
        // 48 bytes fill the twelve payload words exactly, so this is the longest read that needs
        // no chunks; oddLengthRead covers 49.
        QTest::newRow("48 bytes is one packet") << quint32(CmdCode_AMP_GetInfo) << 48 << true;
    }
    void singleRead()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        QFETCH(bool, wait);
        const Bytes blob = pattern(size_t(len), 0x11);
        sim::Control::setBlob(cmd, blob);
        Link link;
        QVERIFY(link.opened);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);

        // The filler makes a read that reports success without writing the buffer fail the
        // comparison below.
        Bytes buffer(size_t(len), 0xEE);
        CmdCode reply = CmdCode(0);
        // The null buffer is what makes the request asynchronous: the call then returns true once
        // the request is accepted, not once it is answered.
        QVERIFY(link->request({CmdCode(cmd)}, {}, false, len, wait ? buffer.data() : nullptr, &reply, false, 1000));
        if (wait) {
            QCOMPARE(quint32(reply), cmd);
            QVERIFY(buffer == blob);
            // A waiting caller gets its data in the buffer alone; the signal would deliver the
            // same reply twice.
            QCOMPARE(data.count(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWaitMs);
            QCOMPARE(quint32(qvariant_cast<CmdCode>(data.at(0).at(0))), cmd);
            QVERIFY(toBytes(qvariant_cast<UCharBuffer>(data.at(0).at(1))) == blob);
            // The signal's third argument is the product id the Link opened the device with.
            QCOMPARE(data.at(0).at(2).toUInt(), 0x0103u);
        }
        const auto sent = sim::Control::received(cmd);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].payloadWord(1), 0u); // no chunk header: a single packet
        QVERIFY(!link->isPending(CmdCode(cmd)));
    }

    // The whole 16-in/16-out record with its tail: 4139 words in 414 chunks.
    void wholeRecord_data()
    {
        QTest::addColumn<bool>("trimLastChunk");
        QTest::addColumn<quint32>("lastCount");
        // 4139 words are 413 full chunks and 9 words over. The amplifier may answer the last chunk
        // with those 9 or with a full 10, and the record must come out the same length either way.
        QTest::newRow("last chunk answered with 9") << true << 9u;
        QTest::newRow("last chunk answered with 10") << false << 10u;
    }
    void wholeRecord()
    {
        QFETCH(bool, trimLastChunk);
        QFETCH(quint32, lastCount);
        const Bytes record = pattern(16556, 0x42);
        sim::Control::setBlob(CmdCode_DSP_GetAllParam, record);
        sim::Control::setTrimLastChunk(trimLastChunk);
        Link link;
        QVERIFY(link.opened);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);
        QSignalSpy progress(link.transfer.get(), &DataTransfer::progressChanged);

        QVERIFY(link->readData(CmdCode_DSP_GetAllParam, 16556, nullptr, true, 5000));
        // Far longer than kWaitMs because 414 round trips have to finish, some perhaps after a
        // resend.
        QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, 120000);
        QVERIFY(toBytes(qvariant_cast<UCharBuffer>(data.at(0).at(1))) == record);

        // Every chunk asked for in order, each offset once, bar a resend of the same chunk that a
        // reply later than the time-out brings (harmless: its late reply is dropped as old).
        const auto sent = sim::Control::received(CmdCode_DSP_GetAllParam);
        QVERIFY(!sent.empty());
        quint32 next = 0;
        for (const auto &e : sent) {
            const quint32 offset = e.payloadWord(0);
            // next is the offset after the chunk last asked for. With next at 20, either 20 (going
            // on) or 10 (the same chunk again) is accepted; a skipped chunk or a jump further back
            // fails.
            QVERIFY2(offset == next || offset + 10 == next,
                     qPrintable(QString("offset %1 after %2").arg(offset).arg(next)));
            next = offset + 10;
            QCOMPARE(e.payloadWord(1), 10u); // the last one too, although 9 remain
        }
        // 414 chunks of 10 words, one word more than the record holds, since the last request is
        // not shortened.
        QCOMPARE(next, 4140u);
        // Only packets from the amplifier are kept, so the last one is the answer to the final
        // chunk and shows whether the trimming took place.
        std::vector<sim::TranscriptEntry> replies;
        for (const auto &e : sim::Control::transcript())
            if (!e.fromHost)
                replies.push_back(e);
        QCOMPARE(replies.back().payloadWord(1), lastCount);

        // One signal for each chunk accepted: a resent chunk must not be reported twice, which the
        // strictly rising value below also checks.
        QCOMPARE(progress.count(), 414);
        int previous = 0;
        for (const auto &args : progress) {
            QCOMPARE(quint32(qvariant_cast<CmdCode>(args.at(0))), quint32(CmdCode_DSP_GetAllParam));
            QVERIFY(args.at(1).toInt() > previous);
            previous = args.at(1).toInt();
            QCOMPARE(args.at(2).toInt(), 4139);
        }
        // Holds whether the last value is 4139 or 4140, as integer division gives 100 for both.
        QVERIFY(previous * 100 / 4139 >= 100);
        QVERIFY(!link->isPending(CmdCode_DSP_GetAllParam));
    }

    // Lengths that are not whole words: the buffer given is exactly `len` bytes long, so the
    // sanitizer sees any access past it.
    void oddLengthRead_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("packets");
        // Chunking is not asked for here, but 49 bytes exceed one payload, so the engine splits
        // the read itself: 13 words as a chunk of 10 and one holding the last 3.
        QTest::newRow("49 bytes: 13 words in two chunks") << quint32(CmdCode_DSP_GetSceneNames) << 49 << false << 2;
        QTest::newRow("7 bytes asked in chunks") << quint32(CmdCode_DSP_GetSceneNames) << 7 << true << 1;
        // 41 bytes are 11 words, more than a chunk carries but still within a payload of 48 bytes,
        // so one packet does.
        QTest::newRow("41 bytes in one packet") << quint32(CmdCode_AMP_GetInfo) << 41 << false << 1;
    }
    void oddLengthRead()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        QFETCH(bool, multi);
        QFETCH(int, packets);
        // Longer than the lengths asked for, so the amplifier has more to offer than the buffer
        // can take. With 49 bytes, the second chunk may store only 9.
        const Bytes blob = pattern(320, 0x05);
        sim::Control::setBlob(cmd, blob);
        Link link;
        QVERIFY(link.opened);
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[size_t(len)]);
        QVERIFY(link->readData(CmdCode(cmd), len, buffer.get(), multi, 1000));
        QVERIFY(Bytes(buffer.get(), buffer.get() + len) == Bytes(blob.begin(), blob.begin() + len));
        QCOMPARE(int(sim::Control::received(cmd).size()), packets);
    }

    void chunkedWrite_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("packets");
        // 1996 bytes are 499 words: 49 full chunks and one of 9.
        QTest::newRow("scene part, 1996 bytes") << quint32(CmdCode_DSP_WriteScenePart) << 1996 << 50;
        QTest::newRow("49 bytes, padded to 13 words") << quint32(CmdCode_DSP_WriteScenePart) << 49 << 2;
        // 48 bytes would fit one packet, but the caller asks for chunks and a chunk holds ten
        // words: 12 words go out as 10 and 2.
        QTest::newRow("48 bytes asked in chunks") << quint32(CmdCode_DSP_WriteScene) << 48 << 2;
    }
    void chunkedWrite()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        QFETCH(int, packets);
        const Bytes source = pattern(size_t(len), 0x77);
        // Allocated at exactly len bytes, so that padding the last word by reading beyond the
        // source is caught by the sanitizer.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[size_t(len)]);
        std::memcpy(exact.get(), source.data(), size_t(len));
        Link link;
        QVERIFY(link.opened);
        QSignalSpy progress(link.transfer.get(), &DataTransfer::progressChanged);

        QVERIFY(link->writeData(CmdCode(cmd), exact.get(), len, true, 1000));

        Bytes padded = source;
        // Rounds up to whole words: 49 becomes (49 + 3) / 4 * 4 = 52, the three added bytes being
        // zero.
        padded.resize((source.size() + 3) / 4 * 4, 0);
        QVERIFY(sim::Control::blob(cmd) == padded);
        // Checks the raw packets as well as the blob the simulator stored, so the two must agree
        // on where the words belong.
        QVERIFY(assembledFromTranscript(cmd) == padded);
        const auto sent = sim::Control::received(cmd);
        QCOMPARE(int(sent.size()), packets);
        const int words = (len + 3) / 4;
        // Unlike a read, a write gives the true size of its last chunk: 13 words go out with
        // counts 10 and 3.
        for (size_t i = 0; i < sent.size(); ++i)
            QCOMPARE(sent[i].payloadWord(1), quint32(qMin(10, words - 10 * int(i))));
        QCOMPARE(progress.count(), packets);
        QCOMPARE(progress.last().at(1).toInt(), words);
    }

    void upload_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        // 101 bytes are 26 words, sent in four packets of 8, 8, 8 and 2 words.
        QTest::newRow("image of odd size") << quint32(CmdCode_AMP_SendApp) << 101;
        QTest::newRow("whole words") << quint32(CmdCode_AMP_SendApp) << 256;
        QTest::newRow("remote unit") << quint32(CmdCode_AMP_RemoteSendApp) << 37;
    }
    void upload()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        const Bytes image = pattern(size_t(len), 0x3C);
        std::unique_ptr<unsigned char[]> exact(new unsigned char[size_t(len)]);
        std::memcpy(exact.get(), image.data(), size_t(len));
        Link link;
        QVERIFY(link.opened);
        QVERIFY(link->writeData(CmdCode(cmd), exact.get(), len, true, 3000));

        const quint32 words = quint32((len + 3) / 4);
        const auto sent = sim::Control::received(cmd);
        // Upload packets carry eight data words instead of ten, leaving payload words 10 and 11
        // for the total and a zero. Rounding up gives (26 + 7) / 8 = 4 packets.
        QCOMPARE(sent.size(), size_t((words + 7) / 8));
        for (size_t i = 0; i < sent.size(); ++i) {
            QCOMPARE(sent[i].payloadWord(0), quint32(8 * i));
            QCOMPARE(sent[i].payloadWord(1), qMin(8u, words - quint32(8 * i)));
            // The total is repeated in each packet and counts padded words, not bytes: 26 for an
            // image of 101 bytes.
            QCOMPARE(sent[i].payloadWord(10), words);
            QCOMPARE(sent[i].payloadWord(11), 0u);
            // Data slots the last chunk does not use must be zero rather than left over from the
            // packet before. With 2 words in it, payload words 4 to 9 are checked.
            for (quint32 w = sent[i].payloadWord(1); w < 8; ++w)
                QCOMPARE(sent[i].payloadWord(2 + int(w)), 0u);
        }
        Bytes padded = image;
        padded.resize(words * 4, 0);
        QVERIFY(sim::Control::blob(cmd) == padded);
        QCOMPARE(sim::Control::uploadTotalWords(cmd), words);
    }

    // All three sweep-data codes belong to one request: a reply under any of them completes it.
    // (With the single-command time-out: the sweep's own 100 ms poll is not what this is about.)
    void sharedReplyCodes()
    {
        const quint32 replyCode = CmdCode_PARAM_SweepData2;
        const Bytes payload = pattern(48, 0x21);
        // The simulator answers the code that is sent with a different one of the three, so
        // completion cannot come from matching the sent code alone.
        sim::Control::setHandler(CmdCode_PARAM_SweepData3, [=](const Bytes &) {
            return std::vector<Bytes>{sim::Control::frame(replyCode, payload)};
        });
        Link link;
        QVERIFY(link.opened);
        const UCharBuffer params(48, 0x01);
        Bytes buffer(48, 0);
        CmdCode reply = CmdCode(0);
        // Only the first code in the list goes out, as the transcript check below shows; the
        // others are accepted for the reply.
        QVERIFY(link->request({CmdCode_PARAM_SweepData3, CmdCode_PARAM_SweepData1, CmdCode_PARAM_SweepData2},
                              params, false, 48, buffer.data(), &reply, false, 1000));
        QCOMPARE(quint32(reply), replyCode);
        QVERIFY(buffer == payload);
        // Completion has to clear the request under its other codes too; an entry left behind
        // would make a later call for that code find it pending.
        QVERIFY(!link->isPending(CmdCode_PARAM_SweepData1));
        QCOMPARE(link->pendingRequests(), 0);
        const auto sent = sim::Control::received(CmdCode_PARAM_SweepData3);
        QCOMPARE(sent.size(), size_t(1));
        // The parameters follow a 16-byte header and fill the 48-byte payload to its end, which
        // makes the packet 64 bytes.
        QVERIFY(Bytes(sent[0].packet.begin() + 16, sent[0].packet.end()) == Bytes(48, 0x01));
    }

    // The amplifier says more than it was asked: packets for codes nobody waits for are dropped.
    void unaskedRepliesDropped()
    {
        sim::Control::setHandler(CmdCode_AMP_GetModel, [](const Bytes &) {
            // The unasked packet comes first, so an engine that completed the request with
            // whatever arrived next would deliver the wrong code.
            return std::vector<Bytes>{sim::Control::frame(CmdCode_AMP_GetInfo, Bytes(48, 9)),
                                      sim::Control::frame(CmdCode_AMP_GetModel, Bytes(32, 7))};
        });
        Link link;
        QVERIFY(link.opened);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);
        QSignalSpy progress(link.transfer.get(), &DataTransfer::progressChanged);
        QVERIFY(link->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWaitMs);
        QCOMPARE(quint32(qvariant_cast<CmdCode>(data.at(0).at(0))), quint32(CmdCode_AMP_GetModel));
        // Leaves time for a second, unwanted delivery to show up before the count is checked
        // again.
        QTest::qWait(20);
        QCOMPARE(data.count(), 1);
        // Progress belongs to chunked transfers; a read answered in a single packet reports none.
        QCOMPARE(progress.count(), 0);
    }

    // --- faults ---------------------------------------------------------------------------------

    // A corrupt reply is resent at once and costs no time-out: with two lost replies after it the
    // request still succeeds on its fourth packet.
    void corruptReplyNotCounted_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("packets");
        QTest::newRow("single") << quint32(CmdCode_AMP_GetDevInfo) << 28 << 4;
        // 320 bytes are 80 words, so 8 chunks, plus one resend for the corrupt reply and two for
        // the lost ones.
        QTest::newRow("chunked") << quint32(CmdCode_DSP_GetSceneNames) << 320 << 8 + 3;
    }
    void corruptReplyNotCounted()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        QFETCH(int, packets);
        // The protocol's own time-outs: two lost replies are two of the three time-outs the
        // request may have, so a reply that a busy machine delayed past a shortened one would be
        // the third.
        sim::Control::addFault({sim::FaultKind::CorruptChecksum, cmd, 1, 1});
        // The third field is the packet the fault starts at, the fourth how many packets it hits:
        // packet 1 is answered corruptly, 2 and 3 not at all, and 4 succeeds.
        sim::Control::addFault({sim::FaultKind::DropReply, cmd, 2, 2});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        Bytes buffer(size_t(len), 0);
        QVERIFY(link->readData(CmdCode(cmd), len, buffer.data(), false, 1000));
        const Bytes blob = sim::Control::blob(cmd);
        // Checked before the range below is built, because taking len bytes from a shorter blob
        // would run past its end.
        QVERIFY(blob.size() >= size_t(len));
        QVERIFY(buffer == Bytes(blob.begin(), blob.begin() + len));
        QCOMPARE(int(sim::Control::received(cmd).size()), packets);
        QCOMPARE(gaveUp.count(), 0);
    }

    // A reply carrying an earlier chunk's offset is not taken for the chunk asked for: that chunk
    // is asked again after its time-out. The protocol's own time-out, so that a reply a busy
    // machine delays is not one more time-out.
    void staleOffsetIgnored()
    {
        const quint32 cmd = CmdCode_DSP_GetSceneNames;
        // The third packet asks for offset 20, the first point at which this fault can show as a
        // wrongly accepted chunk in the middle of a transfer.
        sim::Control::addFault({sim::FaultKind::StaleOffset, cmd, 3, 1});
        Link link;
        QVERIFY(link.opened);
        Bytes buffer(320, 0);
        QVERIFY(link->readData(CmdCode(cmd), 320, buffer.data(), true, 1000));
        QVERIFY(buffer == sim::Control::blob(cmd));
        // The offsets asked for, in order: every chunk once, the third one again. A resend that a
        // late reply caused repeats an offset too, and changes nothing else.
        QList<quint32> offsets;
        for (const auto &e : sim::Control::received(cmd))
            offsets << e.payloadWord(0);
        QStringList text;
        QList<quint32> distinct;
        for (quint32 o : offsets) {
            text << QString::number(o);
            // Drops adjacent repeats only, so 0, 10, 20, 20, 30 becomes 0, 10, 20, 30, while going
            // back to an earlier chunk would still show as an error.
            if (distinct.isEmpty() || distinct.last() != o)
                distinct << o;
        }
        // Offset 20 must appear at least twice: once for the stale reply and once for the resend
        // after the time-out.
        QVERIFY2(offsets.count(20u) >= 2, qPrintable(text.join(' ')));
        QVERIFY2(distinct == (QList<quint32>{0, 10, 20, 30, 40, 50, 60, 70}), qPrintable(text.join(' ')));
    }

    void giveUp_data()
    {
        QTest::addColumn<quint32>("cmd");
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<QList<int>>("dropped");
        QTest::addColumn<int>("packets");
        // Three time-outs end a request: the first packet and two resends are lost, and no fourth
        // is sent.
        QTest::newRow("single, waiting") << quint32(CmdCode_AMP_GetModel) << 32 << true << QList<int>{1, 2, 3} << 3;
        QTest::newRow("single, async") << quint32(CmdCode_AMP_GetModel) << 32 << false << QList<int>{1, 2, 3} << 3;
        // The count covers the whole request, not one chunk.
        QTest::newRow("chunked: third time-out in total")
            << quint32(CmdCode_DSP_GetSceneNames) << 320 << true << QList<int>{2, 4, 6} << 6;
        // Packets 2, 4 and 6 are the first tries for offsets 10, 20 and 30. Each of the first two
        // chunks succeeds on its resend, yet the time-outs add up, and the third ends the request.
        QTest::newRow("chunked, async") << quint32(CmdCode_DSP_GetSceneNames) << 320 << false << QList<int>{2, 4, 6} << 6;
    }
    void giveUp()
    {
        QFETCH(quint32, cmd);
        QFETCH(int, len);
        QFETCH(bool, wait);
        QFETCH(QList<int>, dropped);
        QFETCH(int, packets);
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        for (int nth : dropped)
            sim::Control::addFault({sim::FaultKind::DropReply, cmd, nth, 1});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);
        Bytes buffer(size_t(len), 0);
        const bool result = link->readData(CmdCode(cmd), len, wait ? buffer.data() : nullptr, true, 1000);
        // An asynchronous call has already returned true by the time the request fails, so the
        // signal is its only notice. A waiting caller gets false and the signal as well.
        QCOMPARE(result, !wait);
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, kWaitMs);
        QVERIFY(!link->isPending(CmdCode(cmd)));
        // Given up at the third lost reply at the latest; a reply that a busy machine delayed past
        // the shortened time-out is one more time-out and ends it sooner, never later.
        const int sent = int(sim::Control::received(cmd).size());
        QVERIFY2(sent >= 3 && sent <= packets, qPrintable(QString("%1 packets").arg(sent)));
        // The chunks that did arrive are not handed over as a partial result.
        QCOMPARE(data.count(), 0);
    }

    // The log line names the wait that ran out, as the time scale made it.
    void timeoutLogged_data()
    {
        QTest::addColumn<bool>("shortened");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("logged");
        QTest::newRow("caller's own time-out") << false << 1000 << 1000;
        QTest::newRow("shortened to the floor") << true << 1000 << TimeScale::kMinRequestTimeoutMs;
    }
    void timeoutLogged()
    {
        QFETCH(bool, shortened);
        QFETCH(int, timeout);
        QFETCH(int, logged);
        // The argument decides whether the shortening takes effect, so one body serves both rows.
        const TestEnv::ShortRequestTimeouts shortTimeouts(shortened);
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_AMP_GetModel, 1, 1});
        Link link;
        QVERIFY(link.opened);
        // The pattern is anchored at both ends, so a different number after timeOut fails. The
        // expected message must also appear: the test fails if an ignored message never comes.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QString("^recive data timeout, pReq->Cmd:%1 .*timeOut: %2$")
                                                                .arg(QString::asprintf("%#x", uint(CmdCode_AMP_GetModel)))
                                                                .arg(logged)));
        Bytes buffer(32, 0);
        // Only the first reply is lost, so the read logs one time-out and then succeeds on the
        // resend.
        QVERIFY(link->readData(CmdCode_AMP_GetModel, 32, buffer.data(), false, timeout));
    }

    void noTimeoutStaysPending()
    {
        const quint32 cmd = CmdCode_AMP_GetDevInfo;
        const TestEnv::ShortRequestTimeouts shortTimeouts; // replies go missing
        // A count of -1 keeps the fault on for good, so no reply can complete the request.
        sim::Control::addFault({sim::FaultKind::DropReply, cmd, 1, -1});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);
        // A time-out of -1 means none: the request is neither resent nor given up, and only a
        // reply or its removal ends it.
        QVERIFY(link->readData(CmdCode_AMP_GetDevInfo, 28, nullptr, false, -1));
        QTest::qWait(3 * TimeScale::kMinRequestTimeoutMs + 100); // longer than any time-out would be
        QVERIFY(link->isPending(CmdCode_AMP_GetDevInfo));
        QCOMPARE(sim::Control::received(cmd).size(), size_t(1));
        link->clearRequests();
        QVERIFY(!link->isPending(CmdCode_AMP_GetDevInfo));
        // Clearing is silent: the request vanishes without a give-up signal and without data.
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(data.count(), 0);
    }

    void endedDuringWait_data()
    {
        QTest::addColumn<bool>("clearAll");
        QTest::newRow("clearRequests") << true;
        QTest::newRow("removeRequest") << false;
    }
    void endedDuringWait()
    {
        QFETCH(bool, clearAll);
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_AMP_GetModel, 1, -1});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        DataTransfer *t = link.transfer.get();
        // Ended once the amplifier has the request, however long a busy machine takes to send it.
        QTimer poll;
        // The timer fires on this thread while readData below is still waiting, so the wait has to
        // keep processing events. With no time-out and no reply, this removal is the only thing
        // that ends it.
        connect(&poll, &QTimer::timeout, t, [t, clearAll, &poll] {
            if (sim::Control::received(CmdCode_AMP_GetModel).empty())
                return;
            poll.stop();
            if (clearAll)
                t->clearRequests();
            else
                t->removeRequest(CmdCode_AMP_GetModel);
        });
        poll.start(1);
        Bytes buffer(32, 0);
        // A request removed under its waiter must return false; if the wait did not notice the
        // removal, it would go on without end.
        QVERIFY(!link->readData(CmdCode_AMP_GetModel, 32, buffer.data(), false, -1));
        QVERIFY(!link->isPending(CmdCode_AMP_GetModel));
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(sim::Control::received(CmdCode_AMP_GetModel).size(), size_t(1));
    }

    // A packet the writer refuses (parameters longer than a payload): reported, never pending.
    void sendRefused_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("async") << false;
        QTest::newRow("waiting caller") << true;
    }
    void sendRefused()
    {
        QFETCH(bool, wait);
        Link link;
        QVERIFY(link.opened);
        QSignalSpy errors(link.transfer.get(), &DataTransfer::cmdSendError);
        // One byte more than the 48 a payload holds.
        const Bytes params(49, 1);
        Bytes buffer(28, 0);
        QVERIFY(!link->readDataWithParam(CmdCode_AMP_GetCrc, params.data(), 49, 28, wait ? buffer.data() : nullptr,
                                         false, 1000));
        // The refusal is signalled exactly once, whether or not the caller waits.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(quint32(qvariant_cast<CmdCode>(errors.at(0).at(0))), quint32(CmdCode_AMP_GetCrc));
        QVERIFY(!link->isPending(CmdCode_AMP_GetCrc));
        QTest::qWait(20);
        // Nothing may reach the amplifier, not even a packet with its parameters cut short.
        QVERIFY(sim::Control::received().empty());
    }

    // A caller that does not wait, issuing a code already pending, resends its current packet.
    void asyncRepeatResends()
    {
        sim::Control::addFault({sim::FaultKind::DropReply, CmdCode_AMP_GetModel, 1, 1});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy data(link.transfer.get(), &DataTransfer::dataRecieved);
        QVERIFY(link->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 1000));
        // The amplifier must have taken the first packet before the repeat is issued; the lost
        // reply is then surely the first one's, and the second packet is the resend.
        QVERIFY(sim::Control::waitReceived(CmdCode_AMP_GetModel, 1, kWaitMs));
        QVERIFY(link->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 1000));
        // The repeat joins the pending request instead of adding another, so a single reply later
        // gives a single delivery.
        QCOMPARE(link->pendingRequests(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWaitMs);
        QCOMPARE(sim::Control::received(CmdCode_AMP_GetModel).size(), size_t(2));
        QTest::qWait(20);
        QCOMPARE(data.count(), 1);
    }

    // --- mended faults --------------------------------------------------------------------------

    // A word count from the amplifier of 0 or above 10 is a broken packet: resent, never copied.
    void badChunkCount_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("times");
        QTest::newRow("0") << 0u << 1;
        QTest::newRow("11") << 11u << 1;
        QTest::newRow("huge") << 0xFFFFFFFFu << 1;
        // The broken replies start at packet 2 and never stop. They arrive promptly, so no
        // time-out would run out on its own; runs of broken replies have to count towards giving
        // up.
        QTest::newRow("0 on every reply: given up, not stalled") << 0u << -1;
    }
    void badChunkCount()
    {
        QFETCH(quint32, count);
        QFETCH(int, times);
        const quint32 cmd = CmdCode_DSP_GetSceneNames;
        // The last field is the count the amplifier claims in place of the real one.
        sim::Control::addFault({sim::FaultKind::BadCount, cmd, 2, times, 0, count});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        Bytes buffer(320, 0);
        if (times < 0) {
            QVERIFY(!link->readData(CmdCode(cmd), 320, buffer.data(), true, 1000));
            QCOMPARE(gaveUp.count(), 1);
            QVERIFY(!link->isPending(CmdCode(cmd)));
            return;
        }
        QVERIFY(link->readData(CmdCode(cmd), 320, buffer.data(), true, 1000));
        QVERIFY(buffer == sim::Control::blob(cmd));
        const auto sent = sim::Control::received(cmd);
        // Eight chunks for 80 words and one resend of the second.
        QCOMPARE(sent.size(), size_t(9));
        QCOMPARE(sent[1].payloadWord(0), 10u);
        QCOMPARE(sent[2].payloadWord(0), 10u); // resent at once
        QCOMPARE(gaveUp.count(), 0);
    }

    // An echo claiming more words than the chunk carried cannot skip data that was never sent.
    void writeEchoCannotSkip()
    {
        const quint32 cmd = CmdCode_AMP_SendApp;
        // The echo claims ten words for chunks that carry eight or fewer. An engine that advanced
        // by the echoed count would go from offset 0 to 10 and never send words 8 and 9.
        sim::Control::setHandler(cmd, [](const Bytes &request) {
            Bytes echo = le32(sim::packet::payloadWord(request, 0));
            const Bytes ten = le32(10);
            echo.insert(echo.end(), ten.begin(), ten.end());
            return std::vector<Bytes>{echo};
        });
        const Bytes image = pattern(104, 0x10); // 26 words
        Link link;
        QVERIFY(link.opened);
        QVERIFY(link->writeData(CmdCode_AMP_SendApp, image.data(), int(image.size()), true, 3000));
        const auto sent = sim::Control::received(cmd);
        // 26 words go as 8, 8, 8 and 2. The offsets must advance by the eight words sent, whatever
        // the echo says.
        QCOMPARE(sent.size(), size_t(4));
        for (size_t i = 0; i < sent.size(); ++i)
            QCOMPARE(sent[i].payloadWord(0), quint32(8 * i));
        QVERIFY(assembledFromTranscript(cmd) == image);
    }

    // A finished request leaves the table before its completion is signalled: a handler that asks
    // again, or clears, starts afresh and never touches the finished one.
    void reentrantCompletion_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("packets");
        QTest::addColumn<int>("expectedDeliveries");
        // The handler's new read makes a second packet and a second delivery; the two clearing
        // rows end with the first.
        QTest::newRow("same code again") << 0 << 2 << 2;
        QTest::newRow("clearRequests") << 1 << 1 << 1;
        QTest::newRow("removeRequest") << 2 << 1 << 1;
    }
    void reentrantCompletion()
    {
        QFETCH(int, action);
        Link link;
        QVERIFY(link.opened);
        DataTransfer *t = link.transfer.get();
        int deliveries = 0;
        connect(t, &DataTransfer::dataRecieved, this, [t, action, &deliveries](CmdCode cmd, UCharBuffer dat) {
            ++deliveries;
            QCOMPARE(dat.size(), 32);
            // Already false inside the handler. Were the finished request still in the table, the
            // read below would be taken for a repeat of it.
            QVERIFY(!t->isPending(cmd));
            // Only the first delivery acts, or the row that asks again would go on forever.
            if (deliveries > 1)
                return;
            if (action == 0)
                QVERIFY(t->readData(cmd, 32, nullptr, false, 1000));
            else if (action == 1)
                t->clearRequests();
            else
                t->removeRequest(cmd);
        });
        QVERIFY(t->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 1000));
        QFETCH(int, packets);
        QFETCH(int, expectedDeliveries);
        QTRY_COMPARE_WITH_TIMEOUT(int(sim::Control::received(CmdCode_AMP_GetModel).size()), packets, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(deliveries, expectedDeliveries, kWaitMs);
        QTest::qWait(20);
        QCOMPARE(t->pendingRequests(), 0);
        // The handler refers to the local deliveries, which is destroyed before the Link, so it is
        // cut off first.
        disconnect(t, nullptr, this, nullptr);
    }

    // A progress handler that ends the transfer stops it there.
    void clearedFromProgress()
    {
        Link link;
        QVERIFY(link.opened);
        DataTransfer *t = link.transfer.get();
        QSignalSpy data(t, &DataTransfer::dataRecieved);
        connect(t, &DataTransfer::progressChanged, this, [t](CmdCode, int cur) {
            // Progress counts words, so 30 is reached with the third chunk.
            if (cur >= 30)
                t->clearRequests();
        });
        QVERIFY(t->readData(CmdCode_DSP_GetSceneNames, 320, nullptr, true, 1000));
        QTRY_VERIFY_WITH_TIMEOUT(!t->isPending(CmdCode_DSP_GetSceneNames), kWaitMs);
        QTest::qWait(20);
        // Three packets show that progress is signalled before the next chunk goes out, and that
        // the engine looks again whether the request still exists before sending it.
        QCOMPARE(sim::Control::received(CmdCode_DSP_GetSceneNames).size(), size_t(3));
        QCOMPARE(data.count(), 0);
        disconnect(t, nullptr, this, nullptr);
    }

    // A waiter cleaning up after its wait removes only the entries that still point to its own
    // request, not a newer request for the same code.
    void cleanupKeepsNewerRequest()
    {
        const quint32 cmd = CmdCode_AMP_GetDevInfo;
        // Both replies are lost, the waiter's and the newer request's, so the newer one is still
        // pending when it is checked.
        sim::Control::addFault({sim::FaultKind::DropReply, cmd, 1, 2});
        Link link;
        QVERIFY(link.opened);
        DataTransfer *t = link.transfer.get();
        // Fires inside the wait of the read below: the removal ends that request, and a new one
        // for the same code takes its place before the waiter gets to clean up.
        QTimer::singleShot(20, t, [t] {
            t->removeRequest(CmdCode_AMP_GetDevInfo);
            QVERIFY(t->readData(CmdCode_AMP_GetDevInfo, 28, nullptr, false, -1));
        });
        Bytes buffer(28, 0);
        QVERIFY(!t->readData(CmdCode_AMP_GetDevInfo, 28, buffer.data(), false, -1));
        // Removing by code alone would take the newer request along; exactly that one has to
        // remain.
        QVERIFY(t->isPending(CmdCode_AMP_GetDevInfo));
        QCOMPARE(t->pendingRequests(), 1);
    }

    // A waiting caller that finds its code pending waits for that request, then runs its own.
    void waitingCallerFindsCodePending_data()
    {
        QTest::addColumn<bool>("clearPending");
        QTest::newRow("pending one completes") << false;
        QTest::newRow("pending one cleared") << true;
    }
    void waitingCallerFindsCodePending()
    {
        QFETCH(bool, clearPending);
        const quint32 cmd = CmdCode_AMP_GetModel;
        // Shared with the handler, which the simulator keeps, so the counter does not depend on
        // this function's locals.
        auto calls = std::make_shared<quint32>(0);
        Link link;
        QVERIFY(link.opened);
        DataTransfer *t = link.transfer.get();
        // The clear is posted when the amplifier takes the first request, so it reaches the
        // engine's thread before that request's reply does, however late either thread runs.
        sim::Control::setHandler(cmd, [calls, clearPending, t](const Bytes &) {
            // The first word numbers the reply, which tells below which of the two requests an
            // answer belongs to.
            Bytes reply = le32(++*calls);
            reply.resize(32, 0);
            if (clearPending && *calls == 1)
                QMetaObject::invokeMethod(t, [t] { t->clearRequests(); }, Qt::QueuedConnection);
            return std::vector<Bytes>{reply};
        });
        // Holds back the first reply for 150 ms, so the waiting call below finds the code still
        // pending.
        sim::Control::addFault({sim::FaultKind::DelayReply, cmd, 1, 1, 150});
        QSignalSpy data(t, &DataTransfer::dataRecieved);
        QVERIFY(t->readData(CmdCode_AMP_GetModel, 32, nullptr, false, 1000));

        Bytes buffer(32, 0);
        const bool ok = t->readData(CmdCode_AMP_GetModel, 32, buffer.data(), false, 1000);
        // When the pending request is cleared, the waiting caller fails with it and never sends
        // its own, hence the single packet below.
        QCOMPARE(ok, !clearPending);
        if (clearPending) {
            QCOMPARE(sim::Control::received(cmd).size(), size_t(1));
            QCOMPARE(data.count(), 0);
        } else {
            QCOMPARE(sim::Control::received(cmd).size(), size_t(2));
            QCOMPARE(data.count(), 1);
            // Reply 1 goes to the asynchronous request through the signal, reply 2 into the
            // waiting caller's buffer; neither is used for both.
            QCOMPARE(qFromLittleEndian<quint32>(qvariant_cast<UCharBuffer>(data.at(0).at(1)).constData()), 1u);
            QCOMPARE(qFromLittleEndian<quint32>(buffer.data()), 2u);
        }
        QCOMPARE(t->pendingRequests(), 0);
    }

    // Nothing but broken replies: a run of ten counts as one time-out, so the request ends.
    void invalidRunEnds_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::newRow("with a time-out") << 1000;
        // Without a time-out, only the rule on broken replies can end the request. Three runs of
        // ten give the exact 30 packets checked below.
        QTest::newRow("without a time-out") << -1;
    }
    void invalidRunEnds()
    {
        QFETCH(int, timeout);
        const quint32 cmd = CmdCode_AMP_GetDevInfo;
        sim::Control::addFault({sim::FaultKind::CorruptChecksum, cmd, 1, -1});
        Link link;
        QVERIFY(link.opened);
        QSignalSpy gaveUp(link.transfer.get(), &DataTransfer::reloadTimeOut);
        Bytes buffer(28, 0);
        QVERIFY(!link->readData(CmdCode_AMP_GetDevInfo, 28, buffer.data(), false, timeout));
        QCOMPARE(gaveUp.count(), 1);
        const size_t packets = sim::Control::received(cmd).size();
        if (timeout < 0)
            QCOMPARE(packets, size_t(30));
        else
            QVERIFY(packets >= 3 && packets <= 30);
    }

    // --- the I/O thread -------------------------------------------------------------------------

    void stoppedAtQuit()
    {
        Link link;
        QVERIFY(link.opened);
        QVERIFY(link->isThreadRunning());
        // Emits the signal directly, so the engine's shutdown has finished when the call returns,
        // while the application and its event loop carry on for the checks that follow.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!link->isThreadRunning());
        QCOMPARE(link->productId(), 0u);
        Bytes buffer(28, 0);
        QSignalSpy errors(link.transfer.get(), &DataTransfer::cmdSendError);
        // A read after the stop must fail at once with a send error; with no thread left to serve
        // it, a waiting caller would otherwise hang.
        QVERIFY(!link->readData(CmdCode_AMP_GetDevInfo, 28, buffer.data(), false, 1000));
        QCOMPARE(errors.count(), 1);
        QVERIFY(!link->isPending(CmdCode_AMP_GetDevInfo));
        QTest::qWait(20);
        QVERIFY(sim::Control::received().empty());
    }

    void restartedThreadKeepsHandle()
    {
        Link link;
        QVERIFY(link.opened);
        link->restartThread();
        QVERIFY(link->isThreadRunning());
        // Exactly one thread may remain as the engine's child, so the old one must be gone and not
        // merely stopped.
        QCOMPARE(link->findChildren<QThread *>().size(), 1);
        Bytes buffer(28, 0);
        // The device is not opened again after the restart, so the new thread has to work with the
        // handle already there.
        QVERIFY(link->readData(CmdCode_AMP_GetDevInfo, 28, buffer.data(), false, 1000));
        QVERIFY(buffer == sim::Control::devInfo());
    }

    // A silent I/O thread is reported once per four seconds of silence.
    void watchdog()
    {
        Link link;
        QVERIFY(link.opened);
        QSignalSpy dead(link.transfer.get(), &DataTransfer::deaded);
        QThread *io = link->findChild<QThread *>();
        QVERIFY(io);
        QTRY_VERIFY(io->isRunning());
        QObject inThread;
        // An object living on the I/O thread runs its queued calls there, which lets the test
        // block that thread from outside.
        inThread.moveToThread(io);
        QSemaphore gate;
        // Queued, so the acquire blocks the I/O thread and not this one. The heartbeat stops until
        // the gate is released.
        QMetaObject::invokeMethod(&inThread, [&gate] { gate.acquire(); }, Qt::QueuedConnection);
        const bool reported = QTest::qWaitFor([&dead] { return dead.count() >= 1; }, 15000);
        // Released before the check: a failing QVERIFY returns at once, and the I/O thread would
        // stay blocked on a semaphore that is being destroyed.
        gate.release();
        QVERIFY(reported);
        // A single report for this stretch of silence, since the gate opens as soon as the first
        // one is seen.
        QCOMPARE(dead.count(), 1);
        QTest::qWait(300);
        QCOMPARE(dead.count(), 1); // the heartbeat is back
        // An object can only be moved away by the thread it lives in, so the move runs on the I/O
        // thread. The blocking call makes sure it is done before inThread is destroyed on this
        // one.
        QMetaObject::invokeMethod(&inThread, [&inThread] { inThread.moveToThread(QCoreApplication::instance()->thread()); },
                                  Qt::BlockingQueuedConnection);
    }
};

DSP_TEST_MAIN(TstTransfer)
#include "tst_transfer.moc"
