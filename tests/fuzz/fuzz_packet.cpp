// Received 64-byte packets: the length and checksum test, and the bounded word reader.
#include "dsppacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int length = int(size > 4096 ? 4096 : size);
    const bool valid = DspPacket::isValid(data, length);
    if (valid) {
        // What the check accepts must be what a correct sender frames.
        const quint32 sum = DspPacket::checkSum(data);
        if (length != DspPacket::kSize || sum == 0 || sum != DspPacket::readWord(data, DspPacket::CheckSumWord))
            abort();
        const DspPacket rebuilt = DspPacket::build(DspPacket::readWord(data, DspPacket::SequenceWord),
                                                   DspPacket::readWord(data, DspPacket::CmdWord),
                                                   data + DspPacket::kHeaderSize, DspPacket::kPayloadSize);
        // A valid packet with a foreign signature framed again differs only in the signature.
        if (DspPacket::readWord(data, DspPacket::SignatureWord) == DspPacket::kSignature
            && std::memcmp(rebuilt.data(), data, DspPacket::kSize) != 0)
            abort();
    }

    UCharBuffer buffer(length);
    if (length > 0)
        std::memcpy(buffer.data(), data, size_t(length));
    if (DspPacket::isValid(buffer) != valid)
        abort();
    for (int w = -2; w < DspPacket::kWords + 2; ++w) {
        const quint32 v = packetWord(buffer, w);
        if ((w < 0 || 4 * w + 4 > length) && v != 0)
            abort();
    }
    return 0;
}
