#include "algorithms/select_sort.h"

#include "algorithms/sorts.h"

void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSort(a, n); }
