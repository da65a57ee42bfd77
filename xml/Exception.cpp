/*
 * Defines the exception base's destructor and what(), which lends the stored message without
 * allocating.
 */
#include "xml/Exception.h"

namespace Quorvane::Telvix::Core::Strakon {

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return msg_.c_str(); }

} // namespace Quorvane::Telvix::Core::Strakon
