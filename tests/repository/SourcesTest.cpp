// Every C++ source file of the repository is compiled by some target. The
// build finds sources by globbing (the subsystems and their test programs
// recursively, fuzz targets, benchmarks and tour steps one folder deep), so a
// file placed where no glob looks would silently never be built: this test
// compares the tree with the list of every target's sources that configuring
// writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsSourceFile(const fs::path& path)
{
    static const std::set<std::string> extensions = {".cpp", ".cc", ".cxx", ".c"};
    return extensions.count(path.extension().string()) != 0;
}

std::set<fs::path> TargetSources()
{
    std::set<fs::path> sources;
    std::ifstream list(STRAKON_TARGET_SOURCES);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            sources.insert(fs::weakly_canonical(line));
    return sources;
}

// Source files under the root, skipping hidden entries (.git, editor caches)
// and build trees (any folder holding a CMakeCache.txt, and this build's own).
std::vector<fs::path> SourceFiles(const fs::path& root, const fs::path& binaryDir)
{
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (path.filename().string().starts_with(".")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            if (fs::exists(path / "CMakeCache.txt") || fs::equivalent(path, binaryDir))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSourceFile(path))
            files.push_back(fs::weakly_canonical(path));
    }
    return files;
}

} // namespace

TEST(Sources, EveryOneBelongsToATarget)
{
    const std::set<fs::path> built = TargetSources();
    // The list is this configuration's: it holds this very file.
    ASSERT_EQ(built.count(fs::weakly_canonical(__FILE__)), 1u) << "no current list at " STRAKON_TARGET_SOURCES;

    const fs::path root = fs::canonical(STRAKON_SOURCE_DIR);
    std::string stray;
    for (const fs::path& file : SourceFiles(root, fs::weakly_canonical(STRAKON_BINARY_DIR)))
        if (!built.count(file))
            stray += "  " + fs::relative(file, root).string() + "\n";
    EXPECT_TRUE(stray.empty()) << "source files that no target builds:\n"
                               << stray
                               << "a library source goes under its subsystem folder, a test under "
                                  "tests/<subsystem>/, a benchmark at bench/<name>.cpp, a fuzz target at "
                                  "fuzz/<name>.cpp and a tour step at examples/tour/<key>.cpp";
}
