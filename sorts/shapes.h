#pragma once

// The shapes of input that the scaling study times every sort on (harness/inputs.h draws
// them), in the order its results and reports list them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Shape {
    random,
    random15bit,
    ascending,
    descending,
    fewDistinct,
    allEqual,
    pipeOrgan,
    pushFront,
    pushMiddle,
    ascendingSaw,
    descendingSaw,
    randomTail,
    nearlySorted,
    randomFull,
};

inline constexpr std::array<Shape, 14> ALL_SHAPES = {
    Shape::random,       Shape::random15bit,  Shape::ascending,     Shape::descending,
    Shape::fewDistinct,  Shape::allEqual,     Shape::pipeOrgan,     Shape::pushFront,
    Shape::pushMiddle,   Shape::ascendingSaw, Shape::descendingSaw, Shape::randomTail,
    Shape::nearlySorted, Shape::randomFull};

inline constexpr std::size_t SHAPE_COUNT = ALL_SHAPES.size();

// The name of a shape in benchmark names and reports.
constexpr std::string_view shapeName(Shape shape) {
    switch (shape) {
        case Shape::random:
            return "random";
        case Shape::random15bit:
            return "random_15bit";
        case Shape::ascending:
            return "ascending";
        case Shape::descending:
            return "descending";
        case Shape::fewDistinct:
            return "few_distinct";
        case Shape::allEqual:
            return "all_equal";
        case Shape::pipeOrgan:
            return "pipe_organ";
        case Shape::pushFront:
            return "push_front";
        case Shape::pushMiddle:
            return "push_middle";
        case Shape::ascendingSaw:
            return "ascending_saw";
        case Shape::descendingSaw:
            return "descending_saw";
        case Shape::randomTail:
            return "random_tail";
        case Shape::nearlySorted:
            return "nearly_sorted";
        case Shape::randomFull:
            return "random_full";
    }
    return "unknown";
}

// The shape of that name (shapeName), or none.
constexpr std::optional<Shape> shapeNamed(std::string_view name) {
    for (const Shape shape : ALL_SHAPES) {
        if (shapeName(shape) == name) {
            return shape;
        }
    }
    return std::nullopt;
}

// The scaling study's one shape that no generator draws: each sort's own input, which the
// adversary makes of the sort's comparisons (instrumentation/adversary_key.h), so that it
// differs from sort to sort. The study lists it after the drawn shapes.
inline constexpr std::string_view ADVERSARY_SHAPE = "adversary";

// The largest size at which a shape is what its name says. The program's own 15-bit
// values repeat more and more past 2^15 (at 2^20 every value occurs about 32 times, and
// equal keys cost these sorts fewer comparisons), so that shape stops there; the others
// hold at every size.
constexpr std::int32_t shapeLargestN(Shape shape) {
    return shape == Shape::random15bit ? std::int32_t{1} << 15 : INT32_MAX;
}

// A shape's position in ALL_SHAPES, for tables indexed by shape.
constexpr std::size_t shapeIndex(Shape shape) { return static_cast<std::size_t>(shape); }

static_assert(shapeIndex(ALL_SHAPES.back()) == SHAPE_COUNT - 1,
              "ALL_SHAPES lists the shapes in their declared order");
