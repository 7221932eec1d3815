#include "simrecord.h"

#include <cstring>

namespace sim {
namespace record {
namespace {

struct Layout {
    int channels;
    int blockWords;
    int mixInputs;   // inputs with a gain/flag pair in source modes 0 and 1
    int wiredInputs; // inputs routed one to one by default
    int firstMix;    // word of the mode-0 gain of input 0
    int tailBytes;
    int tailSource;  // byte offsets in the tail
    int tailDefaultScene;
    int tailSceneMask;
    int tailModel;
    int tailVersion;
};

constexpr Layout k8x12 = {12, 248, 14, 8, 5, 96, 76, 80, 84, 88, 92};
constexpr Layout k16x16 = {16, 257, 16, 16, 6, 104, 84, 88, 92, 96, 100};

static_assert(12 * 248 * 4 + 4 == 11908, "8-in/12-out record size");
static_assert(16 * 257 * 4 + 4 == 16452, "16-in/16-out record size");
static_assert(k8x12.firstMix + 4 * k8x12.mixInputs + 20 + 2 + 5 * 33 == k8x12.blockWords, "8x12 block");
static_assert(k16x16.firstMix + 4 * k16x16.mixInputs + 20 + 2 + 5 * 33 == k16x16.blockWords, "16x16 block");

constexpr uint32_t kFirmwareWord = 0x00020253; // 2.2.83
constexpr int kIsoCentres[31] = {20,   25,   31,   40,   50,   63,   80,    100,   125,   160,  200,
                                 250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000, 2500,
                                 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

const Layout &layout(Family f)
{
    return f == Family::I16O16 ? k16x16 : k8x12;
}

uint32_t bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

} // namespace

Family familyOf(uint16_t productId)
{
    return productId == 0x0103 ? Family::I16O16 : Family::I8O12;
}

size_t recordBytes(Family f)
{
    const Layout &l = layout(f);
    return size_t(l.channels * l.blockWords + 1) * 4;
}

size_t tailBytes(Family f)
{
    return size_t(layout(f).tailBytes);
}

uint32_t modelId(Family f)
{
    return f == Family::I16O16 ? 0xcc00b101u : 0x6800a201u;
}

Bytes initial(Family f)
{
    const Layout &l = layout(f);
    Bytes rec(recordBytes(f) + tailBytes(f), 0);
    auto setF = [&rec](size_t word, float v) { packet::putU32(rec, word * 4, bits(v)); };

    for (int c = 0; c < l.channels; ++c) {
        const size_t b = size_t(c) * size_t(l.blockWords);
        setF(b + 3, 1.0f); // channel on
        for (int mode = 0; mode < 2; ++mode) {
            const size_t gain = b + size_t(l.firstMix + 2 * mode * l.mixInputs);
            const size_t flag = gain + size_t(l.mixInputs);
            for (int i = 0; i < l.wiredInputs; ++i) {
                setF(gain + size_t(i), i == c ? 0.0f : -40.0f);
                setF(flag + size_t(i), i == c ? 1.0f : 0.0f);
            }
        }
        const size_t pairs = b + size_t(l.firstMix + 4 * l.mixInputs);
        for (int m = 0; m < 5; ++m) {
            const size_t p = pairs + size_t(4 * m);
            const bool even = c % 2 == 0;
            setF(p + 0, even ? -15.0f : -40.0f);
            setF(p + 1, even ? -40.0f : -15.0f);
            setF(p + 2, even ? 1.0f : 0.0f);
            setF(p + 3, even ? 0.0f : 1.0f);
        }
        const size_t bands = pairs + 20 + 2; // after speaker type and parameter
        for (int band = 0; band < 31; ++band) {
            const size_t w = bands + size_t(5 * band);
            setF(w + 0, 1.0f);
            setF(w + 1, float(kIsoCentres[band]));
            setF(w + 3, 3.0f);
        }
        const size_t hp = bands + 5 * 31;
        const size_t lp = bands + 5 * 32;
        setF(hp + 1, 20.0f);
        setF(hp + 2, -3.0f);
        setF(hp + 3, 0.70710677f);
        setF(hp + 4, 3.0f);
        setF(lp + 1, 20000.0f);
        setF(lp + 2, -3.0f);
        setF(lp + 3, 0.70710677f);
        setF(lp + 4, 4.0f);
    }

    const size_t tail = recordBytes(f);
    packet::putU32(rec, tail + 8, bits(1.0f));
    packet::putU32(rec, tail + 12, bits(1.0f));
    packet::putU32(rec, tail + size_t(l.tailSource), 0);
    packet::putU32(rec, tail + size_t(l.tailDefaultScene), 0);
    packet::putU32(rec, tail + size_t(l.tailSceneMask), 0x1);
    packet::putU32(rec, tail + size_t(l.tailModel), modelId(f));
    packet::putU32(rec, tail + size_t(l.tailVersion), kFirmwareWord);
    return rec;
}

} // namespace record
} // namespace sim
