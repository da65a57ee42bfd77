#include "platform/Array.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs fn and answers whether it threw CInvalidArgException*, releasing it.
template <class Fn>
bool ThrowsInvalidArg(Fn fn)
{
    try {
        fn();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(CArrayTest, AddInsertRemoveKeepOrder)
{
    CArray<int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(30), 1);
    a.InsertAt(1, 20);
    a.InsertAt(3, 40, 2); // at the end: appends
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetCount(), 5);
    EXPECT_EQ(a.GetUpperBound(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], 10 * (i + 1));
    EXPECT_EQ(a.GetAt(4), 40);
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 40);
    a.SetAt(2, 7);
    a.ElementAt(0) = 8;
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[0], 8);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);

    // Past the end the array grows to the index first.
    a.Add(1);
    a.InsertAt(3, 9, 2);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 9);
    EXPECT_EQ(a[4], 9);
}

TEST(CArrayTest, BadIndicesThrowInvalidArgument)
{
    CArray<int> a;
    a.Add(1);
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)a.GetAt(1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)a[-1]; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAt(5, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(0, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(-1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(0, 0, -1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a[0], 1);
    char text[64];
    CInvalidArgException e(FALSE);
    EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "An invalid argument was encountered");
}

TEST(CArrayTest, SetSizeZeroesNewPointersAndSetsTheGrowthStep)
{
    CArray<int*> a;
    a.SetSize(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i], nullptr);

    // With a step of 10, the room made by the first Add holds ten
    // elements: the storage does not move until the eleventh.
    CArray<int> b;
    b.SetSize(0, 10);
    b.Add(0);
    const int* data = b.GetData();
    for (int i = 1; i < 10; ++i)
        b.Add(i);
    EXPECT_EQ(b.GetData(), data);
    b.SetSize(2);
    EXPECT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b[1], 1);
}

TEST(CArrayTest, CopyAndAppendCopyTheElements)
{
    CArray<std::string> a, b;
    a.Add("x");
    a.Add("y");
    b.Add("old");
    b.Copy(a);
    ASSERT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b[1], "y");
    b[0] = "changed";
    EXPECT_EQ(a[0], "x");
    EXPECT_EQ(b.Append(a), 2);
    EXPECT_EQ(b.GetSize(), 4);
    EXPECT_EQ(a.Append(a), 2); // an array appended to itself doubles
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[3], "y");
    a.Add(a[0]); // an element of the array itself
    EXPECT_EQ(a[4], "x");
    a.Copy(a);
    EXPECT_EQ(a.GetSize(), 5);
}

} // namespace
