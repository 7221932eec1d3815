#pragma once

// The parameter record and global tail a freshly set-up amplifier reports, per family.

#include "simpacket.h"

namespace sim {
namespace record {

enum class Family { I8O12, I16O16 };

Family familyOf(uint16_t productId); // 0x0103: 16-in/16-out, anything else 8-in/12-out
size_t recordBytes(Family family);    // 11908 or 16452
size_t tailBytes(Family family);      // 96 or 104
uint32_t modelId(Family family);      // the product model id the amplifier reports

// Record and tail, as the GetAllParam transfer carries them.
Bytes initial(Family family);

} // namespace record
} // namespace sim
