#pragma once

#include "dspfacts.h"

#include <QList>
#include <QStringList>
#include <QVector>

#include <array>

// Value and geometry mappings of the channel-parameter page that need no widget.
namespace ChnPara {

constexpr int kChannelCount = DspFacts::kChannelCount;
constexpr int kRowCount = 8; // channel pairs the page has room for

struct SpeakerEntry {
    const char *text; // untranslated, context "ChnParaSetPanel"
    int type;         // shared speaker-type id 0..28
};

// The speaker types in the order and wording the rows' speaker boxes list them.
const QVector<SpeakerEntry> &speakerEntries();

// Position of `type` in `types`, or the list's length when it is absent.
int speakerIndex(const QList<int> &types, int type);

// The nine slope texts; position = slope index 0..8 of the crossover bands.
QStringList slopeTexts();

// Slope index shown for a crossover on value (the stored value truncated, kept within the list;
// -1 for no current item).
int slopePosition(double onValue);

// Phase given to the partner channel of a pair-linked phase click: 180 for a channel at 0,
// 0 for any other.
double partnerPhase(double currentPhase);

// Rows shown for an output count: one per complete pair, at most the eight that exist.
int visibleRows(int outputCount);

// Page height for an output count at a vertical ratio; counts above 16 are taken as 16, since
// no more rows exist.
int pageHeight(int outputCount, double yRatio);

// One entry per channel: the change for every member of the group other than `source`, 0 for
// the rest.
std::array<float, kChannelCount> linkedDelayEntries(const QList<int> &members, int source, float change);

// Millisecond delay of a linked channel after a change of `change` in `unit` (0 ms, 1 cm,
// 2 inch), taken from the channel's own unrounded delay and clamped to 0..10 ms.
double spreadDelayMs(double currentMs, double change, int unit);

} // namespace ChnPara
