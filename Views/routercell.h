#pragma once

#include <functional>

class DataManager;
class InputMixWidget;

namespace routing {

// The ON/OFF edit of one mixer cell, shared by the router and the mixer grid: the enable mask of
// its output column (the shown rows below the paired modes, the cell's pair in them), then its
// stored level put back and sent (ON) or kept and silenced at -40 dB (OFF). `columnCell` gives
// the cell of a row in the same column.
void switchCell(InputMixWidget *cell, bool on, DataManager *model, int srcInputs,
                const std::function<InputMixWidget *(int row)> &columnCell);

} // namespace routing
