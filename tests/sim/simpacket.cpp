/*
 * Builds and checks packets held as byte vectors, assembling words byte by byte so that the host's
 * endianness and alignment do not matter. Sums are computed by the pointer form of checksum(),
 * which needs a full 64-byte buffer, so its callers here pad the vector or test its length first.
 */
#include "simpacket.h"

#include <algorithm>

namespace sim {
namespace packet {

uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putU32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t getU32(const Bytes &b, size_t offset)
{
    // Bytes past the end stay 0, so a vector whose last byte, 0x12, lies at the offset reads as
    // 0x00000012.
    uint8_t w[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        if (offset + i < b.size())
            w[i] = b[offset + i];
    }
    return getU32(w);
}

void putU32(Bytes &b, size_t offset, uint32_t v)
{
    if (b.size() < offset + 4)
        b.resize(offset + 4, 0);
    putU32(b.data() + offset, v);
}

uint32_t word(const Bytes &pkt, int index)
{
    return index < 0 ? 0 : getU32(pkt, size_t(index) * 4);
}

uint32_t payloadWord(const Bytes &pkt, int index)
{
    return word(pkt, 4 + index);
}

uint32_t checksum(const uint8_t *pkt)
{
    // Words 0 and 2 are left out, so changing the sequence number alone needs no reseal().
    uint32_t sum = getU32(pkt + 4);
    for (int w = 3; w < 16; ++w)
        sum += getU32(pkt + 4 * w);
    return sum;
}

uint32_t checksum(const Bytes &pkt)
{
    Bytes full(pkt);
    full.resize(kSize, 0);
    return checksum(full.data());
}

bool sumValid(const Bytes &pkt)
{
    if (pkt.size() != size_t(kSize))
        return false;
    const uint32_t sum = checksum(pkt.data());
    return sum != 0 && sum == getU32(pkt.data() + 8);
}

bool hostValid(const Bytes &pkt)
{
    return sumValid(pkt) && getU32(pkt.data() + 4) == kSignature;
}

Bytes frame(uint32_t sequence, uint32_t cmd, const Bytes &payload)
{
    Bytes pkt(kSize, 0);
    putU32(pkt.data(), sequence);
    putU32(pkt.data() + 4, kSignature);
    putU32(pkt.data() + 12, cmd);
    std::copy_n(payload.begin(), std::min(payload.size(), size_t(kPayloadSize)), pkt.begin() + 16);
    // Comes last because the sum covers the signature, the code and the payload.
    reseal(pkt);
    return pkt;
}

void reseal(Bytes &pkt)
{
    pkt.resize(kSize, 0);
    putU32(pkt.data() + 8, checksum(pkt.data()));
}

} // namespace packet
} // namespace sim
