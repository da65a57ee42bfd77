// The drawing surface of the second-generation drawing interface, as far as
// the library holds one: a Graphics made over a device context, shared
// between a caller and a presentation through boost::shared_ptr.
#pragma once

#include "platform/Gdi.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Gdiplus {

enum Status : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
};

class Graphics {
public:
    // A surface drawing onto dc; a null dc gives a surface whose status is
    // InvalidParameter and that draws nowhere.
    explicit Graphics(CDC* dc);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromHDC(CDC* dc) { return new Graphics(dc); }

    CDC* GetHDC() const { return dc_; }
    Status GetLastStatus() const { return status_; }

private:
    CDC* dc_;
    Status status_;
};

using GraphicsPtr = boost::shared_ptr<Graphics>;

} // namespace Gdiplus
