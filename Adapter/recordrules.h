#pragma once

// What the amplifier accepts in each word of a channel block, and the one rule per field that
// makes a record fit it: whatever the program takes in as its record (a scene file, the
// amplifier's own bytes) and whatever it sends or stores of it passes these rules.
//
// A field with a fixed set of values takes the nearest allowed one; a float range is clamped;
// an int range is clamped; NaN, which no rule can place, takes the initial record's value. The
// crossovers' Q carries a filter family: a Q that reads as one is kept, anything above takes
// LINKWITZ's code and anything at or below 0 BUTTER's. The ranges are what the amplifier
// accepts, not what each editor offers: a box or the graph's wheel may ask for more (a Q of 0.3
// or 126), and the model bounds it before it reaches the record. The tail and the words no field
// uses are left alone.

#include "paramrecord.h"

#include <array>

namespace RecordRules {

enum class Kind { Unused, FloatRange, FloatSet, IntRange, FilterFamily };

struct Rule
{
    Kind kind = Kind::Unused;
    double lo = 0.0; // FloatRange and IntRange
    double hi = 0.0;
    std::array<float, 9> allowed{}; // FloatSet, ascending
    int allowedCount = 0;
};

// The rule of word `blockWord` of a channel block of layout `l`.
Rule ruleOf(const RecordLayout &l, int blockWord);

// `value` made valid under `rule`; `initial` is the initial record's value of the field.
float validFloat(const Rule &rule, float value, float initial);
qint32 validInt(const Rule &rule, qint32 value);

// Makes every field of the channel blocks in `record` valid. A word that already is valid keeps
// its bytes. Returns how many words were changed.
int makeValid(RecordView record);
// The same against an initial record the caller already holds (`initial`, same layout).
int makeValid(RecordView record, const ConstRecordView &initial);
// Only words firstWord .. firstWord + count - 1 of channel `chn`.
int makeValidWords(RecordView record, const ConstRecordView &initial, int chn, int firstWord, int count);

} // namespace RecordRules
