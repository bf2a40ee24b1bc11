// sortbench-own place, for a template entry: the sort on every element type of the types
// study (types/element_types.h), in sweeps, each a process of its own. A sweep times, on
// random keys made into each type, the sort and insertion sort at SMALL_SIZES and the sort,
// the five classics and std::sort at COMMON_N, each size in batches of inputs
// (harness/inputs.h), the median of TIMED_BATCHES batches after one that warms up. The
// figures are the medians over the sweeps with their intervals (stats::medianEstimate):
// each sort's time per element at COMMON_N and their ranking per type, and where the sort
// overtakes insertion sort (stats::crossoverPlace in each sweep); and, counted once on the
// counting element at COMMON_N, every sort's comparisons and moves.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/inputs.h"
#include "own/batches.h"
#include "own/tool.h"
#include "platform/process.h"
#include "reporting/estimate.h"
#include "sorts/sort_table.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"
#include "types/element_types.h"
#include "types/pools.h"

namespace own {

namespace {

constexpr int TIMED_BATCHES = 3;
constexpr const char* YOURS = "yours";
constexpr const char* INSERT = "Insert";

// Insertion sort's row in the table: the baseline that the crossover is taken against.
constexpr std::size_t INSERT_ROW = [] {
    for (std::size_t r = 0; r < SORT_TABLE.size(); ++r) {
        if (std::string_view(SORT_TABLE[r].label) == INSERT) {
            return r;
        }
    }
    return SORT_TABLE.size();
}();
static_assert(INSERT_ROW < SORT_TABLE.size(), "the table has insertion sort");

// ns per element of sort over the type's inputs of size n (types/pools.h): the median of
// TIMED_BATCHES batches.
template <typename T, typename Of, typename Sort>
double nsPerElement(std::int32_t n, Of of, Sort sort) {
    const types::TypedPool<T> pool = types::typedPool<T>(n, of);
    const std::vector<double> seconds =
        batchSeconds(pool.values.data(), pool.count, n,
                     std::min(batchInputs(n, sizeof(T)), pool.count), TIMED_BATCHES, sort);
    if (seconds.empty()) {
        throw Error("a sort did not sort its input of " + std::to_string(n) + " elements");
    }
    return 1e9 * stats::median(seconds) / n;
}

template <typename T>
void standardSort(T* a, std::int32_t n) {
    std::sort(a, a + n);
}

// Every sort at COMMON_N and the sort and insertion sort at SMALL_SIZES, for one type.
template <typename T, typename Of>
Json timeType(void (*yours)(T*, std::int32_t), Of of) {
    Json type;
    type["small"] = Json::array();
    for (const std::int32_t n : types::SMALL_SIZES) {
        type["small"].push_back({{"n", n},
                                 {YOURS, nsPerElement<T>(n, of, yours)},
                                 {INSERT, nsPerElement<T>(n, of, genericSort<INSERT_ROW, T>)}});
    }
    Json common = Json::object();
    common[YOURS] = nsPerElement<T>(types::COMMON_N, of, yours);
    forEveryRow([&]<std::size_t Row>() {
        common[SORT_TABLE[Row].label] = nsPerElement<T>(types::COMMON_N, of, genericSort<Row, T>);
    });
    common["std::sort"] = nsPerElement<T>(types::COMMON_N, of, standardSort<T>);
    type["common"] = common;
    return type;
}

}  // namespace

int childTypes(const std::vector<std::string>& arguments) {
    SortRecipe recipe;
    recipe.kind = Kind::cxx;
    const std::unique_ptr<LoadedSort> sort = loadSort(recipe, arguments.at(0));
    const SortbenchOwnTyped* typed = sort->entry.typed;
    if (typed == nullptr) {
        throw Error("the sort is not a template entry");
    }
    prepareSorts();
    Json out;
    out["int32"] = timeType<std::int32_t>(sort->entry.sort, types::asInt32);
    out["int64"] = timeType<std::int64_t>(typed->int64, types::asInt64);
    out["double"] = timeType<double>(typed->float64, types::asDouble);
    out["string"] = timeType<std::string>(typed->text, types::asString);
    out["record64"] = timeType<types::Record64>(typed->record64, types::asRecord<64>);
    out["record256"] = timeType<types::Record256>(typed->record256, types::asRecord<256>);
    // The counts, once: every sort of the first input of COMMON_N keys.
    Json counts = Json::object();
    const auto count = [&](const std::string& name, auto sortCounted) {
        ElementCounts c;
        std::vector<Counted<std::int32_t>> elements;
        const std::int32_t* input = types::keyPool(types::COMMON_N).input(0);
        for (std::int32_t i = 0; i < types::COMMON_N; ++i) {
            elements.emplace_back(input[i], &c);
        }
        c = {};
        sortCounted(elements.data(), types::COMMON_N);
        counts[name] = {{"comparisons", c.comparisons}, {"moves", c.moves}};
    };
    count(YOURS, typed->counted);
    forEveryRow([&]<std::size_t Row>() {
        count(SORT_TABLE[Row].label, genericSort<Row, Counted<std::int32_t>>);
    });
    count("std::sort", standardSort<Counted<std::int32_t>>);
    out["counts"] = counts;
    std::fputs((out.dump() + "\n").c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

Json typesSweep(const Options& options, const std::string& library) {
    std::string output;
    std::string reason;
    if (!platform::runProgram({options.self, "--child-types", library}, output, reason)) {
        throw Error("a sweep of the element types failed: " + reason);
    }
    try {
        return Json::parse(output);
    } catch (const Json::exception&) {
        throw Error("a sweep of the element types wrote something other than its times");
    }
}

Json typesFigures(const std::vector<Json>& sweeps) {
    Json figures;
    figures["sweeps"] = sweeps.size();
    figures["common_n"] = types::COMMON_N;
    figures["types"] = Json::array();
    for (const char* type : {"int32", "int64", "double", "string", "record64", "record256"}) {
        Json row = {{"type", type}, {"sorts", Json::array()}};
        for (const auto& [sort, unused] : sweeps[0][type]["common"].items()) {
            std::vector<double> values;
            for (const Json& sweep : sweeps) {
                values.push_back(sweep[type]["common"][sort].get<double>());
            }
            row["sorts"].push_back(
                {{"sort", sort},
                 {"ns_per_element", report::estimateJson(stats::medianEstimate(values), "sweep")}});
        }
        std::sort(row["sorts"].begin(), row["sorts"].end(), [](const Json& a, const Json& b) {
            return a["ns_per_element"]["value"].get<double>() <
                   b["ns_per_element"]["value"].get<double>();
        });
        for (std::size_t k = 0; k < row["sorts"].size(); ++k) {
            row["sorts"][k]["rank"] = k + 1;
            if (row["sorts"][k]["sort"] == YOURS) {
                row["rank"] = k + 1;
            }
        }
        // Where the sort overtakes insertion sort: each sweep's place among the sizes.
        std::vector<std::int32_t> sizes(types::SMALL_SIZES.begin(), types::SMALL_SIZES.end());
        std::vector<double> places;
        for (const Json& sweep : sweeps) {
            std::vector<std::optional<bool>> faster;
            for (const Json& point : sweep[type]["small"]) {
                faster.emplace_back(point[YOURS].get<double>() < point[INSERT].get<double>());
            }
            faster.emplace_back(sweep[type]["common"][YOURS].get<double>() <
                                sweep[type]["common"][INSERT].get<double>());
            if (const std::optional<std::size_t> place = stats::crossoverPlace(faster)) {
                places.push_back(static_cast<double>(*place));
            }
        }
        sizes.push_back(types::COMMON_N);
        const auto sizeAt = [&](double place) -> Json {
            if (std::isnan(place)) {
                return nullptr;
            }
            const auto k = static_cast<std::size_t>(std::lround(place));
            return k < sizes.size() ? Json(sizes[k])
                                    : Json("beyond " + std::to_string(sizes.back()));
        };
        const stats::Estimate place = places.empty()
                                          ? stats::Estimate{NAN, NAN, NAN, 0, 0, 0, false}
                                          : stats::medianEstimate(places);
        row["overtakes_insertion_at"] = {
            {"n", sizeAt(place.value)},
            {"interval",
             place.sure ? Json::array({sizeAt(place.lo), sizeAt(place.hi)}) : Json(nullptr)},
            {"sweeps", places.size()}};
        figures["types"].push_back(row);
    }
    figures["counts"] = sweeps[0]["counts"];
    return figures;
}

}  // namespace own
