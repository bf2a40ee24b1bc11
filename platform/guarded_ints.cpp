#include "platform/guarded_ints.h"

#if !defined(SORTBENCH_PORTABLE) && defined(_WIN32)
#include <windows.h>
#elif !defined(SORTBENCH_PORTABLE) && defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#if !defined(SORTBENCH_PORTABLE) && (defined(_WIN32) || defined(__unix__))

namespace {

std::size_t pageBytes() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedInts::GuardedInts(std::size_t count, Edge edge) {
    const std::size_t page = pageBytes();
    const std::size_t bytes = count * sizeof(std::int32_t);
    const std::size_t dataPages = (bytes + page - 1) / page;
    blockBytes_ = (dataPages + 1) * page;
    auto* const guardPage = [&]() -> unsigned char* {
#if defined(_WIN32)
        block_ = VirtualAlloc(nullptr, blockBytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (block_ == nullptr) {
            return nullptr;
        }
#else
        block_ =
            mmap(nullptr, blockBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block_ == MAP_FAILED) {
            block_ = nullptr;
            return nullptr;
        }
#endif
        auto* const base = static_cast<unsigned char*>(block_);
        return edge == Edge::before ? base : base + dataPages * page;
    }();
    if (guardPage == nullptr) {
        storage_.resize(count);
        data_ = storage_.data();
        return;
    }
#if defined(_WIN32)
    DWORD previous = 0;
    guarded_ = VirtualProtect(guardPage, page, PAGE_NOACCESS, &previous) != 0;
#else
    guarded_ = mprotect(guardPage, page, PROT_NONE) == 0;
#endif
    guard_ = guardPage;
    guardBytes_ = page;
    // Before: the values start right after the guard page. After: they end right at it.
    data_ = reinterpret_cast<std::int32_t*>(edge == Edge::before ? guardPage + page
                                                                 : guardPage - bytes);
}

GuardedInts::~GuardedInts() {
    if (block_ != nullptr) {
#if defined(_WIN32)
        VirtualFree(block_, 0, MEM_RELEASE);
#else
        munmap(block_, blockBytes_);
#endif
    }
}

#else

GuardedInts::GuardedInts(std::size_t count, Edge) : storage_(count), data_(storage_.data()) {}

GuardedInts::~GuardedInts() = default;

#endif

}  // namespace platform
