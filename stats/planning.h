#pragma once

// How many rounds run, planned from what they cost and from nothing else. No figure is
// looked at to decide it, so an interval keeps the coverage it states: a rule that stopped
// once the intervals looked decided would stop when they happened to look so.

#include <cstddef>

namespace stats {

// The seconds of one block of a run planned to take seconds in all, shared alike among
// blocks × sorts blocks. Requires blocks and sorts from 1.
double blockShare(double seconds, std::size_t blocks, std::size_t sorts);

// The rounds of a block: as many as fit in its share, a round costing roundSeconds, and at
// least one, so that a sort whose round costs more than a share still runs one round in
// every block and the run then takes longer than planned by what its rounds cost beyond
// their shares.
std::size_t blockRounds(double share, double roundSeconds);

}  // namespace stats
