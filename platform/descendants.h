#pragma once

// The processes that a program's children leave behind. A child that an interruption ends
// may leave children of its own (a compiler's driver leaves the compiler proper, the
// assembler, the linker), running, or ended and never waited for. A program that adopts
// them becomes their parent once their own has gone (on Linux, a child subreaper), and
// ends and waits for every one before it exits, so that an interruption leaves no process
// behind. Where the system cannot adopt them, both calls do nothing.

namespace platform {

// From here on, the processes whose parent ends are this process's children.
void adoptOrphans();

// Sends SIGTERM to every child of this process that is still there (SIGKILL to one that is
// there ORPHAN_SECONDS later), and waits for each to end.
inline constexpr double ORPHAN_SECONDS = 2.0;
void endChildren();

}  // namespace platform
