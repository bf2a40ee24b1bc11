#include "baseline/select_sort.h"

namespace plain {

void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSort(a, n); }

}  // namespace plain
