// QXRGBA: one colour cell of four bytes, red, green, blue and alpha in that
// order, the cell type of colour grids.
#pragma once

#include "platform/WinTypes.h"

namespace Quorvane::Telvix::Core::Strakon {

struct QXRGBA {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE alpha = 0;

    QXRGBA() = default;
    explicit QXRGBA(BYTE value) : red(value), green(value), blue(value), alpha(value) {}
};

static_assert(sizeof(QXRGBA) == 4);

} // namespace Quorvane::Telvix::Core::Strakon
