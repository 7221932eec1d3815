#pragma once

// Call init first in every test main (see DSP_TEST_MAIN): gives the process its own folder for
// settings and the single-instance socket, and lowers the time scale. The folder goes when the
// process ends, unless finish() was told the process failed or the process died: then it stays
// and the output says where.
// Request time-outs stay the protocol's under the lowered scale, so a reply that a busy machine
// delays is still waited for; only a case that makes replies go missing shortens them.
namespace TestEnv {
void init(double timeScale = 0.01);
// The process's exit code, passed through as main returns it.
int finish(int result);

// For its lifetime (when `shorten`), request time-outs fall with the time scale down to the
// lowest floor, or to `floorMs`: for the cases that drop, ignore or never answer a request, so
// waiting out the protocol's time-outs does not make them slow.
class ShortRequestTimeouts
{
public:
    explicit ShortRequestTimeouts(bool shorten = true, int floorMs = 0);
    ~ShortRequestTimeouts();
    ShortRequestTimeouts(const ShortRequestTimeouts &) = delete;
    ShortRequestTimeouts &operator=(const ShortRequestTimeouts &) = delete;

private:
    int m_saved;
};

// A firmware upgrade's clock for its lifetime: a time scale at which the upgrade's watchdog (15 s
// in the program) lasts 3 s, far beyond a lost ready poll of the restarting loader (three 200 ms
// time-outs) and what a busy machine adds, while its pauses stay short; and the short request
// time-outs that the loader's restart needs.
class UpgradeClock
{
public:
    UpgradeClock();
    ~UpgradeClock();
    UpgradeClock(const UpgradeClock &) = delete;
    UpgradeClock &operator=(const UpgradeClock &) = delete;

private:
    double m_savedFactor;
    ShortRequestTimeouts m_timeouts;
};
}
