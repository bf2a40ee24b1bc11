#pragma once

// The code layouts of the compiler matrix's builds. A build named by its module's link
// recipe (sortbench-module.link, which the build of matrix/ writes beside the module:
// cmake/record-link.sh) is linked afresh for every process of a run, in a layout of its
// own drawn from a seed of its own (platform/code_layout.h): the same objects, the same
// code, placed elsewhere. A build named by its module (any other file) is loaded as it is,
// in one layout for the whole run.
//
// Every process, not every step: a layout decides a form's time for as long as it is
// loaded, so the rounds that share one are one draw of it. With a layout of its own, each
// round is a draw of where the code lies as well as of the process, and a slice's median
// over its rounds estimates the form's time over layouts whatever the slice's size, as a
// claim over layouts needs (matrix/figures.h); the quiet rule (stats::quietTimes) then
// sees a layout's mode as what it is, a mode drawn afresh for each process, and not as a
// state of the host that lasts a run of processes.
//
// The links of a step run before its first process, LINKS_AT_ONCE at a time, so that no
// link runs beside a timed round. Each layout's files lie in a folder of the run's beside
// its recipe, in the build, where code may be loaded from; a process's files are removed
// once it has run, and the folders when the run ends, whatever ends it.

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace matrix {

// A build named by a file of this extension is a link recipe.
inline constexpr const char* RECIPE_EXTENSION = ".link";
// The recipe's first line, which names it.
inline constexpr const char* RECIPE_HEADER = "sortbench-module link recipe";
inline constexpr std::size_t LINKS_AT_ONCE = 8;

bool isRecipe(const std::string& path);

// The link of the recipe at path: the driver and its arguments, the output left out.
// Throws a harness::Failure naming the file where it cannot be read or is no recipe.
std::vector<std::string> readRecipe(const std::string& path);

// What one process loads: every build as a name and a module's file, and the seed of the
// layout of each build linked afresh for it (none where no build is).
struct ProcessBuilds {
    std::vector<std::pair<std::string, std::string>> builds;
    std::vector<std::pair<std::string, unsigned>> layouts;  // name, seed
    std::vector<std::string> files;                         // what was linked for it
};

class Layouts {
  public:
    // builds: names and files as given. Reads every recipe and makes the run's folders, or
    // throws a harness::Failure naming what it could not.
    explicit Layouts(std::vector<std::pair<std::string, std::string>> builds);
    ~Layouts();
    Layouts(const Layouts&) = delete;
    Layouts& operator=(const Layouts&) = delete;

    // Whether any build is linked afresh, and whether its layouts shuffle the sections
    // (where lld is installed) or move the code by their pad alone.
    bool relinks() const { return !recipes_.empty(); }
    bool shuffles() const { return shuffles_; }

    // The builds of count processes, every recipe linked afresh for each in a layout drawn
    // from draw. Throws a harness::Failure naming the build and the seed whose link failed,
    // with the linker's first complaint, and platform::Interrupted where the run is
    // interrupted, in either case once every link has ended.
    std::vector<ProcessBuilds> link(std::size_t count, std::mt19937_64& draw);

    // Removes the files linked for a process that has run.
    static void release(const ProcessBuilds& process);

  private:
    struct Recipe {
        std::size_t build;  // its place among the builds
        std::vector<std::string> command;
        std::string folder;  // the run's folder beside the recipe
    };
    std::vector<std::pair<std::string, std::string>> builds_;
    std::vector<Recipe> recipes_;
    std::vector<std::string> folders_;
    bool shuffles_ = false;
    std::size_t linked_ = 0;  // processes linked for so far, which name their files
};

}  // namespace matrix
