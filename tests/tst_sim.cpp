// Self-check of the simulated amplifier against the protocol, through the hidapi functions the
// program calls. Packets are built here by hand, not with the amplifier's own helpers.

#include "testmain.h"

#include "simamp.h"

#include <hidapi.h>

#include <QElapsedTimer>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <thread>

using sim::Bytes;
using sim::Control;
using sim::Fault;
using sim::FaultKind;
namespace code = sim::code;

// Both macros have to stand at global scope, ahead of the anonymous namespace. Without them
// QTest::addColumn and QFETCH could not carry a FaultKind or a vector of words through QVariant in
// the data tables below.
Q_DECLARE_METATYPE(FaultKind)
Q_DECLARE_METATYPE(std::vector<quint32>)

namespace {

constexpr quint32 kSignature = 0xBEEFFEE3;

// Packet words are little-endian on the wire, so every field goes through these helpers instead of
// a cast; that also allows any byte offset. The caller must leave four bytes after the offset, for
// nothing here checks the size.
quint32 le32(const Bytes &b, int offset)
{
    return qFromLittleEndian<quint32>(b.data() + offset);
}

void setLe32(Bytes &b, int offset, quint32 v)
{
    qToLittleEndian(v, b.data() + offset);
}

// Adds word 1 and words 3 to 15, modulo 2^32. Word 0, the sequence number, and word 2, which holds
// the sum itself, stay out. A request without payload therefore sums to the signature plus the
// command code.
quint32 sumOf(const Bytes &pkt) // pkt: the 64 packet bytes
{
    quint32 sum = le32(pkt, 4);
    for (int w = 3; w < 16; ++w)
        sum += le32(pkt, 4 * w);
    return sum;
}

// A 65-byte output report: report id 0, then the packet.
Bytes report(quint32 cmd, const std::vector<quint32> &payload = {}, quint32 seq = 1)
{
    // Word 0 is the sequence number, word 1 the signature, word 2 the checksum, word 3 the command
    // and words 4 to 15 the payload. Payload words that are not given stay 0, and those past the
    // twelfth are dropped.
    Bytes pkt(64, 0);
    setLe32(pkt, 0, seq);
    setLe32(pkt, 4, kSignature);
    setLe32(pkt, 12, cmd);
    for (size_t i = 0; i < payload.size() && i < 12; ++i)
        setLe32(pkt, 16 + 4 * int(i), payload[i]);
    // Comes last because the sum covers the signature, the command and the payload written above.
    setLe32(pkt, 8, sumOf(pkt));
    Bytes r{0};
    r.insert(r.end(), pkt.begin(), pkt.end());
    return r;
}

// The size is tested first, since roundTrip() returns an empty packet on failure and le32() would
// read past it. A sum of 0 is refused even when the checksum word agrees with it.
bool replyValid(const Bytes &pkt)
{
    return pkt.size() == 64 && le32(pkt, 4) == kSignature && sumOf(pkt) != 0 && sumOf(pkt) == le32(pkt, 8);
}

// Payload word i lies at byte 16 + 4 * i, so i may run from 0 to 11; word 11 is the packet's last,
// at byte 60.
quint32 payloadWord(const Bytes &pkt, int i)
{
    return le32(pkt, 16 + 4 * i);
}

// The amplifier's values travel as raw float bits in a 32-bit word, so fb(1) is 0x3F800000. A
// plain conversion to quint32 would send the number 1 instead. fl() goes the other way.
quint32 fb(float v)
{
    quint32 u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

float fl(const Bytes &b, int offset)
{
    const quint32 u = le32(b, offset);
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

qint16 le16s(const Bytes &b, int offset)
{
    return qFromLittleEndian<qint16>(b.data() + offset);
}

// Byte offsets in record-and-tail, from the record layouts: blocks of 257 (16-in/16-out) or
// 248 (8-in/12-out) words, then one word, then the tail.
int w16(int chn, int word) { return (257 * chn + word) * 4; }
// For example w8(1, 0) is byte 992, the start of the second channel's block. Neither helper checks
// its arguments: a word index past the block lands in the next channel.
int w8(int chn, int word) { return (248 * chn + word) * 4; }
// The tail starts after 16 * 257 + 1 = 4113 words, which is 16452 bytes; for the smaller record it
// is 12 * 248 + 1 = 2977 words, or 11908 bytes.
int t16(int offset) { return 16452 + offset; }
int t8(int offset) { return 11908 + offset; }
// Counts the blocks and the one word after them, without the tail. A product id other than 0x0103
// is taken as the 8-in/12-out family.
int recordBytesOf(int pid) { return pid == 0x0103 ? 16452 : 11908; }

// Expected changes as flat (byte offset, value) pairs.
using Changes = QVector<quint32>;

} // namespace

// Qt Test calls init() before and cleanup() after each data row, so a row starts from a reset
// amplifier and a fresh handle. A slot whose name ends in _data fills the table for the test of
// the same name. The private helpers work on dev_, and most tests talk through them, then look at
// the amplifier's inside through Control.
class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostReports_data();
    void hostReports();
    void singleReplies_data();
    void singleReplies();
    void everyCodeAnswered();
    void chunkedRead_data();
    void chunkedRead();
    void chunkedWriteAssembled();
    void uploadAndCheck();
    void faults_data();
    void faults();
    void readTimeoutHonoured();
    void blockingReadWokenByReplyAndUnplug();
    void openAndPresence_data();
    void openAndPresence();
    void plugCallbacksAndDeadHandle();

    void parameterCommands_data();
    void parameterCommands();
    void sceneCommands_data();
    void sceneCommands();
    void sceneTransfer_data();
    void sceneTransfer();
    void packedLayout();
    void sceneParts_data();
    void sceneParts();
    void factoryReset_data();
    void factoryReset();
    void upgradeLoader_data();
    void upgradeLoader();
    void resetCancelsRestart();

private:
    // The old handle is closed before the amplifier is exchanged, or cleanup() would find it still
    // open. dev_ is null afterwards if the open fails, so callers check it before they send.
    void openFamily(int pid)
    {
        if (dev_)
            hid_close(dev_);
        Control::setPresent(quint16(pid));
        dev_ = hid_open(sim::kVendorId, quint16(pid), nullptr);
    }
    // True means that a valid reply with the same code came back, not that the amplifier took the
    // values: a refused channel or slot is answered too. Codes that are answered under another
    // code, such as SpkTestGetDelay, give false here.
    bool command(quint32 cmd, const std::vector<quint32> &payload = {})
    {
        const Bytes reply = roundTrip(report(cmd, payload));
        return replyValid(reply) && le32(reply, 12) == cmd;
    }
    // A chunked read of `bytes` through the amplifier, as the program does it.
    Bytes readAll(quint32 cmd, int bytes)
    {
        // Offsets and counts in chunked transfers are in words, so the byte length is rounded up:
        // 16556 bytes are 4139 words, read as 413 chunks of 10 and one of 9.
        const quint32 total = quint32(bytes + 3) / 4;
        Bytes data(size_t(total) * 4, 0);
        for (quint32 done = 0; done < total;) {
            const Bytes reply = roundTrip(report(cmd, {done, qMin<quint32>(10, total - done)}));
            // The reply must name the offset that was asked for; a stale chunk would otherwise be
            // stored in the wrong place. An empty result tells the caller that the transfer
            // failed.
            if (!replyValid(reply) || payloadWord(reply, 0) != done)
                return {};
            // The amplifier may count a full chunk at the end of its data, past the words that
            // exist. The cap keeps the copy inside the buffer.
            const quint32 count = qMin(payloadWord(reply, 1), total - done);
            for (quint32 i = 0; i < count; ++i)
                setLe32(data, int(4 * (done + i)), payloadWord(reply, 2 + int(i)));
            done += count;
        }
        // Cuts off the bytes that rounding up to whole words added.
        data.resize(size_t(bytes));
        return data;
    }
    // Takes the data by value because it pads the copy with zeros to whole words. A chunk holds at
    // most 10 words, since offset and count use two of the twelve payload words. The amplifier has
    // to echo both, or the transfer stops with false.
    bool writeAll(quint32 cmd, Bytes data)
    {
        const quint32 total = quint32(data.size() + 3) / 4;
        data.resize(size_t(total) * 4, 0);
        for (quint32 done = 0; done < total;) {
            const quint32 n = qMin<quint32>(10, total - done);
            std::vector<quint32> words{done, n};
            for (quint32 i = 0; i < n; ++i)
                words.push_back(le32(data, int(4 * (done + i))));
            const Bytes reply = roundTrip(report(cmd, words));
            if (!replyValid(reply) || payloadWord(reply, 0) != done || payloadWord(reply, 1) != n)
                return false;
            done += n;
        }
        return true;
    }


    // Gives hid_write's own result: 65 for a whole report, -1 on failure, and a smaller number for
    // a short write.
    int send(const Bytes &r) { return hid_write(dev_, r.data(), r.size()); }
    // One packet from the amplifier: the read's result and the bytes.
    int read(Bytes *pkt, int timeoutMs)
    {
        // Refilled with zeros so that nothing of an earlier packet shows through. The buffer keeps
        // its 64 bytes after a timeout or an error as well, so only the return value tells whether
        // a packet came.
        pkt->assign(64, 0);
        return hid_read_timeout(dev_, pkt->data(), pkt->size(), timeoutMs);
    }
    // Takes the next packet in line as the answer without comparing sequence numbers, so no
    // earlier reply may still be waiting. Each failure ends in an empty packet, which replyValid()
    // turns down.
    Bytes roundTrip(const Bytes &r)
    {
        Bytes pkt;
        if (send(r) != 65 || read(&pkt, 2000) != 64)
            return {};
        return pkt;
    }

    // Owned by the test object and null while nothing is open. A test that closes the handle
    // itself must set this to null or to the new handle, because cleanup() closes what it finds
    // here.
    hid_device *dev_ = nullptr;
};

// Each test starts on the 16-in/16-out amplifier; those that need another family call openFamily()
// and give this handle up.
void TestSim::init()
{
    Control::reset();
    Control::setPlugCallbacks(nullptr, nullptr);
    dev_ = hid_open(sim::kVendorId, 0x0103, nullptr);
    QVERIFY(dev_);
}

void TestSim::cleanup()
{
    // Read before the reset, in case that clears the count, and added to the count taken after
    // hid_close, so a call on a bad handle fails the test whether it came from the test or from
    // this cleanup.
    const int badCalls = Control::badHandleCalls();
    Control::reset();                            // no restart still to come...
    Control::setPlugCallbacks(nullptr, nullptr); // ...into callbacks that hold this test's locals
    if (dev_)
        hid_close(dev_);
    dev_ = nullptr;
    // Catches a test that replaced dev_ without closing the old handle.
    QCOMPARE(Control::openHandles(), 0);
    QCOMPARE(badCalls + Control::badHandleCalls(), 0);
}

void TestSim::hostReports_data()
{
    QTest::addColumn<int>("mutation");
    // An invalid report is still written in full and appears in the transcript; that it was turned
    // down shows only in its valid flag and in the missing reply.
    QTest::addColumn<bool>("valid");

    // 0 none, 1 wrong signature (sum fixed), 2 checksum off by one, 3 all zero, 4 report id 1,
    // 5 64-byte write, 6 a sum that wraps past 32 bits
    QTest::newRow("good") << 0 << true;
    QTest::newRow("wrong signature, right sum") << 1 << false;
    QTest::newRow("checksum off by one") << 2 << false;
    QTest::newRow("all zero") << 3 << false;
    QTest::newRow("report id 1") << 4 << false;
    QTest::newRow("64 bytes") << 5 << false;
    QTest::newRow("sum wraps") << 6 << true;
}

void TestSim::hostReports()
{
    // The good request is taken apart, changed and put together again, so that each row breaks one
    // thing only.
    QFETCH(int, mutation);
    QFETCH(bool, valid);

    Bytes r = report(code::GetDevInfo);
    Bytes pkt(r.begin() + 1, r.end());
    switch (mutation) {
    case 1:
        setLe32(pkt, 4, 0x12345678);
        // The sum is made right again for the wrong signature; otherwise the checksum alone could
        // explain why the packet is refused.
        setLe32(pkt, 8, sumOf(pkt));
        break;
    case 2:
        setLe32(pkt, 8, le32(pkt, 8) + 1);
        break;
    case 3:
        pkt.assign(64, 0);
        break;
    case 6:
        // The two payload words add up to 0x1000000F0, of which 32 bits keep 0xF0. The amplifier
        // must drop the carry just as sumOf() does, or it would refuse a correct packet.
        setLe32(pkt, 16, 0xFFFFFFF0);
        setLe32(pkt, 20, 0x00000100);
        setLe32(pkt, 8, sumOf(pkt));
        break;
    default:
        break;
    }
    r.assign(1, mutation == 4 ? 1 : 0);
    r.insert(r.end(), pkt.begin(), pkt.end());
    // Without the leading report id the write has 64 bytes, and the packet's own first byte stands
    // where the id is expected.
    if (mutation == 5)
        r.erase(r.begin());

    // Even a refused report counts as written: the write returns the number of bytes given, 64 in
    // the row without a report id and 65 in the others.
    QCOMPARE(send(r), int(r.size()));
    const auto got = Control::received();
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].valid, valid);
    QVERIFY(got[0].fromHost);

    Bytes reply;
    // A valid request may take up to two seconds on a busy machine. For an invalid one 50 ms of
    // silence is enough, and the read then returns 0.
    QCOMPARE(read(&reply, valid ? 2000 : 50), valid ? 64 : 0);
    if (valid) {
        QVERIFY(replyValid(reply));
        QCOMPARE(le32(reply, 12), quint32(code::GetDevInfo));
        const auto all = Control::transcript();
        // Request and reply, in this order. The transcript must hold the same 64 bytes that the
        // program's side read.
        QCOMPARE(int(all.size()), 2);
        QVERIFY(!all[1].fromHost && all[1].valid);
        QVERIFY(all[1].packet == reply);
        QVERIFY(all[1].ms >= all[0].ms);
    }
}

void TestSim::singleReplies_data()
{
    QTest::addColumn<quint32>("cmd");
    QTest::addColumn<QByteArray>("payload");   // request payload
    // A reply may come under another code than the request, so the expected code has its own
    // column.
    QTest::addColumn<quint32>("replyCode");     // 0: no reply
    QTest::addColumn<QByteArray>("expected");   // leading reply payload bytes

    const QByteArray none;
    // Device information: model id b101, record version 0x0100, firmware 2.2.83, Bluetooth 1.0.3,
    // type 7, 16 out, 16 in, 8 low, features 0x4F, 10 scenes, sub mix.
    QTest::newRow("device information")
        << code::GetDevInfo << none << code::GetDevInfo
        << QByteArray::fromHex("01b1 0001 530202 00 030001 000000 07 00 10 10 08 4f 000000 0a 01000000");
    // The length 9 is given so that the zero behind the eight characters is compared too.
    QTest::newRow("model") << code::GetModel << none << code::GetModel << QByteArray("Halvo-12\0", 9);
    QTest::newRow("echo of a setting") << code::SetChnParam << QByteArray::fromHex("0300000000002041")
                                       << code::SetChnParam << QByteArray::fromHex("0300000000002041");
    // 48 bytes are all twelve payload words, so nothing in this reply may differ from 0.
    QTest::newRow("speaker delay answered as result")
        << code::SpkTestGetDelay << none << code::SpkTestGetResult << QByteArray(48, 0);
    QTest::newRow("sweep answered as data 1")
        << code::SweepData3 << QByteArray::fromHex("0500000090010000") << code::SweepData1
        << QByteArray::fromHex("050000000a000000cdcccc3d");
    QTest::newRow("loader ready") << code::GetReady << none << code::GetReady << QByteArray::fromHex("010000000000");
    QTest::newRow("unknown code") << quint32(0x17120099) << none << quint32(0) << none;
}

void TestSim::singleReplies()
{
    QFETCH(quint32, cmd);
    QFETCH(QByteArray, payload);
    QFETCH(quint32, replyCode);
    QFETCH(QByteArray, expected);

    std::vector<quint32> words;
    // Turns the bytes of the row into payload words, four at a time; a rest of fewer than four
    // bytes would not be sent.
    for (int i = 0; i + 4 <= payload.size(); i += 4)
        words.push_back(qFromLittleEndian<quint32>(payload.constData() + i));
    QCOMPARE(send(report(cmd, words)), 65);
    Bytes reply;
    const int n = read(&reply, replyCode ? 2000 : 50);
    if (!replyCode) {
        QCOMPARE(n, 0);
        return;
    }
    QCOMPARE(n, 64);
    QVERIFY(replyValid(reply));
    QCOMPARE(le32(reply, 12), replyCode);
    // Only as many payload bytes are compared as the row gives, so a row may leave the end of a
    // reply open. Hex makes a failed comparison readable.
    const QByteArray got(reinterpret_cast<const char *>(reply.data()) + 16, expected.size());
    QCOMPARE(got.toHex(), expected.toHex());
}

// Runs through the simulator's own table, so a code added there is tested without a new row. The
// amplifier is not reset between codes, and each one acts on what the earlier ones left.
void TestSim::everyCodeAnswered()
{
    int count = 0;
    const sim::CodeInfo *table = sim::codeTable(&count);
    for (int i = 0; i < count; ++i) {
        const sim::CodeInfo &c = table[i];
        std::vector<quint32> payload;
        // Chunked codes need an offset and a count to be answered as transfers; an upload needs
        // offset, count, eight data words and the total in word 10. The other codes go out with a
        // payload of zeros.
        if (c.kind == sim::CodeKind::ChunkRead || c.kind == sim::CodeKind::ChunkWrite)
            payload = {0, 10};
        else if (c.kind == sim::CodeKind::Upload)
            payload = {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0};
        quint32 expected = c.code;
        // Three codes are answered under a different one. Another code of that kind in the table
        // has to be added here, or the comparison below fails for it.
        if (c.code == code::SpkTestGetDelay || c.code == code::SpkTestGetPhase)
            expected = code::SpkTestGetResult;
        else if (c.code == code::SweepData3)
            expected = code::SweepData1;
        const Bytes reply = roundTrip(report(c.code, payload));
        QVERIFY2(replyValid(reply), c.name);
        QVERIFY2(le32(reply, 12) == expected, c.name);
    }
}

void TestSim::chunkedRead_data()
{
    QTest::addColumn<quint32>("cmd");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("trim");
    // The count named in the last reply. The record has 4139 words, so 9 are left for its last
    // chunk: a trimmed reply says 9, an untrimmed one still says 10. The scene names fill 80 words
    // and end on a full chunk either way.
    QTest::addColumn<quint32>("lastCount");

    QTest::newRow("record, full last chunk") << code::GetAllParam << 16556 << false << 10u;
    QTest::newRow("record, trimmed last chunk") << code::GetAllParam << 16556 << true << 9u;
    QTest::newRow("scene names") << code::GetSceneNames << 320 << false << 10u;
    QTest::newRow("sub info") << code::GetSubInfo << 48 << true << 2u;
}

void TestSim::chunkedRead()
{
    QFETCH(quint32, cmd);
    QFETCH(int, bytes);
    QFETCH(bool, trim);
    QFETCH(quint32, lastCount);

    Control::setTrimLastChunk(trim);
    Control::setSceneName(3, "Club");
    // What the amplifier holds is taken directly, and the chunks read through hidapi must add up
    // to the same bytes.
    const Bytes blob = Control::blob(cmd);
    QCOMPARE(int(blob.size()), bytes);

    const quint32 total = quint32(bytes + 3) / 4;
    Bytes data(size_t(total) * 4, 0);
    quint32 done = 0, count = 0;
    int chunks = 0;
    while (done < total) {
        // Asks for 10 words each time, unlike readAll(), so that the amplifier decides how many
        // the last chunk counts.
        const Bytes reply = roundTrip(report(cmd, {done, 10}));
        QVERIFY(replyValid(reply));
        QCOMPARE(le32(reply, 12), cmd);
        QCOMPARE(payloadWord(reply, 0), done);
        count = payloadWord(reply, 1);
        QVERIFY(count >= 1 && count <= 10);
        // The second condition drops the filler of an untrimmed last chunk; the record's would
        // otherwise put one word behind the buffer.
        for (quint32 i = 0; i < count && done + i < total; ++i)
            setLe32(data, int(4 * (done + i)), payloadWord(reply, 2 + int(i)));
        // May step past the end, here from 4130 to 4140 with 4139 words in all; the loop ends on
        // that as well.
        done += count;
        ++chunks;
    }
    QCOMPARE(chunks, int((total + 9) / 10));
    QCOMPARE(count, lastCount);
    data.resize(size_t(bytes));
    QVERIFY(data == blob);
    if (cmd == code::GetSceneNames)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(data.data()) + 96, 5), QByteArray("Club\0", 5));
    if (cmd == code::GetAllParam) // the tail carries the 16x16 model id
        QCOMPARE(le32(data, 16452 + 96), 0xcc00b101u);
}

void TestSim::chunkedWriteAssembled()
{
    // Leftovers longer than the new image are put in place first. The comparison below fails if a
    // write from offset 0 keeps any of these 100 bytes.
    Control::setBlob(code::WriteScene, Bytes(100, 0xEE)); // a new write starts afresh
    // 49 bytes make 13 words once padded, so the transfer has a full chunk of 10 and a short one
    // of 3.
    Bytes image(49);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = quint8(i * 7 + 1);
    Bytes padded(image);
    padded.resize(52, 0);

    for (quint32 done = 0; done < 13;) {
        const quint32 n = std::min<quint32>(10, 13 - done);
        std::vector<quint32> words{done, n};
        for (quint32 i = 0; i < n; ++i)
            words.push_back(le32(padded, int(4 * (done + i))));
        const Bytes reply = roundTrip(report(code::WriteScene, words));
        QVERIFY(replyValid(reply));
        // The amplifier confirms a chunk by echoing its offset and count. The program's side
        // relies on that to know which part arrived.
        QCOMPARE(payloadWord(reply, 0), done);
        QCOMPARE(payloadWord(reply, 1), n);
        done += n;
    }
    QVERIFY(Control::blob(code::WriteScene) == padded);
    // A scene name written by command lands in the names the amplifier serves.
    std::vector<quint32> name{4, qFromLittleEndian<quint32>("Hall"), qFromLittleEndian<quint32>("e\0\0\0")};
    QVERIFY(replyValid(roundTrip(report(code::SetSceneName, name))));
    QCOMPARE(QString::fromStdString(Control::sceneNames()[4]), QString("Halle"));
}

void TestSim::uploadAndCheck()
{
    // 37 bytes become 10 words, sent as 8 and then 2. The odd byte shows where the padded length
    // and the true length are used.
    Bytes image(37); // not a whole number of words
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = quint8(0xA0 + i);
    Bytes padded(image);
    padded.resize(40, 0);
    const quint32 total = 10;

    for (quint32 done = 0; done < total;) {
        const quint32 n = std::min<quint32>(8, total - done);
        // An upload chunk carries at most 8 data words, fewer than the other chunked writes,
        // because word 10 of the payload repeats the total number of words.
        std::vector<quint32> words(12, 0);
        words[0] = done;
        words[1] = n;
        for (quint32 i = 0; i < n; ++i)
            words[2 + i] = le32(padded, int(4 * (done + i)));
        words[10] = total;
        const Bytes reply = roundTrip(report(code::SendApp, words));
        QVERIFY(replyValid(reply));
        QCOMPARE(payloadWord(reply, 0), done);
        QCOMPARE(payloadWord(reply, 1), n);
        done += n;
    }
    QVERIFY(Control::blob(code::SendApp) == padded);
    QCOMPARE(Control::uploadTotalWords(code::SendApp), total);

    // Nine whole words cover 36 bytes; the 37th byte is sent but does not enter the sum. Adding
    // the padded tenth word would give another result.
    quint32 sum = 0; // whole words of the image only
    for (int w = 0; w < 9; ++w)
        sum += le32(image, 4 * w);
    // The check request gives a tag, then in word 2 the true length in bytes. The reply repeats
    // both and puts the amplifier's own sum in word 3.
    const Bytes reply = roundTrip(report(code::GetCrc, {20190707, 0, 37, 0, 0, 0, 0}));
    QVERIFY(replyValid(reply));
    QCOMPARE(payloadWord(reply, 0), 20190707u);
    QCOMPARE(payloadWord(reply, 2), 37u);
    QCOMPARE(payloadWord(reply, 3), sum);
}

void TestSim::faults_data()
{
    QTest::addColumn<FaultKind>("kind");
    // The code that the fault waits for; 0 stands for any code.
    QTest::addColumn<quint32>("faultCmd");
    // Counts matching requests from 1. The fault then lasts for the number of requests in the next
    // column, and -1 means that it does not end.
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("times");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("cmd");         // of the requests sent
    // The words are those the test builds: a read error followed by the intact reply is "err+ok",
    // and "count:11" or "part:3" give the value found.
    QTest::addColumn<QStringList>("outcome"); // one per request

    const quint32 info = code::GetDevInfo, all = code::GetAllParam;
    QTest::newRow("corrupt the 2nd") << FaultKind::CorruptChecksum << info << 2 << 1 << 0u << info
                                     << QStringList{"ok", "corrupt", "ok"};
    QTest::newRow("other code untouched") << FaultKind::CorruptChecksum << code::GetModel << 1 << 1 << 0u << info
                                          << QStringList{"ok", "ok"};
    QTest::newRow("drop 2nd and 3rd") << FaultKind::DropReply << 0u << 2 << 2 << 0u << info
                                      << QStringList{"ok", "none", "none", "ok"};
    QTest::newRow("drop from the 2nd on") << FaultKind::DropReply << 0u << 2 << -1 << 0u << info
                                          << QStringList{"ok", "none", "none"};
    QTest::newRow("delay") << FaultKind::DelayReply << info << 1 << 1 << 0u << info << QStringList{"late", "ok"};
    QTest::newRow("stale offset") << FaultKind::StaleOffset << all << 2 << 1 << 0u << all
                                  << QStringList{"ok", "stale", "ok"};
    // This fault needs a chunked reply with an offset to falsify. With code 0 it could match any
    // request, yet a single-packet reply must pass unchanged.
    QTest::newRow("stale skips single packets") << FaultKind::StaleOffset << 0u << 1 << 1 << 0u << info
                                                << QStringList{"ok"};
    QTest::newRow("count 0") << FaultKind::BadCount << all << 1 << 1 << 0u << all << QStringList{"count:0", "ok"};
    QTest::newRow("count 11") << FaultKind::BadCount << all << 3 << 1 << 11u << all
                              << QStringList{"ok", "ok", "count:11"};
    // Part 2 is selected before the fault is set, so "part:3" is the wrong index that the reply
    // carries.
    QTest::newRow("wrong part index") << FaultKind::WrongPartIndex << code::ReadScenePart << 2 << 1 << 0u
                                      << code::ReadScenePart << QStringList{"ok", "part:3", "ok"};
    QTest::newRow("read error") << FaultKind::ReadError << info << 1 << 1 << 0u << info << QStringList{"err+ok", "ok"};
    QTest::newRow("failed write") << FaultKind::FailWrite << info << 2 << 1 << 0u << info
                                  << QStringList{"ok", "wfail", "ok"};
    QTest::newRow("short write") << FaultKind::ShortWrite << info << 1 << 1 << 0u << info << QStringList{"wshort", "ok"};
    QTest::newRow("unplug mid transfer") << FaultKind::UnplugMidTransfer << all << 2 << 1 << 0u << all
                                         << QStringList{"ok", "unplugged"};
}

void TestSim::faults()
{
    QFETCH(FaultKind, kind);
    QFETCH(quint32, faultCmd);
    QFETCH(int, nth);
    QFETCH(int, times);
    QFETCH(quint32, value);
    QFETCH(quint32, cmd);
    QFETCH(QStringList, outcome);

    if (cmd == code::ReadScenePart) // select scene 3, part 2; this packet is not counted by the fault
        QVERIFY(replyValid(roundTrip(report(code::SelectSceneRead, {3, 2}))));
    Fault f{kind};
    f.cmd = faultCmd;
    f.nth = nth;
    f.times = times;
    f.value = value;
    f.delayMs = 100;
    Control::addFault(f);

    const bool chunked = cmd == code::GetAllParam || cmd == code::ReadScenePart;
    QStringList got;
    for (int i = 0; i < outcome.size(); ++i) {
        // Each request for the record moves on by 10 words, so a reply with an older offset can be
        // told from the right one. Scene part requests all ask for offset 0.
        const quint32 offset = cmd == code::GetAllParam ? quint32(10 * i) : 0;
        const Bytes r = chunked ? report(cmd, {offset, 10}) : report(cmd);
        // Started before the write, so the time measured can't be shorter than the delay the
        // amplifier kept.
        QElapsedTimer sent;
        sent.start();
        const int w = send(r);
        // A failed or short write brings no answer, so the round ends here without waiting for
        // one.
        if (w != 65) {
            got << (w < 0 ? "wfail" : "wshort");
            continue;
        }
        QString prefix;
        Bytes reply;
        // Shorter than the delay of 100 ms, so a delayed reply normally misses this first read and
        // is picked up by the longer one below.
        int n = read(&reply, 30);
        // A failed read alone doesn't tell an unplugged amplifier from a single read error; the
        // plug state does. After an unplug the next write has to fail too, and no further request
        // makes sense.
        if (n < 0 && !Control::isPlugged()) {
            got << "unplugged";
            QCOMPARE(send(report(cmd)), -1);
            break;
        }
        if (n < 0) {
            prefix = "err+";
            // A read error doesn't use up the reply: the packet is still there for the second
            // read.
            n = read(&reply, 30);
        }
        if (n == 0) {
            // A delayed reply comes however busy the machine is; a dropped one never does.
            n = read(&reply, kind == FaultKind::DelayReply ? 10000 : 250);
            got << prefix + (n == 64 ? "late" : "none");
            continue;
        }
        QCOMPARE(n, 64);
        // A busy machine can hold the first short read up past the delay: the delayed reply is
        // then told by its time, never earlier than the delay after the request.
        if (kind == FaultKind::DelayReply && i + 1 == nth) {
            got << prefix + (sent.elapsed() >= f.delayMs ? "late" : "early");
            continue;
        }
        // Validity comes first, because the offset, count and part of a corrupt packet mean
        // nothing. The chunk fields follow in the order offset, count, part, and the first one
        // that is wrong names the outcome.
        if (!replyValid(reply))
            got << prefix + "corrupt";
        else if (chunked && payloadWord(reply, 0) != offset)
            got << prefix + "stale";
        else if (chunked && payloadWord(reply, 1) != 10)
            got << prefix + QString("count:%1").arg(payloadWord(reply, 1));
        else if (cmd == code::ReadScenePart && payloadWord(reply, 3) != 2)
            got << prefix + QString("part:%1").arg(payloadWord(reply, 3));
        else
            got << prefix + "ok";
    }
    QCOMPARE(got, outcome);
}

void TestSim::readTimeoutHonoured()
{
    Bytes pkt;
    QElapsedTimer t;
    t.start();
    // With nothing sent there is nothing to read, so the result is 0, which means a timeout, and
    // not the -1 of an error.
    QCOMPARE(read(&pkt, 40), 0);
    QVERIFY(t.elapsed() >= 40); // it waited, then gave up
    // A timeout of 0 only looks for a waiting packet and returns at once.
    QCOMPARE(read(&pkt, 0), 0);

    // hid_read has no timeout of its own and would block here for good; in nonblocking mode it
    // returns 0 when no packet waits. The mode is put back so that the handle blocks again.
    hid_set_nonblocking(dev_, 1);
    QCOMPARE(hid_read(dev_, pkt.data(), pkt.size()), 0);
    hid_set_nonblocking(dev_, 0);

    // With pacing on, three exchanges in a row must still be answered within the two seconds that
    // roundTrip() waits.
    Control::setPacing(true);
    for (int i = 0; i < 3; ++i)
        QVERIFY(replyValid(roundTrip(report(code::GetDevInfo))));
}

void TestSim::blockingReadWokenByReplyAndUnplug()
{
    // Starts at -2, a value that hid_read doesn't return, so a thread that never stored its result
    // can't pass for an error or a timeout.
    std::atomic<int> result{-2};
    Bytes buf(64, 0);
    // The thread may reach its read before or after the request is sent. Both orders must work:
    // either the reply wakes the read or it is already waiting. The buffer is looked at only after
    // the join.
    std::thread reader([&] { result = hid_read(dev_, buf.data(), buf.size()); });
    QCOMPARE(send(report(code::GetDevInfo)), 65);
    reader.join();
    QCOMPARE(result.load(), 64);
    QCOMPARE(le32(buf, 12), quint32(code::GetDevInfo));

    // A timeout of -1 waits without end in hidapi, so nothing but the unplug can finish this read.
    std::thread blocked([&] { result = hid_read_timeout(dev_, buf.data(), buf.size(), -1); });
    // Gives the thread time to get into the read. If it is late nonetheless, the read finds a dead
    // handle and returns -1 as well, so the result doesn't depend on the timing.
    QTest::qWait(20);
    Control::unplug();
    blocked.join();
    QCOMPARE(result.load(), -1);
}

void TestSim::openAndPresence_data()
{
    QTest::addColumn<int>("present"); // 0: none
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<bool>("opens");

    QTest::newRow("16x16") << 0x0103 << 0x2018 << 0x0103 << true;
    QTest::newRow("8x12 0101") << 0x0101 << 0x2018 << 0x0101 << true;
    QTest::newRow("8x12 0102") << 0x0102 << 0x2018 << 0x0102 << true;
    QTest::newRow("other product") << 0x0102 << 0x2018 << 0x0103 << false;
    QTest::newRow("other vendor") << 0x0103 << 0x2019 << 0x0103 << false;
    QTest::newRow("nothing present") << 0 << 0x2018 << 0x0103 << false;
}

void TestSim::openAndPresence()
{
    QFETCH(int, present);
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(bool, opens);

    // The handle from init() is closed first, and dev_ cleared, so that a failed check before the
    // next open doesn't make cleanup() close it twice.
    hid_close(dev_);
    dev_ = nullptr;
    Control::setPresent(quint16(present));
    const int before = Control::openCalls();
    dev_ = hid_open(quint16(vid), quint16(pid), nullptr);
    // Attempts are counted, also those that find no amplifier.
    QCOMPARE(Control::openCalls(), before + 1);
    QCOMPARE(dev_ != nullptr, opens);
    // Listing and opening must agree on what is present. The list belongs to the caller and is
    // freed even when it is null.
    hid_device_info *list = hid_enumerate(quint16(vid), quint16(pid));
    QCOMPARE(list != nullptr, opens);
    hid_free_enumeration(list);
    if (!opens) {
        // There is no handle to ask after a failed open, so hidapi takes null here and gives the
        // last general error.
        QVERIFY(QString::fromWCharArray(hid_error(nullptr)).size() > 0);
        return;
    }
    wchar_t text[64];
    QCOMPARE(hid_get_manufacturer_string(dev_, text, 64), 0);
    QCOMPARE(QString::fromWCharArray(text), QString("Korvane"));
    // Room for four characters means three and the closing zero, so the serial number comes back
    // as "SIM".
    QCOMPARE(hid_get_serial_number_string(dev_, text, 4), 0); // cut to the room given
    QCOMPARE(QString::fromWCharArray(text), QString("SIM"));
    // The family's record and outputs follow the product id.
    const bool big = pid == 0x0103;
    // The full record is blocks plus tail: 16452 + 104 = 16556 bytes for the larger amplifier and
    // 11908 + 96 = 12004 for the smaller. The global block has the size of the tail alone.
    QCOMPARE(int(Control::blob(code::GetAllParam).size()), big ? 16556 : 12004);
    QCOMPARE(int(Control::blob(code::GetGlobalParam).size()), big ? 104 : 96);
    const Bytes reply = roundTrip(report(code::GetDevInfo));
    QCOMPARE(int(reply.at(16 + sim::devinfo::Outputs)), big ? 16 : 12);
    // Device type 7 on its own makes the amplifier supported: its model's low 16 bits are no 0.
    QCOMPARE(int(reply.at(16 + sim::devinfo::DeviceType)), 7);
    QVERIFY(le32(reply, 16) & 0xFFFF);
}

void TestSim::plugCallbacksAndDeadHandle()
{
    QList<QPair<int, int>> plugs, unplugs;
    Control::setPlugCallbacks([&](quint16 v, quint16 p) { plugs.append({v, p}); },
                              [&](quint16 v, quint16 p) { unplugs.append({v, p}); });
    Control::unplug();
    // Checked right after unplug(), so the callback has to run before that call returns.
    QCOMPARE(unplugs, (QList<QPair<int, int>>{{0x2018, 0x0103}}));
    Bytes pkt;
    QCOMPARE(send(report(code::GetDevInfo)), -1);
    QCOMPARE(read(&pkt, 10), -1);
    QVERIFY(QString::fromWCharArray(hid_error(dev_)).size() > 0);
    QCOMPARE(Control::openHandles(), 1); // dead until the program closes it
    // While the amplifier is away a new open fails, though the old handle still counts as open.
    QVERIFY(!hid_open(sim::kVendorId, 0x0103, nullptr));

    Control::plug(0x0103);
    QCOMPARE(plugs, (QList<QPair<int, int>>{{0x2018, 0x0103}}));
    // Plugging in again makes a new device of it: the program must close the old handle and open
    // another one, as the next lines do.
    QCOMPARE(read(&pkt, 10), -1); // the old handle stays dead
    hid_close(dev_);
    dev_ = hid_open(sim::kVendorId, 0x0103, nullptr);
    QVERIFY(dev_);
    QVERIFY(replyValid(roundTrip(report(code::GetDevInfo))));
    // The callbacks hold references to the two lists above, which are gone once this function
    // returns; cleanup() runs only after that.
    Control::setPlugCallbacks(nullptr, nullptr);
}

// ---- the amplifier's own record ----

void TestSim::parameterCommands_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<quint32>("cmd");
    // The words after the command code. Float values are given through fb(), while channels,
    // inputs, masks, modes and times are plain integers.
    QTest::addColumn<std::vector<quint32>>("payload");
    QTest::addColumn<bool>("subInfo"); // the changes are in the sub-info block, not the record
    // Every word that is not listed must stay as it was. An empty list therefore says that the
    // command is answered but changes nothing, which is how values out of range are refused.
    QTest::addColumn<Changes>("changes");

    const int big = 0x0103, small = 0x0101;
    // The block flag comes last in the call so that it can be left out, but it goes into the row
    // before the changes, in the order of the columns.
    auto row = [](const char *name, int pid, quint32 cmd, std::vector<quint32> payload, Changes changes,
                  bool sub = false) { QTest::newRow(name) << pid << cmd << payload << sub << changes; };

    // This row and the next show where the third and fourth values go: to tail bytes 8 and 12. The
    // value sent as 1 is not listed in either, so that word must be unchanged.
    row("master", big, code::SetMasterVol, {fb(-3), fb(-6), fb(0), fb(1)},
        {quint32(t16(0)), fb(-3), quint32(t16(4)), fb(-6), quint32(t16(8)), fb(0)});
    row("master 2, same words", big, code::SetMasterVol2, {fb(-1), fb(-2), fb(1), fb(0)},
        {quint32(t16(0)), fb(-1), quint32(t16(4)), fb(-2), quint32(t16(12)), fb(0)});
    row("8x12 master", small, code::SetMasterVol, {fb(-3), fb(-6), fb(1), fb(1)},
        {quint32(t8(0)), fb(-3), quint32(t8(4)), fb(-6)});
    // The first payload word is the channel, and the next five go to words 0 to 4 of its block.
    // For channel 3 that starts at byte 3 * 257 * 4 = 3084.
    row("channel values", big, code::SetChnParam, {3, fb(-6), fb(1.5f), fb(180), fb(0), fb(1)},
        {quint32(w16(3, 0)), fb(-6), quint32(w16(3, 1)), fb(1.5f), quint32(w16(3, 2)), fb(180),
         quint32(w16(3, 3)), fb(0), quint32(w16(3, 4)), fb(1)});
    // The blocks end with channel 15, and the offset for channel 16 would already lie on the word
    // behind them and in the tail.
    row("channel 16 is beyond the record", big, code::SetChnParam, {16, fb(-6), 0, 0, fb(1), 0}, {});
    row("8x12 channel 11", small, code::SetChnParam, {11, fb(-9), fb(2), 0, fb(1), 0},
        {quint32(w8(11, 0)), fb(-9), quint32(w8(11, 1)), fb(2)});
    row("8x12 channel 12 is beyond the record", small, code::SetChnParam, {12, fb(-9), 0, 0, fb(1), 0}, {});

    // The payload is channel, 0, input, gain, 0, mode. Mode 0 gains start at word 6 of the block,
    // so input 5 is word 11; mode 1 gains start 32 words later, so the same input is word 43.
    row("input volume, mode 0", big, code::SetInputVol, {2, 0, 5, fb(-12), 0, 0}, {quint32(w16(2, 11)), fb(-12)});
    row("input volume, mode 1", big, code::SetInputVol, {2, 0, 5, fb(-12), 0, 1}, {quint32(w16(2, 43)), fb(-12)});
    // Mode 3 knows two inputs only, 2 and 3, kept in words 74 and 75. Another input number has no
    // place there, and its value must not land in the words that follow.
    row("input volume, mode 3 left", big, code::SetInputVol, {2, 0, 2, fb(-7), 0, 3}, {quint32(w16(2, 74)), fb(-7)});
    row("input volume, mode 3 right", big, code::SetInputVol, {2, 0, 3, fb(-7), 0, 3}, {quint32(w16(2, 75)), fb(-7)});
    row("input volume, mode 3 outside its pair", big, code::SetInputVol, {2, 0, 4, fb(-7), 0, 3}, {});
    row("input volume, input 16 beyond the room", big, code::SetInputVol, {2, 0, 16, fb(-7), 0, 0}, {});
    // The smaller block has room for 14 inputs per mode. Mode 1 gains start at word 33, which puts
    // input 13 in word 46; input 14 would run into the words behind them.
    row("8x12 input volume, mode 1 input 13", small, code::SetInputVol, {4, 0, 13, fb(-3), 0, 1},
        {quint32(w8(4, 46)), fb(-3)});
    row("8x12 input volume, mode 2 right", small, code::SetInputVol, {4, 0, 1, fb(-3), 0, 2},
        {quint32(w8(4, 62)), fb(-3)});
    row("8x12 input volume, input 14 beyond the room", small, code::SetInputVol, {4, 0, 14, fb(-3), 0, 0}, {});

    // The mask replaces the flags and doesn't add to them: bits 0 and 2 switch words 22 and 24 on,
    // and word 26, for input 4, goes to 0 because its bit is clear.
    row("input enable, mode 0", big, code::SetInputEnable, {4, 0x5, 0, 0, 0, 0},
        {quint32(w16(4, 22)), fb(1), quint32(w16(4, 24)), fb(1), quint32(w16(4, 26)), fb(0)});
    // For mode 4 the pair is inputs 8 and 9, so bit 8 sets word 80 and the missing bit 9 clears
    // word 81.
    row("input enable, mode 4 pair bits 8 and 9", big, code::SetInputEnable, {1, 1u << 8, 0, 0, 0, 4},
        {quint32(w16(1, 80)), fb(1), quint32(w16(1, 81)), fb(0)});
    row("input enable, mode 7 unknown", big, code::SetInputEnable, {1, 0xFFFF, 0, 0, 0, 7}, {});
    Changes eight;
    // The loop starts at 1 because the flag of input 0 is expected to keep its value for channel
    // 0.
    for (int i = 1; i < 8; ++i) // the amplifier has 8 inputs; the room for 9..13 stays
        eight << quint32(w8(0, 19 + i)) << fb(1);
    row("8x12 input enable, its 8 inputs", small, code::SetInputEnable, {0, 0xFFFF, 0, 0, 0, 0}, eight);
    Changes fifteen;
    // Flag 15 would be at tail byte 16 + 4 * 15 = 76, where the remote time is kept.
    for (int i = 0; i < 15; ++i) // a 16th flag would fall on the remote time
        fifteen << quint32(t16(16 + 4 * i)) << fb(1);
    row("input mask, 15 flags of room", big, code::SetInputMask, {0xFFFF}, fifteen);
    Changes mask8;
    for (int i = 0; i < 8; ++i)
        mask8 << quint32(t8(16 + 4 * i)) << fb(1);
    row("8x12 input mask, its 8 inputs", small, code::SetInputMask, {0xFFFFFFFF}, mask8);

    // A band takes five words from word 92 on, so band 5 starts at word 117. The command changes
    // the three words after the first; the first and fifth must stay as they were.
    row("EQ band 5", big, code::SetEQ, {1, 5, 0, 0, fb(1), fb(1000), fb(-4.5f), fb(2), fb(0)},
        {quint32(w16(1, 92 + 25 + 1)), fb(1000), quint32(w16(1, 92 + 25 + 2)), fb(-4.5f),
         quint32(w16(1, 92 + 25 + 3)), fb(2)});
    // The high-pass is band 31, words 247 to 251. Word 249, the third of the band, isn't listed,
    // so it must be unchanged by the -3 that is sent.
    row("high-pass", big, code::SetHPF, {7, 31, 0, 0, fb(2), fb(80), fb(-3), fb(0.72107f), fb(4)},
        {quint32(w16(7, 92 + 155)), fb(2), quint32(w16(7, 92 + 156)), fb(80), quint32(w16(7, 92 + 158)),
         fb(0.72107f), quint32(w16(7, 92 + 159)), fb(4)});
    row("8x12 low-pass", small, code::SetLPF, {0, 32, 0, 0, fb(3), fb(5000), fb(-3), fb(0.5f), fb(2)},
        {quint32(w8(0, 83 + 160)), fb(3), quint32(w8(0, 83 + 161)), fb(5000), quint32(w8(0, 83 + 163)), fb(0.5f),
         quint32(w8(0, 83 + 164)), fb(2)});
    // EQ and crossover commands share one payload form but not their bands. One that names a band
    // of the other kind must leave the record alone.
    row("EQ naming band 31", big, code::SetEQ, {1, 31, 0, 0, fb(2), fb(80), fb(-3), fb(1), fb(4)}, {});
    row("high-pass naming band 5", big, code::SetHPF, {1, 5, 0, 0, fb(2), fb(80), fb(-3), fb(1), fb(4)}, {});

    // The type and the number after it are stored as integers, not as float bits; the modes, the
    // default scene and the remote time below are as well.
    row("speaker type", big, code::SetSpeakerType, {2, 28, 7}, {quint32(w16(2, 90)), 28, quint32(w16(2, 91)), 7});
    row("8x12 speaker type", small, code::SetSpeakerType, {2, 5, 1}, {quint32(w8(2, 81)), 5, quint32(w8(2, 82)), 1});
    row("source mode", big, code::SetSource, {3}, {quint32(t16(84)), 3});
    row("source mode 6 refused", big, code::SetSource, {6}, {});
    row("8x12 source mode", small, code::SetSource, {2}, {quint32(t8(76)), 2});
    row("DSP mode", big, code::SetDspMode, {5}, {quint32(t16(80)), 5});
    row("8x12 DSP mode", small, code::SetDspMode, {4}, {quint32(t8(72)), 4});
    row("default scene", big, code::SetDefaultScene, {4}, {quint32(t16(88)), 4});
    row("default scene 10 refused", big, code::SetDefaultScene, {10}, {});
    row("8x12 default scene", small, code::SetDefaultScene, {3}, {quint32(t8(80)), 3});
    row("remote time", big, code::SetRemoutMs, {250}, {quint32(t16(76)), 250});
    row("negative remote time refused", big, code::SetRemoutMs, {quint32(-1)}, {});
    row("8x12 remote time", small, code::SetRemoutMs, {40}, {quint32(t8(64)), 40});
    row("save parameters", big, code::SaveParam, {}, {});

    // Offsets here count from the start of the sub-info block. The seven values fill bytes 4 to
    // 31, the noise gate follows from byte 32, and the word at byte 0 is left alone by both.
    row("sub-channel block", big, code::SetSubParam, {fb(1), 3, fb(0.5f), fb(100), fb(200), fb(0.25f), fb(9)},
        {4, fb(1), 8, 3, 12, fb(0.5f), 16, fb(100), 20, fb(200), 24, fb(0.25f), 28, fb(9)}, true);
    row("noise gate", big, code::SetNoiseGate, {fb(1), fb(-40), fb(120), fb(60)},
        {32, fb(1), 36, fb(-40), 40, fb(120), 44, fb(60)}, true);
}

void TestSim::parameterCommands()
{
    QFETCH(int, pid);
    QFETCH(quint32, cmd);
    QFETCH(std::vector<quint32>, payload);
    QFETCH(bool, subInfo);
    QFETCH(Changes, changes);

    openFamily(pid);
    QVERIFY(dev_);
    // Taken after openFamily(), since each family has a record of its own.
    const Bytes before = subInfo ? Control::subInfo() : Control::record();
    QCOMPARE(int(Control::record().size()), recordBytesOf(pid) + (pid == 0x0103 ? 104 : 96));
    QVERIFY(command(cmd, payload));
    const Bytes after = subInfo ? Control::subInfo() : Control::record();

    // The expected block is the old one with the listed words put in, so the comparison also
    // catches a write to a wrong place.
    Bytes expected = before;
    for (int i = 0; i + 1 < changes.size(); i += 2)
        setLe32(expected, int(changes[i]), changes[i + 1]);
    QCOMPARE(after.size(), expected.size());
    // Goes word by word instead of comparing whole blocks, so that a failure names the byte offset
    // to look up in the layout.
    for (size_t off = 0; off < after.size(); off += 4) {
        if (le32(after, int(off)) != le32(expected, int(off)))
            QFAIL(qPrintable(QString("byte %1: %2, expected %3").arg(off).arg(le32(after, int(off)), 8, 16, QChar('0'))
                                 .arg(le32(expected, int(off)), 8, 16, QChar('0'))));
    }
    // The global block an 8-in/12-out amplifier serves is its live tail.
    if (!subInfo && pid != 0x0103)
        QVERIFY(readAll(code::GetGlobalParam, 96) == Bytes(after.begin() + t8(0), after.end()));
}

// ---- scenes ----

void TestSim::sceneCommands_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<QStringList>("ops");
    // Bit n stands for slot n: 0x11 is slots 0 and 4, saving to slot 2 makes it 0x15, and slot 9
    // adds 0x200.
    QTest::addColumn<quint32>("mask");
    // Saving or loading a scene also makes it the default. Deleting one does not, even if it is
    // the default.
    QTest::addColumn<int>("defaultScene");
    QTest::addColumn<QStringList>("same"); // "<a>=<b>" with slotN, live, mark, factory

    // Before each row slot 4 holds the mark (mask 0x11, default 0); "edit" changes the live record.
    QTest::newRow("save") << 0x0103 << QStringList{"edit", "save 2"} << 0x15u << 2 << QStringList{"slot2=live"};
    QTest::newRow("load") << 0x0103 << QStringList{"edit", "load 4"} << 0x11u << 4 << QStringList{"live=mark"};
    // Loading a slot that was never saved brings the factory values and doesn't set the slot's
    // bit.
    QTest::newRow("load an empty slot") << 0x0103 << QStringList{"edit", "load 7"} << 0x11u << 7
                                        << QStringList{"live=factory"};
    QTest::newRow("delete") << 0x0103 << QStringList{"delete 4"} << 0x01u << 0 << QStringList{"slot4=factory"};
    QTest::newRow("delete the default scene") << 0x0103 << QStringList{"default 4", "delete 4"} << 0x01u << 4
                                              << QStringList{"slot4=factory"};
    // Ten slots, 0 to 9. The three commands are answered for slot 10 but change neither the mask
    // nor the default nor slot 4.
    QTest::newRow("slot 10 refused") << 0x0103 << QStringList{"edit", "save 10", "load 10", "delete 10"} << 0x11u << 0
                                     << QStringList{"slot4=mark"};
    // Loading slot 4 in between overwrites the live record, so the last load proves that slot 9
    // really kept the edit.
    QTest::newRow("8x12 save, then load back") << 0x0102 << QStringList{"edit", "save 9", "load 4", "load 9"}
                                               << 0x211u << 9 << QStringList{"slot9=live", "slot4=mark"};
}

void TestSim::sceneCommands()
{
    QFETCH(int, pid);
    QFETCH(QStringList, ops);
    QFETCH(quint32, mask);
    QFETCH(int, defaultScene);
    QFETCH(QStringList, same);

    openFamily(pid);
    QVERIFY(dev_);
    // Scenes hold the blocks and the word behind them but no tail, so the factory record is cut to
    // this length before it is compared with a slot.
    const size_t rec = size_t(recordBytesOf(pid));
    const int tail = int(rec);
    Bytes factory = Control::factoryRecord();
    factory.resize(rec);
    Bytes mark = factory;
    setLe32(mark, 5 * 4 * (pid == 0x0103 ? 257 : 248), fb(-20)); // channel 5 volume
    // Also sets bit 4 of the mask next to bit 0, the start that the rows count on.
    Control::setScene(4, mark);
    QCOMPARE(Control::sceneMask(), 0x11u);
    const Bytes start = Control::record();
    const Bytes tailBefore(start.begin() + tail, start.end());

    for (const QString &op : ops) {
        const QStringList p = op.split(' ');
        const quint32 n = p.size() > 1 ? p[1].toUInt() : 0;
        if (p[0] == "edit")
            QVERIFY(command(code::SetChnParam, {0, fb(-7), 0, 0, fb(1), 0}));
        else if (p[0] == "save")
            QVERIFY(command(code::SaveScene, {n}));
        else if (p[0] == "load")
            QVERIFY(command(code::LoadScene, {n}));
        else if (p[0] == "delete")
            QVERIFY(command(code::DeleteScene, {n}));
        else if (p[0] == "default")
            QVERIFY(command(code::SetDefaultScene, {n}));
    }
    QCOMPARE(Control::sceneMask(), mask);
    QCOMPARE(Control::defaultScene(), defaultScene);
    const Bytes live = Control::record();
    // The scene commands touch no other tail word.
    Bytes tailAfter(live.begin() + tail, live.end());
    // The mask is the tail word right behind the default scene: bytes 92 and 88 for the larger
    // amplifier, 84 and 80 for the smaller. Both were checked above and are cleared in the two
    // copies, so only the rest is compared.
    const int maskAt = pid == 0x0103 ? 92 : 84, defaultAt = maskAt - 4;
    setLe32(tailAfter, maskAt, 0);
    setLe32(tailAfter, defaultAt, 0);
    Bytes tailExpected = tailBefore;
    setLe32(tailExpected, maskAt, 0);
    setLe32(tailExpected, defaultAt, 0);
    QVERIFY(tailAfter == tailExpected);

    // Turns a name from the table into bytes. The live record loses its tail to match the length
    // of a scene, and for a name such as "slot4" the number after the first four letters is used.
    auto named = [&](const QString &name) -> Bytes {
        if (name == "live")
            return Bytes(live.begin(), live.begin() + long(rec));
        if (name == "mark")
            return mark;
        if (name == "factory")
            return factory;
        return Control::scene(name.mid(4).toInt());
    };
    for (const QString &pair : same)
        QVERIFY2(named(pair.section('=', 0, 0)) == named(pair.section('=', 1)), qPrintable(pair));
}

void TestSim::sceneTransfer_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("recordVersion");
    // The packed form is 12 blocks of 528 bytes and one word, 6340 bytes. It needs the smaller
    // family as well as record version 0x0101; the larger amplifier sends the plain record with
    // either version.
    QTest::addColumn<int>("bytes");

    QTest::newRow("16x16 record") << 0x0103 << 0x0100 << 16452;
    QTest::newRow("16x16 ignores the packed version") << 0x0103 << 0x0101 << 16452;
    QTest::newRow("0101 record form") << 0x0101 << 0x0100 << 11908;
    QTest::newRow("0101 packed form") << 0x0101 << 0x0101 << 6340;
    QTest::newRow("0102 packed form, one piece") << 0x0102 << 0x0101 << 6340;
}

void TestSim::sceneTransfer()
{
    QFETCH(int, pid);
    QFETCH(int, recordVersion);
    QFETCH(int, bytes);

    openFamily(pid);
    QVERIFY(dev_);
    Control::setDevInfoU16(sim::devinfo::RecordVersion, quint16(recordVersion));
    const bool packed = bytes == 6340;
    QCOMPARE(Control::packedScenes(), packed);
    const int rec = recordBytesOf(pid);
    Bytes content = Control::factoryRecord();
    content.resize(size_t(rec));
    // Steps of half a unit, so each channel differs and is still a whole number of tenths: channel
    // 3 has -1.5, packed as -15.
    for (int c = 0; c < (pid == 0x0103 ? 16 : 12); ++c) // whole tenths survive the packed form
        setLe32(content, c * 4 * (pid == 0x0103 ? 257 : 248), fb(-0.5f * float(c)));
    setLe32(content, rec - 4, 0x12345678); // the word behind the blocks
    Control::setScene(3, content);

    // ReadScene names no slot; it serves the one selected before.
    QVERIFY(command(code::SelectScene, {3}));
    QCOMPARE(Control::selectedScene(), 3);
    const Bytes read = readAll(code::ReadScene, bytes);
    QCOMPARE(int(read.size()), bytes);
    // Counts the requests, so a transfer in smaller or repeated chunks fails too: 4113 words take
    // 412 requests, 2977 take 298 and 1585 take 159.
    QCOMPARE(int(Control::received(code::ReadScene).size()), (bytes / 4 + 9) / 10);
    if (!packed) {
        QVERIFY(read == content);
    } else {
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(int(le16s(read, 528 * c)), -5 * c);
            // The record has no place for this byte, so the amplifier keeps it beside the scene,
            // one for each channel.
            QCOMPARE(int(read[size_t(528 * c + 9)]), 0xA0 + c); // the amplifier's carry byte
        }
        // The packed form doesn't carry the word behind the blocks: the slot holds 0x12345678
        // there, yet 0 is sent.
        QCOMPARE(le32(read, 6336), 0u);
    }

    // Written to another slot, the scene reads back as it went out; the slot's bit is set.
    Bytes out = read;
    // One value is changed on the way, so the slot written below can't match by simply being a
    // copy of slot 3.
    if (packed)
        out[528 * 2 + 9] = 0x55;
    else
        setLe32(out, 4, fb(2.5f));
    QVERIFY(command(code::SelectScene, {6}));
    QVERIFY(writeAll(code::WriteScene, out));
    // Bits 0, 3 and 6: the first scene, the one set directly and the one just written.
    QCOMPARE(Control::sceneMask(), 0x49u);
    QVERIFY(command(code::SelectScene, {6}));
    QVERIFY(readAll(code::ReadScene, bytes) == out);
    const Bytes slot = Control::scene(6);
    if (packed) {
        QCOMPARE(Control::sceneCarry(6, 2), quint8(0x55));
        QCOMPARE(fl(slot, w8(7, 0)), -3.5f);
        QCOMPARE(le32(slot, rec - 4), 0u); // unpacking leaves the word behind the blocks at 0
    } else {
        QVERIFY(slot == out);
    }
}

// The packed form from its byte table: rounding, truncation, unsigned read-back, crossover gains.
void TestSim::packedLayout()
{
    openFamily(0x0101);
    QVERIFY(dev_);
    Control::setDevInfoU16(sim::devinfo::RecordVersion, 0x0101);
    Bytes rec = Control::factoryRecord();
    rec.resize(11908);
    const int c = 1;
    // Values are picked to lie between the steps of the packed form. Channel 1 is used so that a
    // missing block offset of 528 bytes shows.
    setLe32(rec, w8(c, 0), fb(-12.5f));            // volume
    setLe32(rec, w8(c, 1), fb(1.25f));             // delay
    setLe32(rec, w8(c, 2), fb(180));               // phase
    setLe32(rec, w8(c, 5 + 0), fb(-2.25f));        // mode 0 gain, input 0
    setLe32(rec, w8(c, 5 + 1), fb(2.25f));         // mode 0 gain, input 1
    setLe32(rec, w8(c, 5 + 2), fb(-2.6f));         // mode 0 gain, input 2
    setLe32(rec, w8(c, 61 + 4 + 1), fb(-7.5f));    // mode 3, right gain
    setLe32(rec, w8(c, 81), 28);                   // speaker type
    setLe32(rec, w8(c, 83 + 5 * 4 + 1), fb(63.9f)); // band 4 frequency
    setLe32(rec, w8(c, 83 + 5 * 31 + 2), fb(-6));  // band 31 gain
    setLe32(rec, w8(c, 83 + 5 * 2 + 3), fb(4.75f)); // band 2 Q
    Control::setScene(2, rec);

    QVERIFY(command(code::SelectScene, {2}));
    const Bytes p = readAll(code::ReadScene, 6340);
    const int b = 528 * c;
    QCOMPARE(int(le16s(p, b + 0)), -125);
    // The delay is kept in hundredths, 1.25 as 125, while the volume before it is in tenths.
    QCOMPARE(int(le16s(p, b + 2)), 125);
    QCOMPARE(int(p[size_t(b + 4)]), 180);
    QCOMPARE(int(p[size_t(b + 5)]), 1);
    QCOMPARE(int(p[size_t(b + 7)]), 28);
    // Halves round upward in tenths: -22.5 becomes -22 and 22.5 becomes 23, while -26 needs no
    // rounding. Rounding away from zero would give -23 for the first.
    QCOMPARE(int(le16s(p, b + 16)), -22);
    QCOMPARE(int(le16s(p, b + 18)), 23);
    QCOMPARE(int(le16s(p, b + 20)), -26);
    QCOMPARE(int(p[size_t(b + 44)]), 0);           // input 0 is not channel 1's
    QCOMPARE(int(p[size_t(b + 45)]), 1);
    // Pair records take 6 bytes from byte 100 on. Mode 3 is the second of them, and its right gain
    // of -7.5 is stored as -75.
    QCOMPARE(int(le16s(p, b + 100 + 6 + 2)), -75);  // mode 3: the second pair record
    QCOMPARE(int(p[size_t(b + 100 + 6 + 5)]), 1);   // odd channel: right input on
    // Bands take 12 bytes each from byte 132. A frequency is cut to whole numbers, so 63.9 becomes
    // 63 and is not rounded to 64.
    QCOMPARE(int(le16s(p, b + 132 + 12 * 4 + 2)), 63);
    // A crossover gain is stored at half its value in tenths, -6 as -30. The way back doesn't
    // double it, so the slot written below holds -3.
    QCOMPARE(int(le16s(p, b + 132 + 12 * 31 + 4)), -30);
    QCOMPARE(int(p[size_t(b + 132 + 12 * 31 + 1)]), 3); // high-pass mode
    // This value stays a full float at byte 8 of the band and loses nothing.
    QCOMPARE(fl(p, b + 132 + 12 * 2 + 8), 4.75f);
    // Bytes that carry no value have to be sent as 0.
    for (int z : {10, 15, 130, 131, 132 + 12 * 7 + 6, 132 + 12 * 7 + 7})
        QCOMPARE(int(p[size_t(b + z)]), 0);

    // Back the other way: the amplifier keeps what the packed bytes say.
    QVERIFY(command(code::SelectScene, {8}));
    QVERIFY(writeAll(code::WriteScene, p));
    // The slot now holds what the packed bytes could express and not the first values: -2.25 comes
    // back as -2.2 and 2.25 as 2.3. QCOMPARE allows for the small error of floats here.
    const Bytes back = Control::scene(8);
    QCOMPARE(fl(back, w8(c, 0)), -12.5f);
    QCOMPARE(fl(back, w8(c, 5 + 0)), -2.2f);
    QCOMPARE(fl(back, w8(c, 5 + 1)), 2.3f);
    QCOMPARE(fl(back, w8(c, 83 + 5 * 4 + 1)), 63.0f);
    QCOMPARE(fl(back, w8(c, 83 + 5 * 31 + 2)), -3.0f);
    QCOMPARE(le32(back, w8(c, 81)), 28u);
}

void TestSim::sceneParts_data()
{
    QTest::addColumn<int>("recordVersion");
    // A part is a header, two channel blocks and a closing word: 8 + 2 * 992 + 4 = 1996 bytes, or
    // 4 + 2 * 528 + 4 = 1064 in the packed form.
    QTest::addColumn<int>("partBytes");
    QTest::newRow("record form") << 0x0100 << 1996;
    QTest::newRow("packed form") << 0x0101 << 1064;
}

void TestSim::sceneParts()
{
    QFETCH(int, recordVersion);
    QFETCH(int, partBytes);

    openFamily(0x0102);
    QVERIFY(dev_);
    Control::setDevInfoU16(sim::devinfo::RecordVersion, quint16(recordVersion));
    const bool packed = partBytes == 1064;
    const int block = packed ? 528 : 992;
    Bytes content = Control::factoryRecord();
    content.resize(11908);
    for (int c = 0; c < 12; ++c)
        setLe32(content, w8(c, 0), fb(-float(c)));
    Control::setScene(2, content);

    // Six parts of two channels make up the scene. Part 2 holds channels 4 and 5, and in the
    // packed form channel 5 starts at byte 4 + 528 = 532.
    for (int k = 0; k < 6; ++k) {
        QVERIFY(command(code::SelectSceneRead, {2, quint32(k)}));
        const Bytes part = readAll(code::ReadScenePart, partBytes);
        QCOMPARE(int(part.size()), partBytes);
        // The transcript has run since the start of the test, so the count grows with each part:
        // 27 requests for a packed part of 266 words and 50 for one of 499.
        QCOMPARE(int(Control::received(code::ReadScenePart).size()), (k + 1) * ((partBytes / 4 + 9) / 10));
        if (packed) {
            // The header repeats slot and part, as single bytes in the packed form and as whole
            // words in the record form.
            QCOMPARE(int(part[0]), 2);
            QCOMPARE(int(part[1]), k);
            QCOMPARE(int(part[2]) | int(part[3]), 0);
        } else {
            QCOMPARE(le32(part, 0), 2u);
            QCOMPARE(le32(part, 4), quint32(k));
        }
        const int data = packed ? 4 : 8;
        for (int i = 0; i < 2; ++i) {
            const int c = 2 * k + i;
            const int at = data + block * i;
            if (packed) {
                QCOMPARE(int(le16s(part, at)), -10 * c);
                QCOMPARE(int(part[size_t(at + 9)]), 0xA0 + c);
            } else {
                QVERIFY(Bytes(part.begin() + at, part.begin() + at + block) ==
                        Bytes(content.begin() + w8(c, 0), content.begin() + w8(c, 0) + block));
            }
        }
        QCOMPARE(le32(part, partBytes - 4), 0u);
    }

    // Writing parts into slot 5: the bit comes with the last part; a part with another index is
    // not taken.
    Control::clearTranscript();
    // Part 1 is selected, but the data that follows says part 2 in its header.
    QVERIFY(command(code::SelectSceneWrite, {5, 1}));
    Bytes wrong(size_t(partBytes), 0);
    if (packed)
        wrong[0] = 5, wrong[1] = 2;
    else
        setLe32(wrong, 0, 5), setLe32(wrong, 4, 2);
    // The chunks of a part that is refused are still confirmed one by one, so this transfer
    // succeeds. Only the counter and the unchanged slot show that nothing was taken.
    QVERIFY(writeAll(code::WriteScenePart, wrong));
    QCOMPARE(Control::rejectedParts(), 1);
    QVERIFY(Control::scene(5) == Control::scene(7)); // both still the factory scene

    for (int k = 0; k < 6; ++k) {
        QVERIFY(command(code::SelectSceneWrite, {5, quint32(k)}));
        QCOMPARE(Control::selectedPart(), k);
        Bytes part(size_t(partBytes), 0);
        if (packed) {
            part[0] = 5;
            part[1] = quint8(k);
        } else {
            setLe32(part, 0, 5);
            setLe32(part, 4, quint32(k));
        }
        for (int i = 0; i < 2; ++i) {
            const int c = 2 * k + i;
            const int at = (packed ? 4 : 8) + block * i;
            if (packed) {
                qToLittleEndian<qint16>(qint16(-5 * c), part.data() + at);
                // A carry byte different from the 0xA0 + c the amplifier starts with, so the check
                // at the end can tell that it was stored.
                part[size_t(at + 9)] = quint8(0x30 + c);
            } else {
                std::copy(content.begin() + w8(c, 0), content.begin() + w8(c, 0) + block, part.begin() + at);
                // Gives the volume a value that slot 2 doesn't have; the rest of the block is
                // copied from there and must arrive unchanged.
                setLe32(part, at, fb(-0.25f * float(c)));
            }
        }
        QVERIFY(writeAll(code::WriteScenePart, part));
        // Until part 5 has arrived the slot counts as empty, so a transfer that breaks off leaves
        // no bit for half a scene.
        QCOMPARE(bool(Control::sceneMask() & (1u << 5)), k == 5);
    }
    // Still the one wrong part from before: none of the six right ones was refused.
    QCOMPARE(Control::rejectedParts(), 1);
    const Bytes slot = Control::scene(5);
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(fl(slot, w8(c, 0)), packed ? -0.5f * float(c) : -0.25f * float(c));
        if (packed)
            QCOMPARE(Control::sceneCarry(5, c), quint8(0x30 + c));
        else
            QVERIFY(Bytes(slot.begin() + w8(c, 1), slot.begin() + w8(c + 1, 0)) ==
                    Bytes(content.begin() + w8(c, 1), content.begin() + w8(c + 1, 0)));
    }
}

// ---- factory reset ----

void TestSim::factoryReset_data()
{
    // Both kinds of loss look the same to the program, which gets no reply, but only in the second
    // has the amplifier been reset.
    QTest::addColumn<int>("fault"); // 0 none, 1 the request is lost, 2 the reply is lost
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("done");
    QTest::newRow("answered") << 0 << true << true;
    QTest::newRow("request lost") << 1 << false << false;
    QTest::newRow("reply lost") << 2 << false << true;
}

void TestSim::factoryReset()
{
    QFETCH(int, fault);
    QFETCH(bool, answered);
    QFETCH(bool, done);

    Bytes rec = Control::record();
    // A model id unlike the factory one is needed here; otherwise keeping it and resetting it
    // would give the same record.
    setLe32(rec, t16(96), 0x12345678); // its own model id survives the reset
    Control::setRecord(rec);
    // The live record, a scene, a scene name and the sub-info block are each changed, so that the
    // checks at the end show the reset reaching all of them.
    QVERIFY(command(code::SetChnParam, {0, fb(-7), 0, 0, fb(1), 0}));
    QVERIFY(command(code::SaveScene, {3}));
    std::vector<quint32> name{3, qFromLittleEndian<quint32>("Club"), 0, 0, 0, 0, 0, 0, 0};
    QVERIFY(command(code::SetSceneName, name));
    QVERIFY(command(code::SetSubParam, {fb(1), 4, fb(1), 0, 0, 0, 0}));
    const Bytes before = Control::record();

    if (fault)
        Control::addFault({fault == 1 ? FaultKind::IgnoreRequest : FaultKind::DropReply, code::FactoryReset});
    QCOMPARE(send(report(code::FactoryReset)), 65);
    Bytes reply;
    QCOMPARE(read(&reply, answered ? 2000 : 50), answered ? 64 : 0);
    // The amplifier's own counter tells a lost reply from a lost request.
    QCOMPARE(Control::factoryResets(), done ? 1 : 0);
    if (!done) {
        QVERIFY(Control::record() == before);
        // Bits 0 and 3: the saved scene is still there when the request never arrived.
        QCOMPARE(Control::sceneMask(), 0x9u);
        return;
    }
    Bytes expected = Control::factoryRecord();
    setLe32(expected, t16(96), 0x12345678);
    QVERIFY(Control::record() == expected);
    QCOMPARE(Control::sceneMask(), 0x1u);
    QCOMPARE(Control::defaultScene(), 0);
    // Drops the tail so that the rest can be compared with a scene.
    expected.resize(16452);
    QVERIFY(Control::scene(3) == expected);
    // Slots count from 0 but the factory names from 1, so slot 3 is "Scene 4".
    QCOMPARE(QString::fromStdString(Control::sceneNames()[3]), QString("Scene 4"));
    QCOMPARE(le32(Control::subInfo(), 8), 2u);
}

// ---- firmware upgrade ----

void TestSim::upgradeLoader_data()
{
    QTest::addColumn<bool>("remote");
    // The number of polls that stay unanswered first: 2 means that the third is answered, and -1
    // that none ever is.
    QTest::addColumn<int>("readyAfter");
    QTest::addColumn<bool>("badSum");
    QTest::addColumn<quint32>("tag");
    QTest::addColumn<bool>("reenumerateOnReset");
    QTest::addColumn<int>("answeredPoll"); // 0: none of four
    QTest::addColumn<bool>("finishGood");
    // Restarts of the amplifier that show as an unplug and a plug. Going into the loader this way
    // adds one to the restart after the end of the upgrade; a remote unit causes none.
    QTest::addColumn<int>("reboots");

    const quint32 amp = 20190707, remote = 20210730;
    QTest::newRow("amplifier") << false << 0 << false << amp << false << 1 << true << 1;
    QTest::newRow("ready at the third poll") << false << 2 << false << amp << false << 3 << true << 1;
    QTest::newRow("loader never ready") << false << -1 << false << amp << false << 0 << false << 0;
    // A wrong sum in the check reply doesn't stop the loader by itself: the finish request carries
    // the sum worked out by the program and is still accepted.
    QTest::newRow("check answers another sum") << false << 0 << true << amp << false << 1 << true << 1;
    // The amplifier restarts after a finish with the wrong tag too, but the image is not
    // installed.
    QTest::newRow("finish with the remote tag") << false << 0 << false << remote << false << 1 << false << 1;
    QTest::newRow("restart into the loader") << false << 0 << false << amp << true << 1 << true << 2;
    QTest::newRow("remote unit") << true << 0 << false << remote << false << 1 << true << 0;
    QTest::newRow("remote unit never ready") << true << -1 << false << remote << false << 0 << false << 0;
}

void TestSim::upgradeLoader()
{
    QFETCH(bool, remote);
    QFETCH(int, readyAfter);
    QFETCH(bool, badSum);
    QFETCH(quint32, tag);
    QFETCH(bool, reenumerateOnReset);
    QFETCH(int, answeredPoll);
    QFETCH(bool, finishGood);
    QFETCH(int, reboots);

    using Stage = sim::UpgradeStatus::Stage;
    // Atomic because a restart happens after the reply and its callbacks may come from another
    // thread than the one that waits here.
    std::atomic<int> plugs{0}, unplugs{0};
    Control::setPlugCallbacks([&](quint16, quint16) { ++plugs; }, [&](quint16, quint16) { ++unplugs; });
    Control::setLoaderReadyAfter(readyAfter, remote);
    Control::setReenumeration(reenumerateOnReset, true);
    // Short delays keep the rows quick; both are well below the 30 ms of quiet waited for at the
    // end.
    Control::setRebootDelays(2, 10);
    const quint32 reset = remote ? code::RemoteReset : code::AmpReset;
    const quint32 ready = remote ? code::RemoteGetReady : code::GetReady;
    const quint32 sendApp = remote ? code::RemoteSendApp : code::SendApp;
    const quint32 check = remote ? code::RemoteGetCrc : code::GetCrc;
    const quint32 finish = remote ? code::RemoteUpgradeEnd : code::UpgradeEnd;
    if (badSum)
        Control::addFault({FaultKind::BadImageSum, check});

    QCOMPARE(Control::upgrade(remote).stage, Stage::Application);
    QVERIFY(command(reset));
    if (reenumerateOnReset) {
        // The reply to the reset arrives before the amplifier goes away, so this stage can be seen
        // before the unplug.
        QCOMPARE(Control::upgrade().stage, Stage::Restarting);
        QTRY_COMPARE_WITH_TIMEOUT(plugs.load(), 1, 5000);
        QCOMPARE(unplugs.load(), 1);
        // The restart killed the handle; it has to be closed and opened again before the loader
        // can be polled.
        hid_close(dev_);
        dev_ = hid_open(sim::kVendorId, 0x0103, nullptr);
        QVERIFY(dev_);
    }
    QCOMPARE(Control::upgrade(remote).stage, Stage::Loader);
    QCOMPARE(Control::upgrade(remote).resets, 1);

    int answered = 0;
    // Stops at the first answer, so the number of polls the amplifier counted should equal the
    // poll that was answered, or 4 if none was.
    for (int poll = 1; poll <= 4 && !answered; ++poll) {
        QCOMPARE(send(report(ready)), 65);
        Bytes reply;
        if (read(&reply, 30) == 64) {
            QVERIFY(replyValid(reply));
            QCOMPARE(le32(reply, 12), ready);
            answered = poll;
        }
    }
    QCOMPARE(answered, answeredPoll);
    QCOMPARE(Control::upgrade(remote).readyPolls, answered ? answered : 4);
    if (!answered) {
        QCOMPARE(Control::upgrade(remote).stage, Stage::Loader);
        return;
    }

    Bytes image(37); // not a whole number of words: 10 words in two chunks of 8 and 2
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = quint8(0x11 * i + 3);
    Bytes padded = image;
    padded.resize(40, 0);
    // Two rounds, at offsets 0 and 8, with 8 and 2 words.
    for (quint32 done = 0; done < 10; done += 8) {
        std::vector<quint32> words(12, 0);
        words[0] = done;
        words[1] = qMin<quint32>(8, 10 - done);
        for (quint32 i = 0; i < words[1]; ++i)
            words[2 + i] = le32(padded, int(4 * (done + i)));
        words[10] = 10;
        QVERIFY(command(sendApp, words));
    }
    // The stage stays at receiving after the last chunk; only the check request moves it on.
    QCOMPARE(Control::upgrade(remote).stage, Stage::Receiving);
    QVERIFY(Control::upgrade(remote).image == padded);
    quint32 sum = 0;
    for (int w = 0; w < 9; ++w)
        sum += le32(image, 4 * w);

    const Bytes checked = roundTrip(report(check, {tag, 0, 37, 0, 0, 0, 0}));
    QVERIFY(replyValid(checked));
    QCOMPARE(payloadWord(checked, 0), tag);
    QCOMPARE(payloadWord(checked, 2), 37u);
    // The fault makes the sum wrong by one in the reply and leaves the image as it is.
    QCOMPARE(payloadWord(checked, 3), badSum ? sum + 1 : sum);
    QCOMPARE(Control::upgrade(remote).stage, Stage::Checked);

    QVERIFY(command(finish, {tag, 0, 37, sum, 0, 0, 0}));
    QTRY_COMPARE_WITH_TIMEOUT(Control::upgrade(remote).reboots, reboots, 5000);
    // In rows without a restart the wait above ends at once, so this pause is what would let an
    // unwanted one show.
    QTest::qWait(30); // nothing more follows
    const sim::UpgradeStatus s = Control::upgrade(remote);
    QCOMPARE(s.reboots, reboots);
    QCOMPARE(plugs.load(), reboots);
    QCOMPARE(unplugs.load(), reboots);
    QCOMPARE(s.stage, Stage::Application);
    QCOMPARE(s.finishes, 1);
    QCOMPARE(s.finishGood, finishGood);
    // The installed image has the 37 bytes named in the finish request, without the padding. After
    // a bad finish nothing is installed.
    QVERIFY(s.installed == (finishGood ? image : Bytes()));
    QCOMPARE(Control::isPlugged(), true);
}

void TestSim::resetCancelsRestart()
{
    std::atomic<int> unplugs{0};
    Control::setPlugCallbacks(nullptr, [&](quint16, quint16) { ++unplugs; });
    // The first delay leaves 40 ms between the reply and the unplug, time enough to reset the
    // amplifier while the restart is still to come.
    Control::setRebootDelays(40, 10);
    QVERIFY(command(code::AmpReset));
    QVERIFY(command(code::UpgradeEnd, {20190707, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(Control::upgrade().stage, sim::UpgradeStatus::Stage::Rebooting);
    Control::reset();
    // Twice the delay, so a restart that was not cancelled would have unplugged the amplifier by
    // now.
    QTest::qWait(80);
    QCOMPARE(unplugs.load(), 0);
    QVERIFY(Control::isPlugged());
    // The handle from init() is still good: the reset took back the restart without making the
    // program open the amplifier again.
    QVERIFY(command(code::GetDevInfo));
}

// The moc output is included after this because a class with Q_OBJECT is declared in this source
// file and not in a header; without it the test would not link.
DSP_TEST_MAIN(TestSim)
#include "tst_sim.moc"
