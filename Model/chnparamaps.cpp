/*
 * Computes what a channel page shows from plain numbers, without widgets or changeable state.
 * Speaker entries have a display order that differs from their type ids, so a position has to be
 * looked up and can't be taken from the id. For a linked delay change, linkedDelayEntries marks
 * the channels that take it, and spreadDelayMs works out the resulting delay of one channel.
 */
#include "chnparamaps.h"

#include "delayunitconver.h"

#include <QtGlobal>

#include <cmath>

namespace ChnPara {

namespace {

constexpr int kSlopeCount = 9;
constexpr double kPhaseZeroBand = 0.001;
constexpr double kShortPageHeight = 360.0;
constexpr double kHeightPerOutput = 42.0;
constexpr double kPageHeightExtra = 25.0;

} // namespace

const QVector<SpeakerEntry> &speakerEntries()
{
    // Position and id agree only up to 16: position 17 holds id 19, and id 17 sits at position 25.
    static const QVector<SpeakerEntry> entries = {
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "NULL"), 0},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FL FULL"), 1},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FR FULL"), 2},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FL TW"), 3},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FR TW"), 4},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FL MR"), 5},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FR MR"), 6},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FL WF"), 7},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "FR WF"), 8},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RL FULL"), 9},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RR FULL"), 10},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RL TW"), 11},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RR TW"), 12},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RL MR"), 13},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RR MR"), 14},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RL WF"), 15},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "RR WF"), 16},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "F CENTER FULL"), 19},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "F CENTER TW"), 20},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "F CENTER MR"), 21},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "F CENTER WF"), 22},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "ROUND L"), 23},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "ROUND R"), 24},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "D Piller L"), 25},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "D Piller R"), 26},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "SUB1"), 17},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "SUB2"), 18},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "SUB3"), 27},
        {QT_TRANSLATE_NOOP("ChnParaSetPanel", "SUB4"), 28},
    };
    return entries;
}

int speakerIndex(const QList<int> &types, int type)
{
    const int at = types.indexOf(type);
    return at < 0 ? types.size() : at;
}

QStringList slopeTexts()
{
    QStringList texts{QStringLiteral("OFF")};
    // Index 1 gives 6dB/oct and index 8, the last, 48dB/oct.
    for (int i = 1; i < kSlopeCount; ++i)
        texts << QStringLiteral("%1dB/oct").arg(6 * i);
    return texts;
}

int slopePosition(double onValue)
{
    // The record is untrusted: a value that names no slope shows no item rather than a wrong one.
    if (!std::isfinite(onValue) || onValue <= -1.0 || onValue >= double(kSlopeCount))
        return -1;
    // The cast truncates toward zero, so 3.9 gives 3 and -0.5 gives 0, which is why the lower
    // bound above is -1.0. The range test has to come first, as casting a double that doesn't fit
    // an int is undefined.
    return int(onValue);
}

double partnerPhase(double currentPhase)
{
    // The band lets a phase such as 0.0005, off by rounding, still count as 0.
    return (currentPhase > -kPhaseZeroBand && currentPhase < kPhaseZeroBand) ? 180.0 : 0.0;
}

int visibleRows(int outputCount)
{
    // An odd output has no row: 7 outputs give 3 rows. A negative count gives 0.
    return qBound(0, outputCount / 2, kRowCount);
}

int pageHeight(int outputCount, double yRatio)
{
    const int count = qMin(outputCount, kChannelCount);
    if (count <= kRowCount)
        return int(kShortPageHeight * yRatio);
    // At ratio 1.0, 12 outputs give 42 * 12 + 25 = 529, while 8 or fewer get the fixed 360.
    return int(kHeightPerOutput * count * yRatio + kPageHeightExtra * yRatio);
}

std::array<float, kChannelCount> linkedDelayEntries(const QList<int> &members, int source, float change)
{
    std::array<float, kChannelCount> entries{};
    for (int chn : members) {
        // Members outside the table are skipped, as they would index past the array. A duplicate
        // does no harm because the change is assigned, not added.
        if (chn >= 0 && chn < kChannelCount && chn != source)
            entries[size_t(chn)] = change;
    }
    return entries;
}

double spreadDelayMs(double currentMs, double change, int unit)
{
    // A unit other than centimetre or inch is taken as milliseconds.
    double perMs = 1.0;
    if (unit == delayUnitConver::Cm)
        perMs = delayUnitConver::kCmPerMs;
    else if (unit == delayUnitConver::Inch)
        perMs = delayUnitConver::kInchPerMs;
    const double ms = currentMs + change / perMs;
    // NaN needs its own test because it compares false with 0.0. A delay of 1 ms changed by -3 ms
    // also ends here, at 0.
    if (std::isnan(ms) || ms < 0.0)
        return 0.0;
    return qMin(ms, delayUnitConver::kMaxMs);
}

} // namespace ChnPara
