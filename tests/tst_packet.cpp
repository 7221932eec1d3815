/*
 * Checks how command packets are built and validated, with no device behind the writer. A packet
 * is 64 bytes, sixteen little-endian words: sequence, signature, checksum, command, then 48 bytes
 * of payload. One group of tests hands hand-built packets to the validity check. The others send
 * through a writer whose posted reports are intercepted and compared byte by byte. The sequence
 * counter is shared by the whole process, so tests that check numbers set it first.
 */
#include "testmain.h"

#include "cmdcode.h"
#include "customevent.h"
#include "dataworkers.h"
#include "dsppacket.h"

#include <QtEndian>
#include <cstring>

namespace {

using Bytes = QByteArray;

constexpr quint32 kSignature = 0xBEEFFEE3u;

// The index counts 32-bit words, not bytes: word 3 is read from bytes 12 to 15. The array must
// reach that far, since nothing is checked here.
quint32 wordAt(const Bytes &b, int word)
{
    return qFromLittleEndian<quint32>(b.constData() + 4 * word);
}

// data() detaches a shared QByteArray, so writing into a copy such as offByOne leaves the packet
// it was copied from unchanged.
void putWord(Bytes &b, int word, quint32 value)
{
    qToLittleEndian<quint32>(value, b.data() + 4 * word);
}

// Written here from the protocol, not with the program's own checksum: word 1 and words 3..15,
// summed in 64 bits and cut to 32.
quint32 protocolSum(const Bytes &packet)
{
    quint64 sum = wordAt(packet, 1);
    // Word 2 is skipped because it holds the result, and word 0 because the sequence number is not
    // covered by the sum.
    for (int w = 3; w < 16; ++w)
        sum += wordAt(packet, w);
    return quint32(sum & 0xFFFFFFFFu);
}

// Builds a packet whose checksum matches whatever signature and command it is given, so a case can
// vary one field without also breaking the sum.
Bytes framed(quint32 cmd, const Bytes &payload, quint32 signature = kSignature, quint32 sequence = 7)
{
    Bytes p(64, '\0');
    putWord(p, 0, sequence);
    putWord(p, 1, signature);
    putWord(p, 3, cmd);
    // The payload starts at word 4, byte 16; the cap of 48 keeps the copy inside the 64 bytes, and
    // a shorter payload leaves zeros behind it.
    std::memcpy(p.data() + 16, payload.constData(), size_t(qMin(48, payload.size())));
    // Must come last: the sum covers the signature, command and payload written above.
    putWord(p, 2, protocolSum(p));
    return p;
}

// Catches the reports a DataWriter posts to itself, before it would write them.
class ReportCatcher : public QObject
{
public:
    QList<Bytes> reports;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != CustomEvent::DspPackType)
            return false;
        const UCharBuffer &r = static_cast<DspPackEvent *>(event)->report();
        // A deep copy, because Qt deletes a posted event once it has been delivered.
        reports << Bytes(reinterpret_cast<const char *>(r.constData()), r.size());
        // Returning true stops the event here, so the writer never handles it.
        return true;
    }
};

struct CaughtWriter {
    DataWriter writer;
    ReportCatcher catcher;
    CaughtWriter() { writer.installEventFilter(&catcher); }
    QList<Bytes> flush()
    {
        // Delivers synchronously, without an event loop, and only this writer's reports; those of
        // a second writer stay queued until its own flush.
        QCoreApplication::sendPostedEvents(&writer, CustomEvent::DspPackType);
        QList<Bytes> r = catcher.reports;
        catcher.reports.clear();
        return r;
    }
};

} // namespace

class TstPacket : public QObject
{
    Q_OBJECT
private slots:
    void validity_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<bool>("valid");

        const Bytes good = framed(CmdCode_AMP_GetDevInfo, Bytes("\x01\x02\x03\x04", 4));
        QTest::newRow("framed") << good << true;
        QTest::newRow("all zero: sum 0 equals its word") << Bytes(64, '\0') << false;
        // The signature only enters the sum: its value is not compared, so a foreign one with a
        // matching checksum passes.
        QTest::newRow("wrong signature, right sum") << framed(CmdCode_AMP_GetDevInfo, Bytes(), 0x12345678u) << true;
        QTest::newRow("63 bytes") << good.left(63) << false;
        QTest::newRow("65 bytes") << (good + '\0') << false;
        QTest::newRow("empty") << Bytes() << false;

        Bytes offByOne = good;
        putWord(offByOne, 2, wordAt(good, 2) + 1);
        QTest::newRow("checksum off by one") << offByOne << false;

        Bytes otherSequence = good;
        putWord(otherSequence, 0, 0xFFFFFFFFu);
        QTest::newRow("sequence not summed") << otherSequence << true;

        Bytes payloadFlip = good;
        // Byte 63 is the top byte of word 15, so the sum moves by 0x80000000 while the stored
        // checksum stays.
        payloadFlip[63] = char(0x80);
        QTest::newRow("payload changed after framing") << payloadFlip << false;

        Bytes wraps(48, char(0xFF)); // twelve words of 0xFFFFFFFF
        // Signature, command and payload add up to 0xDAEEFFED7; the stored checksum is the low
        // half, 0xAEEFFED7.
        QTest::newRow("sum wraps") << framed(0xF0000000u, wraps) << true;

        // Signature + code + payload = 2^32 exactly: the sum wraps to 0, which is never valid.
        Bytes toZero(4, '\0');
        // Gives 0x2110011B, which with 0xBEEFFEE3 and 0x20000002 makes 0x100000000.
        qToLittleEndian<quint32>(quint32(0x100000000ull - kSignature - 0x20000002u), toZero.data());
        const Bytes zeroSum = framed(0x20000002u, toZero);
        QVERIFY(wordAt(zeroSum, 2) == 0);
        QTest::newRow("sum wraps to zero") << zeroSum << false;
    }
    void validity()
    {
        QFETCH(Bytes, bytes);
        QTEST(DspPacket::isValid(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size()), "valid");
    }

    void framing_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no payload") << 0 << true;
        QTest::newRow("negative size") << -3 << true;
        QTest::newRow("one byte") << 1 << true;
        QTest::newRow("47 bytes") << 47 << true;
        QTest::newRow("48 bytes") << 48 << true;
        QTest::newRow("49 bytes refused") << 49 << false;
    }
    void framing()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        Bytes payload(qMax(size, 0), '\0');
        // Distinct non-zero bytes, 0xA0 up to 0xCF for 48, so a shifted payload or missing padding
        // shows up.
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(0xA0 + i);

        CaughtWriter w;
        DspPacket::setNextSequence(100);
        // The size goes in unclamped: -3 must be accepted and give an all-zero payload.
        QCOMPARE(w.writer.sendCmd(CmdCode_PARAM_SetEQ, payload.constData(), size), accepted);
        const QList<Bytes> reports = w.flush();
        QCOMPARE(reports.size(), accepted ? 1 : 0);
        QCOMPARE(DspPacket::takeSequence(), 101u); // taken also by a refused packet
        if (!accepted)
            return;

        const Bytes report = reports.first();
        QCOMPARE(report.size(), 65);
        QCOMPARE(report.at(0), '\0');
        // Drops the leading zero byte, so that word indexes match the packet layout again.
        const Bytes packet = report.mid(1);
        QCOMPARE(wordAt(packet, 0), 100u);
        QCOMPARE(wordAt(packet, 1), kSignature);
        QCOMPARE(wordAt(packet, 3), quint32(CmdCode_PARAM_SetEQ));
        Bytes expectedPayload = payload;
        expectedPayload.append(Bytes(48 - payload.size(), '\0'));
        QCOMPARE(packet.mid(16), expectedPayload);
        QCOMPARE(wordAt(packet, 2), protocolSum(packet));
    }

    void rawReports_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("reports");
        QTest::newRow("nothing") << 0 << true << 0;
        QTest::newRow("ten bytes, zero padded") << 10 << true << 1;
        QTest::newRow("64 bytes") << 64 << true << 1;
        QTest::newRow("65 bytes refused") << 65 << false << 0;
    }
    void rawReports()
    {
        QFETCH(int, size);
        // At least one byte exists, so size 0 is tried with real data behind the pointer, apart
        // from the null case below.
        Bytes data(qMax(size, 1), char(0x5A));
        CaughtWriter w;
        QTEST(w.writer.writeData(data.constData(), size), "result");
        const QList<Bytes> reports = w.flush();
        QTEST(int(reports.size()), "reports");
        if (reports.isEmpty())
            return;
        QCOMPARE(reports.first().size(), 65);
        QCOMPARE(reports.first().at(0), '\0');
        QCOMPARE(reports.first().mid(1, size), data.left(size));
        // Ten bytes of data, for example, must be followed by 54 zeros.
        QCOMPARE(reports.first().mid(1 + size), Bytes(64 - size, '\0'));
    }

    // A null pointer with a positive size counts as success, yet no report is posted.
    void nullDataSendsNothing()
    {
        CaughtWriter w;
        QVERIFY(w.writer.writeData(nullptr, 20));
        QVERIFY(w.flush().isEmpty());
    }

    // One counter for the process: two writers interleave, a refused packet uses a number, and
    // the counter wraps from 0xFFFFFFFF to 0 as an unsigned value.
    void sequence_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<QList<quint32>>("expected");
        // Writer a takes 1, b takes 2, a's refused packet uses up 3, and b takes 4. In the
        // wrapping row the refused packet uses up 0.
        QTest::newRow("from 1") << 1u << QList<quint32>{1, 2, 4};
        QTest::newRow("wraps") << 0xFFFFFFFEu << QList<quint32>{0xFFFFFFFEu, 0xFFFFFFFFu, 1};
    }
    void sequence()
    {
        QFETCH(quint32, start);
        QFETCH(QList<quint32>, expected);
        DspPacket::setNextSequence(start);
        CaughtWriter a;
        CaughtWriter b;
        // One byte more than the payload can hold, which makes the third send fail.
        const char big[49] = {};
        QVERIFY(a.writer.sendCmd(CmdCode_DSP_SaveParam, nullptr, 0));
        QVERIFY(b.writer.sendCmd(CmdCode_DSP_SaveParam, nullptr, 0));
        QVERIFY(!a.writer.sendCmd(CmdCode_DSP_SaveParam, big, sizeof big));
        QVERIFY(b.writer.sendCmd(CmdCode_DSP_SaveParam, nullptr, 0));
        const QList<Bytes> fromA = a.flush();
        const QList<Bytes> fromB = b.flush();
        QCOMPARE(fromA.size(), 1);
        QCOMPARE(fromB.size(), 2);
        const QList<quint32> seen{wordAt(fromA[0].mid(1), 0), wordAt(fromB[0].mid(1), 0), wordAt(fromB[1].mid(1), 0)};
        QCOMPARE(seen, expected);
    }
};

DSP_TEST_MAIN(TstPacket)
#include "tst_packet.moc"
