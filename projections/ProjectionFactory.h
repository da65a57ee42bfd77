// The projection of a projected coordinate system, made from its code:
//   0 Transverse Mercator       10 Van der Grinten          20 orthographic
//   1 Albers equal-area conic   11 Hammer                   21 polar stereographic
//   2 azimuthal equidistant     12 Goode homolosine         22 polyconic
//   3 Eckert IV                 13 interrupted Mollweide    23 Robinson
//   4 Eckert VI                 14 Lambert azimuthal e.-a.  24 sinusoidal
//   5 cylindrical equal-area    15 Lambert conformal conic  25 stereographic
//   6 equidistant conic         16 Mercator                 26 Wagner IV
//   7 equirectangular           17 Miller                   27 Wagner VII
//   8 Gall stereographic        18 Mollweide                28 double stereographic
//   9 gnomonic                  19 Hotine oblique Mercator
#pragma once

#include "projections/ProjectionCommon.h"

#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

// True when a projection class exists for the code.
bool isProjectionCode(int32_t code);

// The projection for curProjection's code on curCoorSystem. For a code
// without a class the descriptor is reset to undefined and the identity
// projection answered. Never null.
std::unique_ptr<ProjectionCommon> createProjection(GeoCoorSys* curCoorSystem, PrjCoorSys* curProjection);

} // namespace Quorvane::Telvix::Core::Strakon
