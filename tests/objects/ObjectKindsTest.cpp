// The object-kinds table behind the factory: the first row that answers for
// a code wins, so family rows go first and no row may sit behind an earlier
// row that already answers for its code.
#include "objects/ObjectKinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Gives the code as hexadecimal text for failure messages. A 32-bit value needs at most 11
// characters ("0x", eight digits, the terminator), so 16 are enough.
std::string Hex(QVSystem::ObjectsEnum code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(code));
    return text;
}

} // namespace

TEST(ObjectKinds, FamilyRowsComeFirst)
{
    bool exactSeen = false;
    for (const ObjectKind& kind : ObjectKinds()) {
        // Once a row of one code has been met, exactSeen stays true, so a family row anywhere
        // after it fails.
        EXPECT_FALSE(kind.family && exactSeen) << "family row " << Hex(kind.code) << " after a row of one code";
        exactSeen = exactSeen || !kind.family;
    }
}

TEST(ObjectKinds, NoRowIsShadowedByAnEarlierRow)
{
    const auto kinds = ObjectKinds();
    // Tests each row against all rows above it, which also catches two rows with the same code.
    for (size_t row = 0; row < kinds.size(); ++row)
        for (size_t earlier = 0; earlier < row; ++earlier)
            EXPECT_FALSE(Matches(kinds[earlier], kinds[row].code))
                << "row " << row << " (" << Hex(kinds[row].code) << ") is never reached: row " << earlier << " ("
                << Hex(kinds[earlier].code) << (kinds[earlier].family ? ", a family" : "") << ") answers first";
}

TEST(ObjectKinds, EveryRowCreatesAnObject)
{
    for (const ObjectKind& kind : ObjectKinds()) {
        ASSERT_NE(kind.create, nullptr) << Hex(kind.code);
        // Compares addresses, so ObjectKinds() and the lookup must both refer to the same stored
        // table, not to copies of it.
        EXPECT_EQ(FindObjectKind(kind.code), &kind);
        BaseObject* object = BaseObject::NewEmptyObject(kind.code);
        EXPECT_NE(object, nullptr) << Hex(kind.code);
        BaseObject::ReleaseObject(object);
    }
}

TEST(ObjectKinds, AFamilyRowAnswersForEveryCodeWithItsBits)
{
    // Matching needs just the code and the family flag: 0x40203 & 0x40000 gives 0x40000 and
    // matches, 0x80203 & 0x40000 gives 0 and does not.
    const ObjectKind grids{.code = QVSystem::ObjectsEnum(0x40000), .family = true};
    EXPECT_TRUE(Matches(grids, QVSystem::ObjectsEnum(0x40203)));
    EXPECT_TRUE(Matches(grids, QVSystem::ObjectsEnum(0x40000)));
    EXPECT_FALSE(Matches(grids, QVSystem::ObjectsEnum(0x80203)));
    const ObjectKind point{.code = QVSystem::Point};
    EXPECT_TRUE(Matches(point, QVSystem::Point));
    EXPECT_FALSE(Matches(point, QVSystem::PointZ));
}
