#include "types/element_types.h"

#include <cstdio>
#include <limits>

namespace types {

std::int32_t asInt32(std::int32_t k, std::int32_t) { return k; }

// Key k of n at k steps of 2^64 / n above the least int64_t.
std::int64_t asInt64(std::int32_t k, std::int32_t n) {
    const std::uint64_t step =
        std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(n > 0 ? n : 1);
    const std::uint64_t offset = static_cast<std::uint64_t>(k) * step;
    return static_cast<std::int64_t>(offset - (std::uint64_t{1} << 63));
}

double asDouble(std::int32_t k, std::int32_t n) {
    return (static_cast<double>(k) - 0.5 * static_cast<double>(n)) * 0.37;
}

std::string asString(std::int32_t k, std::int32_t) {
    char digits[TEXT_DIGITS + 1];
    std::snprintf(digits, sizeof digits, "%010u", static_cast<unsigned>(k));
    return std::string(TEXT_PREFIX) + digits;
}

}  // namespace types
