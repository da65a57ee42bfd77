// MFC-style object and exception roots. Exceptions of this family are
// allocated with new and thrown by pointer; whoever catches one releases it
// with Delete(), which frees it unless it was made on the stack
// (autoDelete false).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

class CException : public CObject {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    ~CException() override = default;

    // Frees a heap exception; a stack one (autoDelete false) is left alone.
    void Delete()
    {
        if (m_bAutoDelete)
            delete this;
    }

    // Copies a text describing the error, cut to maxLength - 1 characters and
    // zero-terminated; answers FALSE when there is no text to give.
    virtual BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) const;

    BOOL m_bAutoDelete;
};

// Thrown by an operation a class does not support.
class CNotSupportedException : public CException {
public:
    using CException::CException;
    BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) const override;
};

// Thrown for an argument outside what an operation accepts (an index out of
// range of an array).
class CInvalidArgException : public CException {
public:
    using CException::CException;
    BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) const override;
};

namespace platform {

// Copies `message` into a caller's buffer of `maxLength` characters (zero-
// terminated, cut when longer). Answers FALSE when the buffer holds nothing.
BOOL CopyErrorText(const char* message, char* text, UINT maxLength);

} // namespace platform
