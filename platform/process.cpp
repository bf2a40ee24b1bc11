#include "platform/process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/interrupt.h"

#if defined(__unix__) && __has_include(<spawn.h>) && __has_include(<poll.h>)
#define SORTBENCH_HAS_SPAWN 1
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

extern char** environ;
#else
#define SORTBENCH_HAS_SPAWN 0
#endif

namespace platform {

std::string findProgram(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (!folders.empty() && start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
        start = end + 1;
    }
    return "";
}

#if SORTBENCH_HAS_SPAWN

namespace {

// Closes both ends of the pipes that are still open when it goes.
struct Pipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    ~Pipes() {
        for (const int fd : {out[0], out[1], err[0], err[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    static void closeEnd(int& fd) {
        close(fd);
        fd = -1;
    }
};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string ownExecutable(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    return argv0;
}

bool runProgram(const std::vector<std::string>& arguments, std::string& output,
                std::string& reason) {
    throwIfInterrupted();
    output.clear();
    Pipes pipes;
    if (pipe(pipes.out) != 0 || pipe(pipes.err) != 0) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipes.out[0]);
    posix_spawn_file_actions_addclose(&actions, pipes.err[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        reason = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
        return false;
    }
    childStarted(child);
    Pipes::closeEnd(pipes.out[1]);
    Pipes::closeEnd(pipes.err[1]);

    // Both pipes are drained together, so that a child that fills one while the other is
    // read never waits forever.
    std::string errors;
    pollfd fds[2] = {{pipes.out[0], POLLIN, 0}, {pipes.err[0], POLLIN, 0}};
    std::string* sinks[2] = {&output, &errors};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[k].fd = -1;  // the pipe itself closes with pipes
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            childEnded(child);
            reason = std::string("cannot wait for ") + arguments[0] + ": " + std::strerror(errno);
            return false;
        }
    }
    childEnded(child);
    // A child that an interruption ended is no failure of its own.
    throwIfInterrupted();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    reason = arguments[0] + (WIFEXITED(status)
                                 ? " exited with status " + std::to_string(WEXITSTATUS(status))
                                 : " was ended by signal " + std::to_string(WTERMSIG(status)));
    if (!errors.empty()) {
        reason += ": " + firstLine(errors);
    }
    return false;
}

#else

std::string ownExecutable(const char* argv0) { return argv0; }

bool runProgram(const std::vector<std::string>& arguments, std::string& output,
                std::string& reason) {
    output.clear();
    reason = "cannot start " + (arguments.empty() ? std::string("a program") : arguments[0]) +
             ": this system has no posix_spawn";
    return false;
}

#endif

}  // namespace platform
