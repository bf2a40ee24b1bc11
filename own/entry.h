#pragma once

// What a library that sortbench-own builds from a user's source exports: the user's sort
// behind one C entry point, so that the tool can load any number of builds of it (versions
// and code layouts) into one process, each with its symbols kept local. The entry over
// int32_t takes plain C types; a template entry's sorts over the types study's elements
// take C++ types, which is sound because the tool builds the library with its own compiler
// and standard library. A library that the user hands over as it is exports the sort itself
// instead, under its own name, in the calling shape of SortbenchOwnEntry::sort.
//
// This header and those it includes are the tool's interface with such a library: both lay
// their types out from their own copies, which are installed beside the tool. Every size
// and offset of them belongs to SORTBENCH_OWN_VERSION (tests/own_interface_test.cpp).

#include <cstdint>
#include <string>

#include "instrumentation/adversary_key.h"
#include "instrumentation/counted_element.h"
#include "instrumentation/counted_key.h"
#include "types/element_types.h"

#define SORTBENCH_OWN_ENTRY "sortbench_own_entry"

// Raised whenever a size or an offset of the interface changes; the tool refuses a library
// of another.
inline constexpr std::uint32_t SORTBENCH_OWN_VERSION = 4;

extern "C" {

// A template entry over the types study's element types (types/element_types.h), beyond
// int32_t, over the element that counts comparisons and moves, and over the adversary's keys
// (instrumentation/adversary_key.h), which drive it towards its worst case.
struct SortbenchOwnTyped {
    void (*int64)(std::int64_t* a, std::int32_t n);
    void (*float64)(double* a, std::int32_t n);
    void (*text)(std::string* a, std::int32_t n);
    void (*record64)(types::Record64* a, std::int32_t n);
    void (*record256)(types::Record256* a, std::int32_t n);
    void (*counted)(Counted<std::int32_t>* a, std::int32_t n);
    void (*adversary)(AdversaryKey* a, std::int32_t n);
};

struct SortbenchOwnEntry {
    std::uint32_t version;  // SORTBENCH_OWN_VERSION
    // Sorts a[0..n - 1] ascending in place.
    void (*sort)(std::int32_t* a, std::int32_t n);
    // A template entry over the counting element, which compares keys alone; null for an
    // entry over int32_t only.
    void (*counted)(CountedKey* a, std::int32_t n);
    // 1 where the template entry declares itself stable (is_stable), 0 otherwise.
    std::int32_t declaresStable;
    // A template entry's other types; null for an entry over int32_t only.
    const SortbenchOwnTyped* typed;
};

using SortbenchOwnEntryFunction = const SortbenchOwnEntry* (*)();

}  // extern "C"
