/* Heap sort: a max-heap built bottom-up in place, then its largest key swapped to the end
 * and the heap sifted down again, n - 1 times.
 * Cost: O(n log n) comparisons on every input, about 2 n log2 n; no extra memory.
 * Not stable: the swaps carry equal keys past one another.
 * The defining choice: sift-down walks to the larger child, and a node moves down only while
 * a child is strictly larger, so that equal keys stop it. */
#include <stdint.h>

/* Restores the heap below root: a[root + 1 .. end - 1] is a heap but for a[root]. */
static void sift_down(int32_t *a, int32_t root, int32_t end) {
    const int32_t key = a[root];
    int32_t hole = root;
    for (;;) {
        int32_t child = 2 * hole + 1;
        if (child >= end) {
            break;
        }
        if (child + 1 < end && a[child] < a[child + 1]) {
            ++child; /* the larger child; the left one on a tie */
        }
        if (!(key < a[child])) {
            break; /* the key is no smaller than either child */
        }
        a[hole] = a[child];
        hole = child;
    }
    a[hole] = key;
}

void heap_sort(int32_t *a, int32_t n) {
    for (int32_t root = n / 2 - 1; root >= 0; --root) {
        sift_down(a, root, n); /* every node from root up heads a heap */
    }
    for (int32_t end = n - 1; end > 0; --end) {
        const int32_t largest = a[0];
        a[0] = a[end];
        a[end] = largest; /* a[end..n - 1] holds the largest keys, sorted */
        sift_down(a, 0, end);
    }
}
