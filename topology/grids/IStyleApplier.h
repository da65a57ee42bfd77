// IStyleApplier: the interface a host implements to choose the style of a
// float grid's cells value by value when the grid renders itself
// (RegularNet::GetFloatPatch with an applier). It holds no data.
#pragma once

namespace Quorvane::Telvix::Core::Strakon {

class QVStyle;

struct IStyleApplier {
    // Slots, in order. The library never destroys an applier through this
    // interface: it belongs to the host.
    /* 0 */ virtual ~IStyleApplier() = default;
    // The style for a value, or null for none. A brush (or a symbol or
    // profile, which are brushes) colours the pixel with its fore colour;
    // any other style counts as none.
    /* 1 */ virtual QVStyle* StyleForValue(double value) = 0;
    // The stops of the host's scale; rendering does not depend on them.
    /* 2 */ virtual int GetStopCount() = 0;
    /* 3 */ virtual double GetStopValue(int index) = 0;
    // Slot 4 belongs to the host's own use; the library never calls it.
    // Told once per patch, before any StyleForValue, the lowest and highest
    // value of the cells in view ((0, 0) when no cell in view holds data).
    /* 5 */ virtual void SetValueRange(double min, double max) = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
