/*
 * Exercises Query, which keeps data items grouped by a type code on an input side and an output
 * side. Input items are simply added, while an output type has to be announced with
 * AddOutputDataType before AddOutputDataItem accepts data for it. SetQueryStatus then checks
 * whether the announced types were filled. Data is copied into blocks that the Query owns, except
 * for pointer items, which keep just the address.
 */
#include "foundation/Query.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {
// Turns a raw number into a type code, so the tests can also use codes without a named enumerator.
constexpr auto T(int32_t code) { return Query::DataType(code); }
} // namespace

// The low eight bits give the size, 0x1000 marks a pointer, and 0x100 makes the size 65535
// whatever the low bits say, as 0x1FF shows. 0x4000 counts as a flag only together with a size:
// 0x4002 is one, 0x4000 alone is not.
TEST(Query, TypeCodeBits)
{
    struct Case { int32_t code; uint16_t size; bool pointer; bool flag; };
    const Case cases[] = {
        {0x1004, 4, true, false},   {0x100, 65535, false, false}, {0x4002, 2, false, true},
        {0x4000, 0, false, false},  {0x8, 8, false, false},       {0xFF, 255, false, false},
        {0x1104, 65535, true, false}, {0x1FF, 65535, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Query::GetSizeOfDataType(T(c.code)), c.size) << std::hex << c.code;
        EXPECT_EQ(Query::IsPointer(T(c.code)), c.pointer) << std::hex << c.code;
        EXPECT_EQ(Query::IsFlag(T(c.code)), c.flag) << std::hex << c.code;
    }
}

TEST(Query, InputItemsOfEveryKind)
{
    Query q;
    const double value = 2.5;
    q.AddInputDataItem(T(0x8), &value, 999); // size from the type, not sizeData
    const char text[] = "hello";
    q.AddInputDataItem(T(0x100), text, 5);
    q.AddInputDataItem(T(0x100), nullptr, 5); // no data: a null element
    q.AddInputDataItem(T(0x100), text, 0);    // no bytes: a null element
    int target = 42;
    q.AddInputDataItem(T(0x1004), &target, 0);

    // Five items were added but only three different types, and the count is of types.
    EXPECT_EQ(q.GetCountInputDataType(), 3);
    uint32_t size = 0;
    auto* d = static_cast<double*>(q.GetInputDataItem(T(0x8), size, 0));
    ASSERT_NE(d, nullptr);
    EXPECT_NE(static_cast<const void*>(d), &value); // a copy
    EXPECT_EQ(*d, 2.5);
    EXPECT_EQ(size, 8u);

    EXPECT_EQ(q.CountElementsInputDataItem(T(0x100)), 3);
    auto* bytes = static_cast<char*>(q.GetInputDataItem(T(0x100), size, 0));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(bytes, 5), "hello");
    EXPECT_EQ(q.GetInputDataItem(T(0x100), size, 1), nullptr);
    // A null element reports the size of its type, not 0, so a caller must test the pointer before
    // using the size.
    EXPECT_EQ(size, 65535u);
    EXPECT_EQ(q.GetInputDataItem(T(0x100), 2), nullptr);

    // A pointer item answers the pointer value itself, whole on 64 bits.
    EXPECT_EQ(q.GetInputDataItem(T(0x1004), size, 0), &target);
    // The size comes from the type code, so it says 4 even where a pointer takes 8 bytes.
    EXPECT_EQ(size, 4u);

    EXPECT_EQ(q.GetInputDataItem(T(0x8), 1), nullptr);
    EXPECT_EQ(q.GetInputDataItem(T(0x8), -1), nullptr);
    EXPECT_EQ(q.GetInputDataItem(T(0x9), 0), nullptr);
    EXPECT_EQ(q.CountElementsInputDataItem(T(0x9)), 0);
}

TEST(Query, VariableLengthWinsOverPointerAndNullFixedDataIsRefused)
{
    Query q;
    const char text[] = "abc";
    // The variable-length bit decides, so the text is copied and the caller's address is not kept.
    q.AddInputDataItem(T(0x1104), text, 3); // both variable and pointer bits
    uint32_t size = 0;
    auto* got = static_cast<char*>(q.GetInputDataItem(T(0x1104), size, 0));
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, text);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(got, 3), "abc");

    // Fixed-size data cannot be null: the call leaves no element and does not even register the
    // type, unlike the variable-length case, which stores a null element.
    q.AddInputDataItem(T(0x8), nullptr, 8);
    EXPECT_FALSE(q.ExistInputDataType(T(0x8)));
    q.AddOutputDataType(T(0x4), 1);
    EXPECT_FALSE(q.AddOutputDataItem(T(0x4), nullptr, 4));
    EXPECT_EQ(q.CountElementsOutputDataItem(T(0x4)), 0);
    EXPECT_FALSE(q.GetResultQueryStatus(T(0x4)));
}

TEST(Query, OrderIsByAscendingSignedCode)
{
    Query q;
    const uint64_t one = 1; // at least as long as the 7-byte items of type 7
    q.AddInputDataItem(T(7), &one, 0);
    q.AddInputDataItem(T(3), &one, 0);
    // As a signed number this code is negative, so it comes before 3 and 7 although it was added
    // last. An index therefore does not follow the order of adding.
    q.AddInputDataItem(T(int32_t(0x80000004)), &one, 0);
    EXPECT_EQ(q.GetInputDataType(0), T(int32_t(0x80000004)));
    EXPECT_EQ(q.GetInputDataType(1), T(3));
    EXPECT_EQ(q.GetInputDataType(2), T(7));
    EXPECT_EQ(q.GetInputDataType(3), T(0));
    EXPECT_EQ(q.GetInputDataType(-1), T(0));
}

TEST(Query, OutputsAndStatus)
{
    Query q;
    EXPECT_EQ(q.GetQueryStatus(), Query::QueryNotChecked);
    EXPECT_TRUE(q.SetQueryStatus()); // nothing announced
    EXPECT_EQ(q.GetQueryStatus(), Query::QueryComplete);

    const int32_t v = 5;
    // Type 4 has not been announced yet, so the item is refused and nothing is stored.
    EXPECT_FALSE(q.AddOutputDataItem(T(4), &v, 0));
    EXPECT_EQ(q.CountElementsOutputDataItem(T(4)), 0);

    q.AddOutputDataType(T(4), 10);
    q.AddOutputDataType(T(2), 20);
    EXPECT_EQ(q.GetCountOutputDataType(), 2);
    EXPECT_EQ(q.GetOutputDataType(0), T(2));
    // Index 0 is type 2, announced second, because types are sorted by code; its priority moves
    // with it. An index past the end answers 255.
    EXPECT_EQ(q.GetOutputDataTypePriority(0), 20);
    EXPECT_EQ(q.GetOutputDataTypePriority(1), 10);
    EXPECT_EQ(q.GetOutputDataTypePriority(2), 255);
    EXPECT_EQ(q.GetOutputDataItem(T(4), 0), nullptr); // announced, not filled

    EXPECT_TRUE(q.AddOutputDataItem(T(4), &v, 0));
    // Type 2 is announced but still empty, which is enough to make the whole query incomplete.
    EXPECT_FALSE(q.SetQueryStatus());
    EXPECT_EQ(q.GetQueryStatus(), Query::QueryIncomplete);
    const int16_t s = -3;
    EXPECT_TRUE(q.AddOutputDataItem(T(2), &s, 0));
    EXPECT_TRUE(q.SetQueryStatus());
    EXPECT_TRUE(q.GetResultQueryStatus(T(2)));
    EXPECT_FALSE(q.GetResultQueryStatus(T(9)));
    uint32_t size = 0;
    EXPECT_EQ(*static_cast<int32_t*>(q.GetOutputDataItem(T(4), size, 0)), 5);
    EXPECT_EQ(size, 4u);

    // Re-announcing empties the type and clears its flag.
    q.AddOutputDataType(T(4), 1);
    EXPECT_EQ(q.CountElementsOutputDataItem(T(4)), 0);
    EXPECT_FALSE(q.GetResultQueryStatus(T(4)));
    EXPECT_EQ(q.GetOutputDataTypePriority(1), 1);

    q.ClearOutputData();
    // Clearing the outputs leaves the status complete, while clearing the inputs below puts it
    // back to not checked.
    EXPECT_EQ(q.GetQueryStatus(), Query::QueryComplete);
    EXPECT_EQ(q.GetCountOutputDataType(), 0);
    q.AddInputDataItem(T(4), &v, 0);
    q.ClearInputData();
    EXPECT_EQ(q.GetQueryStatus(), Query::QueryNotChecked);
    EXPECT_EQ(q.GetCountInputDataType(), 0);
}

TEST(Query, CopiesOwnTheirBlocks)
{
    Query a;
    const char text[] = "payload";
    int target = 1;
    const double value = 7.0;
    a.AddInputDataItem(T(0x100), text, 7);
    a.AddInputDataItem(T(0x1004), &target, 0);
    a.AddOutputDataType(T(8), 3);
    a.AddOutputDataItem(T(8), &value, 0);

    Query b(a);
    auto* inA = static_cast<char*>(a.GetInputDataItem(T(0x100), 0));
    auto* inB = static_cast<char*>(b.GetInputDataItem(T(0x100), 0));
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    // Writing through the block of a must not show in b, which proves that the copy has its own
    // memory.
    inA[0] = 'P';
    EXPECT_EQ(inB[0], 'p');
    // For a pointer item the copy holds the same address, so both refer to the caller's variable,
    // which has to outlive them.
    EXPECT_EQ(b.GetInputDataItem(T(0x1004), 0), &target);
    EXPECT_EQ(*static_cast<double*>(b.GetOutputDataItem(T(8), 0)), 7.0);

    Query c;
    c = b;
    // Both earlier objects are emptied before c is read, so shared blocks would show up here.
    a.Clear();
    b.Clear();
    uint32_t size = 0;
    auto* kept = static_cast<char*>(c.GetInputDataItem(T(0x100), size, 0));
    EXPECT_EQ(std::string(kept, size), "payload");
    EXPECT_TRUE(c.GetResultQueryStatus(T(8)));
}
