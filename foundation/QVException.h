// The library's exceptions for argument and resource errors, thrown by value
// and caught by reference. Each carries a message and the full name of the
// function that raised it; argument kinds add the parameter's name, file
// kinds a wide path and, for disk space, the byte counts.
#pragma once

#include "platform/CString.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

// Root of the hierarchy: a handler for QVException& takes the derived kinds too, so handlers for
// those must stand before it. Catching by value would slice off the parameter name, the path or
// the byte counts.
class QVException {
public:
    // A lone string is the function name, not the message; GetMessage then answers an empty
    // string.
    explicit QVException(const CStringA& func);
    QVException(const CStringA& msg, const CStringA& func);
    QVException(const QVException&) = default;
    QVException& operator=(const QVException&) = default;
    virtual ~QVException();

    CStringA GetMessage() const { return message_; }
    CStringA GetFunction() const { return function_; }

private:
    CStringA message_;
    CStringA function_;
};

class ArgumentException : public QVException {
public:
    ArgumentException(const CStringA& paramName, const CStringA& func);
    ArgumentException(const CStringA& paramName, const CStringA& msg, const CStringA& func);
    ~ArgumentException() override;

    CStringA GetParamName() const { return paramName_; }

private:
    CStringA paramName_;
};

// Adds no data: the inherited constructors fill the ArgumentException part, and only the type lets
// a handler tell this kind from its siblings.
class ArgumentNullException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    ~ArgumentNullException() override;
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    ~ArgumentOutOfRangeException() override;
};

class ArgumentIncorrectValueException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    ~ArgumentIncorrectValueException() override;
};

class OutOfMemoryException : public QVException {
public:
    using QVException::QVException;
    ~OutOfMemoryException() override;
};

// The name is kept apart from the message as wide text, so a handler can use it without parsing;
// the constructors do not add it to the message.
class FileNotFoundException : public QVException {
public:
    FileNotFoundException(const CStringW& fileName, const CStringA& func);
    FileNotFoundException(const CStringW& fileName, const CStringA& msg, const CStringA& func);
    ~FileNotFoundException() override;

    CStringW GetFileName() const { return fileName_; }

private:
    CStringW fileName_;
};

class NotEnoughFreeDiskSpaceException : public QVException {
public:
    // Available space comes before required space, and both are uint64_t, so swapped arguments
    // compile silently: with 100 bytes free and 250 needed, pass 100, 250.
    NotEnoughFreeDiskSpaceException(const CStringW& path, uint64_t availableSpace, uint64_t requiredSpace,
                                    const CStringA& func);
    NotEnoughFreeDiskSpaceException(const CStringW& path, uint64_t availableSpace, uint64_t requiredSpace,
                                    const CStringA& msg, const CStringA& func);
    ~NotEnoughFreeDiskSpaceException() override;

    CStringW GetPath() const { return path_; }
    uint64_t GetAvailableSpace() const { return availableSpace_; }
    uint64_t GetRequiredSpace() const { return requiredSpace_; }

private:
    CStringW path_;
    uint64_t availableSpace_;
    uint64_t requiredSpace_;
};

// Carries only the message and function of QVException and derives from it directly, so a handler
// for ArgumentException& does not take it.
class ProcessTerminatedException : public QVException {
public:
    using QVException::QVException;
    ~ProcessTerminatedException() override;
};

} // namespace Quorvane::Telvix::Core::Strakon
