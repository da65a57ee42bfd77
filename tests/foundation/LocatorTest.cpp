/*
 * Checks the coordinate records and the arrays that hold them. Elements are added, inserted,
 * deleted and resized by index, and every call with a bad index or a null element must report
 * failure without changing the array. Assigning between arrays of different element types converts
 * each element, dropping or zeroing the coordinates that the other type lacks. The raw memory view
 * is checked too, since it depends on the elements having no padding.
 */
#include "foundation/Locator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

TEST(LocatorRecords, ConstructorsAndPackedLayout)
{
    const LocatorZA za(1.5, -2.0, 3.25f, 4.5f);
    const LocatorZA copy(&za);
    EXPECT_EQ(copy.x, 1.5);
    EXPECT_EQ(copy.a, 4.5f);
    EXPECT_EQ(LocatorZ(static_cast<const LocatorZ*>(nullptr)).z, 0.0);

    // The raw view of an array is x, y (and z, a) back to back.
    LocatorZAArray array;
    array.Add(za);
    double xy[2];
    float za2[2];
    // The two doubles fill bytes 0 to 15, so the two floats start at byte 16. Padding or a
    // reordered member would break these reads.
    std::memcpy(xy, array.GetData(), 16);
    std::memcpy(za2, array.GetData() + 16, 8);
    EXPECT_EQ(xy[0], 1.5);
    EXPECT_EQ(xy[1], -2.0);
    EXPECT_EQ(za2[0], 3.25f);
    EXPECT_EQ(za2[1], 4.5f);
}

TEST(LocatorArrays, IndexCheckedAccess)
{
    LocatorZArray a;
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Get(-1), nullptr);
    EXPECT_EQ(a.Get(0), nullptr);

    EXPECT_EQ(a.Add(1, 2, 3), 0);
    EXPECT_EQ(a.Add(LocatorZ(4, 5, 6)), 1);
    EXPECT_EQ(a.Add(static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_TRUE(a.Insert(2, 7, 8, 9));        // index == count appends
    EXPECT_FALSE(a.Insert(4, LocatorZ()));     // count + 1 is refused
    EXPECT_FALSE(a.Insert(-1, LocatorZ()));
    EXPECT_TRUE(a.Insert(0, LocatorZ(-1, -1, -1)));
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a[0].x, -1);
    EXPECT_EQ(a[3].z, 9);

    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(a.Get(1, x, y, z));
    EXPECT_EQ(x + y + z, 6);
    EXPECT_FALSE(a.Get(4, x, y, z));
    LocatorZ out(100, 100, 100);
    // A failed Get leaves the output as it was, so callers must check the result, not the value.
    EXPECT_FALSE(a.Get(4, out));
    EXPECT_EQ(out.x, 100);
    EXPECT_FALSE(a.Get(0, static_cast<LocatorZ*>(nullptr)));

    EXPECT_FALSE(a.Delete(4));
    EXPECT_FALSE(a.Delete(-1));
    EXPECT_TRUE(a.Delete(0));
    EXPECT_EQ(a[0].x, 1);
    EXPECT_EQ(a.GetCount(), 3);

    // Growing from 3 to 5 elements fills the new ones with zeros.
    a.Resize(5);
    EXPECT_EQ(a[4].x, 0.0);
    EXPECT_EQ(a[4].z, 0.0);
    a.Resize(1);
    EXPECT_EQ(a.GetCount(), 1);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(LocatorArray(3).GetCount(), 3);
    EXPECT_EQ(LocatorArray(-3).GetCount(), 0);
}

TEST(LocatorArrays, ConversionsBetweenElementTypes)
{
    LocatorZArray z;
    z.Add(1, 2, 0.1);
    LocatorZAArray za;
    za.Add(9, 9, 9.0f, 9.0f);
    za.Add(9, 9, 9.0f, 9.0f);
    // The target had two elements and ends with one: assignment replaces the contents and the
    // count.
    za = z; // resized to the source, z narrowed, a = 0
    ASSERT_EQ(za.GetCount(), 1);
    EXPECT_EQ(za[0].z, 0.1f);
    EXPECT_EQ(za[0].a, 0.0f);

    LocatorArray plain;
    plain = za;
    EXPECT_EQ(plain[0].y, 2);
    LocatorZArray back;
    back = plain;
    EXPECT_EQ(back[0].z, 0.0);
    back = za;
    // The value went through a float on the way, so it comes back as the nearest float to 0.1, not
    // as the double 0.1.
    EXPECT_EQ(back[0].z, double(0.1f));

    LocatorZAArray fromPlain;
    fromPlain = plain;
    EXPECT_EQ(fromPlain[0].z, 0.0f);

    LocatorZArray self = z;
    // Assigning an array to itself must not clear it before copying.
    self = *&self;
    EXPECT_EQ(self.GetCount(), 1);
    EXPECT_EQ(self[0].z, 0.1);
}

} // namespace

TEST(LocatorArray, RangeInsertDeleteAndSwap)
{
    LocatorZArray a;
    for (int i = 0; i < 5; ++i)
        a.Add(i, i, i);
    const LocatorZ more[2] = {LocatorZ(10, 10, 10), LocatorZ(11, 11, 11)};
    EXPECT_TRUE(a.InsertRange(2, more, 2));
    ASSERT_EQ(a.GetCount(), 7);
    EXPECT_EQ(a[2].x, 10.0);
    EXPECT_EQ(a[4].x, 2.0);
    EXPECT_TRUE(a.InsertRange(7, more, 1)); // at the count: appends
    EXPECT_EQ(a[7].z, 10.0);
    // Before this the x values are 0, 1, 10, 11, 2, 3, 4, 10. Removing three from index 1 leaves
    // 0, 2, 3, 4, 10.
    EXPECT_TRUE(a.DeleteRange(1, 3));
    ASSERT_EQ(a.GetCount(), 5);
    EXPECT_EQ(a[1].x, 2.0);
    // Ranges outside the array change nothing.
    for (auto [index, count] : {std::pair{-1, 1}, std::pair{4, 2}, std::pair{0, -1}, std::pair{6, 0}})
        EXPECT_FALSE(a.DeleteRange(index, count));
    // The count is 5, so 6 lies past the append position. A null source is accepted only for a
    // count of 0.
    EXPECT_FALSE(a.InsertRange(6, more, 1));
    EXPECT_FALSE(a.InsertRange(0, nullptr, 1));
    EXPECT_TRUE(a.InsertRange(0, nullptr, 0));
    EXPECT_EQ(a.GetCount(), 5);
    LocatorZArray b;
    b.Add(7, 7, 7);
    a.Swap(b);
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(b.GetCount(), 5);
}
