/*
 * Tracks the firmware loader through reset, ready polls, upload, check and finish, and records in
 * the status what arrived and what was answered. It neither stores the image nor touches the bus:
 * the caller passes the image in and reports restarts through the on... methods. Counters advance
 * in any stage, but chunk, check and finish move the stage only while the loader runs.
 */
#include "simupgrade.h"

#include "simpacket.h"

#include <algorithm>

namespace sim {
namespace {

constexpr size_t kRecordBytes = 28;
constexpr size_t kTag = 0;
constexpr size_t kSize = 8;
constexpr size_t kSum = 12;

} // namespace

// Also drops the setReadyAfter() value, so set that afterwards.
void UpgradeLoader::clear()
{
    readyAfter_ = 0;
    restartIntoLoader_ = false;
    s_ = UpgradeStatus();
}

bool UpgradeLoader::loaderRunning() const
{
    using S = UpgradeStatus::Stage;
    return s_.stage == S::Loader || s_.stage == S::Receiving || s_.stage == S::Checked;
}

void UpgradeLoader::onReset()
{
    ++s_.resets;
    // Counted afresh per reset, as readyAfter_ is.
    s_.readyPolls = 0;
    s_.stage = UpgradeStatus::Stage::Loader;
    restartIntoLoader_ = true;
}

bool UpgradeLoader::onReadyPoll()
{
    ++s_.readyPolls;
    // With readyAfter_ 2, polls 1 and 2 get nothing and poll 3 is answered. The test for >= 0 is
    // needed because any count exceeds -1.
    const bool answer = s_.stage != UpgradeStatus::Stage::Restarting && readyAfter_ >= 0 && s_.readyPolls > readyAfter_;
    if (answer)
        ++s_.readyAnswers;
    return answer;
}

void UpgradeLoader::onChunk(uint32_t totalWords)
{
    s_.totalWords = totalWords;
    if (loaderRunning())
        s_.stage = UpgradeStatus::Stage::Receiving;
}

Bytes UpgradeLoader::onCheck(const Bytes &param, const Bytes &image, uint32_t sumOffset)
{
    Bytes check(param);
    check.resize(kRecordBytes, 0);
    const size_t size = std::min<size_t>(packet::getU32(check, kSize), image.size());
    const uint32_t sum = imageSum(image, size) + sumOffset;
    packet::putU32(check, kSum, sum);
    // Kept as it arrived, at most 28 bytes and without the zero padding.
    s_.checkRecord = Bytes(param.begin(), param.begin() + long(std::min(param.size(), kRecordBytes)));
    s_.answeredSum = sum;
    ++s_.checks;
    if (loaderRunning())
        s_.stage = UpgradeStatus::Stage::Checked;
    return check;
}

bool UpgradeLoader::onFinish(const Bytes &rec, const Bytes &image)
{
    Bytes r(rec);
    r.resize(kRecordBytes, 0);
    s_.finishRecord = r;
    ++s_.finishes;
    const uint32_t size = packet::getU32(r, kSize);
    s_.finishGood = packet::getU32(r, kTag) == tag_ && size > 0 && size <= image.size() &&
                    packet::getU32(r, kSum) == imageSum(image, size);
    if (s_.finishGood)
        s_.installed = Bytes(image.begin(), image.begin() + long(size));
    // The result does not depend on finishGood: a refused record still restarts a running loader,
    // only without a newly installed image.
    if (!loaderRunning())
        return false;
    restartIntoLoader_ = false;
    s_.stage = UpgradeStatus::Stage::Application;
    return true;
}

void UpgradeLoader::onBackOnBus()
{
    ++s_.reboots;
    // The flag is needed because onRestarting() and onRebooting() have overwritten the stage by
    // now.
    s_.stage = restartIntoLoader_ ? UpgradeStatus::Stage::Loader : UpgradeStatus::Stage::Application;
}

uint32_t UpgradeLoader::imageSum(const Bytes &image, size_t size)
{
    uint32_t sum = 0;
    size = std::min(size, image.size());
    // Up to three bytes at the end are left out: size 10 adds the words at 0 and 4.
    for (size_t w = 0; w + 4 <= size; w += 4)
        sum += packet::getU32(image.data() + w);
    return sum;
}

} // namespace sim
