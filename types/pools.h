#pragma once

// The inputs of the types study: random distinct keys of each size (harness/inputs.h), made
// into every element type by its map (types/element_types.h), so that every type's sorts
// meet the same keys. Shared by the study and by sortbench-own, which times a user's
// template entry on the same inputs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "harness/inputs.h"

namespace types {

// The keys of the pool of size n, every type's pool drawn from them; made once per process.
inline const InputPool& keyPool(std::int32_t n) {
    static std::map<std::int32_t, InputPool> pools;
    auto found = pools.find(n);
    if (found == pools.end()) {
        found = pools.emplace(n, makePool(Shape::random, n, poolInputs(n))).first;
    }
    return found->second;
}

template <typename T>
struct TypedPool {
    std::int32_t n = 0;
    std::int32_t count = 0;
    std::vector<T> values;

    auto input(std::int32_t k) const { return values.begin() + static_cast<std::ptrdiff_t>(k) * n; }
};

// The first inputs of the key pool of size n, made into T: a pool for T's batches, which
// the key pool (made for int32_t keys, the smallest element) holds at most.
template <typename T, typename Of>
TypedPool<T> typedPool(std::int32_t n, Of of) {
    const InputPool& keys = keyPool(n);
    const std::int32_t count = std::min(keys.count, poolInputs(n, sizeof(T)));
    TypedPool<T> pool{n, count, {}};
    const std::size_t elements = static_cast<std::size_t>(count) * static_cast<std::size_t>(n);
    pool.values.reserve(elements);
    for (std::size_t i = 0; i < elements; ++i) {
        pool.values.push_back(of(keys.values[i], n));
    }
    return pool;
}

}  // namespace types
