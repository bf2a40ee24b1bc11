#include "reporting/folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#include "platform/interrupt.h"

namespace report {

namespace fs = std::filesystem;

namespace {

// A folder of a fresh name beside where, "<parent>/.<stem>.<random>", made here and now so
// that no other run writes into it.
std::string freshFolderBeside(const fs::path& where, const std::string& stem) {
    fs::path parent = where.parent_path();
    if (parent.empty()) {
        parent = ".";
    }
    return freshName(parent.string(), stem, [&](const std::string& candidate) {
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            return true;
        }
        if (error) {
            throw Error("cannot make a folder in " + parent.string() + ": " + error.message());
        }
        return false;
    });
}

}  // namespace

std::string freshName(const std::string& folder, const std::string& stem,
                      const std::function<bool(const std::string&)>& make) {
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    constexpr const char* LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + stem + ".";
        for (int i = 0; i < 8; ++i) {
            name += LETTERS[random() % 36];
        }
        const std::string candidate = (fs::path(folder) / name).string();
        if (make(candidate)) {
            return candidate;
        }
    }
    throw Error("no fresh name is left in " + folder);
}

bool globMatches(const std::string& glob, const std::string& name) {
    // Iterative matching with one point to return to after the last '*'.
    std::size_t g = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (g < glob.size() && (glob[g] == '?' || glob[g] == name[n])) {
            ++g;
            ++n;
        } else if (g < glob.size() && glob[g] == '*') {
            star = g++;
            resume = n;
        } else if (star != std::string::npos) {
            g = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') {
        ++g;
    }
    return g == glob.size();
}

Folder::Folder(std::string destination, std::vector<std::string> ownFiles)
    : destination_(std::move(destination)) {
    const fs::path where(destination_);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(where, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            throw Error(destination_ + " exists and is not a folder");
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(where, error)) {
            const std::string name = entry.path().filename().string();
            bool own = false;
            if (entry.is_regular_file() && !entry.is_symlink()) {
                for (const std::string& glob : ownFiles) {
                    own = own || globMatches(glob, name);
                }
            }
            if (!own) {
                throw Error(destination_ + " holds '" + name +
                            "', which is not a file of this report: choose an empty or new "
                            "folder, or one that holds only a report");
            }
        }
        if (error) {
            throw Error("cannot read " + destination_ + ": " + error.message());
        }
    }
    if (!where.parent_path().empty()) {
        fs::create_directories(where.parent_path(), error);
        if (error) {
            throw Error("cannot make " + where.parent_path().string() + ": " + error.message());
        }
    }
    work_ = freshFolderBeside(where, where.filename().string() + "-report");
}

Folder::~Folder() {
    if (!committed_) {
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }
}

std::string Folder::path(const std::string& name) const {
    return (fs::path(work_) / name).string();
}

void Folder::write(const std::string& name, const std::string& text) const {
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        throw Error("cannot write " + name + " of " + destination_);
    }
}

void Folder::commit() {
    // An interrupted run puts no report in place: its destination stays as it was.
    platform::throwIfInterrupted();
    const fs::path where(destination_);
    std::error_code error;
    std::string aside;
    if (fs::exists(fs::symlink_status(where, error))) {
        aside = freshFolderBeside(where, where.filename().string() + "-previous");
        fs::rename(where, fs::path(aside) / "report", error);
        if (error) {
            fs::remove(aside);
            throw Error("cannot move the previous report aside (" + error.message() + "); " +
                        destination_ + " is unchanged");
        }
    }
    fs::rename(work_, where, error);
    if (error) {
        const std::string why = error.message();
        if (!aside.empty()) {
            fs::rename(fs::path(aside) / "report", where, error);
            if (error) {
                throw Error("cannot move the report into " + destination_ + " (" + why +
                            "), nor the previous one back: it is in " + aside + "/report");
            }
            fs::remove(aside, error);
        }
        throw Error("cannot move the report into " + destination_ + " (" + why + "); " +
                    destination_ + " is unchanged");
    }
    committed_ = true;
    if (!aside.empty()) {
        fs::remove_all(aside, error);
    }
}

std::string markdownRow(const std::vector<std::string>& cells) {
    std::string row = "|";
    for (const std::string& cell : cells) {
        row += " " + cell + " |";
    }
    return row;
}

}  // namespace report
