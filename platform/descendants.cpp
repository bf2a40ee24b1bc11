#include "platform/descendants.h"

#if defined(__linux__) && __has_include(<sys/prctl.h>)
#define SORTBENCH_HAS_SUBREAPER 1
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#else
#define SORTBENCH_HAS_SUBREAPER 0
#endif

namespace platform {

#if SORTBENCH_HAS_SUBREAPER

namespace {

// The processes whose parent is this one, read from /proc/PID/stat: the parent's id is the
// second field after the command's name, which ends at the line's last ')'.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    std::error_code error;
    const pid_t self = getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string line;
        std::getline(in, line);
        const std::size_t end = line.rfind(')');
        if (end == std::string::npos) {
            continue;
        }
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + end + 1, " %c %ld", &state, &parent) == 2 &&
            parent == self) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

}  // namespace

void adoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1L, 0L, 0L, 0L); }

void endChildren() {
    using Clock = std::chrono::steady_clock;
    std::vector<pid_t> left = children();
    for (const pid_t pid : left) {
        kill(pid, SIGTERM);
    }
    const auto start = Clock::now();
    bool killed = false;
    while (!left.empty()) {
        std::vector<pid_t> running;
        for (const pid_t pid : left) {
            int status = 0;
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == 0 || (got < 0 && errno == EINTR)) {
                running.push_back(pid);
            }
        }
        left = running;
        if (!left.empty()) {
            if (!killed &&
                std::chrono::duration<double>(Clock::now() - start).count() > ORPHAN_SECONDS) {
                for (const pid_t pid : left) {
                    kill(pid, SIGKILL);
                }
                killed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

#else

void adoptOrphans() {}
void endChildren() {}

#endif

}  // namespace platform
