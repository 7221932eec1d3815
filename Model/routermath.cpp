/*
 * Converts between slider levels and decibels, and decides which input rows a source shows and
 * which mask bit each row drives.
 */
#include "routermath.h"

#include <QtGlobal>

#include <cmath>

namespace routing {

namespace {
constexpr double kMinDb = -40.0;
constexpr double kMaxDb = 0.0;
constexpr int kMaxLevel = 100;
} // namespace

int levelFromDb(double dB)
{
    if (!std::isfinite(dB))
        return 0;
    // -12.3 dB gives 30.75, cut to 30, so the level is 70. The inner bound below keeps the cast
    // within int range for huge gains.
    const double t = std::trunc(dB * 100.0 / -40.0);
    // Out-of-range gains from the amplifier show at the ends of the slider.
    return qBound(0, kMaxLevel - int(qBound(-1000.0, t, 1000.0)), kMaxLevel);
}

double dbFromDraggedLevel(int level)
{
    level = qBound(0, level, kMaxLevel);
    // Integer division cuts to whole decibels: 70 and 71 both give 28 - 40 = -12, whereas
    // dbFromRestoredLevel keeps the 0.4 dB steps.
    return double((level * 40) / 100 - 40);
}

double dbFromRestoredLevel(int level)
{
    return qBound(kMinDb, level * 0.4 - 40.0, kMaxDb);
}

bool isPairedMode(int mode)
{
    return mode >= kPairedFirstMode && mode <= 5;
}

int pairFirstRow(int mode)
{
    return 2 * mode - 4;
}

quint32 inputBit(int mode, int row)
{
    const int bit = mode >= kPairedFirstMode ? row + 4 : row;
    return bit >= 0 && bit < 32 ? (quint32(1) << bit) : 0;
}

bool isRowShown(int mode, int row, int srcInputs)
{
    if (row < 0 || row >= kMaxChannels)
        return false;
    if (mode < kPairedFirstMode)
        return row < srcInputs;
    if (isPairedMode(mode))
        return row == pairFirstRow(mode) || row == pairFirstRow(mode) + 1;
    return false;
}

} // namespace routing
