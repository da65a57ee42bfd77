// The exceptions of the serializer and its XML backend. Exception owns a copy
// of its message, so what() stays valid while the exception object lives.
#pragma once

#include <exception>
#include <string>

namespace Quorvane::Telvix::Core::Strakon {

class Exception : public std::exception {
public:
    explicit Exception(const std::string& a_msg) : msg_(a_msg) {}
    Exception(const Exception& other) = default;
    ~Exception() override;
    const char* what() const noexcept override;

private:
    std::string msg_;
};

namespace Serializer {

// Base of every failure of a storage backend.
class StorageException : public Exception {
public:
    using Exception::Exception;
};

// A stored text is not a value of its field's type; the message is a fixed
// prefix ("Can't parse to int: " ...) and the whole text.
class ParseValueException : public Exception {
public:
    using Exception::Exception;
};

// A mandatory field has no node; the message is the field's node name.
class MondatoryFieldException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Serializer

} // namespace Quorvane::Telvix::Core::Strakon
