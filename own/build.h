#pragma once

// A user's sort, as the tool takes it: a C or C++ source, which it compiles into a shared
// library in as many code layouts as asked, or a shared library, which it loads as it is.
//
// An entry over int32_t is a function NAME(int32_t* a, int32_t n): with C linkage in a
// library, and in a source of either language with any linkage. A template entry
// (C++ alone) is a type NAME with a call operator template (T* a, int32_t n, Less less) that
// sorts by less, and, where it keeps equal keys in their order, a member
// `static constexpr bool is_stable = true`. NAME is the file's stem unless named.
//
// A layout is one link of the same objects: layout 0 as the compiler lays it out, and
// every other one with a pad of a drawn size linked ahead of the sort (moving its code by
// a multiple of 16 bytes within a page) and, where the linker can, the objects' sections
// shuffled by the layout's seed (platform/code_layout.h). The code is the same bytes in
// every layout; only where it lies changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "own/entry.h"
#include "platform/module_loader.h"

namespace own {

// A failure of the tool, in one line.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { c, cxx, library };

// How the tool takes a user's sort: the file, what it is, and the names it goes by.
struct SortRecipe {
    std::string file;          // as given
    std::string source;        // the file built or loaded: file itself, or its copy at a commit
    Kind kind = Kind::c;       // from the file's extension
    std::string symbol;        // the entry's name: the file's stem unless named
    bool symbolGiven = false;  // named by --entry
    std::string name;          // the sort's name in results: the symbol unless named
    bool isTemplate = false;
    std::string compiler;  // the C++ compiler that builds a source
};

// How to build or load the sort in a file, or throws an Error: an extension that is neither .c, a
// C++ source's
// (.cc, .cpp, .cxx) nor .so; a name that is not a C identifier; a template that is not C++.
SortRecipe recipeOf(const std::string& file, const std::string& symbol, const std::string& name,
                    bool isTemplate, const std::string& compiler);

// The compiler and the flags that the project builds itself with, baked in at configure.
std::string defaultCompiler();
std::vector<std::string> projectFlags();
// The folder of the headers that a source is built against (own/entry.h and the counting
// element): share/sortbench/include beside an installed program, or the source tree.
std::string headerFolder();
// Whether lld shuffles sections here; where not, a layout moves by its pad alone.
bool canShuffleSections();

// Compiles the source once and links it in each layout, into dir/<name>-<layout>.so, or
// throws an Error with the compiler's first line of complaint (or, where the source defines
// no such entry, one that says so and what it looked for). A library is returned as it is,
// whatever the layouts. linked, where given, is called after each link.
std::vector<std::string> buildLibraries(const SortRecipe& recipe,
                                        const std::vector<unsigned>& layouts,
                                        const std::string& dir,
                                        const std::function<void()>& linked = {});

// A loaded build of the sort: its library and its entry.
struct LoadedSort {
    std::unique_ptr<platform::Module> module;
    SortbenchOwnEntry entry{};
};

// Loads a library that buildLibrary made, or that the user handed over, or throws an Error.
std::unique_ptr<LoadedSort> loadSort(const SortRecipe& recipe, const std::string& library);

// Writes the file whole: into a partial file beside it, renamed over it only once written,
// so that a file of that name is never left half written. Throws naming it.
void writeWhole(const std::string& path, const std::string& text);

// The compiler's version line, as `COMPILER --version` first says it.
std::string compilerVersion(const std::string& compiler);

}  // namespace own
