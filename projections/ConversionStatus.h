// The status every projection, the converter and an object's Reproject
// answer. The values are fixed (callers compare them as plain ints, which the
// operations keep answering); these are their names.
#pragma once

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

enum ConversionStatus : int32_t {
    // Reproject refused the object: a region across the target's special
    // points, or an object that is not 2-D.
    ConversionRefused = -1,
    ConversionSuccess = 0,
    // The point has no image or the conversion failed; a projection leaves
    // the coordinates unspecified then.
    ConversionFailure = 1,
    // The input lay outside the projection's domain and was clamped to its
    // edge; the answer is the image of the clamped input.
    ConversionClamped = 2,
    // Reproject of an object without vertices: nothing to convert, answered
    // with the value of the clamped status.
    ConversionNoVertices = 2,
};

} // namespace Quorvane::Telvix::Core::Strakon
