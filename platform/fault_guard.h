#pragma once

// Turning a fault of code under test into one line. A checker that runs foreign code in a
// process of its own installs these handlers there: a touch of the guard page beside the
// array under test (saying whether it read or wrote, and which index), any other fatal
// signal, or a call that outruns its timer each make the process write one line on the
// descriptor given and end at once with FAULT_EXIT, whatever the code was doing. The line
// is one of
//   "fault read INDEX", "fault write INDEX", "fault access INDEX"  (the guard page; access
//                                                                  where the processor does
//                                                                  not say which)
//   "signal NUMBER"                                                (any other fatal signal)
//   "timeout"                                                      (the timer ran out)
// Where the system has no POSIX signals with their fault address (the portable build and
// Windows), installFaultHandlers returns false, nothing is installed, and a fault ends the
// process as it would anyway.

#include <cstdint>

namespace platform {

inline constexpr int FAULT_EXIT = 70;

// Installs the handlers, on a stack of their own so that a stack overflow is reported too.
bool installFaultHandlers(int fd);

// The array whose guard page is watched: values a[0..n - 1], with one inaccessible page
// from guardFirst to guardEnd, before or after them. A fault in that page is reported by
// its index into a (-1 for the value before the first, n for the one after the last).
void watchArray(const std::int32_t* a, const void* guardFirst, const void* guardEnd);

// Ends the process with "timeout" unless disarmTimer is called within seconds.
void armTimer(double seconds);
void disarmTimer();

}  // namespace platform
