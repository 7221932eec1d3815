#pragma once

namespace sim {

// The preload's own set-up beyond the model: plug callbacks that feed its stand-in udev
// monitor, the initial record and scenes, and the control FIFO (SIMAMP_CONTROL). Runs once,
// right after the model is made.
void startPreloadExtras();

} // namespace sim
