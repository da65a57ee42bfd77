// A converter whose answers a test scripts, for the Reproject operations of
// the objects: it moves every point by (1000, 2000) and doubles its height;
// the point numbered failAt (from 0) answers `status` and is left as
// garbage, as a failing projection may leave it. calls counts the points it
// was given.
#pragma once

#include "projections/ReprojectionPoints.h"

#include <cmath>
#include <utility>

namespace testing_support {

class ScriptedConverter : public Quorvane::Telvix::Core::Strakon::ReprojectionPoints {
public:
    using ReprojectionPoints::Convert;
    int Convert(Quorvane::Telvix::Core::Strakon::LocatorZ& p) override
    {
        if (calls++ == failAt) {
            p = Quorvane::Telvix::Core::Strakon::LocatorZ(std::nan(""), std::nan(""), -1.0);
            return status;
        }
        p.x += 1000.0;
        p.y += 2000.0;
        p.z *= 2.0;
        return Quorvane::Telvix::Core::Strakon::ConversionSuccess;
    }
    int failAt = -1;
    int status = Quorvane::Telvix::Core::Strakon::ConversionFailure;
    int calls = 0;
};

// Swaps x and y: every point moves to another place of a grid drawn
// symmetrically, as the index tests need to move their elements.
class SwappingConverter : public Quorvane::Telvix::Core::Strakon::ReprojectionPoints {
public:
    using ReprojectionPoints::Convert;
    int Convert(Quorvane::Telvix::Core::Strakon::LocatorZ& p) override
    {
        std::swap(p.x, p.y);
        return Quorvane::Telvix::Core::Strakon::ConversionSuccess;
    }
};

} // namespace testing_support
