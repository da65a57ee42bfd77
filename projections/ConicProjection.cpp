/*
 * Fills the shared conic members from parameter slots 0 to 5; n and rho0 stay 0 here, so place and
 * apexOffsets need a derived class to set them first.
 */
#include "projections/ConicProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

ConicProjection::ConicProjection(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi0 = latitudeParameter(1);
    phi1 = latitudeParameter(2);
    phi2 = latitudeParameter(3);
    falseEasting = linearParameter(4);
    falseNorthing = linearParameter(5);
}

} // namespace Quorvane::Telvix::Core::Strakon
