/*
 * Switches one mixer cell by sending the enable mask of its output column first and the cell's own
 * volume after it.
 */
#include "routercell.h"

#include "datamanager.h"
#include "dspdevice.h"
#include "inputmixwidget.h"
#include "routermath.h"

namespace routing {

// The mask comes from the cells' enable states, not from `on`, so the cell must already hold its
// new state here.
void switchCell(InputMixWidget *cell, bool on, DataManager *model, int srcInputs,
                const std::function<InputMixWidget *(int row)> &columnCell)
{
    const int in = cell->inChn();
    const int out = cell->outChn();
    const DSPDevice *dev = DSPDevice::currentDevice();
    const int mode = dev ? dev->sourceMode() : model->sourceMode();
    quint32 mask = 0;
    if (mode < routing::kPairedFirstMode) {
        mask = routing::columnMask(mode, srcInputs, [&columnCell](int row) { return columnCell(row)->enableState(); });
    } else {
        // Rounds down to the pair's even row: input 3 gives 2, so rows 2 and 3 are read.
        const int a = in - in % 2;
        if (InputMixWidget *left = columnCell(a); left && left->enableState())
            mask |= routing::inputBit(mode, a);
        if (InputMixWidget *right = columnCell(a + 1); right && right->enableState())
            mask |= routing::inputBit(mode, a + 1);
    }
    model->enableInputs(out, mask);
    if (on) {
        const int level = cell->sourceLevel();
        cell->setSliderValue(level);
        model->setInputVolume(out, in, routing::dbFromRestoredLevel(level));
    } else {
        // Stored before the slider drops to 0, or the next ON would restore 0.
        cell->setSourceLevel(cell->sliderValue());
        cell->setSliderValue(0);
        model->setInputVolume(out, in, -40.0);
    }
}

} // namespace routing
