/*
 * Keeps the scene slots and moves scenes between them, the live record and the two transfer forms.
 * The scene-present mask and the default scene are not held here: they are words in the tail of
 * the caller's live buffer, so that buffer must include the tail. Packed transfers also bring one
 * carry byte per channel, kept beside the slot and sent back when it is served; record transfers
 * leave it alone. Each transfer method passes the form through fit() first, so lengths and
 * contents agree.
 */
#include "simscenes.h"

#include "simpacked.h"

#include <algorithm>

namespace sim {
namespace {

// A part: scene and part index (two int32, or two bytes and two zero bytes when packed), two
// channel blocks, four zero bytes.
constexpr size_t kPartHeader = 8;
constexpr size_t kPackedPartHeader = 4;
constexpr size_t kPartTrailer = 4;
constexpr uint8_t kFactoryCarry = 0xA0; // plus the channel index: distinct, and never 0

} // namespace

SceneStore::SceneStore(record::Family family) : family_(family), l_(record::layout(family))
{
    reset(record::initial(family));
}

// Cuts off the tail if `factory` has one and pads a short record with zeros, so factory_ and each
// slot start at exactly the record size. Carry bytes become 0xA0 for channel 0, 0xA1 for channel 1
// and so on.
void SceneStore::reset(const Bytes &factory)
{
    factory_.assign(factory.begin(), factory.begin() + long(std::min(factory.size(), size_t(l_.recordBytes()))));
    factory_.resize(size_t(l_.recordBytes()), 0);
    for (int n = 0; n < record::kSceneSlots; ++n) {
        slots_[size_t(n)] = factory_;
        for (size_t c = 0; c < carry_[size_t(n)].size(); ++c)
            carry_[size_t(n)][c] = uint8_t(kFactoryCarry + c);
    }
}

Bytes SceneStore::slot(int n) const
{
    return valid(n) ? slots_[size_t(n)] : Bytes();
}

void SceneStore::setSlot(int n, const Bytes &rec)
{
    if (!valid(n))
        return;
    Bytes &s = slots_[size_t(n)];
    // Cleared first, so a short record leaves zeros behind it and not the old scene. The slot
    // keeps its size, which also drops the tail when save() passes the whole live buffer.
    std::fill(s.begin(), s.end(), 0);
    std::copy_n(rec.begin(), std::min(rec.size(), s.size()), s.begin());
}

uint8_t SceneStore::carry(int n, int channel) const
{
    if (!valid(n) || channel < 0 || channel >= l_.channels)
        return 0;
    return carry_[size_t(n)][size_t(channel)];
}

void SceneStore::setCarry(int n, int channel, uint8_t value)
{
    if (valid(n) && channel >= 0 && channel < l_.channels)
        carry_[size_t(n)][size_t(channel)] = value;
}

uint32_t SceneStore::mask(const Bytes &live) const
{
    return record::getWord(live, l_.tail(l_.tailSceneMask));
}

int SceneStore::defaultScene(const Bytes &live) const
{
    return int(record::getWord(live, l_.tail(l_.tailDefaultScene)));
}

void SceneStore::setMask(Bytes &live, uint32_t m) const
{
    record::setWord(live, l_.tail(l_.tailSceneMask), m);
}

void SceneStore::setDefaultScene(Bytes &live, int n) const
{
    record::setWord(live, l_.tail(l_.tailDefaultScene), uint32_t(n));
}

void SceneStore::save(int n, Bytes &live)
{
    if (!valid(n))
        return;
    setSlot(n, live);
    // The shift binds before the OR: saving slot 3 over mask 0x1 gives 0x9.
    setMask(live, mask(live) | 1u << n);
    setDefaultScene(live, n);
}

void SceneStore::recall(int n, Bytes &live) const
{
    if (!valid(n))
        return;
    const Bytes &s = slots_[size_t(n)];
    // Copies no more than the slot holds, so the live tail survives. The mask is not consulted: a
    // removed slot recalls the factory scene.
    std::copy_n(s.begin(), std::min(s.size(), live.size()), live.begin());
    setDefaultScene(live, n);
}

void SceneStore::remove(int n, Bytes &live)
{
    if (!valid(n))
        return;
    // The default scene word is left as it is, even when it names this slot.
    setMask(live, mask(live) & ~(1u << n));
    slots_[size_t(n)] = factory_;
}

size_t SceneStore::sceneBytes(Form form) const
{
    form = fit(form);
    return form == Form::Packed ? packed::kSceneBytes : size_t(l_.recordBytes());
}

Bytes SceneStore::serve(int n, Form form) const
{
    form = fit(form);
    // A slot out of range still gets an answer of full length: the factory scene, packed with the
    // carry bytes of slot 0.
    const Bytes s = valid(n) ? slots_[size_t(n)] : factory_;
    if (form == Form::Record)
        return s;
    return packed::packScene(s, carry_[size_t(valid(n) ? n : 0)].data());
}

void SceneStore::store(int n, const Bytes &data, Form form, Bytes &live)
{
    form = fit(form);
    if (!valid(n))
        return;
    if (form == Form::Record) {
        setSlot(n, data);
    } else {
        // Twelve entries are enough, as fit() lets only the 12-channel family get here.
        uint8_t carry[12];
        slots_[size_t(n)] = packed::unpackScene(data, carry);
        std::copy_n(carry, 12, carry_[size_t(n)].begin());
    }
    // Unlike save(), a transfer leaves the default scene unchanged.
    setMask(live, mask(live) | 1u << n);
}

int SceneStore::parts() const
{
    // Rounds up so that an odd last channel would still get a part: 12 channels make 6 parts, 16
    // make 8.
    return (l_.channels + 1) / 2;
}

size_t SceneStore::partBytes(Form form) const
{
    form = fit(form);
    if (form == Form::Packed)
        return kPackedPartHeader + 2 * packed::kBlockBytes + kPartTrailer;
    // For 248-word blocks this is 8 + 2 * 992 + 4 = 1996 bytes.
    return kPartHeader + 2 * blockBytes() + kPartTrailer;
}

Bytes SceneStore::servePart(int n, int part, Form form) const
{
    form = fit(form);
    Bytes out(partBytes(form), 0);
    if (form == Form::Packed) {
        out[0] = uint8_t(n);
        out[1] = uint8_t(part);
    } else {
        packet::putU32(out, 0, uint32_t(n));
        packet::putU32(out, 4, uint32_t(part));
    }
    // A bad selection returns the full length, with the asked numbers in the header and zeros
    // after it.
    if (!valid(n) || part < 0 || part >= parts())
        return out;
    const Bytes &s = slots_[size_t(n)];
    for (int i = 0; i < 2; ++i) {
        const int c = 2 * part + i;
        if (c >= l_.channels)
            break;
        if (form == Form::Packed) {
            packed::packBlock(s, c, carry_[size_t(n)][size_t(c)],
                              out.data() + kPackedPartHeader + packed::kBlockBytes * size_t(i));
        } else {
            const auto from = s.begin() + long(l_.at(c, 0));
            std::copy(from, from + long(blockBytes()), out.begin() + long(kPartHeader + blockBytes() * size_t(i)));
        }
    }
    return out;
}

bool SceneStore::storePart(int n, int part, const Bytes &data, Form form, Bytes &live)
{
    form = fit(form);
    // The length test has to come before the header is read, and it also covers both block reads
    // below.
    if (!valid(n) || part < 0 || part >= parts() || data.size() < partBytes(form))
        return false;
    const uint32_t ownScene = form == Form::Packed ? data[0] : packet::getU32(data, 0);
    const uint32_t ownPart = form == Form::Packed ? data[1] : packet::getU32(data, 4);
    if (ownScene != uint32_t(n) || ownPart != uint32_t(part))
        return false;
    Bytes &s = slots_[size_t(n)];
    for (int i = 0; i < 2; ++i) {
        const int c = 2 * part + i;
        if (c >= l_.channels)
            break;
        if (form == Form::Packed) {
            const uint8_t *in = data.data() + kPackedPartHeader + packed::kBlockBytes * size_t(i);
            carry_[size_t(n)][size_t(c)] = packed::unpackBlock(in, c, s);
        } else {
            const auto from = data.begin() + long(kPartHeader + blockBytes() * size_t(i));
            std::copy(from, from + long(blockBytes()), s.begin() + long(l_.at(c, 0)));
        }
    }
    // The blocks go straight into the slot and no note is kept of which parts came, so the last
    // index alone (5 of 0 to 5 for 12 channels) marks the scene present.
    if (part == parts() - 1)
        setMask(live, mask(live) | 1u << n);
    return true;
}

} // namespace sim
