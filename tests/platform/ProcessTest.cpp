#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

TEST(Process, LibraryFileIsTheLoadedLibrary)
{
    std::string file = platform::LibraryFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.front(), '/');
    // The test programs link the library as a shared object.
    EXPECT_EQ(std::filesystem::path(file).filename(), "libstrakon.so");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(Process, FirstArgumentOfTheCommandLine)
{
    // The C runtime's own copy of argv[0].
    EXPECT_EQ(platform::ProgramArgument0(), std::string(program_invocation_name));
}
