// Self-check of the simulated amplifier against the protocol, through the hidapi functions the
// program calls. Packets are built here by hand, not with the amplifier's own helpers.

#include "testmain.h"

#include "simamp.h"

#include <hidapi.h>

#include <QElapsedTimer>
#include <QtEndian>

#include <atomic>
#include <thread>

using sim::Bytes;
using sim::Control;
using sim::Fault;
using sim::FaultKind;
namespace code = sim::code;

Q_DECLARE_METATYPE(FaultKind)

namespace {

constexpr quint32 kSignature = 0xBEEFFEE3;

quint32 le32(const Bytes &b, int offset)
{
    return qFromLittleEndian<quint32>(b.data() + offset);
}

void setLe32(Bytes &b, int offset, quint32 v)
{
    qToLittleEndian(v, b.data() + offset);
}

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
    Bytes pkt(64, 0);
    setLe32(pkt, 0, seq);
    setLe32(pkt, 4, kSignature);
    setLe32(pkt, 12, cmd);
    for (size_t i = 0; i < payload.size() && i < 12; ++i)
        setLe32(pkt, 16 + 4 * int(i), payload[i]);
    setLe32(pkt, 8, sumOf(pkt));
    Bytes r{0};
    r.insert(r.end(), pkt.begin(), pkt.end());
    return r;
}

bool replyValid(const Bytes &pkt)
{
    return pkt.size() == 64 && le32(pkt, 4) == kSignature && sumOf(pkt) != 0 && sumOf(pkt) == le32(pkt, 8);
}

quint32 payloadWord(const Bytes &pkt, int i)
{
    return le32(pkt, 16 + 4 * i);
}

} // namespace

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

private:
    int send(const Bytes &r) { return hid_write(dev_, r.data(), r.size()); }
    // One packet from the amplifier: the read's result and the bytes.
    int read(Bytes *pkt, int timeoutMs)
    {
        pkt->assign(64, 0);
        return hid_read_timeout(dev_, pkt->data(), pkt->size(), timeoutMs);
    }
    Bytes roundTrip(const Bytes &r)
    {
        Bytes pkt;
        if (send(r) != 65 || read(&pkt, 2000) != 64)
            return {};
        return pkt;
    }

    hid_device *dev_ = nullptr;
};

void TestSim::init()
{
    Control::reset();
    Control::setPlugCallbacks(nullptr, nullptr);
    dev_ = hid_open(sim::kVendorId, 0x0103, nullptr);
    QVERIFY(dev_);
}

void TestSim::cleanup()
{
    if (dev_)
        hid_close(dev_);
    dev_ = nullptr;
    QCOMPARE(Control::openHandles(), 0);
    QCOMPARE(Control::badHandleCalls(), 0);
}

void TestSim::hostReports_data()
{
    QTest::addColumn<int>("mutation");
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
    QFETCH(int, mutation);
    QFETCH(bool, valid);

    Bytes r = report(code::GetDevInfo);
    Bytes pkt(r.begin() + 1, r.end());
    switch (mutation) {
    case 1:
        setLe32(pkt, 4, 0x12345678);
        setLe32(pkt, 8, sumOf(pkt));
        break;
    case 2:
        setLe32(pkt, 8, le32(pkt, 8) + 1);
        break;
    case 3:
        pkt.assign(64, 0);
        break;
    case 6:
        setLe32(pkt, 16, 0xFFFFFFF0);
        setLe32(pkt, 20, 0x00000100);
        setLe32(pkt, 8, sumOf(pkt));
        break;
    default:
        break;
    }
    r.assign(1, mutation == 4 ? 1 : 0);
    r.insert(r.end(), pkt.begin(), pkt.end());
    if (mutation == 5)
        r.erase(r.begin());

    QCOMPARE(send(r), int(r.size()));
    const auto got = Control::received();
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].valid, valid);
    QVERIFY(got[0].fromHost);

    Bytes reply;
    QCOMPARE(read(&reply, valid ? 2000 : 50), valid ? 64 : 0);
    if (valid) {
        QVERIFY(replyValid(reply));
        QCOMPARE(le32(reply, 12), quint32(code::GetDevInfo));
        const auto all = Control::transcript();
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
    QTest::addColumn<quint32>("replyCode");     // 0: no reply
    QTest::addColumn<QByteArray>("expected");   // leading reply payload bytes

    const QByteArray none;
    // Device information: model id b101, record version 0x0100, firmware 2.2.83, Bluetooth 1.0.3,
    // type 7, 16 out, 16 in, 8 low, features 0x4F, 10 scenes, sub mix.
    QTest::newRow("device information")
        << code::GetDevInfo << none << code::GetDevInfo
        << QByteArray::fromHex("01b1 0001 530202 00 030001 000000 07 00 10 10 08 4f 000000 0a 01000000");
    QTest::newRow("model") << code::GetModel << none << code::GetModel << QByteArray("Halvo-12\0", 9);
    QTest::newRow("echo of a setting") << code::SetChnParam << QByteArray::fromHex("0300000000002041")
                                       << code::SetChnParam << QByteArray::fromHex("0300000000002041");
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
    const QByteArray got(reinterpret_cast<const char *>(reply.data()) + 16, expected.size());
    QCOMPARE(got.toHex(), expected.toHex());
}

void TestSim::everyCodeAnswered()
{
    int count = 0;
    const sim::CodeInfo *table = sim::codeTable(&count);
    for (int i = 0; i < count; ++i) {
        const sim::CodeInfo &c = table[i];
        std::vector<quint32> payload;
        if (c.kind == sim::CodeKind::ChunkRead || c.kind == sim::CodeKind::ChunkWrite)
            payload = {0, 10};
        else if (c.kind == sim::CodeKind::Upload)
            payload = {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0};
        quint32 expected = c.code;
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
    const Bytes blob = Control::blob(cmd);
    QCOMPARE(int(blob.size()), bytes);

    const quint32 total = quint32(bytes + 3) / 4;
    Bytes data(size_t(total) * 4, 0);
    quint32 done = 0, count = 0;
    int chunks = 0;
    while (done < total) {
        const Bytes reply = roundTrip(report(cmd, {done, 10}));
        QVERIFY(replyValid(reply));
        QCOMPARE(le32(reply, 12), cmd);
        QCOMPARE(payloadWord(reply, 0), done);
        count = payloadWord(reply, 1);
        QVERIFY(count >= 1 && count <= 10);
        for (quint32 i = 0; i < count && done + i < total; ++i)
            setLe32(data, int(4 * (done + i)), payloadWord(reply, 2 + int(i)));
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
    Control::setBlob(code::WriteScene, Bytes(100, 0xEE)); // a new write starts afresh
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
    Bytes image(37); // not a whole number of words
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = quint8(0xA0 + i);
    Bytes padded(image);
    padded.resize(40, 0);
    const quint32 total = 10;

    for (quint32 done = 0; done < total;) {
        const quint32 n = std::min<quint32>(8, total - done);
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

    quint32 sum = 0; // whole words of the image only
    for (int w = 0; w < 9; ++w)
        sum += le32(image, 4 * w);
    const Bytes reply = roundTrip(report(code::GetCrc, {20190707, 0, 37, 0, 0, 0, 0}));
    QVERIFY(replyValid(reply));
    QCOMPARE(payloadWord(reply, 0), 20190707u);
    QCOMPARE(payloadWord(reply, 2), 37u);
    QCOMPARE(payloadWord(reply, 3), sum);
}

void TestSim::faults_data()
{
    QTest::addColumn<FaultKind>("kind");
    QTest::addColumn<quint32>("faultCmd");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("times");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("cmd");         // of the requests sent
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
    QTest::newRow("stale skips single packets") << FaultKind::StaleOffset << 0u << 1 << 1 << 0u << info
                                                << QStringList{"ok"};
    QTest::newRow("count 0") << FaultKind::BadCount << all << 1 << 1 << 0u << all << QStringList{"count:0", "ok"};
    QTest::newRow("count 11") << FaultKind::BadCount << all << 3 << 1 << 11u << all
                              << QStringList{"ok", "ok", "count:11"};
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
    f.delayMs = 200;
    Control::addFault(f);

    const bool chunked = cmd == code::GetAllParam || cmd == code::ReadScenePart;
    QStringList got;
    for (int i = 0; i < outcome.size(); ++i) {
        const quint32 offset = cmd == code::GetAllParam ? quint32(10 * i) : 0;
        const Bytes r = chunked ? report(cmd, {offset, 10}) : report(cmd);
        const int w = send(r);
        if (w != 65) {
            got << (w < 0 ? "wfail" : "wshort");
            continue;
        }
        QString prefix;
        Bytes reply;
        int n = read(&reply, 30);
        if (n < 0 && !Control::isPlugged()) {
            got << "unplugged";
            QCOMPARE(send(report(cmd)), -1);
            break;
        }
        if (n < 0) {
            prefix = "err+";
            n = read(&reply, 30);
        }
        if (n == 0) {
            n = read(&reply, 600);
            got << prefix + (n == 64 ? "late" : "none");
            continue;
        }
        QCOMPARE(n, 64);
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
    QCOMPARE(read(&pkt, 40), 0);
    QVERIFY(t.elapsed() >= 40); // it waited, then gave up
    QCOMPARE(read(&pkt, 0), 0);

    hid_set_nonblocking(dev_, 1);
    QCOMPARE(hid_read(dev_, pkt.data(), pkt.size()), 0);
    hid_set_nonblocking(dev_, 0);

    Control::setPacing(true);
    for (int i = 0; i < 3; ++i)
        QVERIFY(replyValid(roundTrip(report(code::GetDevInfo))));
}

void TestSim::blockingReadWokenByReplyAndUnplug()
{
    std::atomic<int> result{-2};
    Bytes buf(64, 0);
    std::thread reader([&] { result = hid_read(dev_, buf.data(), buf.size()); });
    QCOMPARE(send(report(code::GetDevInfo)), 65);
    reader.join();
    QCOMPARE(result.load(), 64);
    QCOMPARE(le32(buf, 12), quint32(code::GetDevInfo));

    std::thread blocked([&] { result = hid_read_timeout(dev_, buf.data(), buf.size(), -1); });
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

    hid_close(dev_);
    dev_ = nullptr;
    Control::setPresent(quint16(present));
    const int before = Control::openCalls();
    dev_ = hid_open(quint16(vid), quint16(pid), nullptr);
    QCOMPARE(Control::openCalls(), before + 1);
    QCOMPARE(dev_ != nullptr, opens);
    hid_device_info *list = hid_enumerate(quint16(vid), quint16(pid));
    QCOMPARE(list != nullptr, opens);
    hid_free_enumeration(list);
    if (!opens) {
        QVERIFY(QString::fromWCharArray(hid_error(nullptr)).size() > 0);
        return;
    }
    wchar_t text[64];
    QCOMPARE(hid_get_manufacturer_string(dev_, text, 64), 0);
    QCOMPARE(QString::fromWCharArray(text), QString("Korvane"));
    QCOMPARE(hid_get_serial_number_string(dev_, text, 4), 0); // cut to the room given
    QCOMPARE(QString::fromWCharArray(text), QString("SIM"));
    // The family's record and outputs follow the product id.
    const bool big = pid == 0x0103;
    QCOMPARE(int(Control::blob(code::GetAllParam).size()), big ? 16556 : 12004);
    QCOMPARE(int(Control::blob(code::GetGlobalParam).size()), big ? 104 : 96);
    const Bytes reply = roundTrip(report(code::GetDevInfo));
    QCOMPARE(int(reply.at(16 + sim::devinfo::Outputs)), big ? 16 : 12);
}

void TestSim::plugCallbacksAndDeadHandle()
{
    QList<QPair<int, int>> plugs, unplugs;
    Control::setPlugCallbacks([&](quint16 v, quint16 p) { plugs.append({v, p}); },
                              [&](quint16 v, quint16 p) { unplugs.append({v, p}); });
    Control::unplug();
    QCOMPARE(unplugs, (QList<QPair<int, int>>{{0x2018, 0x0103}}));
    Bytes pkt;
    QCOMPARE(send(report(code::GetDevInfo)), -1);
    QCOMPARE(read(&pkt, 10), -1);
    QVERIFY(QString::fromWCharArray(hid_error(dev_)).size() > 0);
    QCOMPARE(Control::openHandles(), 1); // dead until the program closes it
    QVERIFY(!hid_open(sim::kVendorId, 0x0103, nullptr));

    Control::plug(0x0103);
    QCOMPARE(plugs, (QList<QPair<int, int>>{{0x2018, 0x0103}}));
    QCOMPARE(read(&pkt, 10), -1); // the old handle stays dead
    hid_close(dev_);
    dev_ = hid_open(sim::kVendorId, 0x0103, nullptr);
    QVERIFY(dev_);
    QVERIFY(replyValid(roundTrip(report(code::GetDevInfo))));
    Control::setPlugCallbacks(nullptr, nullptr);
}

DSP_TEST_MAIN(TestSim)
#include "tst_sim.moc"
