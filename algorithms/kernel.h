#pragma once

#include <type_traits>

// A function as a stateless function object: its type names the function, so a generic
// worker that takes it as a template parameter calls it directly, and can inline it, under
// every compiler. Handed over as a function pointer, whether the call is direct is the
// compiler's choice: g++ clones the recursive quick sort worker for the one pointer it is
// given, clang++ keeps calling its partition through the pointer.
template <auto Function>
struct Kernel {
    template <typename... Arguments>
    auto operator()(Arguments&&... arguments) const {
        return Function(static_cast<Arguments&&>(arguments)...);
    }
};

// How a generic worker hands an element it holds to an inner loop that compares with it:
// by value where the element is trivially copied and fits in two registers, so that a
// compiler that does not inline the loop keeps it in one (insert_sort.h says what a
// reference cost there); by reference to the worker's own copy otherwise (strings,
// records), so that no call copies it. The worker's copy is never an element of the
// array, so the loop's stores cannot change it.
template <typename T>
using Held = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*),
                                const T, const T&>;
