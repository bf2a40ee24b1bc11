#include "platform/capture.h"

#include <cstdio>
#include <iostream>

#if defined(__unix__) && __has_include(<unistd.h>)
#define SORTBENCH_HAS_DUP 1
#include <unistd.h>
#else
#define SORTBENCH_HAS_DUP 0
#endif

namespace platform {

#if SORTBENCH_HAS_DUP

std::string captureStandardError(const std::function<void()>& call) {
    std::FILE* kept = std::tmpfile();
    const int saved = kept != nullptr ? dup(STDERR_FILENO) : -1;
    if (saved < 0) {
        if (kept != nullptr) {
            std::fclose(kept);
        }
        call();
        return "";
    }
    std::cerr.flush();
    std::fflush(stderr);
    dup2(fileno(kept), STDERR_FILENO);
    try {
        call();
    } catch (...) {
        std::cerr.flush();
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::fclose(kept);
        throw;
    }
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(kept);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, kept)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(kept);
    return text;
}

#else

std::string captureStandardError(const std::function<void()>& call) {
    call();
    return "";
}

#endif

}  // namespace platform
