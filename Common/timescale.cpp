/*
 * Derives wait lengths from two process-wide atomics at the moment of the call, so a new factor or
 * floor affects later calls but not waits already computed.
 */
#include "timescale.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>
#include <limits>

namespace {
std::atomic<double> g_factor{1.0};
std::atomic<int> g_requestFloor{TimeScale::kNoRequestTimeoutFloor};
}

namespace TimeScale {

double factor() { return g_factor.load(std::memory_order_relaxed); }

void setFactor(double f)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative factors.
    if (!(f > 0.0) || !std::isfinite(f))
        f = 1.0;
    g_factor.store(f, std::memory_order_relaxed);
}

int scaled(int ms)
{
    if (ms <= 0)
        return ms;
    const double v = std::ceil(ms * factor());
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return qMax(1, int(v));
}

int requestTimeout(int ms)
{
    if (ms <= 0)
        return ms;
    // With factor 0.125 and floor 200, 1000 ms becomes max(200, 125) = 200, while 50 ms stays 50.
    return qMax(qMin(ms, requestTimeoutFloor()), scaled(ms));
}

int requestTimeoutFloor() { return g_requestFloor.load(std::memory_order_relaxed); }

void setRequestTimeoutFloor(int ms)
{
    g_requestFloor.store(qMax(ms, kMinRequestTimeoutMs), std::memory_order_relaxed);
}

} // namespace TimeScale
