/*
 * Decides which scripted faults strike the packet at hand. One entry point serves reports being
 * written, the other valid packets about to be answered; both put the fault kinds they handle
 * through one counting rule and merge the outcomes into a fresh FaultHits. Asking advances the
 * counters, so a repeated call for the same packet counts it twice.
 */
#include "simfaults.h"

namespace sim {

void FaultTable::add(const Fault &fault)
{
    entries_.push_back({fault, 0, 0});
}

void FaultTable::clear()
{
    entries_.clear();
}

// Call this after the kind is known to apply, since a match uses up a count. With nth 3 and times
// 2, matching packets 3 and 4 fire and 5 does not.
bool FaultTable::fires(Entry &e, uint32_t cmd)
{
    // A cmd of 0 matches any packet; a mismatch leaves the counters alone.
    if (e.fault.cmd != 0 && e.fault.cmd != cmd)
        return false;
    ++e.seen;
    if (e.seen < e.fault.nth)
        return false;
    // Negative times means no limit, and 0 never fires.
    if (e.fault.times >= 0 && e.hits >= e.fault.times)
        return false;
    ++e.hits;
    return true;
}

FaultHits FaultTable::onWrite(uint32_t cmd)
{
    FaultHits hits;
    for (Entry &e : entries_) {
        const FaultKind k = e.fault.kind;
        if (k != FaultKind::ShortWrite && k != FaultKind::FailWrite)
            continue;
        if (!fires(e, cmd))
            continue;
        if (k == FaultKind::FailWrite)
            hits.failWrite = true;
        else
            hits.shortWrite = true;
    }
    return hits;
}

FaultHits FaultTable::onPacket(uint32_t cmd, bool chunked, bool firstScenePart, bool imageCheck)
{
    FaultHits hits;
    for (Entry &e : entries_) {
        switch (e.fault.kind) {
        case FaultKind::ShortWrite:
        case FaultKind::FailWrite:
            break;
        case FaultKind::StaleOffset:
            // chunked is tested first so that other packets do not advance the counters.
            if (chunked && fires(e, cmd))
                hits.stale = true;
            break;
        case FaultKind::BadCount:
            if (chunked && fires(e, cmd)) {
                hits.badCount = true;
                // Among several that fire, the last one added sets the value, whereas delays add
                // up.
                hits.badCountValue = e.fault.value;
            }
            break;
        case FaultKind::WrongPartIndex:
            if (firstScenePart && fires(e, cmd))
                hits.wrongPart = true;
            break;
        case FaultKind::DropReply:
            // The |= calls fires even when drop is already set, so later entries keep counting; ||
            // would skip them.
            hits.drop |= fires(e, cmd);
            break;
        case FaultKind::DelayReply:
            if (fires(e, cmd))
                hits.delayMs += e.fault.delayMs;
            break;
        case FaultKind::CorruptChecksum:
            hits.corrupt |= fires(e, cmd);
            break;
        case FaultKind::ReadError:
            hits.readError |= fires(e, cmd);
            break;
        case FaultKind::UnplugMidTransfer:
            hits.unplug |= fires(e, cmd);
            break;
        case FaultKind::IgnoreRequest:
            hits.ignore |= fires(e, cmd);
            break;
        case FaultKind::HoldReply:
            hits.hold |= fires(e, cmd);
            break;
        case FaultKind::SlowRead:
            if (fires(e, cmd))
                hits.slowReadMs += e.fault.delayMs;
            break;
        case FaultKind::BadImageSum:
            // A value of 0 counts as 1, so a lone fault still shifts the sum.
            if (imageCheck && fires(e, cmd))
                hits.sumOffset += e.fault.value ? e.fault.value : 1;
            break;
        }
    }
    return hits;
}

} // namespace sim
