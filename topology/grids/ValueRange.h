// ValueRange: the lowest and highest of values offered one by one, as the
// grids and fences find the range of their cells with data.
#pragma once

namespace Quorvane::Telvix::Core::Strakon {

template <class T>
struct ValueRange {
    T low{};
    T high{};
    bool any = false; // some value was offered

    void Add(T v)
    {
        if (!any || v < low)
            low = v;
        if (!any || v > high)
            high = v;
        any = true;
    }
};

} // namespace Quorvane::Telvix::Core::Strakon
