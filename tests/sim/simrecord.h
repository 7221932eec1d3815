#pragma once

// The parameter record and global tail of each family as the amplifier keeps them: where every
// word lies, and the record a freshly set-up (or factory-reset) amplifier holds.

#include "simpacket.h"

#include <string>

namespace sim {
namespace record {

enum class Family { I8O12, I16O16 };

// Word positions inside one channel block, and byte offsets inside the tail.
struct Layout {
    int channels;
    int blockWords;
    int mixInputs;   // inputs with a gain/flag pair in source modes 0 and 1
    int wiredInputs; // inputs routed one to one in the factory record
    int firstMix;    // block word of the mode-0 gain of input 0
    int tailBytes;
    int tailInputFlags; // room for input flags at tail +16
    int tailRemote;     // tail byte offsets from here on
    int tailDspMode;
    int tailSource;
    int tailDefaultScene;
    int tailSceneMask;
    int tailModel;
    int tailVersion;

    int recordBytes() const { return (channels * blockWords + 1) * 4; }
    // Block words. Modes 0 and 1 have a gain and a flag per input; modes 2..6 one pair record.
    int mixGain(int mode, int input) const { return firstMix + 2 * mode * mixInputs + input; }
    int mixFlag(int mode, int input) const { return mixGain(mode, input) + mixInputs; }
    int pair(int mode, int k) const { return firstMix + 4 * mixInputs + 4 * (mode - 2) + k; }
    int speakerType() const { return firstMix + 4 * mixInputs + 20; }
    int speakerParam() const { return speakerType() + 1; }
    int band(int b, int field) const { return speakerType() + 2 + 5 * b + field; }
    // Byte offset of word `w` of channel block `c` in the record.
    size_t at(int c, int w) const { return (size_t(c) * size_t(blockWords) + size_t(w)) * 4; }
    // Byte offset of tail byte `off` in record-and-tail.
    size_t tail(int off) const { return size_t(recordBytes() + off); }
};

constexpr int kBands = 33;
constexpr int kPairModes = 5;  // source modes 2..6
constexpr int kSceneSlots = 10;

const Layout &layout(Family family);

Family familyOf(uint16_t productId); // 0x0103: 16-in/16-out, anything else 8-in/12-out
size_t recordBytes(Family family);    // 11908 or 16452
size_t tailBytes(Family family);      // 96 or 104
uint32_t modelId(Family family);      // the product model id the amplifier reports

// Record and tail, as the GetAllParam transfer carries them: the factory state.
Bytes initial(Family family);

// The names a factory-fresh amplifier gives its scene slots ("Scene 1" .. "Scene 10").
std::string factoryName(int slot);

// Words of the record, for the model's own use; out-of-range reads give 0 and writes do nothing.
uint32_t getWord(const Bytes &b, size_t byteOffset);
void setWord(Bytes &b, size_t byteOffset, uint32_t v);
float getFloat(const Bytes &b, size_t byteOffset);
void setFloat(Bytes &b, size_t byteOffset, float v);

} // namespace record
} // namespace sim
