// The COM result codes and the per-thread error object that components set
// when a call fails, so that a caller can read a description afterwards.
// SetErrorInfo replaces the thread's object; GetErrorInfo hands it over and
// leaves the thread without one, as the platform's runtime does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// What a failing component leaves behind: a description and the name of the
// component ("source"). Reading either may fail for an object of a caller's.
class IErrorInfo {
public:
    virtual ~IErrorInfo() = default;
    virtual HRESULT GetDescription(std::wstring* description) const = 0;
    virtual HRESULT GetSource(std::wstring* source) const = 0;
};

// reserved must be 0 (E_INVALIDARG otherwise). A null object clears.
HRESULT SetErrorInfo(uint32_t reserved, std::shared_ptr<IErrorInfo> info);
// S_OK and the object, which the thread no longer holds; S_FALSE and null
// when the thread has none.
HRESULT GetErrorInfo(uint32_t reserved, std::shared_ptr<IErrorInfo>* info);

namespace platform {

// Sets a plain error object with the two texts on this thread and answers hr,
// so a failing call can end with `return RaiseComError(...)`.
HRESULT RaiseComError(HRESULT hr, std::wstring source, std::wstring description);

} // namespace platform
