#pragma once

#include <cstdint>

// Number of elements in the data set and in every working array.
inline constexpr std::int32_t DATA_SIZE = 30000;

// State of the data set's pseudo-random generator before its first draw.
inline constexpr std::uint32_t RANDOM_INITIAL_STATE = 1;

// Advances state by one step of the linear congruential generator
// state = state * 214013 + 2531011 (mod 2^32) and returns bits 16 to 30 of the new
// state: a value from 0 to 32767.
std::int32_t nextRandom(std::uint32_t& state);

// Fills data[0..n - 1], element 0 first, with the generator's first n values from
// RANDOM_INITIAL_STATE. Every call yields the same values, so every run sorts the same set.
void fillDataSet(std::int32_t* data, std::int32_t n);
