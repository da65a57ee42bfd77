/*
 * Builds the exception texts: the constructors end in the one taking a message, which converts it
 * to UTF-8 once so that what() only returns a stored pointer.
 */
#include "platform/SystemException.h"
#include "platform/TextConvert.h"

namespace System {

// The runtime's default message when none is given.
Exception::Exception() : Exception(L"Exception of type 'System.Exception' was thrown.") {}

// message_ is declared before utf8_, so it is already filled when the conversion reads it.
Exception::Exception(std::wstring message)
    : message_(std::move(message)), utf8_(platform::WideToUtf8(message_))
{
}

Exception::Exception(std::wstring message, const Exception& inner) : Exception(std::move(message))
{
    inner_ = std::make_shared<const Exception>(inner);
}

OutOfMemoryException::OutOfMemoryException()
    : SystemException(L"Insufficient memory to continue the execution of the program.")
{
}

} // namespace System
