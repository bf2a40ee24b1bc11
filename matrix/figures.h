#pragma once

// The compiler matrix's figures and the verdicts on its claims, from its rounds as
// matrix::collect (matrix/steps.h) joins the harness's processes: every round of every sort,
// each build's time of each form (ms), its process and when it started.
//
// A form's time in a round counts when the form ran at the host's quiet speed
// (stats::quietTimes). A ratio of two forms is the median over the replicates of their
// paired ratios (stats::pairedRatio); the replicate is the slice, a sort's processes of one
// step of the plan (matrix/steps.h), which the rounds name as their step. Where every process
// linked its builds afresh (matrix/layouts.h), each round of a slice is in layouts of its
// own, so that every time, ratio and claim is over the layouts and not one link's. A figure is the
// largest ratio of a family of m (stats::largestOf), its members' intervals taken at the family's
// confidence; a claim on it is judged by stats::atMost. The figures, per sort:
//   to_best_plain  under each compiler, its tuned time over every plain build of every
//                  compiler (-O2 and the build type's flags); claim: within RATIO_LIMIT;
//   to_own_plain   the same over the compiler's own two plain forms, with no claim;
//   spread         once, every pair of compilers' tuned times, the slower over the faster;
//                  claim: within the variant's spread limit.
//
// The document gains, in place of any earlier ones:
//   rules    {confidence, limits: {ratio, spread}, round_band, spread_bands, mode_rounds,
//            gross_widths};
//   host     per sort: {sort, rounds, processes, slices, set_aside, least_kept: {share,
//            compiler, form}, most_set_aside}, set_aside the share of the forms' times that
//            did not count, least_kept the form that counted the smallest share of its rounds,
//            most_set_aside whether set_aside is more than stats::MOST_SET_ASIDE;
//   load     {others_share, busy}: the share of the machine's processor time that other
//            work took while the harness's processes ran (null where no process could
//            tell), and whether that reaches platform::BUSY_SHARE;
//   times    per sort, compiler and form: {compiler, form, sort, kept, quiet, slow, slow_apart,
//            spread: {round_to_round, across_slices}}, kept the share of its rounds that
//            counted (stats::keptShares), quiet and slow the estimates of the
//            form's time (ms) over the rounds where it counted, or where it lay above the
//            form's band, slow_apart whether their intervals are apart (stats::apart), and
//            spread how far its times that counted strayed from one round to the next (each a
//            process, in layouts of its own where it linked them afresh) and across slices
//            (stats::spreadsOf), shares, null where too few rounds counted;
//   figures  {sort, figure, compiler, [limit], largest, against: {compiler, form}, [slower],
//            of, family_confidence, family, [verdict]}: largest the estimate of the largest
//            ratio of the family of m (`of`), whose interval covers it with CONFIDENCE,
//            what that ratio divides by, and every member as {against, [slower], ratio,
//            corrected}: its estimate at CONFIDENCE, and at the family's confidence;
//   claims   {failed, undecided}: the claims named "Sort figure [compiler]";
//   aa       where every build is the same module (identical): every pair of builds' times
//            of each form, {sort, form, pair, ratio}, the ratio's replicate the process, as
//            {pairs, count, with_interval, exclude_one}: how many intervals leave out 1,
//            the truth.
// Every estimate is in the reports' one shape (reporting/estimate.h).

#include <nlohmann/json.hpp>

namespace matrix {

using Json = nlohmann::ordered_json;

// The promise of the tuned and the portable forms: every sort runs within RATIO_LIMIT of
// every plain build, and no compiler's tuned (or portable) sort is slower or faster than
// another's by more than the variant's spread limit.
inline constexpr double RATIO_LIMIT = 1.05;
inline constexpr double TUNED_SPREAD_LIMIT = 1.10;
inline constexpr double PORTABLE_SPREAD_LIMIT = 1.15;

// The matrix with its figures. Throws std::runtime_error, naming what is wrong, where the
// document is not a matrix's rounds.
Json withFigures(Json matrix);

// json's member name, or throws std::runtime_error saying that what ("the rounds") has none.
const Json& field(const Json& json, const char* name, const char* what = "the rounds");

}  // namespace matrix
