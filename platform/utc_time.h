#pragma once

// The date and time of a report, on the one clock every machine agrees on.

#include <string>

namespace platform {

// Now, in UTC, as "2026-12-31T23:59:59Z".
std::string utcTimestamp();

}  // namespace platform
