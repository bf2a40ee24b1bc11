/*
 * Times sort functions on one fixed data set: the constructor makes the input and its std::sort
 * answer once, and time copies the input afresh for each call, clocks the call alone and compares
 * the result afterwards.
 */
#include "harness/round.h"

#include <algorithm>
#include <chrono>

#include "benchmark/data_set.h"
#include "platform/barrier.h"

namespace harness {

DataSetRounds::DataSetRounds() : data_(DATA_SIZE), work_(DATA_SIZE) {
    fillDataSet(data_.data(), DATA_SIZE);
    expected_ = data_;
    std::sort(expected_.begin(), expected_.end());
}

std::vector<double> DataSetRounds::time(const std::vector<RoundCall>& calls) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(calls.size());
    for (const RoundCall& call : calls) {
        std::copy(data_.begin(), data_.end(), work_.begin());
        platform::escape(work_.data());
        const auto start = Clock::now();
        call.sort(work_.data(), DATA_SIZE);
        platform::escape(work_.data());
        const auto end = Clock::now();
        // Compared after the clock is read; a failure drops the times gathered so far.
        if (work_ != expected_) {
            throw RoundFailure(call.name + " did not sort the data set");
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return ms;
}

}  // namespace harness
