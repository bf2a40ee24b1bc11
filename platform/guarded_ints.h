#pragma once

// Memory against an inaccessible page, for the tests that code reads nothing past an edge.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// count int32_t values placed directly against an inaccessible page, before the first
// value or after the last, so that touching the next value beyond that edge crashes the
// process at once, reads included: the check for code that sanitizers cannot see into,
// such as inline assembly. Without page protection (the portable build), plain memory
// with guarded() false.
class GuardedInts {
  public:
    enum class Edge { before, after };

    GuardedInts(std::size_t count, Edge edge);
    ~GuardedInts();
    GuardedInts(const GuardedInts&) = delete;
    GuardedInts& operator=(const GuardedInts&) = delete;

    std::int32_t* data() const { return data_; }
    bool guarded() const { return guarded_; }
    // The inaccessible page, [guardFirst, guardEnd); both null where guarded() is false.
    const void* guardFirst() const { return guarded_ ? guard_ : nullptr; }
    const void* guardEnd() const { return guarded_ ? guard_ + guardBytes_ : nullptr; }

  private:
    void* block_ = nullptr;
    std::size_t blockBytes_ = 0;
    std::vector<std::int32_t> storage_;  // used when no page can be protected
    std::int32_t* data_ = nullptr;
    bool guarded_ = false;
    const unsigned char* guard_ = nullptr;
    std::size_t guardBytes_ = 0;
};

}  // namespace platform
