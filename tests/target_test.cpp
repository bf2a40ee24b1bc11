// The tests run the code of the target they were configured for: a toolchain that quietly
// built for the host would pass every other test without proving anything about the
// target. SORTBENCH_POINTER_BYTES is the pointer width CMake found for the target.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

TEST(Target, PointersAndSizesHaveTheTargetsWidth) {
    EXPECT_EQ(sizeof(void*), std::size_t{SORTBENCH_POINTER_BYTES});
    EXPECT_EQ(sizeof(std::size_t), std::size_t{SORTBENCH_POINTER_BYTES});
    EXPECT_EQ(sizeof(std::int32_t), 4U);
}
