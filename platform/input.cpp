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

bool readFile(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool read = readWhole(file, text);
    std::fclose(file);
    return read;
}

}  // namespace platform
