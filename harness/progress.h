#pragma once

// What a long run is doing, on standard error, as every program says it: one line,
// "PROGRAM: WHAT DONE/TOTAL[, NOTE], about T left", rewritten in place on a terminal and
// written as plain lines otherwise. A run longer than about PROGRESS_SECONDS says where it
// is at least that often; a shorter one says nothing. Repeated warnings are folded: the
// first of each kind is written, and the rest are counted in one line at the end.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace harness {

inline constexpr double PROGRESS_SECONDS = 10.0;
// A terminal's line is rewritten at most this often.
inline constexpr double TERMINAL_SECONDS = 0.5;

// "2 min 10 s", "45 s", "1 h 5 min": a duration as the progress line writes it.
std::string durationText(double seconds);

class Progress {
  public:
    // what names a step ("sweep", "round"); total counts them. plannedSeconds is how long the
    // whole run is planned to take from now, where a plan says so; 0 where the time left is
    // to be estimated from the steps' pace so far.
    Progress(std::string what, std::size_t total, double plannedSeconds = 0.0,
             std::FILE* out = stderr);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // done of the total steps are done; note says what runs now, or is empty.
    void update(std::size_t done, std::string_view note = {});
    // A line of another kind, written without garbling the progress line.
    void say(std::string_view line);
    // The total changed (a plan that learnt its costs).
    void retotal(std::size_t total, double plannedSeconds = 0.0);
    // Clears a terminal's line; the destructor does too.
    void finish();

    // The line update writes, for its tests: seconds is the time since the start.
    std::string line(std::size_t done, std::string_view note, double seconds) const;

  private:
    using Clock = std::chrono::steady_clock;
    double elapsed() const;

    std::string what_;
    std::size_t total_;
    double planned_;
    std::FILE* out_;
    bool terminal_;
    Clock::time_point start_;
    double lastWritten_ = 0.0;
    bool shown_ = false;  // a terminal's line is on the screen
};

// Warnings, each of its kind: the first is written whole, and the others of its kind only
// counted, in one line each at the end (or when the folder goes).
class Warnings {
  public:
    explicit Warnings(std::FILE* out = stderr) : out_(out) {}
    ~Warnings();
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    // A warning of the kind named, "warning: ..." without the program's name, which the line
    // gets: written if it is the first of its kind.
    void warn(const std::string& kind, std::string_view line);
    // "N more warnings like: FIRST" for each kind that had more than one.
    void flush();

  private:
    std::FILE* out_;
    std::map<std::string, std::size_t> more_;
    std::map<std::string, std::string> first_;
};

}  // namespace harness
