#include "platform/SystemException.h"

#include <gtest/gtest.h>

TEST(SystemException, CarriesMessageAndInnerException)
{
    System::Exception inner(L"inner \u00E9");
    System::Exception outer(L"outer", inner);
    EXPECT_EQ(outer.Message(), L"outer");
    ASSERT_NE(outer.InnerException(), nullptr);
    EXPECT_EQ(outer.InnerException()->Message(), L"inner \u00E9");
    EXPECT_EQ(outer.InnerException()->InnerException(), nullptr);
    EXPECT_STREQ(inner.what(), "inner \xC3\xA9");

    System::Exception copy = outer;
    EXPECT_EQ(copy.InnerException()->Message(), L"inner \u00E9");
    try {
        throw copy;
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "outer");
    }
    EXPECT_FALSE(System::Exception().Message().empty());
}
