#pragma once

// Where every study writes its report: a folder built aside and put in place whole, the
// markdown rows of its tables, and its pictures drawn by gnuplot from a script and data
// kept beside them.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace report {

// A failure of the report's writing, in one line that names the file or the folder.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A report folder. Its files are written into a fresh folder beside the destination, and
// commit() puts that folder in the destination's place with two renames: the previous
// report moves aside, the new one takes its place, and the previous one is removed only
// then. Until commit() returns, the destination is as it was; a Folder destroyed before
// it removes what it wrote. Replacing the destination replaces it whole, so it may hold
// nothing that the report would not rewrite: a user's notes beside an old report would be
// lost with it.
class Folder {
  public:
    // Refuses, with an Error naming it, a destination that exists and is not a folder, or
    // that holds anything but regular files whose names match one of ownFiles (globs of
    // '*' and '?', such as "*.png"); makes its parent folder where it is missing.
    Folder(std::string destination, std::vector<std::string> ownFiles);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& destination() const { return destination_; }
    // The path of a file of the report, in the folder being built.
    std::string path(const std::string& name) const;
    // Writes a file of the report whole, or throws an Error naming it.
    void write(const std::string& name, const std::string& text) const;
    // Puts the report in the destination's place, or throws an Error that says where the
    // destination and the previous report are.
    void commit();

  private:
    std::string destination_;
    std::string work_;
    bool committed_ = false;
};

// Makes a file or folder of a fresh name, ".STEM.XXXXXXXX" with eight random letters and
// digits, in folder: make(path) makes it and returns true, or false where the name is
// taken (and then another is drawn), or throws. Returns the path made. Throws an Error
// where a hundred names in a row are taken.
std::string freshName(const std::string& folder, const std::string& stem,
                      const std::function<bool(const std::string&)>& make);

// True when name matches glob, whose '*' stands for any run of characters and '?' for
// any one.
bool globMatches(const std::string& glob, const std::string& name);

// One row of a markdown table: "| a | b |".
std::string markdownRow(const std::vector<std::string>& cells);

}  // namespace report
