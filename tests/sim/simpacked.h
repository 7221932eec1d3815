#pragma once

// The packed 8-in/12-out scene (6340 bytes: 12 blocks of 528 bytes and a 4-byte trailer), as the
// amplifier builds it from a stored scene and takes it back. Written from the byte layout alone,
// independently of the program's packing, so that a rounding fault on one side shows.

#include "simrecord.h"

namespace sim {
namespace packed {

constexpr size_t kBlockBytes = 528;
constexpr size_t kSceneBytes = 12 * kBlockBytes + 4;
static_assert(kSceneBytes == 6340, "packed scene size");

// One channel block of an 8-in/12-out record (words at `block`, 248 of them) packed into 528
// bytes at `out`, with `carry` as byte 9.
void packBlock(const Bytes &rec, int channel, uint8_t carry, uint8_t *out);
// The reverse: the channel block is zeroed and refilled; returns byte 9.
uint8_t unpackBlock(const uint8_t *in, int channel, Bytes &rec);

// Whole scenes: record (11908 bytes, or more) to 6340 bytes and back. unpackScene zeroes the
// whole record first, so the word behind the blocks reads 0.
Bytes packScene(const Bytes &rec, const uint8_t carry[12]);
Bytes unpackScene(const Bytes &scene, uint8_t carry[12]);

} // namespace packed
} // namespace sim
