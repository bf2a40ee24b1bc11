// The entry point of a compiler matrix module: every form of every sort, as this build's
// compiler made them, from the one table of sorts. The module is built with every symbol
// hidden but this one (matrix/CMakeLists.txt), so that all its calls, quick sort's
// recursion among them, go straight to its own code, never through the dynamic linker.

#include "matrix/module.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "algorithms/sorts.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"
#include "sorts/sort_table.h"

namespace {

constexpr auto FORMS = [] {
    std::array<std::array<SortbenchModuleForm, SORT_FORMS.size()>, SORT_TABLE.size()> forms{};
    for (std::size_t s = 0; s < SORT_TABLE.size(); ++s) {
        for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
            forms[s][f] = {SORT_FORMS[f].name, SORT_TABLE[s].*SORT_FORMS[f].entry};
        }
    }
    return forms;
}();

constexpr auto SORTS = [] {
    std::array<SortbenchModuleSort, SORT_TABLE.size()> sorts{};
    for (std::size_t s = 0; s < SORT_TABLE.size(); ++s) {
        sorts[s] = {SORT_TABLE[s].label, FORMS[s].data(),
                    static_cast<std::int32_t>(SORT_FORMS.size())};
    }
    return sorts;
}();

void hotBranches(std::int32_t* recorded, std::int32_t* clear) {
    const std::vector<platform::HotBranch> branches = platform::hotBranches();
    *recorded = static_cast<std::int32_t>(branches.size());
    *clear = static_cast<std::int32_t>(
        std::count_if(branches.begin(), branches.end(), platform::clearOf32ByteBoundaries));
}

constexpr SortbenchModule MODULE = {SORTBENCH_MODULE_VERSION,
                                    SORTBENCH_COMPILER,
                                    SORTBENCH_X86_64_ASM ? "tuned" : "portable",
                                    prepareSorts,
                                    bubbleKernel,
                                    hotBranches,
                                    SORTS.data(),
                                    static_cast<std::int32_t>(SORTS.size())};

}  // namespace

extern "C" SORTBENCH_EXPORT const SortbenchModule* sortbench_module() { return &MODULE; }
