#include "platform/hot_branches.h"

#if defined(__ELF__)

namespace {

struct Record {
    std::int32_t first;
    std::int32_t end;
};

}  // namespace

// The linker defines these for a section whose name is a C identifier. Weak, so that a
// build with no records links, and hidden, so that a shared library reads its own.
extern "C" {
extern const Record __start_sortbench_hot_branches[] __attribute__((weak, visibility("hidden")));
extern const Record __stop_sortbench_hot_branches[] __attribute__((weak, visibility("hidden")));
}

namespace platform {

std::vector<HotBranch> hotBranches() {
    const auto at = [](const std::int32_t& field) {
        return reinterpret_cast<std::uintptr_t>(&field) + static_cast<std::uintptr_t>(field);
    };
    std::vector<HotBranch> branches;
    for (const Record* r = __start_sortbench_hot_branches; r != __stop_sortbench_hot_branches;
         ++r) {
        branches.push_back({at(r->first), at(r->end)});
    }
    return branches;
}

}  // namespace platform

#else

namespace platform {

std::vector<HotBranch> hotBranches() { return {}; }

}  // namespace platform

#endif
