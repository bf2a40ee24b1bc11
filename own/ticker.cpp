/*
 * Keeps a progress display moving from a thread of its own while the caller works. One mutex
 * guards the display and the state shared by both threads, and finish joins the thread before it
 * closes the display.
 */
#include "own/ticker.h"

#include <chrono>

#if defined(__unix__)
#include <pthread.h>
#include <signal.h>
#endif

namespace own {

// The thread uses the other members at once, so thread_ must be declared after them.
Ticker::Ticker(std::string what, std::size_t total)
    : progress_(std::move(what), total), thread_([this] { run(); }) {}

Ticker::~Ticker() { finish(); }

void Ticker::run() {
#if defined(__unix__)
    sigset_t interruptions;
    sigemptyset(&interruptions);
    sigaddset(&interruptions, SIGINT);
    sigaddset(&interruptions, SIGTERM);
    // Blocked in this thread only, so SIGINT and SIGTERM go to another.
    pthread_sigmask(SIG_BLOCK, &interruptions, nullptr);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        progress_.update(done_, note_);
        // Releases the mutex while it waits.
        wake_.wait_for(lock, std::chrono::duration<double>(TICK_SECONDS),
                       [this] { return stopping_; });
    }
}

void Ticker::step(std::size_t done, std::string note) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = done;
    note_ = std::move(note);
    progress_.update(done_, note_);
}

void Ticker::retotal(std::size_t total, double plannedSeconds) {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.retotal(total, plannedSeconds);
}

void Ticker::say(std::string_view line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.say(line);
}

void Ticker::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A second call stops here, as a thread can be joined only once.
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    progress_.finish();
}

}  // namespace own
