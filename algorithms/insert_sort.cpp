#include "algorithms/insert_sort.h"

#include "algorithms/sorts.h"

void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSort(a, n); }
