#pragma once

// Framing of the 64-byte packet as the amplifier sees it: sequence, signature, checksum, code,
// 48 payload bytes, all words little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

namespace packet {

constexpr int kSize = 64;          // one packet
constexpr int kReportSize = 65;    // report id 0, then the packet
constexpr int kPayloadSize = 48;
constexpr int kPayloadWords = 12;
constexpr uint32_t kSignature = 0xBEEFFEE3;
constexpr int kChunkWords = 10;    // data words of a read or write chunk
constexpr int kUploadWords = 8;    // data words of a firmware chunk

uint32_t getU32(const uint8_t *p);
void putU32(uint8_t *p, uint32_t v);
uint32_t getU32(const Bytes &b, size_t offset); // 0 past the end
void putU32(Bytes &b, size_t offset, uint32_t v); // grows the vector as needed

uint32_t word(const Bytes &pkt, int index);        // 0 past the end
uint32_t payloadWord(const Bytes &pkt, int index); // word 4 + index

// Word 1 plus words 3..15, wrapping.
uint32_t checksum(const uint8_t *pkt);
uint32_t checksum(const Bytes &pkt);
// A packet as the program must accept it: 64 bytes, sum equal to word 2 and not 0.
bool sumValid(const Bytes &pkt);
// What the amplifier demands of a host packet: the above and the signature.
bool hostValid(const Bytes &pkt);

// A 64-byte packet; payload beyond 48 bytes is cut.
Bytes frame(uint32_t sequence, uint32_t cmd, const Bytes &payload);
// Recomputes word 2 after a packet was changed.
void reseal(Bytes &pkt);

} // namespace packet
} // namespace sim
