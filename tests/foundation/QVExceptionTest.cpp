/*
 * Checks that each exception type keeps what its constructor is given and can be handled through
 * its base types. Constructors without a message argument leave the message empty, while the
 * function name is still recorded. Copies, assignments and throws by value must carry the derived
 * type's own data along.
 */
#include "foundation/QVException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

TEST(QVException, ConstructorsFillTheirFields)
{
    ArgumentNullException nullArg("buffer", "", "Ns::F");
    EXPECT_EQ(nullArg.GetParamName(), CStringA("buffer"));
    EXPECT_TRUE(nullArg.GetMessage().IsEmpty());
    EXPECT_EQ(nullArg.GetFunction(), CStringA("Ns::F"));

    QVException bare("Ns::G");
    EXPECT_TRUE(bare.GetMessage().IsEmpty());
    EXPECT_EQ(bare.GetFunction(), CStringA("Ns::G"));

    ArgumentOutOfRangeException range("index", "Ns::H");
    EXPECT_EQ(range.GetParamName(), CStringA("index"));
    EXPECT_TRUE(range.GetMessage().IsEmpty());

    FileNotFoundException missing(L"C:\\a\u00FC.txt", "gone", "Ns::I");
    EXPECT_EQ(missing.GetFileName(), CStringW(L"C:\\a\u00FC.txt"));
    EXPECT_EQ(missing.GetMessage(), CStringA("gone"));

    ProcessTerminatedException stopped("stopped", "Ns::J");
    EXPECT_EQ(stopped.GetMessage(), CStringA("stopped"));
    OutOfMemoryException memory("Ns::K");
    EXPECT_EQ(memory.GetFunction(), CStringA("Ns::K"));
}

TEST(QVException, CaughtByBaseAndCopiedWhole)
{
    NotEnoughFreeDiskSpaceException full(L"/data/x", 10, 200, "short of space", "Ns::F");
    NotEnoughFreeDiskSpaceException copy(full);
    EXPECT_EQ(copy.GetPath(), CStringW(L"/data/x"));
    EXPECT_EQ(copy.GetAvailableSpace(), 10u);
    EXPECT_EQ(copy.GetRequiredSpace(), 200u);
    EXPECT_EQ(copy.GetMessage(), CStringA("short of space"));

    // The target starts with an empty path, so the assignment has to replace an existing value.
    NotEnoughFreeDiskSpaceException assigned(L"", 0, 0, "f");
    assigned = full;
    EXPECT_EQ(assigned.GetPath(), CStringW(L"/data/x"));

    // Destroying through the base releases the path (checked by the
    // sanitizers' leak detection).
    std::unique_ptr<QVException> owned(new NotEnoughFreeDiskSpaceException(full));
    owned.reset();

    try {
        throw ArgumentIncorrectValueException("mode", "bad mode", "Ns::M");
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.GetParamName(), CStringA("mode"));
    }
    try {
        // Throwing a named object copies it, and catching by reference avoids slicing.
        throw copy;
    } catch (const QVException& e) {
        EXPECT_EQ(e.GetFunction(), CStringA("Ns::F"));
    }
}
