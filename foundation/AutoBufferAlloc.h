// AutoBufferAlloc<T, Free>: owns at most one C-runtime buffer and releases it
// with Free on every path (destruction, Release, a new Malloc or Calloc).
// The library uses AutoBufferAllocVoid and AutoBufferAllocByte, both with
// free(). Allocation failure throws std::bad_alloc naming the operation.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon {

// std::bad_alloc whose what() names the allocating operation.
class AutoBufferAllocError : public std::bad_alloc {
public:
    explicit AutoBufferAllocError(const char* what) : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;
};

inline void AutoBufferFree(void* data) { std::free(data); }

template <typename T, void (*Free)(void*) = AutoBufferFree>
class AutoBufferAlloc {
public:
    explicit AutoBufferAlloc(T* data = nullptr) : data_(data) {}
    AutoBufferAlloc(const AutoBufferAlloc&) = delete;
    AutoBufferAlloc& operator=(const AutoBufferAlloc&) = delete;
    ~AutoBufferAlloc() { Free(data_); }

    // Releases the owned buffer and takes ownership of `data` (null allowed).
    void Release(T* data)
    {
        if (data != data_)
            Free(data_);
        data_ = data;
    }

    T* Malloc(uint64_t size)
        requires std::is_void_v<T>
    {
        Release(nullptr);
        // malloc(0) may answer null; one byte keeps "allocated" distinct from "failed".
        data_ = std::malloc(size ? size_t(size) : 1);
        if (!data_)
            throw AutoBufferAllocError("AutoBufferAlloc::Malloc");
        return data_;
    }

    T* Calloc(uint64_t n, uint64_t size)
    {
        Release(nullptr);
        bool empty = n == 0 || size == 0;
        data_ = static_cast<T*>(std::calloc(empty ? 1 : size_t(n), empty ? 1 : size_t(size)));
        if (!data_)
            throw AutoBufferAllocError("AutoBufferAlloc::Calloc");
        return data_;
    }
    T* Calloc(uint64_t size) { return Calloc(1, size); }

    // The owned buffer (null when none).
    T* Get() const { return data_; }

private:
    T* data_;
};

using AutoBufferAllocVoid = AutoBufferAlloc<void>;
using AutoBufferAllocByte = AutoBufferAlloc<unsigned char>;

} // namespace Quorvane::Telvix::Core::Strakon
