#include "platform/output.h"

#include <cerrno>
#include <cstring>

#if defined(__unix__) && __has_include(<unistd.h>)
#define SORTBENCH_HAS_ISATTY 1
#include <unistd.h>
#else
#define SORTBENCH_HAS_ISATTY 0
#endif

namespace platform {

bool flushOutput(std::FILE* out, char* message, std::size_t size) {
    errno = 0;
    if (std::fflush(out) == 0 && std::ferror(out) == 0) {
        return true;
    }
    const int error = errno;
    std::snprintf(message, size, "%s", error != 0 ? std::strerror(error) : "write error");
    return false;
}

bool writeOutput(std::FILE* out, const std::string& text, char* message, std::size_t size) {
    std::fwrite(text.data(), 1, text.size(), out);
    return flushOutput(out, message, size);
}

bool isTerminal(std::FILE* out) {
#if SORTBENCH_HAS_ISATTY
    return isatty(fileno(out)) == 1;
#else
    (void)out;
    return false;
#endif
}

}  // namespace platform
