/*
 * Keeps one error object per thread, so that a failing call can leave texts behind its HRESULT.
 * RaiseComError wraps the texts and stores them through SetErrorInfo; GetErrorInfo, called on the
 * same thread, moves them out.
 */
#include "platform/ComError.h"

#include <utility>

namespace {

class PlainErrorInfo final : public IErrorInfo {
public:
    PlainErrorInfo(std::wstring source, std::wstring description)
        : source_(std::move(source)), description_(std::move(description)) {}
    HRESULT GetDescription(std::wstring* description) const override
    {
        if (!description)
            return E_POINTER;
        *description = description_;
        return S_OK;
    }
    HRESULT GetSource(std::wstring* source) const override
    {
        if (!source)
            return E_POINTER;
        *source = source_;
        return S_OK;
    }

private:
    std::wstring source_;
    std::wstring description_;
};

std::shared_ptr<IErrorInfo>& ThreadErrorInfo()
{
    // Created empty on a thread's first use; the reference lets callers replace the slot itself.
    thread_local std::shared_ptr<IErrorInfo> info;
    return info;
}

} // namespace

HRESULT SetErrorInfo(uint32_t reserved, std::shared_ptr<IErrorInfo> info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    ThreadErrorInfo() = std::move(info);
    return S_OK;
}

HRESULT GetErrorInfo(uint32_t reserved, std::shared_ptr<IErrorInfo>* info)
{
    if (!info)
        return E_POINTER;
    // Done before reserved is checked, so the caller holds null rather than an old object even
    // after E_INVALIDARG.
    info->reset();
    if (reserved != 0)
        return E_INVALIDARG;
    *info = std::exchange(ThreadErrorInfo(), nullptr);
    // S_FALSE still passes SUCCEEDED, so test for S_OK or the pointer.
    return *info ? S_OK : S_FALSE;
}

namespace platform {

HRESULT RaiseComError(HRESULT hr, std::wstring source, std::wstring description)
{
    SetErrorInfo(0, std::make_shared<PlainErrorInfo>(std::move(source), std::move(description)));
    return hr;
}

} // namespace platform
