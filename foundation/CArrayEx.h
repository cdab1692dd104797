// The array template of the program: elements held by value, indexes as int. An index outside
// the array raises CInvalidArgException. Copies, inserts and removals go through the element's
// copy constructor and assignment, so classes with back links can repair them afterwards.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/CInvalidArgException.h"

template <class T>
class CArrayEx {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    CArrayEx() = default;
    CArrayEx(const CArrayEx&) = default;
    CArrayEx& operator=(const CArrayEx&) = default;
    CArrayEx(CArrayEx&&) noexcept = default;
    CArrayEx& operator=(CArrayEx&&) noexcept = default;
    virtual ~CArrayEx() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised; shrinking drops the tail.
    void SetSize(int size)
    {
        if (size < 0)
            throw CInvalidArgException("negative array size");
        m_items.resize(static_cast<size_t>(size));
    }
    void RemoveAll() { m_items.clear(); }

    const T& GetAt(int index) const { return m_items[Checked(index)]; }
    T& GetAt(int index) { return m_items[Checked(index)]; }
    T& ElementAt(int index) { return m_items[Checked(index)]; }
    const T& operator[](int index) const { return m_items[Checked(index)]; }
    T& operator[](int index) { return m_items[Checked(index)]; }
    void SetAt(int index, const T& element) { m_items[Checked(index)] = element; }
    // Grows the array (value-initialised elements) when the index lies beyond its end.
    void SetAtGrow(int index, const T& element)
    {
        if (index < 0)
            throw CInvalidArgException("negative array index");
        if (index >= GetSize())
            m_items.resize(static_cast<size_t>(index) + 1);
        m_items[index] = element;
    }

    T* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
    const T* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }

    // Room for this many elements without moving them.
    void Reserve(int size)
    {
        if (size > 0)
            m_items.reserve(static_cast<size_t>(size));
    }
    // Appends an element made from the arguments (value-initialised without any) and returns it.
    template <class... Args>
    T& AddNew(Args&&... args)
    {
        return m_items.emplace_back(std::forward<Args>(args)...);
    }
    // Returns the new element's index.
    int Add(const T& element)
    {
        m_items.push_back(element);
        return GetSize() - 1;
    }
    // Appends the other array's elements; returns the index of the first of them.
    int Append(const CArrayEx& other)
    {
        const int first = GetSize();
        if (&other == this) {
            std::vector<T> copy(other.m_items);
            m_items.insert(m_items.end(), copy.begin(), copy.end());
        } else {
            m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        }
        return first;
    }
    void Copy(const CArrayEx& other)
    {
        if (&other != this)
            m_items = other.m_items;
    }
    // Inserts count copies before the index; an index at or beyond the end grows the array
    // up to it first.
    void InsertAt(int index, const T& element, int count = 1)
    {
        if (index < 0 || count < 0)
            throw CInvalidArgException("negative array index");
        if (count == 0)
            return;
        const T copy(element); // the element may live in this array
        if (index >= GetSize())
            m_items.resize(static_cast<size_t>(index));
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), copy);
    }
    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            throw CInvalidArgException("array range outside the array");
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

protected:
    size_t Checked(int index) const
    {
        if (index < 0 || index >= GetSize())
            throw CInvalidArgException("array index out of range");
        return static_cast<size_t>(index);
    }

    std::vector<T> m_items;
};
