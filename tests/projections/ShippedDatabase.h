// The database the library ships, opened as the process's database for the
// length of a test and closed again afterwards (nothing saves: the shipped
// file stays as the build made it), and descriptors loaded from it by id.
#pragma once

#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionPathUtils.h"

#include <gtest/gtest.h>

namespace shipped_database {

using namespace Quorvane::Telvix::Core::Strakon;

class ShippedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectionPathUtils::ResetForTests();
        PrjBase::ResetForTests();
        db = PrjBase::getInstance();
    }
    void TearDown() override
    {
        PrjBase::ResetForTests();
        ProjectionPathUtils::ResetForTests();
    }
    PrjBase* db = nullptr;
};

inline GeoCoorSys Geo(int id)
{
    GeoCoorSys geo;
    PrjBaseAPI::LoadGeoCoorSys(&geo, static_cast<unsigned short>(id));
    return geo;
}

// A projected system of the database with its geographic system.
struct Projected {
    GeoCoorSys geo;
    PrjCoorSys prj;
};

inline Projected Pcs(int id)
{
    Projected p;
    PrjBaseAPI::LoadPrjCoorSys(&p.geo, &p.prj, static_cast<unsigned short>(id));
    return p;
}

} // namespace shipped_database
