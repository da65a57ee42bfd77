/*
 * Checks that the exception types keep a wide message, expose it as UTF-8 through what(), carry an
 * inner exception along when copied, and can be caught through their base classes.
 */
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
    // U+00E9 takes two bytes in UTF-8, C3 and A9.
    EXPECT_STREQ(inner.what(), "inner \xC3\xA9");

    System::Exception copy = outer;
    EXPECT_EQ(copy.InnerException()->Message(), L"inner \u00E9");
    try {
        // Catching by std::exception reference shows that handlers knowing only the standard base
        // still get the text.
        throw copy;
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "outer");
    }
    // A default-constructed exception must still supply some message.
    EXPECT_FALSE(System::Exception().Message().empty());
}

TEST(SystemException, OutOfMemoryBelongsToTheSystemFamily)
{
    try {
        throw System::OutOfMemoryException();
    } catch (const System::SystemException& e) {
        EXPECT_EQ(e.Message(), L"Insufficient memory to continue the execution of the program.");
    }
    System::OutOfMemoryException told(L"no room");
    EXPECT_STREQ(told.what(), "no room");
    EXPECT_NE(dynamic_cast<const System::Exception*>(&told), nullptr);
}
