#pragma once

// Part of sortbench-own's interface: a user's library is built against an installed copy of
// this header (own/entry.h), so its types' sizes and offsets belong to SORTBENCH_OWN_VERSION,
// which tests/own_interface_test.cpp holds them to.

#include <cstdint>
#include <utility>

// What a sort does to its elements: the comparisons, and the moves (every copy and move,
// into the array or into a temporary, and the three of every swap).
struct ElementCounts {
    std::int64_t comparisons = 0;
    std::int64_t moves = 0;
};

// An element of type T that counts, on the counts it carries, every comparison it takes
// part in (once per comparison) and every copy or move of it. It is not trivially
// copyable, so the sorts' generic workers treat it as they treat a string or a record
// (algorithms/kernel.h, Held): what it counts is what they do to those.
template <typename T>
struct Counted {
    T value{};
    ElementCounts* counts = nullptr;

    Counted() = default;
    Counted(T v, ElementCounts* c) : value(std::move(v)), counts(c) {}
    Counted(const Counted& other) : value(other.value), counts(other.counts) { ++counts->moves; }
    Counted(Counted&& other) noexcept : value(std::move(other.value)), counts(other.counts) {
        ++counts->moves;
    }
    Counted& operator=(const Counted& other) {
        value = other.value;
        counts = other.counts;
        ++counts->moves;
        return *this;
    }
    Counted& operator=(Counted&& other) noexcept {
        value = std::move(other.value);
        counts = other.counts;
        ++counts->moves;
        return *this;
    }
    ~Counted() = default;
};

template <typename T>
bool operator<(const Counted<T>& lhs, const Counted<T>& rhs) {
    ++lhs.counts->comparisons;
    return lhs.value < rhs.value;
}

template <typename T>
bool operator>(const Counted<T>& lhs, const Counted<T>& rhs) {
    ++lhs.counts->comparisons;
    return lhs.value > rhs.value;
}
