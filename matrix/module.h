#pragma once

// What a module of the compiler matrix hands its harness: one compiler's build of every
// form of every sort, behind one C entry point, so that a harness built by one compiler can
// time the code of another in its own process. Plain C types only, so that the layout is
// the platform's C layout whichever compiler built either side.

#include <cstdint>

// The name of the one symbol that a module exports.
#define SORTBENCH_MODULE_ENTRY "sortbench_module"

// Raised whenever the structures below change; the harness refuses a module of another.
inline constexpr std::uint32_t SORTBENCH_MODULE_VERSION = 2;

extern "C" {

struct SortbenchModuleForm {
    const char* name;  // as in SORT_FORMS: "tuned", "plain_O2", "plain_release"
    void (*sort)(std::int32_t* a, std::int32_t n);
};

struct SortbenchModuleSort {
    const char* label;  // as in SORT_TABLE: "Bubble", ...
    const SortbenchModuleForm* forms;
    std::int32_t formCount;
};

struct SortbenchModule {
    std::uint32_t version;  // SORTBENCH_MODULE_VERSION
    const char* compiler;   // the compiler and its version, as SORTBENCH_COMPILER gives it
    const char* variant;    // what the tuned form runs: "tuned", or "portable" (the C++ forms,
                            // with 32-bit x86's three assembly kernels)
    void (*prepareSorts)();
    const char* (*bubbleKernel)();
    // How many branches the module's assembly kernels record, and how many of them lie clear
    // of 32-byte boundaries, where the module was loaded (platform/hot_branches.h); 0 and 0
    // where nothing is recorded.
    void (*hotBranches)(std::int32_t* recorded, std::int32_t* clear);
    const SortbenchModuleSort* sorts;
    std::int32_t sortCount;
};

using SortbenchModuleEntry = const SortbenchModule* (*)();

}  // extern "C"
