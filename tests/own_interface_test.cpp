#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "own/entry.h"

// The headers that a user's library is built against (own/entry.h, the element types and
// the instruments it includes, installed beside sortbench-own) are the tool's interface
// with that library: the tool and the library each lay these types out from their own
// copy, and agree only where the copies do. The tool refuses a library of another
// SORTBENCH_OWN_VERSION, so every size and offset below belongs to a version: a change to
// any of them raises the version, and this table is then written anew for it. The figures
// are those of the two data models the project builds for, 32-bit pointers (ILP32, whose
// System V and Windows ABIs align a 64-bit member apart, so none is placed where they
// differ) and 64-bit ones (LP64, and LLP64, where none of these types holds a long).

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // Counted<T> is not a standard layout
#endif

namespace {

static_assert(SORTBENCH_OWN_VERSION == 4,
              "a new version of the interface: give its sizes and offsets below");

constexpr bool WIDE = sizeof(void*) == 8;

TEST(OwnInterface, KeepsTheLayoutOfItsVersion) {
    static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "the table knows two data models");
    const struct {
        const char* what;
        std::size_t actual;
        std::size_t ilp32;
        std::size_t lp64;
    } rows[] = {
        {"sizeof SortbenchOwnEntry", sizeof(SortbenchOwnEntry), 20, 40},
        {"SortbenchOwnEntry::sort", offsetof(SortbenchOwnEntry, sort), 4, 8},
        {"SortbenchOwnEntry::counted", offsetof(SortbenchOwnEntry, counted), 8, 16},
        {"SortbenchOwnEntry::declaresStable", offsetof(SortbenchOwnEntry, declaresStable), 12, 24},
        {"SortbenchOwnEntry::typed", offsetof(SortbenchOwnEntry, typed), 16, 32},
        {"sizeof SortbenchOwnTyped", sizeof(SortbenchOwnTyped), 28, 56},
        {"SortbenchOwnTyped::counted", offsetof(SortbenchOwnTyped, counted), 20, 40},
        {"SortbenchOwnTyped::adversary", offsetof(SortbenchOwnTyped, adversary), 24, 48},
        {"sizeof CountedKey", sizeof(CountedKey), 12, 16},
        {"CountedKey::tag", offsetof(CountedKey, tag), 4, 4},
        {"CountedKey::comparisons", offsetof(CountedKey, comparisons), 8, 8},
        {"sizeof Counted<int32_t>", sizeof(Counted<std::int32_t>), 8, 16},
        {"Counted<int32_t>::counts", offsetof(Counted<std::int32_t>, counts), 4, 8},
        {"sizeof ElementCounts", sizeof(ElementCounts), 16, 16},
        {"ElementCounts::moves", offsetof(ElementCounts, moves), 8, 8},
        {"sizeof AdversaryKey", sizeof(AdversaryKey), 8, 16},
        {"AdversaryKey::adversary", offsetof(AdversaryKey, adversary), 4, 8},
        // Its members are its own, read by the inline comparisons a library instantiates.
        {"sizeof Adversary", sizeof(Adversary), 48, 72},
        {"sizeof types::Record64", sizeof(types::Record64), 64, 64},
        {"types::Record64::check", offsetof(types::Record64, check), 4, 4},
        {"types::Record64::payload", offsetof(types::Record64, payload), 8, 8},
        {"sizeof types::Record256", sizeof(types::Record256), 256, 256},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.actual, WIDE ? row.lp64 : row.ilp32)
            << row.what << " has moved: raise SORTBENCH_OWN_VERSION and write its layout here";
    }
}

}  // namespace
