#pragma once

// What the rest of the machine did while a run ran: the share of all its processors' time
// that went to other processes (and, in a virtual machine, to the host's other guests),
// from the kernel's counters of busy time less this process's own time and its finished
// children's. A run that shared the machine measured a state of it that its figures do
// not show on their own.

namespace platform {

// A reading of the counters. Where the system has none to read (every system but Linux,
// and the portable build), known is false.
struct LoadCounters {
    bool known = false;
    double busySeconds = 0;   // every processor's busy time since boot, steal included
    double totalSeconds = 0;  // every processor's busy and idle time since boot
    double ownSeconds = 0;    // this process's processor time and its waited-for children's
};

LoadCounters readLoadCounters();

// Others' share of the machine's processor time between two readings, from 0 to 1; a
// negative value where either reading is unknown or no time passed between them.
double othersShare(const LoadCounters& before, const LoadCounters& after);

// From this share of the machine's processor time taken by other work on, a report says in
// a line of its own that the machine was busy.
inline constexpr double BUSY_SHARE = 0.10;

}  // namespace platform
