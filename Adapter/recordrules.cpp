/*
 * Brings the words of a record's channel blocks within what their fields accept. ruleOf turns a
 * word index into a Rule, using the positions in the layout; validFloat and validInt turn a value
 * into one that rule admits; makeValidWords joins these for a run of words and writes back those
 * whose value differs. Both makeValid overloads end there, one channel at a time. No state is kept
 * between calls: the layout comes from the record, and the replacement for NaN comes from an
 * initial record of the same layout.
 */
#include "recordrules.h"

#include "dspfacts.h"

#include <QtGlobal>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using RecordRules::Kind;
using RecordRules::Rule;

constexpr double kVolumeMinDb = -40.0;
constexpr double kVolumeMaxDb = 6.0;
constexpr double kDelayMaxMs = 10.0;
constexpr double kMixMinDb = -40.0;
constexpr double kMixMaxDb = 0.0;
constexpr int kSpeakerTypeMax = 28;
constexpr int kSpeakerParamMax = 255; // the packed scene keeps its low byte only
constexpr int kSlopeMax = 8;

Rule range(double lo, double hi, Kind kind = Kind::FloatRange)
{
    Rule r;
    r.kind = kind;
    r.lo = lo;
    r.hi = hi;
    return r;
}

// The values must be listed in ascending order, because validFloat clamps to the first and last
// before it searches. Rule::allowed has room for nine.
Rule set(std::initializer_list<float> values)
{
    Rule r;
    r.kind = Kind::FloatSet;
    for (float v : values)
        r.allowed[std::size_t(r.allowedCount++)] = v;
    return r;
}

Rule flag() { return set({0.0f, 1.0f}); }

// 0 to 8 makes nine values, which fills Rule::allowed exactly; a higher kSlopeMax needs a larger
// array.
Rule slopes()
{
    Rule r;
    r.kind = Kind::FloatSet;
    for (int i = 0; i <= kSlopeMax; ++i)
        r.allowed[std::size_t(r.allowedCount++)] = float(i);
    return r;
}

Rule bandRule(int band, int field)
{
    // Bands from kHighPassBand up count as crossovers, and the same field index then gets a
    // different rule than on an EQ band.
    const bool crossover = band >= ParamRecord::kHighPassBand;
    switch (field) {
    case BandOn: return crossover ? slopes() : flag();
    case BandFreq: return range(DspFacts::kFreqMinHz, DspFacts::kFreqMaxHz);
    case BandGain:
        return crossover ? range(DspFacts::kCrossoverGainMinDb, 0.0)
                         : range(DspFacts::kEqGainMinDb, DspFacts::kEqGainMaxDb);
    case BandQ:
        if (crossover) {
            Rule r;
            r.kind = Kind::FilterFamily;
            return r;
        }
        return range(DspFacts::kQMin, DspFacts::kQMax);
    case BandMode:
        // PEAK, APF2, APF1 on the EQ bands; a crossover holds its own kind, or 0 as the band
        // defaults leave it before the record builder sets the kind.
        if (band == ParamRecord::kHighPassBand)
            return set({float(DspFacts::kBandPeak), float(DspFacts::kBandHighPass)});
        if (band == ParamRecord::kLowPassBand)
            return set({float(DspFacts::kBandPeak), float(DspFacts::kBandLowPass)});
        return set({float(DspFacts::kBandPeak), float(DspFacts::kBandAllPass2), float(DspFacts::kBandAllPass1)});
    default: return Rule();
    }
}

} // namespace

namespace RecordRules {

// The first match wins: fixed words, then the ranges whose start the layout gives. A word that
// matches nothing gets the default Rule, whose kind Unused makes makeValidWords pass over it.
Rule ruleOf(const RecordLayout &l, int w)
{
    switch (w) {
    case ChnVolume: return range(kVolumeMinDb, kVolumeMaxDb);
    case ChnDelay: return range(0.0, kDelayMaxMs);
    // The nearest value wins, so 100 becomes 180 (80 away against 100), while 90 is a tie and
    // becomes 0.
    case ChnPhase: return set({0.0f, 180.0f});
    case ChnEnabled:
    case ChnBypass: return flag();
    default: break;
    }
    // Each mode before the pair modes has a run of mixInputs gains and a run of as many flags,
    // both moved on by mixModeStride per mode.
    for (int mode = 0; mode < ParamRecord::kFirstPairMode; ++mode) {
        const int gain = l.mixGainWord + mode * l.mixModeStride;
        const int flags = l.mixFlagWord + mode * l.mixModeStride;
        if (w >= gain && w < gain + l.mixInputs)
            return range(kMixMinDb, kMixMaxDb);
        if (w >= flags && w < flags + l.mixInputs)
            return flag();
    }
    if (w >= l.pairWord && w < l.pairWord + PairFieldCount * ParamRecord::kPairModeCount) {
        // The pair modes lie back to back, so the remainder names the field whichever mode the
        // word belongs to.
        const int field = (w - l.pairWord) % PairFieldCount;
        return field == PairGainLeft || field == PairGainRight ? range(kMixMinDb, kMixMaxDb) : flag();
    }
    if (w == l.speakerTypeWord)
        return range(0, kSpeakerTypeMax, Kind::IntRange);
    if (w == l.speakerParamWord)
        return range(0, kSpeakerParamMax, Kind::IntRange);
    // The quotient is the band and the remainder the field: word bandWord + 2 * BandFieldCount + 1
    // is field 1 of band 2.
    if (w >= l.bandWord && w < l.bandWord + BandFieldCount * ParamRecord::kBandCount)
        return bandRule((w - l.bandWord) / BandFieldCount, (w - l.bandWord) % BandFieldCount);
    return Rule();
}

float validFloat(const Rule &rule, float value, float initial)
{
    // This has to come before the rules, since every comparison with NaN is false and neither a
    // clamp nor a nearest search would work on it.
    if (std::isnan(value))
        return initial;
    switch (rule.kind) {
    case Kind::FloatRange: return float(qBound(rule.lo, double(value), rule.hi));
    case Kind::FloatSet: {
        if (rule.allowedCount <= 0)
            return initial;
        // Clamped first, so an infinity finds its end of the set; a tie goes to the lower value.
        const double v = qBound(double(rule.allowed[0]), double(value),
                                double(rule.allowed[std::size_t(rule.allowedCount - 1)]));
        float best = rule.allowed[0];
        // The strict comparison keeps the earlier, lower value on a tie: among the slopes, 2.5 is
        // 0.5 from both 2 and 3 and gives 2.
        for (int i = 1; i < rule.allowedCount; ++i) {
            const float a = rule.allowed[std::size_t(i)];
            if (std::fabs(v - double(a)) < std::fabs(v - double(best)))
                best = a;
        }
        return best;
    }
    case Kind::FilterFamily:
        // Read as the filter-type list reads it, in double: a family's Q keeps its bytes.
        if (double(value) <= 0.0)
            return float(DspFacts::kButterQ);
        if (double(value) < DspFacts::kLinkwitzBelowQ)
            return value;
        return float(DspFacts::kLinkwitzQ);
    default: return value;
    }
}

qint32 validInt(const Rule &rule, qint32 value)
{
    if (rule.kind != Kind::IntRange)
        return value;
    // Clamped in 64 bits and then narrowed, which loses nothing as the bounds fit in 32: a speaker
    // parameter of 300 becomes 255, and -1 becomes 0.
    return qint32(qBound(qint64(rule.lo), qint64(value), qint64(rule.hi)));
}

int makeValid(RecordView record)
{
    const RecordLayout &l = record.layout();
    // This buffer backs the view made from it, so it has to live until the inner makeValid
    // returns.
    std::vector<unsigned char> initialBytes(std::size_t(l.totalBytes()));
    RecordView initial(l, initialBytes.data(), l.totalBytes());
    ParamRecord::buildInitialRecord(initial);
    return makeValid(record, initial);
}

int makeValid(RecordView record, const ConstRecordView &initial)
{
    const RecordLayout &l = record.layout();
    int changed = 0;
    for (int c = 0; c < l.channels; ++c)
        changed += makeValidWords(record, initial, c, 0, l.blockWords);
    return changed;
}

int makeValidWords(RecordView record, const ConstRecordView &initial, int chn, int firstWord, int count)
{
    const RecordLayout &l = record.layout();
    int changed = 0;
    // A negative firstWord is cut at 0 without moving the end: firstWord -2 with count 5 covers
    // words 0 to 2.
    for (int w = qMax(firstWord, 0); w < qMin(firstWord + count, l.blockWords); ++w) {
        const int offset = l.chnWordOffset(chn, w);
        if (!record.hasRoom(offset))
            continue;
        const Rule rule = ruleOf(l, w);
        // Needed although validFloat returns such values unchanged: an unused word whose bits
        // happen to read as NaN would otherwise be overwritten from the initial record.
        if (rule.kind == Kind::Unused)
            continue;
        if (rule.kind == Kind::IntRange) {
            const qint32 v = record.intAt(offset);
            const qint32 valid = validInt(rule, v);
            if (valid != v && record.setIntAt(offset, valid))
                ++changed;
            continue;
        }
        // Compared as numbers: a valid value keeps its bytes (-0.0 stays -0.0).
        const float v = record.floatAt(offset);
        const float valid = validFloat(rule, v, initial.floatAt(offset));
        // NaN is unequal to everything, itself included, so a NaN word always gets as far as the
        // write. The count rises only when the setter reports success.
        if (!(valid == v) && record.setFloatAt(offset, valid))
            ++changed;
    }
    return changed;
}

} // namespace RecordRules
