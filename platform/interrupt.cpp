#include "platform/interrupt.h"

#include <atomic>
#include <csignal>
#include <string>

#if defined(__unix__) && __has_include(<sys/types.h>) && __has_include(<signal.h>)
#define SORTBENCH_HAS_SIGNALS 1
#include <signal.h>
#include <sys/types.h>
#else
#define SORTBENCH_HAS_SIGNALS 0
#endif

namespace platform {

namespace {

// Written by the handler, read anywhere: lock-free atomics are safe in a signal handler.
std::atomic<int> caught{0};
std::atomic<long> children[MAX_CHILDREN];
static_assert(std::atomic<long>::is_always_lock_free, "the handler reads the children's ids");
static_assert(std::atomic<int>::is_always_lock_free, "the handler records the signal");

#if SORTBENCH_HAS_SIGNALS
// Records the first signal and ends every child; only async-signal-safe calls.
extern "C" void onInterrupt(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
    for (std::atomic<long>& child : children) {
        const long pid = child.load();
        if (pid > 0) {
            kill(static_cast<pid_t>(pid), SIGTERM);
        }
    }
}
#endif

std::string describe(int signal) {
    return signal == SIGINT    ? "interrupted (SIGINT)"
           : signal == SIGTERM ? "interrupted (SIGTERM)"
                               : "interrupted (signal " + std::to_string(signal) + ")";
}

}  // namespace

Interrupted::Interrupted(int s) : std::runtime_error(describe(s)), signal(s) {}

void catchInterrupts() {
#if SORTBENCH_HAS_SIGNALS
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns, and its loop looks again
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

void defaultInterrupts() {
#if SORTBENCH_HAS_SIGNALS
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int interruption() { return caught.load(); }

void throwIfInterrupted() {
    if (const int signal = caught.load(); signal != 0) {
        throw Interrupted(signal);
    }
}

int interruptedStatus(int signal) { return 128 + signal; }

void childStarted(long pid) {
    for (std::atomic<long>& child : children) {
        long none = 0;
        if (child.compare_exchange_strong(none, pid)) {
            break;
        }
    }
#if SORTBENCH_HAS_SIGNALS
    // An interruption that came just before the child was registered still ends it.
    if (caught.load() != 0) {
        kill(static_cast<pid_t>(pid), SIGTERM);
    }
#endif
}

void childEnded(long pid) {
    for (std::atomic<long>& child : children) {
        long expected = pid;
        if (child.compare_exchange_strong(expected, 0)) {
            break;
        }
    }
}

}  // namespace platform
