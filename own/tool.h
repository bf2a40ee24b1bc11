#pragma once

// What the commands of sortbench-own share: their options (read by own/command_line.h),
// the folder where they build, and the check that every sort passes before it is timed.

#include <string>
#include <vector>

#include "own/build.h"
#include "own/rounds.h"

namespace own {

struct Options {
    std::string command;             // check, place, compare
    std::vector<std::string> files;  // the sorts, as given
    std::string entry;
    std::string name;
    bool isTemplate = false;
    std::string compiler;
    std::string compilerBefore;
    std::string compilerAfter;
    std::string failures = "sortbench-own-failures";
    std::string input;  // check: one input file instead of the grid
    std::string report;
    std::string baselines = "sortbench-baselines";
    std::string saveBaseline;
    std::string baseline;
    bool across = false;
    bool aa = false;
    int layouts = 4;  // pairs of layouts per pass
    int passes = 10;
    int processes = 6;    // per pair of layouts
    double budget = 0.0;  // seconds of timing: --budget, or the command's default
    bool budgetGiven = false;
    double margin = -1.0;  // negative: derived from identical builds
    std::string self;      // this program's file
};

// The folder where the command builds, under TMPDIR: removed with all it holds when it goes,
// on the way out of an interruption or a failure too.
class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// How to build or load the sort in the file as given: a path, or git:REV:PATH for a file at a
// commit, which is written into work first.
SortRecipe recipeFor(const Options& options, const std::string& file, const std::string& compiler,
                     const std::string& name, const WorkFolder& work);

// Builds the sort's first layout and checks it in a child process (own/check.h). Returns
// the library checked, or throws an Error with the one line that names the failure, its
// input and the file it was written to. comparisons, where given, gets what a template
// entry's instance over the counting element made on the input of --input=FILE (-1 where
// none was counted).
std::string checkSort(const Options& options, const SortRecipe& recipe, const WorkFolder& work,
                      std::size_t* cases = nullptr, std::int64_t* comparisons = nullptr);

int checkCommand(const Options& options);
int compareCommand(const Options& options);
int placeCommand(const Options& options);
// The child of a check: argv after "--child-check".
int childCheck(const std::vector<std::string>& arguments);
// The child of a sweep: argv after "--child-sweep".
int childSweep(const std::vector<std::string>& arguments);
// The child of a sweep of the element types: argv after "--child-types".
int childTypes(const std::vector<std::string>& arguments);
// A template entry on every element type: one sweep, in a process of its own, and the
// figures of TYPE_SWEEPS of them.
inline constexpr int TYPE_SWEEPS = 5;
Json typesSweep(const Options& options, const std::string& library);
Json typesFigures(const std::vector<Json>& sweeps);

}  // namespace own
