#pragma once

// A results file (such as Google Benchmark's --benchmark_out) written aside and put in
// place whole: until commit() returns, the destination is as it was, so a run that fails
// or is interrupted leaves an earlier file whole. A destination that is not a regular file
// (a device, a pipe) is never replaced: what was written aside is copied into it, every
// write checked, so that a full device is a failure and no device is ever renamed over.

#include <string>

#include "reporting/folder.h"

namespace report {

// Throws the Error that an AsideFile of destination would where nothing can be written
// there, without making anything: for a run that writes its results only at its end, and
// leaves the folder untouched until then. Where the system cannot tell, says nothing.
void checkWritable(const std::string& destination);

class AsideFile {
  public:
    // Makes the file aside: beside the destination where it is a regular file or does not
    // exist yet, so that the rename is atomic; in the system's temporary folder otherwise.
    // Throws an Error that names the destination and the reason ("Permission denied")
    // where nothing can be written there.
    explicit AsideFile(std::string destination);
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    const std::string& destination() const { return destination_; }
    // Where to write the file's contents.
    const std::string& path() const { return aside_; }
    // Puts the file in place, or throws an Error; an interruption before it leaves the
    // destination unchanged (platform::Interrupted).
    void commit();

  private:
    std::string destination_;
    std::string aside_;
    bool regular_ = true;
    bool committed_ = false;
};

}  // namespace report
