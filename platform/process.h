#pragma once

// Starting a program and reading what it writes, for sortbench-bench and the compiler
// matrix, which run their rounds in processes of their own. Where the system has no POSIX
// process spawning, every call fails with its reason.

#include <string>
#include <vector>

namespace platform {

// The running program's own file, for starting it again: /proc/self/exe resolved where
// the system has it, or argv0 otherwise.
std::string ownExecutable(const char* argv0);

// The program that a shell would run for name: name itself where it holds a '/', and
// otherwise the first regular file of that name in a folder of PATH (an empty entry being
// the current folder). Empty where none is found.
std::string findProgram(const std::string& name);

// Runs arguments[0] with the arguments, directly and with no shell between, so that no
// argument is read as anything but itself, and waits for it. Returns true when it ran
// and exited with status 0, with everything it wrote to standard output in output. On
// failure, returns false and one line in reason: why it could not start, or how it ended,
// with the first line that it wrote to standard error; output then holds what it wrote to
// standard output before it ended. Where the program has been interrupted
// (platform/interrupt.h), before the start or while it waits, it throws Interrupted
// instead, once the child has ended.
bool runProgram(const std::vector<std::string>& arguments, std::string& output,
                std::string& reason);

}  // namespace platform
