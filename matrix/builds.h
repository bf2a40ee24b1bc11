#pragma once

// The builds that the compiler matrix times in one process: each a module (matrix/module.h)
// loaded with its symbols kept local, and checked before any of its code is timed.

#include <memory>
#include <string>

#include "matrix/module.h"
#include "platform/module_loader.h"

namespace matrix {

struct Build {
    std::string name;  // the matrix's name for the build's compiler ("g++-12", ...)
    std::unique_ptr<platform::Module> module;
    const SortbenchModule* table;
};

// Loads the module at path as the build called name. Refuses, with one line in error, a
// module that exports no entry of its own, that was made for another version of
// matrix/module.h, whose sorts and forms are not those of SORT_TABLE and SORT_FORMS in
// their order, or with any form whose code lies outside the module's own file, where a
// call would run another build's code under this build's name.
std::unique_ptr<Build> loadBuild(const std::string& name, const std::string& path,
                                 std::string& error);

}  // namespace matrix
