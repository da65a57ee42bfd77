#include "projections/ProjectionFactory.h"

#include "projections/QVAlbers.h"
#include "projections/QVCylindrical.h"
#include "projections/QVDoubleStereographic.h"
#include "projections/QVEckert4.h"
#include "projections/QVEckert6.h"
#include "projections/QVEquidistantConic.h"
#include "projections/QVHammer.h"
#include "projections/QVHomolosine.h"
#include "projections/QVInterruptedMollweide.h"
#include "projections/QVLambertConformalConic.h"
#include "projections/QVMercator.h"
#include "projections/QVMollweide.h"
#include "projections/QVObliqueMercator.h"
#include "projections/QVPolarStereographic.h"
#include "projections/QVPolyconic.h"
#include "projections/QVRobinson.h"
#include "projections/QVSinusoidal.h"
#include "projections/QVSphericalAzimuthal.h"
#include "projections/QVTransverseMercator.h"
#include "projections/QVVanDerGrinten.h"
#include "projections/QVWagner4.h"
#include "projections/QVWagner7.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

using Maker = std::unique_ptr<ProjectionCommon> (*)(GeoCoorSys*, PrjCoorSys*);

template <typename P>
std::unique_ptr<ProjectionCommon> make(GeoCoorSys* geo, PrjCoorSys* prj)
{
    return std::make_unique<P>(geo, prj);
}

struct Row {
    int32_t code;
    Maker maker;
};

// One row per projection code, in code order.
constexpr Row kRows[] = {
    {0, &make<QVTransverseMercator>},
    {1, &make<QVAlbers>},
    {2, &make<QVAzimuthalEquidistant>},
    {3, &make<QVEckert4>},
    {4, &make<QVEckert6>},
    {5, &make<QVCylindricalEqualArea>},
    {6, &make<QVEquidistantConic>},
    {7, &make<QVEquirectangular>},
    {8, &make<QVGall>},
    {9, &make<QVGnomonic>},
    {10, &make<QVVanDerGrinten>},
    {11, &make<QVHammer>},
    {12, &make<QVHomolosine>},
    {13, &make<QVInterruptedMollweide>},
    {14, &make<QVLambertAzimuthalEqualArea>},
    {15, &make<QVLambertConformalConic>},
    {16, &make<QVMercator>},
    {17, &make<QVMiller>},
    {18, &make<QVMollweide>},
    {19, &make<QVObliqueMercator>},
    {20, &make<QVOrthographic>},
    {21, &make<QVPolarStereographic>},
    {22, &make<QVPolyconic>},
    {23, &make<QVRobinson>},
    {24, &make<QVSinusoidal>},
    {25, &make<QVStereographic>},
    {26, &make<QVWagner4>},
    {27, &make<QVWagner7>},
    {28, &make<QVDoubleStereographic>},
};

Maker findMaker(int32_t code)
{
    for (const Row& row : kRows)
        if (row.code == code)
            return row.maker;
    return nullptr;
}

} // namespace

bool isProjectionCode(int32_t code) { return findMaker(code) != nullptr; }

std::unique_ptr<ProjectionCommon> createProjection(GeoCoorSys* curCoorSystem, PrjCoorSys* curProjection)
{
    Maker maker = curProjection ? findMaker(curProjection->getProjectionType()) : nullptr;
    if (maker)
        return maker(curCoorSystem, curProjection);
    if (curProjection)
        curProjection->InitUndefined();
    return std::make_unique<ProjectionCommon>(curCoorSystem, curProjection);
}

} // namespace Quorvane::Telvix::Core::Strakon
