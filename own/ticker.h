#pragma once

// A progress line that keeps its pace while a step runs. harness::Progress writes its line
// when it is updated, and a command of this tool is updated between its child processes, of
// which one (a sweep of every shape) may run longer than PROGRESS_SECONDS. A thread of the
// ticker's own updates the line from the steps done and the note that the command last
// gave, every TICK_SECONDS, so that it is written at least every PROGRESS_SECONDS whatever
// the steps' length. The thread takes no signal: an interruption reaches the command's own
// thread, as platform/interrupt.h has it, and the ticker goes with the unwinding.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "harness/progress.h"

namespace own {

inline constexpr double TICK_SECONDS = 0.25;

class Ticker {
  public:
    // As harness::Progress: what names a step, total counts them.
    Ticker(std::string what, std::size_t total);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // done steps are done, and note says what runs now.
    void step(std::size_t done, std::string note);
    // The total changed, and the rest is planned to take plannedSeconds.
    void retotal(std::size_t total, double plannedSeconds);
    // A line of another kind, written without garbling the progress line.
    void say(std::string_view line);
    // Stops the line for good and clears it from a terminal.
    void finish();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    harness::Progress progress_;
    std::size_t done_ = 0;
    std::string note_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace own
