/*
 * Reports a long run's progress on a stream and gathers repeated warnings. Progress::update limits
 * how often it writes, then prints what line formats: rewritten in place on a terminal, appended
 * elsewhere. shown_ records that such a line stands on the terminal, so that finish erases it
 * before say prints or the object goes. Warnings prints the first text of a kind at once and
 * counts the rest until flush.
 */
#include "harness/progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "harness/door.h"
#include "platform/output.h"

namespace harness {

std::string durationText(double seconds) {
    // Rounding comes before the choice of units, so 59.6 gives "1 min 0 s"; 3725 gives "1 h 2
    // min".
    const long s = std::lround(std::max(0.0, seconds));
    if (s < 60) {
        return std::to_string(s) + " s";
    }
    if (s < 3600) {
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    }
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

Progress::Progress(std::string what, std::size_t total, double plannedSeconds, std::FILE* out)
    : what_(std::move(what)),
      total_(total),
      planned_(plannedSeconds),
      out_(out),
      terminal_(platform::isTerminal(out)),
      start_(Clock::now()) {}

Progress::~Progress() { finish(); }

double Progress::elapsed() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

std::string Progress::line(std::size_t done, std::string_view note, double seconds) const {
    std::string text = doorLine(what_ + " " + std::to_string(done) + "/" + std::to_string(total_));
    if (!note.empty()) {
        text += ", " + std::string(note);
    }
    // Negative means no estimate, which is also where a plan that has been overrun ends. Without a
    // plan, 3 of 12 done in 30 s gives 10 s each and 90 s left.
    double left = -1.0;
    if (planned_ > 0.0) {
        left = planned_ - seconds;
    } else if (done > 0 && total_ >= done) {
        left = seconds / static_cast<double>(done) * static_cast<double>(total_ - done);
    }
    if (left >= 0.0) {
        text += ", about " + durationText(left) + " left";
    }
    return text;
}

void Progress::update(std::size_t done, std::string_view note) {
    const double now = elapsed();
    const double every = terminal_ ? TERMINAL_SECONDS : PROGRESS_SECONDS;
    if (now < PROGRESS_SECONDS && !terminal_) {
        return;
    }
    // The second test lets an update through while lastWritten_ is still 0.
    if (now - lastWritten_ < every && lastWritten_ > 0.0) {
        return;
    }
    lastWritten_ = now;
    const std::string text = line(done, note, now);
    if (terminal_) {
        std::fprintf(out_, "\r\033[K%s", text.c_str());
        shown_ = true;
    } else {
        std::fprintf(out_, "%s\n", text.c_str());
    }
    std::fflush(out_);
}

void Progress::say(std::string_view text) {
    finish();
    std::fprintf(out_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

void Progress::retotal(std::size_t total, double plannedSeconds) {
    total_ = total;
    // The plan counts from start_, so the time already gone is added: 100 s planned at 40 s gives
    // 140.
    planned_ = plannedSeconds > 0.0 ? elapsed() + plannedSeconds : 0.0;
}

void Progress::finish() {
    if (shown_) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
        shown_ = false;
    }
}

Warnings::~Warnings() { flush(); }

void Warnings::warn(const std::string& kind, std::string_view text) {
    // emplace leaves an existing entry alone, so first_ keeps the first text of its kind.
    if (first_.emplace(kind, std::string(text)).second) {
        std::fprintf(out_, "%s\n", doorLine(text).c_str());
        return;
    }
    ++more_[kind];
}

void Warnings::flush() {
    for (const auto& [kind, count] : more_) {
        std::fprintf(out_, "%s\n",
                     doorLine(std::to_string(count) + " more warning" + (count == 1 ? "" : "s") +
                              " like: " + first_[kind])
                         .c_str());
    }
    // first_ is kept, so a kind already printed is still only counted after a flush.
    more_.clear();
}

}  // namespace harness
