/*
 * Turns a projection code into a projection object through a table that pairs codes with functions
 * building the matching class. The code test and the creation use the same search, so they agree
 * on which codes exist. A further projection needs its include and one table row.
 */
#include "projections/ProjectionFactory.h"

#include "projections/QVAlbers.h"
#include "projections/QVCylindrical.h"
#include "projections/QVEquidistantConic.h"
#include "projections/QVLambertConformalConic.h"
#include "projections/QVMercator.h"
#include "projections/QVObliqueMercator.h"
#include "projections/QVPolyconic.h"
#include "projections/QVTransverseMercator.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

using Maker = std::unique_ptr<ProjectionCommon> (*)(GeoCoorSys*, PrjCoorSys*);

// Gives the differing constructors one common signature, so plain function pointers can sit in a
// constant table.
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
    {5, &make<QVCylindricalEqualArea>},
    {6, &make<QVEquidistantConic>},
    {7, &make<QVEquirectangular>},
    {8, &make<QVGall>},
    {15, &make<QVLambertConformalConic>},
    {16, &make<QVMercator>},
    {17, &make<QVMiller>},
    {19, &make<QVObliqueMercator>},
    {22, &make<QVPolyconic>},
};

Maker findMaker(int32_t code)
{
    // The codes have gaps (1 is followed by 5), so a code cannot serve as an index.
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
    // This alters the caller's own descriptor: with code 99, its type becomes -1 and its
    // parameters are emptied before the identity projection receives it.
    if (curProjection)
        curProjection->InitUndefined();
    return std::make_unique<ProjectionCommon>(curCoorSystem, curProjection);
}

} // namespace Quorvane::Telvix::Core::Strakon
