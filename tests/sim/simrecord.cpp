/*
 * Describes where each word of the two amplifier families' parameter record lies and builds the
 * factory content. A Layout gives word positions, its at() and tail() turn them into byte offsets,
 * and the word and float helpers apply those to one buffer that holds the record followed directly
 * by the tail. The static checks tie the layout numbers together, so a changed number that no
 * longer adds up stops the build.
 */
#include "simrecord.h"

#include <cstring>

namespace sim {
namespace record {
namespace {

//                           ch  blk mix wired first tail flags remote dsp src dflt mask model ver
constexpr Layout k8x12 = {12, 248, 14, 8, 5, 96, 12, 64, 72, 76, 80, 84, 88, 92};
constexpr Layout k16x16 = {16, 257, 16, 16, 6, 104, 15, 76, 80, 84, 88, 92, 96, 100};

static_assert(12 * 248 * 4 + 4 == 11908, "8-in/12-out record size");
static_assert(16 * 257 * 4 + 4 == 16452, "16-in/16-out record size");
// Words before the mix, a gain and a flag per input for two modes, five pair records of four
// words, two speaker words, then five words per band: 5 + 56 + 20 + 2 + 165 = 248.
static_assert(k8x12.firstMix + 4 * k8x12.mixInputs + 20 + 2 + 5 * kBands == k8x12.blockWords, "8x12 block");
static_assert(k16x16.firstMix + 4 * k16x16.mixInputs + 20 + 2 + 5 * kBands == k16x16.blockWords, "16x16 block");
static_assert(16 + 4 * k8x12.tailInputFlags == k8x12.tailRemote, "8x12 input flags end at the remote time");
static_assert(16 + 4 * k16x16.tailInputFlags == k16x16.tailRemote, "16x16 input flags end at the remote time");
static_assert(k8x12.tailVersion + 4 == k8x12.tailBytes && k16x16.tailVersion + 4 == k16x16.tailBytes,
              "the version word closes the tail");

constexpr uint32_t kFirmwareWord = 0x00020253; // 2.2.83
constexpr int kIsoCentres[31] = {20,   25,   31,   40,   50,   63,   80,    100,   125,   160,  200,
                                 250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000, 2500,
                                 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

} // namespace

// The reference is to a constant of static lifetime, so a caller may keep it, as SceneStore does.
const Layout &layout(Family f)
{
    return f == Family::I16O16 ? k16x16 : k8x12;
}

Family familyOf(uint16_t productId)
{
    return productId == 0x0103 ? Family::I16O16 : Family::I8O12;
}

size_t recordBytes(Family f)
{
    return size_t(layout(f).recordBytes());
}

size_t tailBytes(Family f)
{
    return size_t(layout(f).tailBytes);
}

uint32_t modelId(Family f)
{
    return f == Family::I16O16 ? 0xcc00b101u : 0x6800a201u;
}

std::string factoryName(int slot)
{
    return "Scene " + std::to_string(slot + 1);
}

uint32_t getWord(const Bytes &b, size_t off)
{
    return off + 4 <= b.size() ? packet::getU32(b.data() + off) : 0;
}

void setWord(Bytes &b, size_t off, uint32_t v)
{
    if (off + 4 <= b.size())
        packet::putU32(b.data() + off, v);
}

float getFloat(const Bytes &b, size_t off)
{
    const uint32_t u = getWord(b, off);
    // Copies the bits instead of converting the number: 0x3f800000 becomes 1.0f, not 1065353216.
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

void setFloat(Bytes &b, size_t off, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    setWord(b, off, u);
}

// The buffer starts as zeros, and what is not set below stays 0: the speaker words, the default
// scene and the single word between the last block and the tail, among others.
Bytes initial(Family f)
{
    const Layout &l = layout(f);
    Bytes rec(recordBytes(f) + tailBytes(f), 0);

    for (int c = 0; c < l.channels; ++c) {
        setFloat(rec, l.at(c, 3), 1.0f); // channel on
        for (int mode = 0; mode < 2; ++mode) {
            // Only wired inputs get -40 away from their own channel. With 8 inputs and 12 outputs,
            // mix inputs 8 to 13 keep gain and flag 0, and channels 8 to 11 match no wired input,
            // so none of their flags is set.
            for (int i = 0; i < l.wiredInputs; ++i) {
                setFloat(rec, l.at(c, l.mixGain(mode, i)), i == c ? 0.0f : -40.0f);
                setFloat(rec, l.at(c, l.mixFlag(mode, i)), i == c ? 1.0f : 0.0f);
            }
        }
        const bool even = c % 2 == 0;
        for (int m = 2; m < 2 + kPairModes; ++m) {
            setFloat(rec, l.at(c, l.pair(m, 0)), even ? -15.0f : -40.0f);
            setFloat(rec, l.at(c, l.pair(m, 1)), even ? -40.0f : -15.0f);
            setFloat(rec, l.at(c, l.pair(m, 2)), even ? 1.0f : 0.0f);
            setFloat(rec, l.at(c, l.pair(m, 3)), even ? 0.0f : 1.0f);
        }
        for (int b = 0; b < 31; ++b) {
            setFloat(rec, l.at(c, l.band(b, 0)), 1.0f);
            setFloat(rec, l.at(c, l.band(b, 1)), float(kIsoCentres[b]));
            setFloat(rec, l.at(c, l.band(b, 3)), 3.0f);
        }
        // Bands 31 and 32 keep field 0 at 0 and fill field 4, the reverse of the 31 bands above.
        setFloat(rec, l.at(c, l.band(31, 1)), 20.0f);
        setFloat(rec, l.at(c, l.band(31, 2)), -3.0f);
        setFloat(rec, l.at(c, l.band(31, 3)), 0.70710677f);
        setFloat(rec, l.at(c, l.band(31, 4)), 3.0f);
        setFloat(rec, l.at(c, l.band(32, 1)), 20000.0f);
        setFloat(rec, l.at(c, l.band(32, 2)), -3.0f);
        setFloat(rec, l.at(c, l.band(32, 3)), 0.70710677f);
        setFloat(rec, l.at(c, l.band(32, 4)), 4.0f);
    }

    setFloat(rec, l.tail(8), 1.0f);
    setFloat(rec, l.tail(12), 1.0f);
    setWord(rec, l.tail(l.tailSceneMask), 0x1); // slot 0 holds the factory scene
    setWord(rec, l.tail(l.tailModel), modelId(f));
    setWord(rec, l.tail(l.tailVersion), kFirmwareWord);
    return rec;
}

} // namespace record
} // namespace sim
