#pragma once

// The fault knobs: which host packet a fault hits and what it does to it.

#include "simamp.h"

namespace sim {

struct FaultHits {
    bool failWrite = false;
    bool shortWrite = false;
    bool drop = false;
    bool corrupt = false;
    bool stale = false;
    bool badCount = false;
    uint32_t badCountValue = 0;
    bool wrongPart = false;
    bool readError = false;
    bool unplug = false;
    bool ignore = false;
    bool hold = false;
    uint32_t sumOffset = 0; // added to the sum of an upgrade check reply
    int delayMs = 0;
    int slowReadMs = 0;
};

class FaultTable
{
public:
    void add(const Fault &fault);
    void clear();

    // A report as the host writes it, before the amplifier looks at it.
    FaultHits onWrite(uint32_t cmd);
    // A valid packet about to be answered.
    FaultHits onPacket(uint32_t cmd, bool chunked, bool firstScenePart, bool imageCheck);

private:
    struct Entry {
        Fault fault;
        int seen = 0;
        int hits = 0;
    };
    static bool fires(Entry &e, uint32_t cmd);

    std::vector<Entry> entries_;
};

} // namespace sim
