#pragma once

// What the amplifier accepts in each word of a channel block, and the one rule per field that
// makes a record from outside (a scene file) fit it before it is written to the amplifier.
//
// A field with a fixed set of values takes the nearest allowed one; a float range is clamped;
// an int range is clamped; NaN, which no rule can place, takes the initial record's value. The
// ranges are those the program's own editors write, so a view can show every accepted value as
// it is. The tail and the words no field uses are left alone.

#include "paramrecord.h"

#include <array>

namespace RecordRules {

enum class Kind { Unused, FloatRange, FloatSet, IntRange };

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

} // namespace RecordRules
