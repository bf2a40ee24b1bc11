#pragma once

// One round on the data set, the unit that the bench and the compiler matrix both time:
// every call sorts a fresh copy of the set once, back to back in the order given, and every
// result is checked against the sorted set outside its timed interval.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace harness {

// A sort to time in a round, and its name in a failure ("g++-12's tuned Bubble sort").
struct RoundCall {
    void (*sort)(std::int32_t* a, std::int32_t n);
    std::string name;
};

// A call whose result was not the sorted data set; what() names the call.
struct RoundFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The data set, its sorted copy and the array each call sorts, made once per process, so
// that no round pays for them and every round starts from the same bytes.
class DataSetRounds {
  public:
    DataSetRounds();

    // Times each call once, in the order given, each on a fresh copy of the data set, with
    // only the call between the two readings of a monotonic clock and optimisation barriers
    // on both sides of it. Returns the calls' times in ms, in the order given. Throws a
    // RoundFailure at the first call whose result is not the sorted data set.
    std::vector<double> time(const std::vector<RoundCall>& calls);

  private:
    std::vector<std::int32_t> data_;
    std::vector<std::int32_t> expected_;
    std::vector<std::int32_t> work_;
};

}  // namespace harness
