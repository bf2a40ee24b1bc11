#include "matrix/builds.h"

#include <cstring>

#include "sorts/sort_table.h"

namespace matrix {

namespace {

// The address of a function's code, for the loader's checks. Converting a function pointer
// to an object pointer is conditionally supported; every system with dlopen supports it.
template <typename Function>
const void* codeAddress(Function* function) {
    return reinterpret_cast<const void*>(function);
}

bool sameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

std::unique_ptr<Build> loadBuild(const std::string& name, const std::string& path,
                                 std::string& error) {
    std::unique_ptr<platform::Module> module = platform::Module::open(path, error);
    if (!module) {
        error = "cannot load the build " + name + ": " + error;
        return nullptr;
    }
    void* entry = module->symbol(SORTBENCH_MODULE_ENTRY);
    if (entry == nullptr) {
        error = path + " defines no " SORTBENCH_MODULE_ENTRY " of its own";
        return nullptr;
    }
    const auto* table = reinterpret_cast<SortbenchModuleEntry>(entry)();
    if (table == nullptr || table->version != SORTBENCH_MODULE_VERSION) {
        error = path + " was built for another version of the module interface";
        return nullptr;
    }
    if (table->sortCount != static_cast<std::int32_t>(SORT_TABLE.size())) {
        error = path + " has other sorts than this harness: it was built from other sources";
        return nullptr;
    }
    for (std::size_t s = 0; s < SORT_TABLE.size(); ++s) {
        const SortbenchModuleSort& sort = table->sorts[s];
        if (!sameName(sort.label, SORT_TABLE[s].label) ||
            sort.formCount != static_cast<std::int32_t>(SORT_FORMS.size())) {
            error = path + " has other sorts than this harness: it was built from other sources";
            return nullptr;
        }
        for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
            const SortbenchModuleForm& form = sort.forms[f];
            if (!sameName(form.name, SORT_FORMS[f].name)) {
                error =
                    path + " has other forms than this harness: it was built from other sources";
                return nullptr;
            }
            if (form.sort == nullptr || !module->holds(codeAddress(form.sort))) {
                error = path + ": the " + form.name + " " + sort.label +
                        " sort's code lies outside the module's own file";
                return nullptr;
            }
        }
    }
    for (const void* code : {codeAddress(table->prepareSorts), codeAddress(table->bubbleKernel),
                             codeAddress(table->hotBranches)}) {
        if (code == nullptr || !module->holds(code)) {
            error = path + ": its preparation of the sorts lies outside the module's own file";
            return nullptr;
        }
    }
    return std::unique_ptr<Build>(new Build{name, std::move(module), table});
}

}  // namespace matrix
