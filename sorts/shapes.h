#pragma once

// The shapes of input that the scaling study times every sort on (scaling/inputs.h draws
// them), in the order its results and reports list them.

#include <array>
#include <cstddef>
#include <string_view>

enum class Shape { random, ascending, descending, fewDistinct, allEqual };

inline constexpr std::array<Shape, 5> ALL_SHAPES = {
    Shape::random, Shape::ascending, Shape::descending, Shape::fewDistinct, Shape::allEqual};

inline constexpr std::size_t SHAPE_COUNT = ALL_SHAPES.size();

// The name of a shape in benchmark names and reports.
constexpr std::string_view shapeName(Shape shape) {
    switch (shape) {
        case Shape::random:
            return "random";
        case Shape::ascending:
            return "ascending";
        case Shape::descending:
            return "descending";
        case Shape::fewDistinct:
            return "few_distinct";
        case Shape::allEqual:
            return "all_equal";
    }
    return "unknown";
}

// A shape's position in ALL_SHAPES, for tables indexed by shape.
constexpr std::size_t shapeIndex(Shape shape) { return static_cast<std::size_t>(shape); }

static_assert(shapeIndex(ALL_SHAPES.back()) == SHAPE_COUNT - 1,
              "ALL_SHAPES lists the shapes in their declared order");
