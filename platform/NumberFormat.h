// Number texts as the .NET runtime's parameterless ToString makes them under a
// culture's number format: the "G" format. Integers are their decimal digits
// behind the culture's negative sign, without group separators. A double is
// rounded to 15 significant digits (a tie rounds away from zero) and written
// without trailing zeros, in fixed notation when its decimal exponent is above
// -5 and below 15 and otherwise as "d.dddE+XX" with at least two exponent
// digits;
// not-a-number and the infinities are the culture's symbols, and -0 is "0".
// Nothing depends on the C locale.
#pragma once

#include "platform/Localization.h"

#include <cstdint>
#include <string>

namespace platform {

std::wstring FormatInteger(int64_t value, const NumberFormatInfo& format);
std::wstring FormatDouble(double value, const NumberFormatInfo& format);

} // namespace platform
