#pragma once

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
