#pragma once

// What a parameter command does to the amplifier's own record: each payload applied as a real
// amplifier applies it, so that a test can hold the amplifier's record against the program's
// word for word. Bounds are the record's room and the amplifier's own input count; whatever lies
// beyond is taken (answered) but changes nothing.

#include "simrecord.h"

namespace sim {

class ParamApplier
{
public:
    explicit ParamApplier(record::Family family) : l_(record::layout(family)) {}

    // The payload of `cmd` (48 bytes as received) applied to record-and-tail. `inputs` is the
    // amplifier's input count (device information byte 17). Returns true when `cmd` is a
    // parameter command of the record, whether or not its values were in range.
    bool apply(uint32_t cmd, const Bytes &payload, int inputs, Bytes &rec) const;

    // SetSubParam and SetNoiseGate against the 12-word sub-info block.
    static bool applySubInfo(uint32_t cmd, const Bytes &payload, Bytes &subInfo);

private:
    void masterValues(const Bytes &p, Bytes &rec) const;
    void channelValues(const Bytes &p, Bytes &rec) const;
    void inputVolume(const Bytes &p, Bytes &rec) const;
    void inputEnable(const Bytes &p, int inputs, Bytes &rec) const;
    void inputMask(const Bytes &p, int inputs, Bytes &rec) const;
    void band(uint32_t cmd, const Bytes &p, Bytes &rec) const;
    void speakerType(const Bytes &p, Bytes &rec) const;
    void tailInt(int offset, int32_t value, int32_t min, int32_t max, Bytes &rec) const;

    const record::Layout &l_;
};

} // namespace sim
