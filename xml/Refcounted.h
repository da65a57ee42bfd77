// Intrusive reference counting: CRefcounted holds an atomic count (0 after
// construction and in every copy) and deletes itself when Release brings it
// to 0; CPtrShared<T> is the pointer that counts, for any T with CRefcounted
// as a base (not necessarily the first).
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

class CRefcounted {
public:
    CRefcounted() noexcept : count_(0) {}
    // A copy is a new object: nobody holds a reference to it yet.
    CRefcounted(const CRefcounted&) noexcept : count_(0) {}
    CRefcounted& operator=(const CRefcounted&) noexcept { return *this; }
    virtual ~CRefcounted();

    // Both answer the count after the change; Release deletes the object
    // (through the virtual destructor) when that count is 0.
    uint32_t AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() noexcept
    {
        uint32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            delete this;
        return count;
    }

private:
    std::atomic<uint32_t> count_;
};

template <class T>
class CPtrShared {
public:
    CPtrShared(T* p = nullptr) noexcept : p_(p) { Acquire(p_); }
    CPtrShared(const CPtrShared& other) noexcept : CPtrShared(other.p_) {}
    CPtrShared(CPtrShared&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~CPtrShared() { Drop(p_); }

    // The new pointer is counted before the old one is released, so that
    // assigning a pointer that the old object owns (a = a->next) is safe.
    CPtrShared& operator=(T* p) noexcept
    {
        if (p != p_) {
            T* old = p_;
            Acquire(p);
            p_ = p;
            Drop(old);
        }
        return *this;
    }
    CPtrShared& operator=(const CPtrShared& other) noexcept { return *this = other.p_; }
    CPtrShared& operator=(CPtrShared&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(p_, std::exchange(other.p_, nullptr));
            Drop(old);
        }
        return *this;
    }

    bool operator!=(const CPtrShared& other) const noexcept { return p_ != other.p_; }
    T* operator->() const noexcept { return p_; }
    operator T*() const noexcept { return p_; }

private:
    static void Acquire(T* p) noexcept
    {
        if (p)
            static_cast<CRefcounted*>(p)->AddRef();
    }
    static void Drop(T* p) noexcept
    {
        if (p)
            static_cast<CRefcounted*>(p)->Release();
    }

    T* p_;
};

} // namespace Quorvane::Telvix::Core::Strakon
