// Conversions of computed device coordinates to the 32-bit integers a device
// takes: held to the range, or tested against it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon::DeviceInt {

// True when trunc(v) is a 32-bit integer (false for NaN and infinities).
inline bool TruncFits(double v)
{
    return v > -2147483649.0 && v < 2147483648.0;
}

// v, already integral or to be truncated, held to the 32-bit range; NaN
// gives 0.
inline int32_t Clamp(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

inline int32_t Clamp(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

} // namespace Quorvane::Telvix::Core::Strakon::DeviceInt
