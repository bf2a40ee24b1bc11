#include "platform/input.h"

#include <cstddef>

namespace platform {

bool readWhole(std::FILE* stream, std::string& text) {
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        text.append(buffer, got);
    }
    return std::ferror(stream) == 0;
}

}  // namespace platform
