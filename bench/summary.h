#pragma once

// The bench's summary, printed after the library's table: the answer first, then how each
// sort's tuned form fares against its plain ones, then what else loaded the machine. Each
// interval names its coverage as the results' JSON records it.

#include <string>

#include "bench/figures.h"

namespace bench {

// othersShare: the share of the machine's processor time that other work took while the
// bench ran (platform::othersShare), negative where the system does not say.
std::string summaryText(const Figures& figures, double othersShare);

}  // namespace bench
