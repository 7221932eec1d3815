#pragma once

// Call init first in every test main (see DSP_TEST_MAIN): gives the process its own folder for
// settings and the single-instance socket, and lowers the time scale. The folder goes when the
// process ends, unless finish() was told the process failed or the process died: then it stays
// and the output says where.
namespace TestEnv {
void init(double timeScale = 0.01);
// The process's exit code, passed through as main returns it.
int finish(int result);
}
