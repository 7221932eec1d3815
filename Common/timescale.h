#pragma once

// One process-wide factor for every fixed wait and delay of the device and model code.
// The application keeps it at 1.0; tests lower it so the long flows take milliseconds.
// The I/O pacing (reader poll, heartbeat, watchdog) never goes through it.
namespace TimeScale {

double factor();
void setFactor(double factor);

// A fixed wait or delay of `ms` under the current factor. Negative stays negative (no wait);
// a positive wait never drops to 0, so "later" still means after the current event.
int scaled(int ms);

// A request time-out under the current factor. 0 or less means none and passes unchanged;
// a scaled time-out never goes below kMinRequestTimeoutMs, so slow sanitized runs on two
// cores do not see spurious resends.
int requestTimeout(int ms);

constexpr int kMinRequestTimeoutMs = 200;

} // namespace TimeScale
