// Finding the data folder: the configuration file beside the library, the
// default folder below the library's, and the cache.
#include "platform/TextConvert.h"
#include "projections/ProjectionPathUtils.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Checks which folder ProjectionPathUtils::Path() answers for a given library location and the
// ReprojectionPath.xml beside it. Each fixture test starts with a fresh temporary tree holding a
// "lib" folder, names a library file in it, writes a configuration where it needs one, and
// compares the answer as UTF-8 text. The answer is held in static state, so a configuration counts
// only if it is written before the first Path() call that follows a ResetForTests.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must exist before Config() runs, since an ofstream creates files but not
        // their folders.
        std::filesystem::create_directory(lib_.path() / "lib");
        ProjectionPathUtils::ResetForTests(library());
    }
    // The reset without an argument drops the temporary library location, which would otherwise
    // outlive its folder and reach later tests.
    void TearDown() override { ProjectionPathUtils::ResetForTests(); }

    std::string folder() const { return (lib_.path() / "lib").string() + "/"; }
    std::string library() const { return folder() + "libstrakon.so"; }
    void Config(const std::string& text) const { std::ofstream(folder() + "ReprojectionPath.xml") << text; }
    std::string Path() const { return platform::WideToUtf8(ProjectionPathUtils::Path().view()); }
    // The ".." stays in the text: Path() is compared as a string and is not expected to be
    // normalised.
    std::string Default() const { return folder() + "../reprojection/"; }

    testing_support::TempDir lib_;
};

} // namespace

TEST_F(DataFolder, WithoutConfigurationTheDefaultBelowTheLibrary) { EXPECT_EQ(Path(), Default()); }

TEST_F(DataFolder, ConfigurationsThatNameNoFolderGiveTheDefault)
{
    // The folder "db" really exists, so a configuration naming it is refused for its form and not
    // for a missing folder.
    std::filesystem::create_directory(lib_.path() / "lib" / "db");
    const std::string cases[] = {
        "<a><reprojection-path path='db'/><reprojection-path path='db'/></a>", // two elements
        "<reprojection-path where='db'/>",                                     // no "path"
        "<a><other path='db'/></a>",                                           // none
        "<reprojection-path path='/no/such/folder'/>",                         // a rooted folder that is not there
        "<reprojection-path path='ReprojectionPath.xml'/>",                    // a file, not a folder
        "<reprojection-path path='db'>",                                       // not well-formed
        "",                                                                    // empty
    };
    for (const std::string& text : cases) {
        // Without this reset the default cached in the first round would answer for all the later
        // texts.
        ProjectionPathUtils::ResetForTests(library());
        Config(text);
        // Also for a file that does not load: the library's folder, never
        // the working directory, decides.
        EXPECT_EQ(Path(), Default()) << text;
    }
}

TEST_F(DataFolder, ConfigurationNamesAFolderAtAnyDepth)
{
    std::filesystem::create_directories(lib_.path() / "lib" / "data" / "reprojection");
    Config("<?xml version='1.0'?><settings><x><reprojection-path path='data/reprojection/'/></x></settings>");
    EXPECT_EQ(Path(), folder() + "data/reprojection/"); // joined, trailing separator as configured

    ProjectionPathUtils::ResetForTests(library());
    // Backslashes come back as slashes, and no separator is added at the end because none is
    // configured.
    Config("<reprojection-path path='data\\reprojection'/>");
    EXPECT_EQ(Path(), folder() + "data/reprojection");

    const std::string rooted = lib_.path().string();
    ProjectionPathUtils::ResetForTests(library());
    // A rooted path is taken as it is, not joined to the library's folder.
    Config("<reprojection-path path='" + rooted + "'/>");
    EXPECT_EQ(Path(), rooted);
}

TEST_F(DataFolder, TheAnswerIsCached)
{
    EXPECT_EQ(Path(), Default());
    std::filesystem::create_directory(lib_.path() / "lib" / "db");
    Config("<reprojection-path path='db'/>");
    EXPECT_EQ(Path(), Default()); // the file changed later is not seen
    ProjectionPathUtils::ResetForTests(library());
    EXPECT_EQ(Path(), folder() + "db");
    ProjectionPathUtils::SetPathForTests(CStringW(L"/set/by/test"));
    EXPECT_EQ(Path(), "/set/by/test");
}

TEST_F(DataFolder, UnknownLibraryLocationGivesTheDefaultAsItStands)
{
    ProjectionPathUtils::ResetForTests(std::string());
    // With no library folder to put in front, the default stays relative, its backslashes turned
    // into slashes.
    EXPECT_EQ(Path(), "../reprojection/");
    EXPECT_STREQ(ProjectionPathUtils::defaultPath, L"..\\reprojection\\");
    EXPECT_STREQ(ProjectionPathUtils::xmlFileName, L"ReprojectionPath.xml");
    EXPECT_STREQ(ProjectionPathUtils::xmlNodeName, "reprojection-path");
    EXPECT_STREQ(ProjectionPathUtils::xmlAttributeName, "path");
}

TEST(DataFolderOfTheBuild, TheBuiltLibraryFindsItsShippedDatabase)
{
    ProjectionPathUtils::ResetForTests();
    std::string path = platform::WideToUtf8(ProjectionPathUtils::Path().view());
    // The file name is appended directly, so this also requires the path to end in a separator.
    EXPECT_TRUE(std::filesystem::is_regular_file(path + "project.tpb")) << path;
    EXPECT_NE(path.find("/data/reprojection/"), std::string::npos) << path;
    ProjectionPathUtils::ResetForTests();
}
