#pragma once

// Call first in every test main (see DSP_TEST_MAIN): gives the process its own settings folder
// and single-instance socket folder, and lowers the time scale.
namespace TestEnv {
void init(double timeScale = 0.01);
}
