#pragma once

#include "dspfacts.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Mixing rules shared by the input router and the mixer grid: levels, masks, visible rows.
namespace routing {

constexpr int kMaxChannels = DspFacts::kChannelCount;
constexpr int kMaxPairedRow = 8; // paired sources use rows 0..7
constexpr int kPairedFirstMode = 2;

// Slider position 0..100 shown for an input gain in dB (0 dB 100, -40 dB 0, -12.3 dB 70).
int levelFromDb(double dB);
// Whole decibels sent for a dragged slider position (70 gives -12).
double dbFromDraggedLevel(int level);
// Decibels sent when a cell is switched on again at a stored level, limited to -40..0.
double dbFromRestoredLevel(int level);

// Paired modes (2..5) mix exactly two inputs: 2m-4 (left) and 2m-3 (right).
bool isPairedMode(int mode);
int pairFirstRow(int mode);
// The mask bit of input row `row` in mode `mode`: the row itself below the paired modes,
// row + 4 in them.
quint32 inputBit(int mode, int row);

// Whether grid row `row` is one the source shows: below `srcInputs` below the paired modes,
// the pair of a paired mode, none for a mode above them.
bool isRowShown(int mode, int row, int srcInputs);

// The enable mask of one output column from a test on each of its rows (a level that is not 0,
// or a cell that is ON), taking only the rows the source shows, so a stale level on a hidden row
// never switches an input on.
template<typename RowOn>
quint32 columnMask(int mode, int srcInputs, RowOn rowOn)
{
    quint32 mask = 0;
    for (int row = 0; row < kMaxChannels; ++row) {
        if (isRowShown(mode, row, srcInputs) && rowOn(row))
            mask |= inputBit(mode, row);
    }
    return mask;
}

} // namespace routing
