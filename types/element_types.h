#pragma once

// Part of sortbench-own's interface: a user's library is built against an installed copy of
// this header (own/entry.h), so its types' sizes and offsets belong to SORTBENCH_OWN_VERSION,
// which tests/own_interface_test.cpp holds them to.

// The element types of the types study (sortbench-types): the same keys made into keys of
// each type by a map that keeps their order, so that every sort makes exactly the same
// comparisons, with the same outcomes, on every type. What differs is what a comparison
// and a move cost:
// - int32: the data set's own kind of key, a register wide;
// - int64: the keys spread over the whole 64-bit range;
// - double: finite keys, negative and positive, none whole;
// - string: std::string, a common prefix and the key as fixed-width decimal digits,
//   TEXT_LENGTH characters: too long for the string itself, so every key lives on the
//   heap, and every comparison reads past the prefix to tell two keys apart; text order
//   is key order;
// - record64, record256: records of 64 and 256 bytes, an int32 key and a payload that the
//   key determines, compared by key: a comparison costs what an int32's does, and a move
//   copies the whole record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace types {

// The sizes below COMMON_N at which the study finds where the fast sorts overtake insertion
// sort, and the size at which it ranks every type's sorts.
inline constexpr std::array<std::int32_t, 15> SMALL_SIZES = {4,  6,  8,   12,  16,  24,  32, 48,
                                                             64, 96, 128, 192, 256, 384, 512};
inline constexpr std::int32_t COMMON_N = 1024;

inline constexpr const char* TEXT_PREFIX = "sortbench/key/";
inline constexpr std::size_t TEXT_DIGITS = 10;
inline constexpr std::size_t TEXT_LENGTH = 24;
static_assert(std::char_traits<char>::length(TEXT_PREFIX) + TEXT_DIGITS == TEXT_LENGTH);

// A record of Bytes bytes: its key, then a payload that the key determines (check, and
// every payload byte), so that a sort that moves a key without its payload shows.
template <std::size_t Bytes>
struct Record {
    std::int32_t key;
    std::uint32_t check;
    std::array<std::uint8_t, Bytes - 2 * sizeof(std::int32_t)> payload;
};
static_assert(sizeof(Record<64>) == 64 && sizeof(Record<256>) == 256);

template <std::size_t Bytes>
bool operator<(const Record<Bytes>& lhs, const Record<Bytes>& rhs) {
    return lhs.key < rhs.key;
}
template <std::size_t Bytes>
bool operator>(const Record<Bytes>& lhs, const Record<Bytes>& rhs) {
    return lhs.key > rhs.key;
}

using Record64 = Record<64>;
using Record256 = Record<256>;

// The key k of n keys (0 <= k < n, as the study's random shape draws them) as each type.
// Each map is strictly increasing in k.
std::int32_t asInt32(std::int32_t k, std::int32_t n);
std::int64_t asInt64(std::int32_t k, std::int32_t n);
double asDouble(std::int32_t k, std::int32_t n);
std::string asString(std::int32_t k, std::int32_t n);
template <std::size_t Bytes>
Record<Bytes> asRecord(std::int32_t k, std::int32_t /*n*/) {
    Record<Bytes> record{};
    record.key = k;
    record.check = static_cast<std::uint32_t>(k) * 2654435761U;
    for (std::size_t b = 0; b < record.payload.size(); ++b) {
        record.payload[b] = static_cast<std::uint8_t>(record.check >> (8 * (b % 4)));
    }
    return record;
}

// Whether a record's payload is the one its key determines.
template <std::size_t Bytes>
bool payloadFits(const Record<Bytes>& record) {
    const Record<Bytes> expected = asRecord<Bytes>(record.key, 0);
    return record.check == expected.check && record.payload == expected.payload;
}

}  // namespace types
