// The in-place heap sort of the object arrays (CArray, CConstArray): no allocation, not stable, and
// every element is held exactly once afterwards since elements only swap.
#pragma once

#include <utility>

namespace kavu {
namespace heapSortDetail {

// Positions are 1-based: position k is items[k - 1], its children are 2k and 2k + 1.
template <class T, class Compare>
void sift(T* items, int k, int m, Compare& compare) {
    while (2 * k <= m) {
        int c = 2 * k;
        if (c < m && compare(items[c], items[c - 1]) > 0)
            ++c;
        if (compare(items[k - 1], items[c - 1]) >= 0)
            return;
        std::swap(items[k - 1], items[c - 1]);
        k = c;
    }
}

}  // namespace heapSortDetail

// Sorts n items ascending by compare(a, b) (negative, 0 or positive). An error raised by compare
// stops the sort and leaves every element in the array, partly sorted.
template <class T, class Compare>
void heapSort(T* items, int n, Compare compare) {
    if (n <= 1)
        return;
    // Position 1 is left to the first extraction step.
    for (int k = n / 2; k >= 2; --k)
        heapSortDetail::sift(items, k, n, compare);
    for (int m = n; m >= 2; --m) {
        heapSortDetail::sift(items, 1, m, compare);
        std::swap(items[0], items[m - 1]);
    }
}

}  // namespace kavu
