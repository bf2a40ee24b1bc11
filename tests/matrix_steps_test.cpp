#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "matrix/steps.h"

// The compiler matrix's plan of its next step, from what its rounds so far cost: the rounds
// each sort is to have in all, and the processes of the step, on matrices of two sorts.

namespace {

using matrix::Json;

// A matrix whose sorts ran the rounds given, each round taking the seconds given, and each
// process the seconds given of its step's links.
Json ran(std::size_t bubbleRounds, double bubbleSeconds, std::size_t quickRounds,
         double quickSeconds, double linkSeconds = 0.0) {
    Json rounds = Json::array();
    Json seeds = Json::array();
    for (std::size_t k = 0; k < bubbleRounds; ++k) {
        rounds.push_back({{"sort", "Bubble"}, {"seconds", bubbleSeconds}});
    }
    for (std::size_t k = 0; k < quickRounds; ++k) {
        rounds.push_back({{"sort", "Quick"}, {"seconds", quickSeconds}});
    }
    for (std::size_t k = 0; k < rounds.size(); ++k) {
        seeds.push_back({{"process", k + 1}, {"link_seconds", linkSeconds}});
    }
    return {{"sorts", {"Bubble", "Quick"}}, {"rounds", rounds}, {"seeds", seeds}};
}

const std::vector<std::string> SORTS = {"Bubble", "Quick"};

// The processes of each sort in the step, in the step's order.
std::vector<std::pair<std::string, std::size_t>> processes(const Json& plan) {
    std::vector<std::pair<std::string, std::size_t>> result;
    for (const Json& run : plan.at("runs")) {
        result.emplace_back(run.at("sort").get<std::string>(), run.at("rounds").size());
    }
    return result;
}

TEST(MatrixSteps, StartWithOneProcessOfEverySort) {
    EXPECT_EQ(matrix::plan(nullptr, SORTS, 0, 0.0, 300.0),
              Json::parse(R"({"stop": false, "targets": null, "deciding_seconds": null,
                  "planned_seconds": null, "runs": [
                  {"sort": "Bubble", "rounds": [1]}, {"sort": "Quick", "rounds": [1]}]})"));
}

// What deciding every claim takes: twelve rounds of each sort at what each costs, counted
// from the start, said whatever the budget, so that a run on a slow CPU can say it first;
// and what the rounds planned still cost, for the time left.
TEST(MatrixSteps, SayHowLongDecidingAndThePlanTake) {
    // 3 s gone, 11 more rounds of each at 4.5 s (4.4 s and the process): 3 + 99.
    const Json alike = matrix::plan(ran(1, 4.4, 1, 4.4), SORTS, 0, 3.0, 300.0);
    EXPECT_EQ(alike.at("deciding_seconds"), 102);
    // Both sorts brought to 30 rounds: 29 more of each at 4.5 s.
    EXPECT_EQ(alike.at("planned_seconds"), 261);
    // Rounds of 47.9 s: a budget of 300 s is far from the 578 s that deciding takes.
    const Json dear = matrix::plan(ran(1, 47.9, 1, 0.05), SORTS, 0, 48.0, 300.0);
    EXPECT_EQ(dear.at("deciding_seconds"), 48 + 11 * 48 + 2);  // 11 × 0.15 s, rounded up
    // Each process's half second of links: 11 more rounds of each at 5 s, and 26 more rounds
    // of each in the plan, three fewer than without them.
    const Json linked = matrix::plan(ran(1, 4.4, 1, 4.4, 0.5), SORTS, 0, 3.0, 300.0);
    EXPECT_EQ(linked.at("deciding_seconds"), 3 + 2 * 11 * 5);
    EXPECT_EQ(linked.at("targets"), Json({{"Bubble", 27}, {"Quick", 27}}));
    EXPECT_EQ(linked.at("planned_seconds"), 2 * 26 * 5);
    // Sorts past twelve rounds need none more.
    EXPECT_EQ(matrix::plan(ran(12, 1.0, 20, 0.1), SORTS, 0, 30.0, 300.0).at("deciding_seconds"),
              30);
}

TEST(MatrixSteps, PlanTheRoundsFromWhatTheyCost) {
    struct Case {
        const char* what;
        Json rounds;
        std::size_t fixed;
        double elapsed;
        std::size_t bubble;  // the targets
        std::size_t quick;
        std::vector<std::pair<std::string, std::size_t>> step;  // empty: the plan stops
        const char* reason = "";
    };
    const Case cases[] = {
        // Rounds of 4.5 s a process, 297 s left: nine tenths of them bring both to 30, in
        // slices of two processes, a twelfth of 30.
        {"alike", ran(1, 4.4, 1, 4.4), 0, 3.0, 30, 30, {{"Bubble", 2}, {"Quick", 2}}},
        // Bubble at 8.5 s and Quick at 0.15 s: as many of each as the budget allows, and
        // the cheap sort the few seconds left over; the cheap sort first in the step.
        {"dear and cheap", ran(1, 8.4, 1, 0.05), 0, 18.0, 30, 39, {{"Quick", 3}, {"Bubble", 2}}},
        // Seven rounds of each at 1.1 s a process.
        {"at the fixed rounds", ran(7, 1.0, 7, 1.0), 7, 30.0, 7, 7, {}, "ROUNDS=7"},
        {"short of the fixed rounds",
         ran(7, 1.0, 7, 1.0),
         9,
         30.0,
         9,
         9,
         {{"Bubble", 1}, {"Quick", 1}}},  // fewer rounds than slices: one a slice
        {"one more round in the budget",
         ran(7, 1.0, 7, 1.0),
         0,
         296.0,
         8,
         8,
         {{"Bubble", 1}, {"Quick", 1}}},
        {"the budget spent", ran(7, 1.0, 7, 1.0), 0, 299.0, 7, 7, {}, "the budget of 300 s"},
        // A sort behind the other is brought up to it first: Bubble at 7 rounds, Quick at
        // 20 of 0.1 s, 20 s left; the cheapest sort comes first in the step.
        {"one sort behind", ran(7, 1.0, 20, 0.1), 0, 280.0, 22, 24, {{"Quick", 2}, {"Bubble", 1}}},
        // A slice is a twelfth of the sort's target, rounded down: 16 of 193 and of 195.
        {"a twelfth a slice",
         ran(7, 1.0, 7, 0.1),
         0,
         30.0,
         193,
         195,
         {{"Quick", 16}, {"Bubble", 16}}},
    };
    for (const Case& c : cases) {
        const Json plan = matrix::plan(c.rounds, SORTS, c.fixed, c.elapsed, 300.0);
        if (c.bubble > 0) {
            EXPECT_EQ(plan.at("targets"), Json({{"Bubble", c.bubble}, {"Quick", c.quick}}))
                << c.what;
        }
        if (c.step.empty()) {
            EXPECT_TRUE(plan.at("stop").get<bool>()) << c.what;
            EXPECT_EQ(plan.at("reason"), c.reason) << c.what;
        } else {
            EXPECT_FALSE(plan.at("stop").get<bool>()) << c.what;
            EXPECT_EQ(processes(plan), c.step) << c.what;
        }
    }
}

// The processes' layouts: each process's seeds and its share of its step's links, the
// compilers linked afresh in the matrix's order, and the fewest branches kept clear of
// 32-byte boundaries in any of the processes' layouts.
TEST(MatrixSteps, CollectEveryProcesssLayouts) {
    const auto process = [](int number, const Json& layouts, int clear) {
        Json builds = Json::array();
        for (const char* name : {"b", "a"}) {
            builds.push_back(
                {{"name", name},
                 {"compiler_version", "test"},
                 {"variant", "tuned"},
                 {"bubble_kernel", "test"},
                 {"hot_branches", {{"recorded", 4}, {"clear", name[0] == 'a' ? clear : 4}}}});
        }
        const Json ms = {{"tuned", 1.0}, {"plain_O2", 2.0}};
        return Json{{"context",
                     {{"sorts", {"Quick"}},
                      {"forms", {"tuned", "plain_O2"}},
                      {"process", number},
                      {"builds", builds},
                      {"layouts", layouts},
                      {"link_seconds", 0.25},
                      {"sections_shuffled", true}}},
                    {"rounds",
                     {{{"sort", "Quick"},
                       {"round", 1},
                       {"started", 0.0},
                       {"seconds", 0.01},
                       {"ms", {{"a", ms}, {"b", ms}}}}}}};
    };
    matrix::CollectOptions options;
    options.order = {"a", "b"};
    const Json m = matrix::collect(
        Json::array({process(1, {{"b", 7}, {"a", 8}}, 4), process(2, {{"b", 9}, {"a", 10}}, 3)}),
        options);
    EXPECT_EQ(m.at("layouts"), Json({{"relinked", {"a", "b"}}, {"sections_shuffled", true}}));
    EXPECT_EQ(m.at("seeds").at(1).at("layouts"), Json({{"b", 9}, {"a", 10}}));
    EXPECT_EQ(m.at("seeds").at(0).at("link_seconds"), 0.25);
    EXPECT_EQ(m.at("hot_branches").at("a").at("clear"), 3);
    // Processes that name no layouts loaded their builds as they are.
    const Json asTheyAre = matrix::collect(Json::array({process(1, Json::object(), 4)}), options);
    EXPECT_EQ(asTheyAre.at("layouts").at("relinked"), Json::array());
    EXPECT_EQ(asTheyAre.at("seeds").at(0).at("layouts"), Json::object());
}

}  // namespace

namespace {

// Twenty-four rounds of one sort, four processes to a step where steps are named.
Json rounds(bool namedSteps) {
    Json list = Json::array();
    for (int p = 1; p <= 24; ++p) {
        const double wobble = 1.0 + 0.001 * (p % 5);
        Json round = {
            {"sort", "Quick"},
            {"round", std::to_string(p) + ".1"},
            {"process", p},
            {"started", 0.0},
            {"at", 10.0 * p},
            {"seconds", 0.01},
            {"ms",
             {{"a",
               {{"tuned", 1.0 * wobble}, {"plain_O2", 2.0 * wobble}, {"plain_release", 2.0}}}}}};
        if (namedSteps) {
            round["step"] = (p + 3) / 4;
        }
        list.push_back(round);
    }
    return {{"variant", "tuned"}, {"identical", false},
            {"compilers", {"a"}}, {"plain_forms", {"plain_O2", "plain_release"}},
            {"sorts", {"Quick"}}, {"loads", Json::array()},
            {"rounds", list}};
}

// The replicate is the slice, the sort's processes of one step: twenty-four processes in six
// steps are six replicates, not twenty-four; rounds that name no step are each their own.
TEST(MatrixFigures, TakeTheSliceOfAStepAsTheReplicate) {
    for (const bool named : {true, false}) {
        const std::size_t replicates = named ? 6 : 24;
        const Json m = matrix::withFigures(rounds(named));
        EXPECT_EQ(m.at("host").at(0).at("slices"), replicates);
        EXPECT_EQ(m.at("host").at(0).at("processes"), 24);
        EXPECT_EQ(m.at("times").at(0).at("quiet").at("replicates"), replicates);
        EXPECT_EQ(m.at("figures").at(0).at("largest").at("replicates"), replicates)
            << m.at("figures").at(0);
    }
}

}  // namespace
