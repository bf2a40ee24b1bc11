#include "reporting/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/interrupt.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace report {

namespace fs = std::filesystem;

namespace {

// A file of a fresh name in folder, made here and now, or an Error naming destination.
std::string freshFileIn(const fs::path& folder, const std::string& stem,
                        const std::string& destination) {
    return freshName(folder.string(), stem, [&](const std::string& candidate) {
        // "x": made only if it did not exist, so no other run's file is taken over.
        std::FILE* file = std::fopen(candidate.c_str(), "wx");
        if (file != nullptr) {
            std::fclose(file);
            return true;
        }
        if (errno != EEXIST) {
            throw Error("cannot write " + destination + ": " + std::strerror(errno) + " (in " +
                        folder.string() + ")");
        }
        return false;
    });
}

}  // namespace

void checkWritable(const std::string& destination) {
    const fs::path where(destination);
    std::error_code error;
    const fs::file_status status = fs::status(where, error);
    if (fs::is_directory(status)) {
        throw Error("cannot write " + destination + ": it is a folder");
    }
#if __has_include(<unistd.h>)
    // Where AsideFile would make its file: beside a regular destination, or write into the
    // device.
    const bool regular = !fs::exists(status) || fs::is_regular_file(status);
    fs::path folder = where.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string checked = regular ? folder.string() : destination;
    if (::access(checked.c_str(), regular ? W_OK | X_OK : W_OK) != 0) {
        throw Error("cannot write " + destination + ": " + std::strerror(errno) +
                    (regular ? " (in " + folder.string() + ")" : ""));
    }
#endif
}

AsideFile::AsideFile(std::string destination) : destination_(std::move(destination)) {
    const fs::path where(destination_);
    std::error_code error;
    const fs::file_status status = fs::status(where, error);
    regular_ = !fs::exists(status) || fs::is_regular_file(status);
    if (fs::is_directory(status)) {
        throw Error("cannot write " + destination_ + ": it is a folder");
    }
    fs::path folder = where.parent_path();
    if (!regular_) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    } else if (folder.empty()) {
        folder = ".";
    }
    aside_ = freshFileIn(folder, where.filename().string(), destination_);
}

AsideFile::~AsideFile() {
    if (!committed_ || !regular_) {
        std::error_code ignored;
        fs::remove(aside_, ignored);
    }
}

void AsideFile::commit() {
    platform::throwIfInterrupted();
    if (regular_) {
        std::error_code error;
        fs::rename(aside_, destination_, error);
        if (error) {
            throw Error("cannot put " + destination_ + " in place: " + error.message() + "; " +
                        destination_ + " is unchanged");
        }
        committed_ = true;
        return;
    }
    std::ifstream in(aside_, std::ios::binary);
    std::FILE* out = std::fopen(destination_.c_str(), "wb");
    if (out == nullptr) {
        throw Error("cannot write " + destination_ + ": " + std::strerror(errno));
    }
    char buffer[65536];
    bool written = true;
    // The reason of the first write that failed: a large file fails in fwrite, a small one
    // only in the flush.
    int why = 0;
    while (written && in.read(buffer, sizeof buffer).gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        errno = 0;
        written = std::fwrite(buffer, 1, got, out) == got;
        why = written ? 0 : errno;
    }
    errno = 0;
    const bool flushed = std::fflush(out) == 0 && std::ferror(out) == 0;
    why = why != 0 ? why : (flushed ? 0 : errno);
    written = written && flushed;
    written = std::fclose(out) == 0 && written;
    if (!written) {
        throw Error("cannot write " + destination_ + ": " +
                    (why != 0 ? std::strerror(why) : "write error"));
    }
    committed_ = true;
}

}  // namespace report
