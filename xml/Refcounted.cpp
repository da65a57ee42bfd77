/*
 * Holds the reference-counted base's only out-of-line member, its virtual destructor.
 */
#include "xml/Refcounted.h"

namespace Quorvane::Telvix::Core::Strakon {

CRefcounted::~CRefcounted() = default;

} // namespace Quorvane::Telvix::Core::Strakon
