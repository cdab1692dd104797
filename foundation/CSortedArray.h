// An array kept in order by a compare function: insertion by binary search and a quicksort.
// Both follow fixed steps because their tie-breaks decide orders the officials see: equal
// elements are not kept in any particular order, and std::sort must not be used instead.
#pragma once

#include <cstdint>

#include "foundation/CArrayEx.h"

// Negative, 0 or positive for a before, equal to, or after b. The contexts are the words given
// to the operation (insertion passes -1 and 0).
template <class T>
using CSortedArrayCompareFunction = int (*)(const T& a, const T& b, intptr_t context1, intptr_t context2);

template <class T>
class CSortedArray : public CArrayEx<T> {
public:
    using CompareFunction = CSortedArrayCompareFunction<T>;

    CSortedArray() = default;
    explicit CSortedArray(CompareFunction compare) : m_compare(compare) {}

    void SetCompareFunction(CompareFunction compare) { m_compare = compare; }
    CompareFunction GetCompareFunction() const { return m_compare; }

    // Binary search from the middle; count copies go before the equal element the search met
    // first, or where the search ended. Returns their index. Without a compare function the
    // element is appended.
    int InsertSorted(const T& element, int count = 1)
    {
        const int index = m_compare ? SearchPosition(element, nullptr) : this->GetSize();
        this->InsertAt(index, element, count);
        return index;
    }

    // Index of an element equal to the given one by the same binary search, or -1.
    int FindSorted(const T& element) const
    {
        if (!m_compare)
            return -1;
        bool found = false;
        const int index = SearchPosition(element, &found);
        return found ? index : -1;
    }

    // Sorts elements first..last (last -1: the last element). Not stable.
    void QuickSort(intptr_t context1 = 0, intptr_t context2 = 0, int first = 0, int last = -1)
    {
        if (this->IsEmpty() || !m_compare)
            return;
        if (last == -1)
            last = this->GetSize() - 1;
        if (first < 0 || last >= this->GetSize())
            throw CInvalidArgException("sort range outside the array");
        Sort(context1, context2, first, last);
    }

private:
    int SearchPosition(const T& element, bool* found) const
    {
        const auto& items = this->m_items;
        int lo = 0;
        int hi = this->GetSize() - 1;
        int mid = hi / 2;
        while (hi >= lo) {
            const int r = m_compare(element, items[mid], -1, 0);
            if (r == 0) {
                if (found)
                    *found = true;
                return mid;
            }
            if (r < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
            mid = lo + (hi - lo) / 2;
        }
        return lo;
    }

    void Sort(intptr_t context1, intptr_t context2, int first, int last)
    {
        if (first >= last)
            return;
        auto& items = this->m_items;
        const T pivot = items[(first + last) / 2];
        int i = first;
        int j = last;
        while (j >= i) {
            while (i < last && m_compare(items[i], pivot, context1, context2) < 0)
                ++i;
            while (j > first && m_compare(items[j], pivot, context1, context2) > 0)
                --j;
            if (j < i)
                break;
            // Through a copy, so the element's own assignment runs (back links, owned data).
            const T temp = items[i];
            items[i] = items[j];
            items[j] = temp;
            ++i;
            --j;
        }
        if (first < j)
            Sort(context1, context2, first, j);
        if (i < last)
            Sort(context1, context2, i, last);
    }

    CompareFunction m_compare = nullptr;
};
