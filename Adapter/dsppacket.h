#pragma once

#include "ucharbuffer.h"

#include <QtGlobal>
#include <array>

// One 64-byte HID packet: sequence number, signature, checksum, command code, 48 payload bytes,
// every word 32-bit little-endian. The bytes are the packet; words are read and written through
// explicit little-endian accessors, never by casting a struct over them.
class DspPacket
{
public:
    static constexpr int kSize = 64;
    static constexpr int kHeaderSize = 16;
    static constexpr int kPayloadSize = 48;
    static constexpr int kWords = kSize / 4;
    static constexpr int kReportSize = kSize + 1; // report id 0 in front
    static constexpr quint32 kSignature = 0xBEEFFEE3u;

    enum Word { SequenceWord = 0, SignatureWord = 1, CheckSumWord = 2, CmdWord = 3, PayloadWord = 4 };

    DspPacket(); // all zero

    // A framed packet: the signature, `cmd`, up to 48 payload bytes (the rest zero) and the
    // checksum. A size above 48 is truncated here; callers refuse it before.
    static DspPacket build(quint32 sequence, quint32 cmd, const void *payload, int size);

    // Received bytes: valid when exactly 64 were read, the checksum word equals the sum and the
    // sum is not 0. Signature and sequence are not looked at.
    static bool isValid(const unsigned char *data, int length);
    static bool isValid(const UCharBuffer &data) { return isValid(data.constData(), data.size()); }

    // Word 1 + word 3 + ... + word 15, wrapping; neither the sequence nor the checksum word.
    static quint32 checkSum(const unsigned char *packet);

    static quint32 readWord(const unsigned char *packet, int word);

    // The process-wide sequence counter: 1 for the first packet, wraps after 0xFFFFFFFF.
    static quint32 takeSequence();
    // Lets a test start the counter anywhere (e.g. just before it wraps).
    static void setNextSequence(quint32 next);

    quint32 word(int index) const;
    void setWord(int index, quint32 value);
    void updateCheckSum();

    const unsigned char *data() const { return m_bytes.data(); }
    UCharBuffer toBuffer() const;
    // The 65-byte output report: report id 0, then the packet.
    UCharBuffer toReport() const;

private:
    std::array<unsigned char, kSize> m_bytes;
};
static_assert(sizeof(DspPacket) == DspPacket::kSize, "a packet is exactly 64 bytes");
static_assert(DspPacket::kHeaderSize + DspPacket::kPayloadSize == DspPacket::kSize,
              "header and payload fill the packet");

// Payload words of a received packet (64 bytes), bounded: an index outside the packet reads 0.
quint32 packetWord(const UCharBuffer &packet, int word);
