#include "platform/module_loader.h"

#include <cstdlib>

#if defined(__unix__) && __has_include(<dlfcn.h>)
#define SORTBENCH_HAS_DLOPEN 1
#include <dlfcn.h>
#include <limits.h>
#else
#define SORTBENCH_HAS_DLOPEN 0
#endif

namespace platform {

#if SORTBENCH_HAS_DLOPEN

namespace {

// The file with every link resolved, or path itself when it cannot be resolved.
std::string resolved(const char* path) {
    char buffer[PATH_MAX];
    return realpath(path, buffer) != nullptr ? std::string(buffer) : std::string(path);
}

}  // namespace

std::unique_ptr<Module> Module::open(const std::string& path, std::string& error) {
    // A name without a slash would be looked up on the library search path, not taken
    // from the folder the caller named.
    const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot open " + path;
        return nullptr;
    }
    return std::unique_ptr<Module>(new Module(handle, resolved(name.c_str())));
}

Module::~Module() { dlclose(handle_); }

void* Module::symbol(const char* name) const {
    void* address = dlsym(handle_, name);
    // dlsym on a handle also searches the library's dependencies: only a definition in
    // the library's own file counts.
    return address != nullptr && holds(address) ? address : nullptr;
}

bool Module::holds(const void* address) const {
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
           resolved(info.dli_fname) == file_;
}

#else

std::unique_ptr<Module> Module::open(const std::string& path, std::string& error) {
    error = "cannot load " + path + ": this system has no dlopen";
    return nullptr;
}

Module::~Module() = default;

void* Module::symbol(const char*) const { return nullptr; }

bool Module::holds(const void*) const { return false; }

#endif

}  // namespace platform
