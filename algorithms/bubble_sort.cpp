#include "algorithms/bubble_sort.h"

#include "algorithms/sorts.h"

void bubbleSort(std::int32_t* a, std::int32_t n) { generic::bubbleSort(a, n); }
