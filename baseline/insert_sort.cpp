#include "baseline/insert_sort.h"

namespace plain {

void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSort(a, n); }

}  // namespace plain
