/*
 * Frames outgoing packets and checks incoming ones. A packet starts as 64 zero bytes, takes its
 * words through little-endian writes and is summed last, because the checksum covers the
 * signature, the command and the payload; received bytes are checked by forming the same sum
 * again. Sequence numbers come from one process-wide counter and are passed into the framing as an
 * argument.
 */
#include "dsppacket.h"

#include <QtEndian>
#include <atomic>
#include <cstring>

namespace {
// Only the GUI thread frames packets today, but an atomic costs nothing and keeps two device
// objects framing from different threads from ever sharing a number.
std::atomic<quint32> g_nextSequence{1};
} // namespace

DspPacket::DspPacket()
{
    m_bytes.fill(0);
}

DspPacket DspPacket::build(quint32 sequence, quint32 cmd, const void *payload, int size)
{
    DspPacket p;
    p.setWord(SequenceWord, sequence);
    p.setWord(SignatureWord, kSignature);
    p.setWord(CmdWord, cmd);
    // A null payload or a size of 0 leaves the payload as the constructor zeroed it, and a short
    // one leaves zeros behind it.
    if (payload && size > 0)
        std::memcpy(p.m_bytes.data() + kHeaderSize, payload, size_t(qMin(size, kPayloadSize)));
    p.updateCheckSum();
    return p;
}

quint32 DspPacket::readWord(const unsigned char *packet, int word)
{
    return qFromLittleEndian<quint32>(packet + 4 * word);
}

quint32 DspPacket::checkSum(const unsigned char *packet)
{
    quint32 sum = readWord(packet, SignatureWord);
    for (int w = CmdWord; w < kWords; ++w)
        sum += readWord(packet, w); // unsigned: wraps by definition
    return sum;
}

bool DspPacket::isValid(const unsigned char *data, int length)
{
    if (!data || length != kSize)
        return false;
    const quint32 sum = checkSum(data);
    // A packet of 64 zero bytes sums to 0 and holds 0 in its checksum word, so equality alone
    // would accept it.
    return sum != 0 && sum == readWord(data, CheckSumWord);
}

quint32 DspPacket::takeSequence()
{
    return g_nextSequence.fetch_add(1, std::memory_order_relaxed);
}

void DspPacket::setNextSequence(quint32 next)
{
    g_nextSequence.store(next, std::memory_order_relaxed);
}

quint32 DspPacket::word(int index) const
{
    Q_ASSERT(index >= 0 && index < kWords);
    return readWord(m_bytes.data(), index);
}

void DspPacket::setWord(int index, quint32 value)
{
    Q_ASSERT(index >= 0 && index < kWords);
    qToLittleEndian<quint32>(value, m_bytes.data() + 4 * index);
}

void DspPacket::updateCheckSum()
{
    setWord(CheckSumWord, checkSum(m_bytes.data()));
}

UCharBuffer DspPacket::toBuffer() const
{
    UCharBuffer b(kSize);
    std::memcpy(b.data(), m_bytes.data(), kSize);
    return b;
}

UCharBuffer DspPacket::toReport() const
{
    UCharBuffer r(kReportSize, 0);
    std::memcpy(r.data() + 1, m_bytes.data(), kSize);
    return r;
}

quint32 packetWord(const UCharBuffer &packet, int word)
{
    // In a 64-byte packet word 15 ends at byte 64 and is read; word 16 would end at 68 and gives
    // 0.
    if (word < 0 || 4 * word + 4 > packet.size())
        return 0;
    return DspPacket::readWord(packet.constData(), word);
}
