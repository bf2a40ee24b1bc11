#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "benchmark/data_set.h"
#include "harness/door.h"
#include "matrix/builds.h"
#include "matrix/layouts.h"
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

// The real module linked afresh from its recipe, as a run links it for every process: each
// layout passes the loader's checks, sorts the data set, keeps its kernels' branches clear
// of 32-byte boundaries, and places the code elsewhere in its pages; its files go once its
// process has run, and the run's folder with the run.
TEST(MatrixLayouts, EachLinkOfTheModuleIsItsOwnLayoutOfTheSameCode) {
    std::string folder;
    {
        matrix::Layouts layouts({{"a", MODULE_RECIPE}, {"b", MODULE}});
        ASSERT_TRUE(layouts.relinks());
        std::mt19937_64 draw(1);
        const std::vector<matrix::ProcessBuilds> processes = layouts.link(4, draw);
        std::vector<std::int32_t> data(DATA_SIZE);
        fillDataSet(data.data(), DATA_SIZE);
        std::vector<std::int32_t> expected = data;
        std::sort(expected.begin(), expected.end());
        std::set<std::uintptr_t> pageOffsets;
        for (const matrix::ProcessBuilds& process : processes) {
            ASSERT_EQ(process.layouts.size(), 1u);  // b is loaded as it is
            EXPECT_EQ(process.builds[1].second, MODULE);
            std::string error;
            const std::unique_ptr<matrix::Build> build =
                matrix::loadBuild("a", process.builds[0].second, error);
            ASSERT_TRUE(build) << error;
            folder = std::filesystem::path(process.builds[0].second).parent_path().string();
            build->table->prepareSorts();
            std::int32_t recorded = -1;
            std::int32_t clear = -1;
            build->table->hotBranches(&recorded, &clear);
            EXPECT_EQ(clear, recorded) << "seed " << process.layouts[0].second;
            const SortbenchModuleSort& quick = *std::find_if(
                build->table->sorts, build->table->sorts + build->table->sortCount,
                [](const SortbenchModuleSort& sort) { return std::string(sort.label) == "Quick"; });
            for (std::int32_t f = 0; f < quick.formCount; ++f) {
                std::vector<std::int32_t> work = data;
                quick.forms[f].sort(work.data(), DATA_SIZE);
                EXPECT_EQ(work, expected) << quick.forms[f].name;
            }
            pageOffsets.insert(reinterpret_cast<std::uintptr_t>(quick.forms[0].sort) % 4096);
            matrix::Layouts::release(process);
            EXPECT_FALSE(std::filesystem::exists(process.builds[0].second));
        }
        EXPECT_GT(pageOffsets.size(), 1u) << "four layouts put the tuned quick sort in one place";
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// What the layouts refuse, each with its one line: a file that is no recipe, and a link that
// fails, named by its build and its layout's seed.
TEST(MatrixLayouts, RefuseWhatTheyCannotLink) {
    const std::string dir = testing::TempDir() + "/matrix-layouts-refused";
    std::filesystem::create_directories(dir);
    const std::string notRecipe = dir + "/notes.link";
    const std::string failing = dir + "/failing.link";
    std::ofstream(notRecipe) << "a note\n";
    std::ofstream(failing) << matrix::RECIPE_HEADER << "\n"
                           << matrix::readRecipe(MODULE_RECIPE).front()
                           << "\n-shared\n/nonexistent/object.o\n";
    try {
        matrix::Layouts layouts({{"x", notRecipe}});
        ADD_FAILURE() << "a note was read as a recipe";
    } catch (const harness::Failure& failure) {
        EXPECT_STREQ(failure.what(), (notRecipe + " is not a module's link recipe").c_str());
    }
    matrix::Layouts layouts({{"x", failing}});
    std::mt19937_64 draw(2);
    try {
        layouts.link(2, draw);
        ADD_FAILURE() << "a link of no object succeeded";
    } catch (const harness::Failure& failure) {
        const std::string what = failure.what();
        EXPECT_EQ(what.rfind("cannot link x's module in the layout of seed ", 0), 0u) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
