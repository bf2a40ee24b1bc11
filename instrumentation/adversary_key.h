#pragma once

// Part of sortbench-own's interface: a user's library is built against an installed copy of
// this header (own/entry.h), so its types' sizes and offsets belong to SORTBENCH_OWN_VERSION,
// which tests/own_interface_test.cpp holds them to.

// An element whose keys are decided only as a sort compares them: an adversary that drives
// a comparison sort towards its worst case (docs/adversary.md).
//
// Every key starts undecided, and an undecided key is greater than every decided one. The
// adversary holds a candidate for the sort's pivot: after each comparison that leaves one
// of its two keys undecided, that key (a pivot is the key that a sort compares again and
// again). When the sort compares two undecided keys, the adversary fixes one of them at the
// lowest value still free: the candidate, where it is one of the two. Where neither is, the
// pivot is not known yet, and it fixes the key that the question puts on the greater side
// (b in a < b, and a in a > b, which is asked as b < a), or, given a seed, either of the two
// by a coin, so that one sort meets many such inputs, each its own. A pivot so fixed is
// smaller than every key it is still to meet, so the partition it makes is as lopsided as
// it can be.
//
// Every answer holds for good: a fixed key keeps its value, a key fixed later gets a larger
// one, and an undecided key was only ever answered greater than keys fixed before it, or
// equal to itself. So once the sort ends, the keys fixed so far, with the undecided ones
// given the values left in the order of their places, are one input (input()) on which
// every answer the sort was given is true: a deterministic sort makes, on that input, the
// very comparisons that it made against the adversary, and as many of them.
//
// The element is trivially copied, as the counting key is, and takes operator< and
// operator>, so that every sort that compares through them or through a less takes it as it
// takes CountedKey (instrumentation/counted_key.h).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Adversary;

// One key of an adversary's input: the place it started at, which names it, and the
// adversary that answers its comparisons. Every copy names the same key.
struct AdversaryKey {
    std::int32_t place;
    Adversary* adversary;
};

class Adversary {
  public:
    // n keys, every one undecided. With keepAnswers, every answer is kept, so that
    // answersHold can check them once the sort ends; without, it keeps nothing but the keys.
    // A seed other than 0 starts the coin (above).
    explicit Adversary(std::int32_t n, bool keepAnswers = false, std::uint32_t seed = 0)
        : value_(static_cast<std::size_t>(n), UNDECIDED), keep_(keepAnswers), coin_(seed) {}

    Adversary(const Adversary&) = delete;
    Adversary& operator=(const Adversary&) = delete;

    // The keys in their starting places: element i names place i.
    std::vector<AdversaryKey> keys() {
        std::vector<AdversaryKey> all;
        all.reserve(value_.size());
        for (std::size_t i = 0; i < value_.size(); ++i) {
            all.push_back({static_cast<std::int32_t>(i), this});
        }
        return all;
    }

    // Whether the key of place x is less than the key of place y, as the rule above answers.
    // A key compared with itself is equal to itself.
    bool less(std::int32_t x, std::int32_t y) {
        ++comparisons_;
        std::int32_t* const value = value_.data();
        if (value[x] == UNDECIDED && value[y] == UNDECIDED) {
            const bool fixX = x == candidate_ || (y != candidate_ && toss());
            value[fixX ? x : y] = nextValue_++;
        }
        if (value[x] == UNDECIDED) {
            candidate_ = x;
        } else if (value[y] == UNDECIDED) {
            candidate_ = y;
        }
        const bool answer = value[x] < value[y];
        if (keep_) {
            answers_.push_back({x, y, answer});
        }
        return answer;
    }

    // The comparisons answered so far.
    std::int64_t comparisons() const { return comparisons_; }

    // The input the answers make, by place: each fixed key's value, and the values left,
    // nextValue_ up, to the undecided keys in the order of their places. A permutation of
    // 0 to n - 1, so that its order is total.
    std::vector<std::int32_t> input() const {
        std::vector<std::int32_t> values = value_;
        std::int32_t next = nextValue_;
        for (std::int32_t& value : values) {
            if (value == UNDECIDED) {
                value = next++;
            }
        }
        return values;
    }

    // Whether every answer kept is true of input(): false where it contradicts any, and
    // where no answers were kept.
    bool answersHold() const {
        if (!keep_) {
            return false;
        }
        const std::vector<std::int32_t> values = input();
        for (const Answer& answer : answers_) {
            const bool holds = values[static_cast<std::size_t>(answer.x)] <
                               values[static_cast<std::size_t>(answer.y)];
            if (holds != answer.less) {
                return false;
            }
        }
        return true;
    }

  private:
    // The coin: heads half the time, from a linear congruential generator's bit 16; never
    // heads without a seed.
    bool toss() {
        if (coin_ == 0) {
            return false;
        }
        coin_ = coin_ * 214013U + 2531011U;
        return ((coin_ >> 16U) & 1U) != 0;
    }

    // Above every value that a key is fixed at (0 to n - 1): an undecided key is greater
    // than every fixed one.
    static constexpr std::int32_t UNDECIDED = INT32_MAX;

    struct Answer {
        std::int32_t x;
        std::int32_t y;
        bool less;
    };

    // The count first: a 64-bit member's alignment is 4 bytes in one 32-bit ABI (System V
    // i386) and 8 in another (32-bit Windows), and at offset 0 it needs no padding in either,
    // so that every 32-bit build lays the adversary out alike.
    std::int64_t comparisons_ = 0;
    std::vector<std::int32_t> value_;
    std::int32_t nextValue_ = 0;
    std::int32_t candidate_ = -1;  // no key yet
    bool keep_;
    std::uint32_t coin_;
    std::vector<Answer> answers_;
};

inline bool operator<(const AdversaryKey& lhs, const AdversaryKey& rhs) {
    return lhs.adversary->less(lhs.place, rhs.place);
}

inline bool operator>(const AdversaryKey& lhs, const AdversaryKey& rhs) {
    return lhs.adversary->less(rhs.place, lhs.place);
}

// What an adversary made of one sort: the input its answers fixed and the comparisons the
// sort made against it.
struct AdversaryRun {
    std::vector<std::int32_t> input;
    std::int64_t comparisons = 0;
    bool answersHold = false;  // checked only where the answers were kept
};

// Runs sort(keys, n) against a fresh adversary of n keys, with its coin started by seed
// where it is not 0. Requires n >= 0.
template <typename Sort>
AdversaryRun runAdversary(Sort&& sort, std::int32_t n, bool keepAnswers = false,
                          std::uint32_t seed = 0) {
    Adversary adversary(n, keepAnswers, seed);
    std::vector<AdversaryKey> keys = adversary.keys();
    std::forward<Sort>(sort)(keys.data(), n);
    return {adversary.input(), adversary.comparisons(), keepAnswers && adversary.answersHold()};
}
