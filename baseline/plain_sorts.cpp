#include "baseline/plain_sorts.h"

namespace plain {

void bubbleSort(std::int32_t* a, std::int32_t n) { generic::bubbleSort(a, n); }
void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSort(a, n); }
void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSort(a, n); }
void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    generic::gapInsertSort(offset, gap, a, n);
}
void shellSort(std::int32_t* a, std::int32_t n) { generic::shellSort(a, n); }
void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last) {
    generic::quickSortRange(a, first, last);
}
void quickSort(std::int32_t* a, std::int32_t n) { generic::quickSort(a, n); }

}  // namespace plain
