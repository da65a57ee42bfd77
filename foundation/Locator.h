// Coordinate records and their growable arrays.
//
// A vertex is a Locator (x, y), a LocatorZ (x, y, double z) or a LocatorZA
// (x, y, float z, float a). LocatorArray, LocatorZArray and LocatorZAArray
// hold packed vertex lists with index-checked access (answering null or false
// on a bad index), conversions between the three element types, a raw byte
// view for binary saving and line thinning (Screening).
#pragma once

#include "platform/WinTypes.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

struct Locator {
    double x = 0.0;
    double y = 0.0;

    Locator() = default;
    Locator(double newX, double newY) : x(newX), y(newY) {}
    explicit Locator(const Locator* other) : Locator(other ? *other : Locator()) {}
};

struct LocatorZ : Locator {
    double z = 0.0;

    LocatorZ() = default;
    LocatorZ(double newX, double newY, double newZ) : Locator(newX, newY), z(newZ) {}
    explicit LocatorZ(const LocatorZ* other) : LocatorZ(other ? *other : LocatorZ()) {}
};

struct LocatorZA : Locator {
    float z = 0.0f;
    float a = 0.0f;

    LocatorZA() = default;
    LocatorZA(double newX, double newY, float newZ, float newA)
        : Locator(newX, newY), z(newZ), a(newA) {}
    explicit LocatorZA(const LocatorZA* other) : LocatorZA(other ? *other : LocatorZA()) {}
};

static_assert(sizeof(Locator) == 16 && sizeof(LocatorZ) == 24 && sizeof(LocatorZA) == 24,
              "vertex records are packed as stored");

// Any of the three vertex records: every plane measure reads x and y only.
template <class P>
concept PlaneLocator = std::derived_from<P, Locator>;

// Element conversion between the three record kinds: x and y are copied, z is
// widened or narrowed, a missing z or a is 0 and a dropped one is lost.
template <class To, class From>
To ConvertLocatorRecord(const From& p)
{
    if constexpr (std::same_as<To, Locator>) {
        return Locator(p.x, p.y);
    } else if constexpr (std::same_as<To, LocatorZ>) {
        if constexpr (std::same_as<From, Locator>)
            return LocatorZ(p.x, p.y, 0.0);
        else
            return LocatorZ(p.x, p.y, double(p.z));
    } else {
        if constexpr (std::same_as<From, Locator>)
            return LocatorZA(p.x, p.y, 0.0f, 0.0f);
        else if constexpr (std::same_as<From, LocatorZ>)
            return LocatorZA(p.x, p.y, float(p.z), 0.0f);
        else
            return p;
    }
}

// The interface the three arrays share; T is the element type. The
// coordinate forms of Get, Add and Insert take the fields of T.
template <class T>
class LocatorArrayOf {
public:
    using value_type = T;

    LocatorArrayOf() { items_.reserve(4); }
    explicit LocatorArrayOf(int32_t size) : items_(size > 0 ? size_t(size) : 0) {}

    T& operator[](int index) { return items_[size_t(index)]; }
    const T& operator[](int index) const { return items_[size_t(index)]; }

    T* Get(int index) { return InRange(index) ? &items_[size_t(index)] : nullptr; }
    const T* Get(int index) const { return InRange(index) ? &items_[size_t(index)] : nullptr; }
    bool Get(int index, T* out) const { return out && Get(index, *out); }
    bool Get(int index, T& out) const
    {
        if (!InRange(index))
            return false;
        out = items_[size_t(index)];
        return true;
    }
    bool Get(int index, double& x, double& y) const
        requires std::same_as<T, Locator>
    {
        return CopyOut(index, [&](const T& p) { x = p.x, y = p.y; });
    }
    bool Get(int index, double& x, double& y, double& z) const
        requires std::same_as<T, LocatorZ>
    {
        return CopyOut(index, [&](const T& p) { x = p.x, y = p.y, z = p.z; });
    }
    bool Get(int index, double& x, double& y, float& z, float& a) const
        requires std::same_as<T, LocatorZA>
    {
        return CopyOut(index, [&](const T& p) { x = p.x, y = p.y, z = p.z, a = p.a; });
    }

    // Appends a copy and answers its index; a null pointer appends nothing (-1).
    int32_t Add(const T* p) { return p ? Add(*p) : -1; }
    int32_t Add(const T& p)
    {
        items_.push_back(p);
        return GetUpperBound();
    }
    int32_t Add(double x, double y)
        requires std::same_as<T, Locator>
    {
        return Add(T(x, y));
    }
    int32_t Add(double x, double y, double z)
        requires std::same_as<T, LocatorZ>
    {
        return Add(T(x, y, z));
    }
    int32_t Add(double x, double y, float z, float a)
        requires std::same_as<T, LocatorZA>
    {
        return Add(T(x, y, z, a));
    }

    // Inserts before index (index == count appends); false outside 0..count.
    bool Insert(int index, const T* p) { return p && Insert(index, *p); }
    bool Insert(int index, const T& p)
    {
        if (index < 0 || index > GetCount())
            return false;
        // Appended and rotated into place (the same moves as an insert).
        items_.push_back(p);
        std::rotate(items_.begin() + index, items_.end() - 1, items_.end());
        return true;
    }
    bool Insert(int index, double x, double y)
        requires std::same_as<T, Locator>
    {
        return Insert(index, T(x, y));
    }
    bool Insert(int index, double x, double y, double z)
        requires std::same_as<T, LocatorZ>
    {
        return Insert(index, T(x, y, z));
    }
    bool Insert(int index, double x, double y, float z, float a)
        requires std::same_as<T, LocatorZA>
    {
        return Insert(index, T(x, y, z, a));
    }

    bool Delete(int index)
    {
        if (!InRange(index))
            return false;
        items_.erase(items_.begin() + index);
        return true;
    }

    // Range forms: count items from index. InsertRange inserts before index
    // (index == count appends); DeleteRange removes [index, index + count).
    // Both answer false and change nothing for a range outside the array.
    bool InsertRange(int index, const T* items, int count)
    {
        if (index < 0 || index > GetCount() || count < 0 || (count > 0 && !items))
            return false;
        items_.insert(items_.begin() + index, items, items + count);
        return true;
    }
    bool DeleteRange(int index, int count)
    {
        if (index < 0 || count < 0 || count > GetCount() - index)
            return false;
        items_.erase(items_.begin() + index, items_.begin() + index + count);
        return true;
    }
    // Exchanges the contents with another array of the same element type.
    void Swap(LocatorArrayOf& other) noexcept { items_.swap(other.items_); }

    int32_t GetCount() const { return int32_t(items_.size()); }
    int32_t GetUpperBound() const { return GetCount() - 1; }

    // The packed elements as bytes; null when the array is empty.
    BYTE* GetData() { return items_.empty() ? nullptr : reinterpret_cast<BYTE*>(items_.data()); }
    const BYTE* GetData() const
    {
        return items_.empty() ? nullptr : reinterpret_cast<const BYTE*>(items_.data());
    }

    void Reserve(int32_t size) { items_.reserve(size > 0 ? size_t(size) : 0); }
    void Resize(int32_t size) { items_.resize(size > 0 ? size_t(size) : 0); }
    void Clear() { items_.clear(); }

    // Thins the line in place (Douglas-Peucker style), keeping the first and
    // the last vertex; distances are measured in x and y only.
    void Screening(double maxDist);

    // Vertices as a contiguous span, for the measures of QVMath.
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + items_.size(); }

protected:
    template <class U>
    void AssignConverted(const LocatorArrayOf<U>& source)
    {
        items_.resize(size_t(source.GetCount()));
        for (size_t i = 0; i < items_.size(); ++i)
            items_[i] = ConvertLocatorRecord<T>(source[int(i)]);
    }

private:
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }
    template <class Fn>
    bool CopyOut(int index, Fn fn) const
    {
        if (!InRange(index))
            return false;
        fn(items_[size_t(index)]);
        return true;
    }

    std::vector<T> items_;
};

class LocatorZArray;
class LocatorZAArray;

class LocatorArray : public LocatorArrayOf<Locator> {
public:
    using LocatorArrayOf::LocatorArrayOf;
    LocatorArray() = default;
    LocatorArray& operator=(const LocatorZArray& other);
    LocatorArray& operator=(const LocatorZAArray& other);
};

class LocatorZArray : public LocatorArrayOf<LocatorZ> {
public:
    using LocatorArrayOf::LocatorArrayOf;
    LocatorZArray() = default;
    LocatorZArray& operator=(const LocatorArray& other);
    LocatorZArray& operator=(const LocatorZAArray& other);
};

class LocatorZAArray : public LocatorArrayOf<LocatorZA> {
public:
    using LocatorArrayOf::LocatorArrayOf;
    LocatorZAArray() = default;
    LocatorZAArray& operator=(const LocatorArray& other);
    LocatorZAArray& operator=(const LocatorZArray& other);
};

inline LocatorArray& LocatorArray::operator=(const LocatorZArray& other)
{
    AssignConverted(other);
    return *this;
}
inline LocatorArray& LocatorArray::operator=(const LocatorZAArray& other)
{
    AssignConverted(other);
    return *this;
}
inline LocatorZArray& LocatorZArray::operator=(const LocatorArray& other)
{
    AssignConverted(other);
    return *this;
}
inline LocatorZArray& LocatorZArray::operator=(const LocatorZAArray& other)
{
    AssignConverted(other);
    return *this;
}
inline LocatorZAArray& LocatorZAArray::operator=(const LocatorArray& other)
{
    AssignConverted(other);
    return *this;
}
inline LocatorZAArray& LocatorZAArray::operator=(const LocatorZArray& other)
{
    AssignConverted(other);
    return *this;
}

extern template void LocatorArrayOf<Locator>::Screening(double);
extern template void LocatorArrayOf<LocatorZ>::Screening(double);
extern template void LocatorArrayOf<LocatorZA>::Screening(double);

} // namespace Quorvane::Telvix::Core::Strakon
