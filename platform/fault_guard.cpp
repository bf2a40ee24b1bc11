#include "platform/fault_guard.h"

#if !defined(SORTBENCH_PORTABLE) && defined(__linux__) && __has_include(<ucontext.h>)
#define SORTBENCH_HAS_FAULT_HANDLERS 1
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <initializer_list>
#else
#define SORTBENCH_HAS_FAULT_HANDLERS 0
#endif

namespace platform {

#if SORTBENCH_HAS_FAULT_HANDLERS

namespace {

// Read by the handlers alone, and set before the code they watch runs.
volatile int lineFd = 2;
const std::int32_t* volatile watched = nullptr;
const unsigned char* volatile guardFirst_ = nullptr;
const unsigned char* volatile guardEnd_ = nullptr;

// Only what is async-signal-safe: write(2) of text built here.
void say(const char* text, long number, bool withNumber) {
    char line[64];
    std::size_t length = 0;
    for (const char* c = text; *c != '\0' && length < 32; ++c) {
        line[length++] = *c;
    }
    if (withNumber) {
        line[length++] = ' ';
        char digits[24];
        std::size_t count = 0;
        unsigned long magnitude = number < 0 ? 0UL - static_cast<unsigned long>(number)
                                             : static_cast<unsigned long>(number);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0) {
            line[length++] = '-';
        }
        while (count > 0) {
            line[length++] = digits[--count];
        }
    }
    line[length++] = '\n';
    const ssize_t written = write(lineFd, line, length);
    static_cast<void>(written);
}

// Whether the fault wrote, read, or (where the processor does not say) either: the page
// fault's error code, whose bit 1 is set for a write, on x86.
const char* accessKind([[maybe_unused]] void* context) {
#if defined(__x86_64__) || defined(__i386__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    return (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? "fault write" : "fault read";
#else
    return "fault access";
#endif
}

void onFault(int signal, siginfo_t* info, void* context) {
    const auto* address = static_cast<const unsigned char*>(info->si_addr);
    if (watched != nullptr && address >= guardFirst_ && address < guardEnd_) {
        const auto* base = reinterpret_cast<const unsigned char*>(watched);
        const long offset = static_cast<long>(address - base);
        // Floor division, so that the bytes before a[0] are index -1, not 0.
        const long size = static_cast<long>(sizeof(std::int32_t));
        const long index = offset >= 0 ? offset / size : -((-offset + size - 1) / size);
        say(accessKind(context), index, true);
    } else {
        say("signal", signal, true);
    }
    _exit(FAULT_EXIT);
}

void onTimer(int) {
    say("timeout", 0, false);
    _exit(FAULT_EXIT);
}

}  // namespace

bool installFaultHandlers(int fd) {
    lineFd = fd;
    static char alternate[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    if (sigaltstack(&stack, nullptr) != 0) {
        return false;
    }
    struct sigaction fault {};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP}) {
        if (sigaction(signal, &fault, nullptr) != 0) {
            return false;
        }
    }
    struct sigaction timer {};
    timer.sa_handler = onTimer;
    timer.sa_flags = SA_ONSTACK;
    sigemptyset(&timer.sa_mask);
    return sigaction(SIGALRM, &timer, nullptr) == 0;
}

void watchArray(const std::int32_t* a, const void* guardFirst, const void* guardEnd) {
    watched = a;
    guardFirst_ = static_cast<const unsigned char*>(guardFirst);
    guardEnd_ = static_cast<const unsigned char*>(guardEnd);
}

void armTimer(double seconds) {
    itimerval value{};
    const auto whole = static_cast<long>(seconds);
    value.it_value.tv_sec = whole;
    value.it_value.tv_usec = static_cast<long>((seconds - static_cast<double>(whole)) * 1e6) + 1;
    setitimer(ITIMER_REAL, &value, nullptr);
}

void disarmTimer() {
    itimerval value{};
    setitimer(ITIMER_REAL, &value, nullptr);
}

#else

bool installFaultHandlers(int) { return false; }
void watchArray(const std::int32_t*, const void*, const void*) {}
void armTimer(double) {}
void disarmTimer() {}

#endif

}  // namespace platform
