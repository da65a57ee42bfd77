// The managed runtime's general exception: a message and an optional inner
// exception, thrown by value. Its texts are wide, as managed strings are;
// what() gives the message in UTF-8.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace System {

class Exception : public std::exception {
public:
    Exception();
    explicit Exception(std::wstring message);
    // The inner exception is copied, so the outer one owns everything it holds.
    Exception(std::wstring message, const Exception& inner);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    const std::wstring& Message() const { return message_; }
    // Null when there is none.
    const Exception* InnerException() const { return inner_.get(); }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
    std::shared_ptr<const Exception> inner_;
};

// The input-output family, as thrown by the file-system queries.
namespace IO {

class IOException : public Exception {
public:
    using Exception::Exception;
};

class DirectoryNotFoundException : public IOException {
public:
    using IOException::IOException;
};

} // namespace IO

class UnauthorizedAccessException : public Exception {
public:
    using Exception::Exception;
};

// The family of the runtime's own failures.
class SystemException : public Exception {
public:
    using Exception::Exception;
};

// Memory for an allocation could not be had; without a message, the
// runtime's default one.
class OutOfMemoryException : public SystemException {
public:
    OutOfMemoryException();
    using SystemException::SystemException;
};

} // namespace System
