#pragma once

// Interruption (SIGINT, SIGTERM) of a program that runs children and writes reports. Once
// catchInterrupts() has run, an interruption neither kills the program at once nor leaves
// its children running: it is recorded, every child that runProgram (platform/process.h)
// is waiting for is ended with SIGTERM, and the next call of runProgram, of
// throwIfInterrupted or of a report's commit throws Interrupted. That exception unwinds
// the program to its door (harness/door.h), and on its way every temporary folder and
// file is removed by its owner, while the program's output (a report folder, a results
// file) was never touched: it is only ever replaced whole, at the end. Where the system
// has no such signals, nothing is caught and every call is a no-op.

#include <stdexcept>

namespace platform {

// An interruption, on its way to the program's door.
struct Interrupted : std::runtime_error {
    explicit Interrupted(int signal);
    int signal;
};

// From here on, SIGINT and SIGTERM are recorded rather than ending the program at once.
void catchInterrupts();

// Back to the system's default: SIGINT and SIGTERM end the program at once. For a child
// that writes nothing but its answer, so that its parent's interruption ends it without
// waiting for it to finish.
void defaultInterrupts();

// The signal that interrupted the program (SIGINT, SIGTERM), or 0.
int interruption();

// Throws Interrupted where the program has been interrupted.
void throwIfInterrupted();

// The status a program that the signal interrupted exits with: 128 + the signal's number,
// as a shell reports a program that the signal ended (130 for SIGINT, 143 for SIGTERM).
int interruptedStatus(int signal);

// A child, from its start until it has been waited for: an interruption ends it. At most
// MAX_CHILDREN run at once; a child beyond them is not ended by one.
inline constexpr int MAX_CHILDREN = 64;
void childStarted(long pid);
void childEnded(long pid);

}  // namespace platform
