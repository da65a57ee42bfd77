#include "xml/Refcounted.h"

namespace Quorvane::Telvix::Core::Strakon {

CRefcounted::~CRefcounted() = default;

uint32_t CRefcounted::AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t CRefcounted::Release() noexcept
{
    uint32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

} // namespace Quorvane::Telvix::Core::Strakon
