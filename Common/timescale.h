#pragma once

#include <climits>

// One process-wide factor for every fixed wait and delay of the device and model code.
// The application keeps it at 1.0; tests lower it so the long flows take milliseconds.
// The I/O pacing (reader poll, heartbeat, watchdog) never goes through it.
namespace TimeScale {

double factor();
void setFactor(double factor);

// A fixed wait or delay of `ms` under the current factor. Negative stays negative (no wait);
// a positive wait never drops to 0, so "later" still means after the current event.
int scaled(int ms);

// A request time-out under the current factor: no lower than the floor below (nor than `ms`
// itself when that is lower). 0 or less means none and passes unchanged.
int requestTimeout(int ms);

// How far the factor may shorten a request time-out. A time-out waits for the amplifier, whose
// answer takes as long as the machine lets it, whatever the factor: so by default there is no
// floor to fall to and request time-outs stay the callers' own. Only tests that make a reply go
// missing lower it, never below kMinRequestTimeoutMs, so slow sanitized runs on two cores still
// see no spurious resends.
constexpr int kNoRequestTimeoutFloor = INT_MAX;
constexpr int kMinRequestTimeoutMs = 200;
int requestTimeoutFloor();
// Values below kMinRequestTimeoutMs become kMinRequestTimeoutMs; kNoRequestTimeoutFloor: none.
void setRequestTimeoutFloor(int ms);

} // namespace TimeScale
