#pragma once

// The firmware loader of the amplifier (and the same loader in the remote unit behind it): reset
// into the loader, ready polls, the uploaded image, the check of its sum and the finish. The model
// decides what a reset and a finish do to the bus (re-enumeration); this class keeps the state.

#include "simamp.h"

namespace sim {

class UpgradeLoader
{
public:
    // `tag`: the record tag a finish must carry to be taken (20190707 amplifier, 20210730 remote).
    explicit UpgradeLoader(uint32_t tag) : tag_(tag) {}

    void clear(); // back to a running application, nothing received, knobs to default

    // Polls left unanswered after each reset before the loader answers; -1: it never does.
    void setReadyAfter(int polls) { readyAfter_ = polls; }

    void onReset();
    bool onReadyPoll(); // whether this poll gets its 6-byte reply
    void onChunk(uint32_t totalWords);
    // The check: the 28 parameter bytes come back with bytes 12..15 replaced by the sum over the
    // whole words of what arrived (at most the size the record names), plus `sumOffset`.
    Bytes onCheck(const Bytes &param, const Bytes &image, uint32_t sumOffset);
    // True when the loader was running (a reset was taken) and the device now restarts.
    bool onFinish(const Bytes &rec, const Bytes &image);
    void onRestarting() { s_.stage = UpgradeStatus::Stage::Restarting; }
    void onRebooting() { s_.stage = UpgradeStatus::Stage::Rebooting; }
    void onBackOnBus(); // after a re-enumeration: the loader after a reset, else the application

    const UpgradeStatus &status() const { return s_; }

    // Wrapping sum of the whole little-endian words among the first `size` bytes.
    static uint32_t imageSum(const Bytes &image, size_t size);

private:
    bool loaderRunning() const;

    uint32_t tag_;
    int readyAfter_ = 0;
    bool restartIntoLoader_ = false;
    UpgradeStatus s_;
};

} // namespace sim
