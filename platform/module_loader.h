#pragma once

// Loading a shared library at run time, for the compiler matrix, which times the sorts of
// several compilers' builds in one process.
//
// A module is opened with its symbols kept local: nothing it defines joins the process's
// global scope, so a later module's calls can never bind to an earlier module's functions
// of the same name, and no module's calls to its own functions can be taken by another.
// Where the system has no such loader (anything but POSIX dlopen, and Windows among
// them), every call fails with a reason; SORTBENCH_PORTABLE leaves it on, since the
// fallback could only refuse, and the portable forms are timed through it too.

#include <memory>
#include <string>

namespace platform {

class Module {
  public:
    // Opens the shared library at path, resolving every symbol now and keeping them local.
    // On failure returns null and sets error to one line.
    static std::unique_ptr<Module> open(const std::string& path, std::string& error);

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    // Closes the library: whatever came from it must not be used afterwards.
    ~Module();

    // The address of the symbol that the library itself defines under name, or null.
    void* symbol(const char* name) const;

    // Whether the code or data at address lies in this library's own file, as the dynamic
    // loader maps it, and not in another library or the program.
    bool holds(const void* address) const;

    // The file the library was opened from, with every link resolved.
    const std::string& file() const { return file_; }

  private:
    Module(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}

    void* handle_;
    std::string file_;
};

}  // namespace platform
