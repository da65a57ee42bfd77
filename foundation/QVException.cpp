/*
 * Stores the details given at the throw in the exception objects: each constructor passes the
 * function name, and the message when it takes one, up to QVException and keeps its own details
 * beside them. The arguments are stored unchecked, and the forms without a message leave it empty.
 */
#include "foundation/QVException.h"

namespace Quorvane::Telvix::Core::Strakon {

QVException::QVException(const CStringA& func) : function_(func) {}
QVException::QVException(const CStringA& msg, const CStringA& func) : message_(msg), function_(func) {}
QVException::~QVException() = default;

ArgumentException::ArgumentException(const CStringA& paramName, const CStringA& func)
    : QVException(func), paramName_(paramName)
{
}
// The meaning of the second argument depends on the count: with two arguments it is the function
// name, with three it is the message and the function name comes last.
ArgumentException::ArgumentException(const CStringA& paramName, const CStringA& msg, const CStringA& func)
    : QVException(msg, func), paramName_(paramName)
{
}
ArgumentException::~ArgumentException() = default;

// Defining the virtual destructors here, outside the classes, gives each class's virtual table and
// type information a single home under the common ABIs; catch clauses match against that type
// information.
ArgumentNullException::~ArgumentNullException() = default;
ArgumentOutOfRangeException::~ArgumentOutOfRangeException() = default;
ArgumentIncorrectValueException::~ArgumentIncorrectValueException() = default;
OutOfMemoryException::~OutOfMemoryException() = default;
ProcessTerminatedException::~ProcessTerminatedException() = default;

FileNotFoundException::FileNotFoundException(const CStringW& fileName, const CStringA& func)
    : QVException(func), fileName_(fileName)
{
}
FileNotFoundException::FileNotFoundException(const CStringW& fileName, const CStringA& msg, const CStringA& func)
    : QVException(msg, func), fileName_(fileName)
{
}
FileNotFoundException::~FileNotFoundException() = default;

NotEnoughFreeDiskSpaceException::NotEnoughFreeDiskSpaceException(const CStringW& path, uint64_t availableSpace,
                                                                 uint64_t requiredSpace, const CStringA& func)
    : QVException(func), path_(path), availableSpace_(availableSpace), requiredSpace_(requiredSpace)
{
}
NotEnoughFreeDiskSpaceException::NotEnoughFreeDiskSpaceException(const CStringW& path, uint64_t availableSpace,
                                                                 uint64_t requiredSpace, const CStringA& msg,
                                                                 const CStringA& func)
    : QVException(msg, func), path_(path), availableSpace_(availableSpace), requiredSpace_(requiredSpace)
{
}
NotEnoughFreeDiskSpaceException::~NotEnoughFreeDiskSpaceException() = default;

} // namespace Quorvane::Telvix::Core::Strakon
