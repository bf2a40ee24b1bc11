#include "benchmark/timed_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/data_set.h"

namespace {

// Runs write with a temporary file and returns what it wrote there.
template <typename Write>
std::string capture(Write write) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    write(file);
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

std::vector<std::int32_t> dataSet() {
    std::vector<std::int32_t> data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    return data;
}

TEST(ReportLine, PrintsTheLabelAndTheSecondsToOneDecimal) {
    const struct {
        std::int32_t ticks;
        const char* expected;
    } cases[] = {
        {420, "Bubble sort took 0.4 seconds\n"},    {49, "Bubble sort took 0.0 seconds\n"},
        {0, "Bubble sort took 0.0 seconds\n"},      {1000, "Bubble sort took 1.0 seconds\n"},
        {12345, "Bubble sort took 12.3 seconds\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capture([&](std::FILE* out) { printReport(out, "Bubble", c.ticks); }), c.expected)
            << c.ticks << " ticks";
    }
}

TEST(ReportLine, PrintsTheLabelUnchanged) {
    EXPECT_EQ(capture([](std::FILE* out) { printReport(out, "50% %s odd label", 0); }),
              "50% %s odd label sort took 0.0 seconds\n");
}

TEST(TimedSort, EveryCodeFromZeroToFourSorts) {
    const auto whole = dataSet();
    const std::vector<std::int32_t> data(whole.begin(), whole.begin() + 2000);
    std::vector<std::int32_t> expected = data;
    std::sort(expected.begin(), expected.end());
    for (std::int32_t code : {BUBBLE_CODE, SELECT_CODE, INSERT_CODE, SHELL_CODE, QUICK_CODE}) {
        std::vector<std::int32_t> work = data;
        EXPECT_GE(runTimedSort(code, work.data(), static_cast<std::int32_t>(work.size())), 0);
        EXPECT_EQ(work, expected) << "code " << code;
    }
}

TEST(TimedSort, OtherCodesSortNothing) {
    const std::vector<std::int32_t> data = {3, 1, 2};
    for (std::int32_t code : {5, -1, INT32_MIN, INT32_MAX}) {
        std::vector<std::int32_t> work = data;
        runTimedSort(code, work.data(), 3);
        EXPECT_EQ(work, data) << "code " << code;
    }
}

TEST(TimedSort, OtherCodesStillPrintTheirLine) {
    const auto data = dataSet();
    for (std::int32_t code : {5, -1}) {
        EXPECT_EQ(capture([&](std::FILE* out) { timeSort("None", code, data.data(), out); }),
                  "None sort took 0.0 seconds\n");
    }
}

TEST(TimedSort, FiveRunsLeaveTheCallersDataSetUnchanged) {
    const auto original = dataSet();
    auto data = original;
    const std::string report = capture([&](std::FILE* out) {
        for (std::int32_t code : {BUBBLE_CODE, SELECT_CODE, INSERT_CODE, SHELL_CODE, QUICK_CODE}) {
            timeSort("Run", code, data.data(), out);
        }
    });
    EXPECT_EQ(data, original);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 5);
}

TEST(Ticks, CountElapsedRealTimeNotProcessorTime) {
    // Sleeping uses no processor time, so a processor-time clock would not move here.
    constexpr std::int32_t sleepTicks = 30;
    const std::int32_t before = clockTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepTicks));
    EXPECT_GE(clockTicks() - before, sleepTicks);
    EXPECT_GE(before, 0);
}

}  // namespace
