/*
 * Pins the sizes of several QVSystem enumerations at compile time and a sample of their values at
 * run time, so that renumbering one of these codes fails here.
 */
#include "foundation/QVSystem.h"

#include <gtest/gtest.h>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// The enumerations are 32-bit values stored in records.
static_assert(sizeof(QVSystem::ObjectsEnum) == 4 && sizeof(QVSystem::TypesEnum) == 4);
static_assert(sizeof(QVSystem::SpatialDataEnum) == 4 && sizeof(QVSystem::Normal) == 4);
// With the top bit set the code is negative as an int32_t, namely -2147483648.
static_assert(QVSystem::SpatialCompositeHigh == static_cast<int32_t>(0x80000000u));

TEST(QVSystemCodes, NamedValuesMatchTheStoredCodes)
{
    EXPECT_EQ(QVSystem::Point, 0x10002);
    EXPECT_EQ(QVSystem::PointZ, 0x10003);
    EXPECT_EQ(QVSystem::PointZAlias, 0x10001);
    EXPECT_EQ(QVSystem::RegionZL, 0x10013);
    EXPECT_EQ(QVSystem::UCSOGrayScale, 0x40000402);
    EXPECT_EQ(QVSystem::TypeBitmap, 11);
    EXPECT_EQ(QVSystem::GroupStyle, 32);
    EXPECT_EQ(QVSystem::CompareGreaterOrEqual, 5);
    EXPECT_EQ(QVSystem::NormalXY, 3);
    EXPECT_EQ(QVSystem::TableNone, -1);
    EXPECT_EQ(QVSystem::BitMask[7], 0x80);
}

} // namespace
