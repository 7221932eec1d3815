#pragma once

// The amplifier's ten scene slots and the scene commands: store, recall and delete against the
// live record and its tail (default scene, scene-present mask), and the transfer of one slot in
// one piece or in parts, in record form or (8-in/12-out) packed form.

#include "simrecord.h"

#include <array>

namespace sim {

class SceneStore
{
public:
    enum class Form { Record, Packed };

    explicit SceneStore(record::Family family);

    // Every slot back to the factory scene (the record part of `factory`), carry bytes to theirs.
    void reset(const Bytes &factory);

    Bytes slot(int n) const;            // record bytes of slot n; empty for n outside 0..9
    void setSlot(int n, const Bytes &rec);
    uint8_t carry(int n, int channel) const;
    void setCarry(int n, int channel, uint8_t value);

    // Scene commands. Slots outside 0..9 are answered but change nothing.
    void save(int n, Bytes &live);        // slot := live record; bit n set; default scene := n
    void recall(int n, Bytes &live) const; // live record := slot; default scene := n; tail kept
    void remove(int n, Bytes &live);       // bit n cleared; the slot back to the factory scene

    // One-piece transfer (SelectScene, then ReadScene or WriteScene).
    size_t sceneBytes(Form form) const;
    Bytes serve(int n, Form form) const;
    void store(int n, const Bytes &data, Form form, Bytes &live); // also sets bit n

    // Transfer in parts of two channel blocks (SelectSceneRead/Write, Read/WriteScenePart).
    int parts() const;
    size_t partBytes(Form form) const;
    Bytes servePart(int n, int part, Form form) const;
    // False, and nothing stored, when the part's own scene or index differs from the selection.
    // The last part sets bit n.
    bool storePart(int n, int part, const Bytes &data, Form form, Bytes &live);

    uint32_t mask(const Bytes &live) const;
    int defaultScene(const Bytes &live) const;
    void setMask(Bytes &live, uint32_t mask) const;
    void setDefaultScene(Bytes &live, int n) const;

private:
    static bool valid(int n) { return n >= 0 && n < record::kSceneSlots; }
    // Only the 8-in/12-out family has a packed form.
    Form fit(Form f) const { return family_ == record::Family::I8O12 ? f : Form::Record; }
    size_t blockBytes() const { return size_t(l_.blockWords) * 4; }

    record::Family family_;
    const record::Layout &l_;
    Bytes factory_;
    std::array<Bytes, record::kSceneSlots> slots_;
    std::array<std::array<uint8_t, 16>, record::kSceneSlots> carry_{};
};

} // namespace sim
