// The container of the model's objects that carry a back link to their owner (athletes to their
// flight, flights to their round, rounds to their event). Elements are held by value and move
// whenever the array grows, shrinks or is sorted; every such change re-points the back links of
// all elements and of their own children.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/CSortedArray.h"

// Each linked element type provides: void LinkModelElement(T& element, Owner* owner), which sets
// the element's owner link and re-points its children at the element.
template <class T, class Owner>
class CLinkedArray : public CSortedArray<T> {
public:
    using Base = CSortedArray<T>;

    CLinkedArray() = default;
    explicit CLinkedArray(typename Base::CompareFunction compare) : Base(compare) {}
    // Owners copy their children element by element (new mutexes, new links), and link after a move.
    CLinkedArray(const CLinkedArray&) = delete;
    CLinkedArray& operator=(const CLinkedArray&) = delete;
    CLinkedArray(CLinkedArray&& other) noexcept : Base(std::move(other)) {}
    CLinkedArray& operator=(CLinkedArray&& other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }

    Owner* GetOwner() const { return m_owner; }
    void SetOwner(Owner* owner)
    {
        m_owner = owner;
        Relink();
    }
    void Relink()
    {
        for (T& element : this->m_items)
            LinkModelElement(element, m_owner);
    }

    int Add(const T& element) { return Add(T(element)); }
    int Add(T&& element)
    {
        const auto capacity = this->m_items.capacity();
        this->m_items.push_back(std::move(element));
        // Only a reallocation moves the earlier elements.
        if (this->m_items.capacity() != capacity)
            Relink();
        else
            LinkModelElement(this->m_items.back(), m_owner);
        return this->GetSize() - 1;
    }
    // Adds an element made in place from the arguments.
    template <class... Args>
    int Emplace(Args&&... args)
    {
        const auto capacity = this->m_items.capacity();
        this->m_items.emplace_back(std::forward<Args>(args)...);
        if (this->m_items.capacity() != capacity)
            Relink();
        else
            LinkModelElement(this->m_items.back(), m_owner);
        return this->GetSize() - 1;
    }
    void InsertAt(int index, const T& element, int count = 1)
    {
        Base::InsertAt(index, element, count);
        Relink();
    }
    void RemoveAt(int index, int count = 1)
    {
        Base::RemoveAt(index, count);
        Relink();
    }
    void SetAt(int index, const T& element)
    {
        Base::SetAt(index, element);
        Relink();
    }
    void SetSize(int size)
    {
        Base::SetSize(size);
        Relink();
    }
    void SetAtGrow(int index, const T& element)
    {
        Base::SetAtGrow(index, element);
        Relink();
    }
    int Append(const CArrayEx<T>& other)
    {
        const int first = Base::Append(other);
        Relink();
        return first;
    }
    void Copy(const CArrayEx<T>& other)
    {
        Base::Copy(other);
        Relink();
    }
    int InsertSorted(const T& element, int count = 1)
    {
        const int index = Base::InsertSorted(element, count);
        Relink();
        return index;
    }
    // The sorted array's quicksort, run on stand-ins that point at the elements, so it makes the
    // very same comparisons and swaps; the elements are then moved once into the order it found
    // instead of being copied through every swap.
    void QuickSort(intptr_t context1 = 0, intptr_t context2 = 0, int first = 0, int last = -1)
    {
        auto compare = this->GetCompareFunction();
        if (!compare || this->GetSize() < 2)
            return;
        CSortedArray<StandIn> order(CompareStandIns);
        for (int i = 0; i < this->GetSize(); ++i)
            order.Add(StandIn{&this->m_items[static_cast<size_t>(i)], i, compare});
        order.QuickSort(context1, context2, first, last);
        std::vector<T> sorted;
        sorted.reserve(this->m_items.size());
        for (const StandIn& s : order)
            sorted.push_back(std::move(this->m_items[static_cast<size_t>(s.index)]));
        this->m_items.swap(sorted);
        Relink();
    }
    // Sorts by the compare function keeping equal elements in the order they have, so sorting an
    // array that is already in order leaves it exactly as it is.
    void StableSort()
    {
        auto compare = this->GetCompareFunction();
        if (!compare || this->GetSize() < 2)
            return;
        // Already in order: nothing moves, so no element needs relinking.
        bool ordered = true;
        for (size_t i = 1; ordered && i < this->m_items.size(); ++i)
            ordered = compare(this->m_items[i - 1], this->m_items[i], 0, 0) <= 0;
        if (ordered)
            return;
        std::vector<int> order(this->m_items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compare(this->m_items[static_cast<size_t>(a)], this->m_items[static_cast<size_t>(b)], 0, 0) < 0;
        });
        std::vector<T> sorted;
        sorted.reserve(this->m_items.size());
        for (int index : order)
            sorted.push_back(std::move(this->m_items[static_cast<size_t>(index)]));
        this->m_items.swap(sorted);
        Relink();
    }
    // Makes room and links the new elements before returning.
    void Reserve(int count) { this->m_items.reserve(static_cast<size_t>(count)); Relink(); }

private:
    struct StandIn {
        const T* element;
        int index;
        typename Base::CompareFunction compare;
    };
    static int CompareStandIns(const StandIn& a, const StandIn& b, intptr_t context1, intptr_t context2)
    {
        return a.compare(*a.element, *b.element, context1, context2);
    }

    Owner* m_owner = nullptr;
};
