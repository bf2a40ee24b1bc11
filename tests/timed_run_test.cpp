#include "benchmark/timed_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/data_set.h"
#include "benchmark/run_table.h"
#include "platform/cpu.h"
#include "sorts/sort_table.h"

namespace {

// Runs write with a file of its own and returns what it wrote there. The file lies in the
// working folder under the running test's name: CTest runs each test in a process of its
// own, so no two processes that run at once share a name, on every target alike (a C
// library's tmpfile() may want a folder that a test cannot count on, such as a drive's
// root under wine).
template <typename Write>
std::string capture(Write write) {
    static int captures = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("capture-") + test->test_suite_name() + "." +
                             test->name() + "." + std::to_string(++captures) + ".txt";
    std::FILE* file = std::fopen(name.c_str(), "w+b");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << name << " to capture a report";
        return {};
    }
    write(file);
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    std::remove(name.c_str());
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

// The runs and the dispatch must pair every label with its own sort: the line labelled
// "Bubble" has to time bubble sort. The sorts cannot be told apart by their output, so
// the tables are compared with the entries themselves.
TEST(RunTable, PairsEveryLabelWithItsOwnSortInTheBenchmarksOrder) {
    const struct {
        const char* label;
        std::int32_t code;
        SortEntry sort;
    } expected[] = {
        {"Bubble", 0, bubbleSort}, {"Select", 1, selectSort}, {"Insert", 2, insertSort},
        {"Shell", 3, shellSort},   {"Quick", 4, quickSort},
    };
    ASSERT_EQ(RUN_TABLE.size(), std::size(expected));
    ASSERT_EQ(DISPATCH_TABLE.size(), std::size(expected));
    ASSERT_EQ(SORT_TABLE.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(expected[k].label);
        EXPECT_STREQ(RUN_TABLE[k].label, expected[k].label);
        EXPECT_EQ(RUN_TABLE[k].code, expected[k].code);
        EXPECT_EQ(DISPATCH_TABLE[static_cast<std::size_t>(expected[k].code)], expected[k].sort);
        EXPECT_STREQ(SORT_TABLE[k].label, expected[k].label);
        EXPECT_EQ(SORT_TABLE[k].tuned, expected[k].sort);
    }
}

TEST(SortTable, PairsEveryLabelWithItsOwnPlainLoops) {
    const SortEntry expected[] = {plain::bubbleSort, plain::selectSort, plain::insertSort,
                                  plain::shellSort, plain::quickSort};
    const SortEntry expectedRelease[] = {plain_release::bubbleSort, plain_release::selectSort,
                                         plain_release::insertSort, plain_release::shellSort,
                                         plain_release::quickSort};
    for (std::size_t k = 0; k < SORT_TABLE.size(); ++k) {
        EXPECT_EQ(SORT_TABLE[k].plain, expected[k]) << SORT_TABLE[k].label;
        EXPECT_EQ(SORT_TABLE[k].plainRelease, expectedRelease[k]) << SORT_TABLE[k].label;
    }
}

// The build compiles the files of the sorts that SORTBENCH_SORTS names (CMakeLists.txt), by
// their stems; the table must hold exactly those sorts, in the same order.
TEST(SortTable, NamesTheSortsThatTheBuildCompiles) {
    std::string stems;
    for (const SortRow& row : SORT_TABLE) {
        if (!stems.empty()) {
            stems += ',';
        }
        stems += stemOf(row);
    }
    EXPECT_EQ(stems, SORTBENCH_SORT_STEMS);
}

// Bubble sort chooses its kernel by what the processor reports, read on first use. CTest
// runs every test in a process of its own, where nothing has read it yet, so a reading
// left to the first call of bubble sort would fall between the two tick readings.
bool readAtFirstTick = false;
bool firstTickRead = false;

std::int32_t ticksThatSeeTheProbe() {
    if (!firstTickRead) {
        readAtFirstTick = platform::sse41Known();
        firstTickRead = true;
    }
    return 0;
}

TEST(TimedSort, ChoosesTheBubbleKernelBeforeTheFirstTick) {
    std::vector<std::int32_t> work = dataSet();
    work.resize(100);
    runTimedSort(0, work.data(), static_cast<std::int32_t>(work.size()),
                 {stdout, ticksThatSeeTheProbe, DISPATCH_TABLE});
    EXPECT_TRUE(firstTickRead);
    EXPECT_TRUE(readAtFirstTick);
    EXPECT_TRUE(std::is_sorted(work.begin(), work.end()));
}

// A timed run watched through stand-ins for the tick source and the sorts: each records
// what happens, in order, and what the working array held at that moment.
struct Watch {
    std::vector<std::string> events;
    std::vector<std::int32_t> seenBySort;
    std::vector<std::int32_t> seenAtEndTick;
    std::int32_t* work = nullptr;
    std::int32_t nextTick = 0;
};
Watch watch;

constexpr std::int32_t START_TICK = 1000;
constexpr std::int32_t TICK_STEP = 420;

std::int32_t watchedTicks() {
    watch.events.push_back("tick");
    if (watch.work != nullptr) {
        watch.seenAtEndTick.assign(watch.work, watch.work + DATA_SIZE);
    }
    const std::int32_t now = watch.nextTick;
    watch.nextTick += TICK_STEP;
    return now;
}

template <std::size_t CODE>
void watchedSort(std::int32_t* a, std::int32_t n) {
    watch.events.push_back("sort " + std::to_string(CODE));
    watch.seenBySort.assign(a, a + n);
    DISPATCH_TABLE[CODE](a, n);
    watch.work = a;
}

constexpr auto WATCHED_SORTS = std::to_array<SortEntry>(
    {watchedSort<0>, watchedSort<1>, watchedSort<2>, watchedSort<3>, watchedSort<4>});

TEST(TimedSort, TimesExactlyTheSortOfAWholeCopyOfTheDataSet) {
    const auto original = dataSet();
    auto sorted = original;
    std::sort(sorted.begin(), sorted.end());
    for (const BenchmarkRun& run : RUN_TABLE) {
        SCOPED_TRACE(run.label);
        watch = Watch{};
        watch.nextTick = START_TICK;
        auto data = original;
        const std::string line = capture([&](std::FILE* out) {
            timeSort(run.label, run.code, data.data(), {out, watchedTicks, WATCHED_SORTS});
        });
        // One tick right before the sort and one right after it; the sort is the code's.
        EXPECT_EQ(watch.events,
                  (std::vector<std::string>{"tick", "sort " + std::to_string(run.code), "tick"}));
        // The sort got the whole data set, and the end tick came after it had finished.
        EXPECT_EQ(watch.seenBySort, original);
        EXPECT_EQ(watch.seenAtEndTick, sorted);
        // The line reports the difference of the two ticks, and the caller's set is intact.
        EXPECT_EQ(line, std::string(run.label) + " sort took 0.4 seconds\n");
        EXPECT_EQ(data, original);
    }
}

TEST(TimedSort, EveryCodeFromZeroToFourSorts) {
    const auto whole = dataSet();
    const std::vector<std::int32_t> data(whole.begin(), whole.begin() + 2000);
    std::vector<std::int32_t> expected = data;
    std::sort(expected.begin(), expected.end());
    for (std::int32_t code = 0; code < 5; ++code) {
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
        watch = Watch{};
        watch.nextTick = START_TICK;
        EXPECT_EQ(capture([&](std::FILE* out) {
                      timeSort("None", code, data.data(), {out, watchedTicks, WATCHED_SORTS});
                  }),
                  "None sort took 0.4 seconds\n");
        EXPECT_EQ(watch.events, (std::vector<std::string>{"tick", "tick"}));
    }
}

TEST(TimedSort, FiveRunsLeaveTheCallersDataSetUnchanged) {
    const auto original = dataSet();
    auto data = original;
    const std::string report = capture([&](std::FILE* out) {
        for (const BenchmarkRun& run : RUN_TABLE) {
            timeSort(run.label, run.code, data.data(), {.out = out});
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
