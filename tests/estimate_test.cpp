#include "reporting/estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "reporting/folder.h"
#include "reporting/json.h"

// One estimate, one shape: what the JSON of each kind of estimate holds, the text a page
// shows of it, and that reading it back gives the figures that were written.

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

TEST(Estimate, WritesEveryKindInOneShape) {
    const struct {
        const char* name;
        stats::Estimate estimate;
        std::string json;
        std::string text;
    } cases[] = {
        {"sure",
         {1.5, 1.47, 1.57, 0.93, 120, 9, true},
         R"({"coverage":0.93,"interval":[1.47,1.57],"replicate":"block","replicates":9,"rounds":120,"value":1.5})",
         "1.50 [1.47, 1.57]"},
        {"too few replicates",
         {1.5, 1.2, 1.9, 0.5, 12, 3, false},
         R"({"coverage":0.5,"interval":null,"no_interval":"3 blocks, too few for 90 %","replicate":"block","replicates":3,"rounds":12,"value":1.5})",
         "1.50 (no interval: 3 blocks, too few for 90 %)"},
        {"nothing counted",
         {NONE, NONE, NONE, NONE, 0, 0, false},
         R"({"coverage":null,"interval":null,"no_value":"no round counted","replicate":"block","replicates":0,"rounds":0,"value":null})",
         "no round counted"},
    };
    for (const auto& c : cases) {
        const report::Json json = report::estimateJson(c.estimate, "block");
        EXPECT_EQ(json.dump(), c.json) << c.name;
        EXPECT_EQ(report::estimateText(json), c.text) << c.name;
        const stats::Estimate back = report::estimateOf(report::Json::parse(json.dump()));
        EXPECT_EQ(back.sure, c.estimate.sure) << c.name;
        EXPECT_EQ(std::isnan(back.value), std::isnan(c.estimate.value)) << c.name;
        if (back.sure) {
            EXPECT_DOUBLE_EQ(back.lo, c.estimate.lo) << c.name;
            EXPECT_DOUBLE_EQ(back.hi, c.estimate.hi) << c.name;
            EXPECT_DOUBLE_EQ(back.coverage, c.estimate.coverage) << c.name;
        }
    }
}

// A page names the coverage that the JSON records, as a whole percent never above it.
TEST(Estimate, NamesItsCoverage) {
    EXPECT_EQ(report::coverageText(0.9785), "97 %");
    EXPECT_EQ(report::coverageText(0.9), "90 %");
    EXPECT_EQ(report::coverageText(NONE), "unknown coverage");
    // A page of many estimates names the range that their intervals record; one without an
    // interval records none.
    const auto of = [](double coverage, bool sure) {
        return report::estimateJson({1.0, 0.9, 1.1, coverage, 9, 9, sure}, "sweep");
    };
    EXPECT_EQ(report::coverageRangeText({of(0.961, true), of(0.9785, true), of(0.5, false)}),
              "96 % to 97 %");
    EXPECT_EQ(report::coverageRangeText({of(0.961, true), of(0.965, true)}), "96 %");
    EXPECT_EQ(report::coverageRangeText({of(0.5, false)}), "");
}

TEST(Estimate, RefusesAnotherShape) {
    for (const char* text : {R"({"value":1})", R"({"value":1,"interval":[1]})", "[1,2]"}) {
        EXPECT_THROW(report::estimateOf(report::Json::parse(text)), report::Error) << text;
    }
}

// JSON that does not parse is one line that names what was read.
TEST(ReadingJson, SaysWhatWasNotJson) {
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"", "standard input is not JSON: it is empty"},
        {"{\"a\": }", "standard input is not JSON: a syntax error at byte 7"},
    };
    for (const auto& c : cases) {
        try {
            report::parseJson(c.text, "standard input");
            ADD_FAILURE() << c.text;
        } catch (const report::Error& error) {
            EXPECT_EQ(std::string(error.what()), c.line);
        }
    }
    EXPECT_EQ(report::parseJson("[1]", "x")[0], 1);
}

}  // namespace
