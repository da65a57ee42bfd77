#include "platform/GdiPlus.h"

namespace Gdiplus {

Graphics::Graphics(CDC* dc) : dc_(dc), status_(dc ? Ok : InvalidParameter) {}

} // namespace Gdiplus
