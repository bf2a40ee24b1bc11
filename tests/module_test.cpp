#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "benchmark/data_set.h"
#include "matrix/builds.h"
#include "platform/compiler.h"
#include "sorts/sort_table.h"

namespace {

// Two modules that define the same names, the one variable their forms read included,
// loaded side by side: each form runs its own module's code. Were either loaded into the
// global scope, the other's forms would read its variable, or point at its functions.
TEST(MatrixModules, EachBuildRunsItsOwnCodeBesideAnotherOfTheSameNames) {
    std::string error;
    std::vector<std::unique_ptr<matrix::Build>> builds;
    for (const char* path : {TWIN_ONE, TWIN_TWO}) {
        builds.push_back(matrix::loadBuild(path, path, error));
        ASSERT_TRUE(builds.back()) << error;
    }
    for (std::size_t b = 0; b < builds.size(); ++b) {
        const auto mark = static_cast<std::int32_t>(b + 1);
        for (std::int32_t s = 0; s < builds[b]->table->sortCount; ++s) {
            const SortbenchModuleSort& sort = builds[b]->table->sorts[s];
            for (std::int32_t f = 0; f < sort.formCount; ++f) {
                std::int32_t a[2] = {0, 0};
                sort.forms[f].sort(a, 2);
                EXPECT_EQ(a[0], mark)
                    << builds[b]->name << " " << sort.label << " " << sort.forms[f].name;
            }
        }
    }
}

// What the harness refuses before it times anything, each with its one line.
TEST(MatrixModules, RefusesWhatIsNoModuleOfThisHarness) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {TWIN_STRAY, "sort's code lies outside the module's own file"},
        {TWIN_OLD, "built for another version of the module interface"},
        {ELSEWHERE, "defines no sortbench_module of its own"},
        {"/nonexistent/sortbench-module.so", "No such file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(matrix::loadBuild("x", c.path, error)) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The real module: every form of every sort sorts the data set, and nothing but the entry
// point is visible, so no call inside it can reach another module's code.
TEST(MatrixModules, TheModuleSortsTheDataSetInEveryFormAndHidesItsFunctions) {
    std::string error;
    const std::unique_ptr<matrix::Build> build = matrix::loadBuild("module", MODULE, error);
    ASSERT_TRUE(build) << error;
    build->table->prepareSorts();
    std::vector<std::int32_t> data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    std::vector<std::int32_t> expected = data;
    std::sort(expected.begin(), expected.end());
    for (std::int32_t s = 0; s < build->table->sortCount; ++s) {
        const SortbenchModuleSort& sort = build->table->sorts[s];
        for (std::int32_t f = 0; f < sort.formCount; ++f) {
            std::vector<std::int32_t> work = data;
            sort.forms[f].sort(work.data(), DATA_SIZE);
            EXPECT_EQ(work, expected) << sort.label << " " << sort.forms[f].name;
        }
    }
    // Its kernels' branches, where it was loaded, lie clear of 32-byte boundaries.
    std::int32_t recorded = -1;
    std::int32_t clear = -1;
    build->table->hotBranches(&recorded, &clear);
    EXPECT_EQ(clear, recorded);
#if SORTBENCH_X86_ASM && defined(__ELF__)
    EXPECT_GT(recorded, 0) << "the module's kernels recorded no branch";
#endif
    // bubbleSort(int*, int), prepareSorts() and both plain quick sorts' recursive
    // workers, quickSortRange(int*, int, int), by their mangled names.
    for (const char* name :
         {"_Z10bubbleSortPii", "_Z12prepareSortsv", "_ZN5plain14quickSortRangeEPiii",
          "_ZN13plain_release14quickSortRangeEPiii"}) {
        EXPECT_EQ(build->module->symbol(name), nullptr) << name;
    }
}

}  // namespace
