#pragma once

// What a library that sortbench-own builds from a user's source exports: the user's sort
// behind one C entry point, as plain C types, so that the tool can load any number of
// builds of it (versions and code layouts) into one process, each with its symbols kept
// local. A library that the user hands over as it is exports the sort itself instead, under
// its own name, in the calling shape of SortbenchOwnEntry::sort.

#include <cstdint>

#include "instrumentation/counted_key.h"

#define SORTBENCH_OWN_ENTRY "sortbench_own_entry"

// Raised whenever the structure changes; the tool refuses a library of another.
inline constexpr std::uint32_t SORTBENCH_OWN_VERSION = 1;

extern "C" {

struct SortbenchOwnEntry {
    std::uint32_t version;  // SORTBENCH_OWN_VERSION
    // Sorts a[0..n - 1] ascending in place.
    void (*sort)(std::int32_t* a, std::int32_t n);
    // A template entry over the counting element, which compares keys alone; null for an
    // entry over int32_t only.
    void (*counted)(CountedKey* a, std::int32_t n);
    // 1 where the template entry declares itself stable (is_stable), 0 otherwise.
    std::int32_t declaresStable;
};

using SortbenchOwnEntryFunction = const SortbenchOwnEntry* (*)();

}  // extern "C"
