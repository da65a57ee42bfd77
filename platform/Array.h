// CArray: MFC's growable array of values. Elements are addressed by a 0-based
// INT_PTR index; access outside [0, GetSize()) throws CInvalidArgException*
// as MFC does. SetSize(n, growBy) sets the element count (new elements are
// value-initialised: zero for pointers) and the step in which room grows
// (-1 keeps the step; the default step, 0, is an eighth of the size, at least
// 4 and at most 1024 elements). Like every MFC collection it cannot be copied by value: Copy
// and Append copy the elements.
#pragma once

#include "platform/Exception.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override = default;

    INT_PTR GetSize() const { return INT_PTR(items_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items_.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            throw new CInvalidArgException();
        if (growBy >= 0)
            growBy_ = growBy;
        Reserve(size_t(newSize));
        items_.resize(size_t(newSize));
    }
    void FreeExtra() { items_.shrink_to_fit(); }
    void RemoveAll() { items_.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return items_[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return items_[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { items_[Checked(index)] = element; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE* GetData() const { return items_.empty() ? nullptr : items_.data(); }
    TYPE* GetData() { return items_.empty() ? nullptr : items_.data(); }

    // Appends and answers the new element's index.
    INT_PTR Add(ARG_TYPE element)
    {
        TYPE copy(element); // the argument may live in this array
        Reserve(items_.size() + 1);
        items_.push_back(std::move(copy));
        return GetSize() - 1;
    }
    // Appends copies of every element of source; answers the index of the
    // first one appended.
    INT_PTR Append(const CArray& source)
    {
        const INT_PTR first = GetSize();
        if (&source == this) {
            const std::vector<TYPE> copy(items_);
            Reserve(items_.size() + copy.size());
            items_.insert(items_.end(), copy.begin(), copy.end());
        } else {
            Reserve(items_.size() + source.items_.size());
            items_.insert(items_.end(), source.items_.begin(), source.items_.end());
        }
        return first;
    }
    // Makes this array a copy of source.
    void Copy(const CArray& source)
    {
        if (&source != this)
            items_ = source.items_;
    }
    // Inserts count copies of element before index. An index at or past the
    // end appends them there, the array first grown to index elements
    // (value-initialised), as MFC's array does.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            throw new CInvalidArgException();
        TYPE copy(element);
        const size_t at = size_t(index);
        Reserve(std::max(items_.size(), at) + size_t(count));
        if (at > items_.size())
            items_.resize(at);
        items_.insert(items_.begin() + index, size_t(count), copy);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || count > GetSize() - index)
            throw new CInvalidArgException();
        items_.erase(items_.begin() + index, items_.begin() + index + count);
    }

private:
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            throw new CInvalidArgException();
        return size_t(index);
    }
    // Makes room for needed elements, growing by the array's step.
    void Reserve(size_t needed)
    {
        if (needed <= items_.capacity())
            return;
        size_t step = growBy_ > 0 ? size_t(growBy_) : std::clamp<size_t>(items_.size() / 8, 4, 1024);
        items_.reserve(std::max(needed, items_.capacity() + step));
    }

    std::vector<TYPE> items_;
    INT_PTR growBy_ = 0;
};
