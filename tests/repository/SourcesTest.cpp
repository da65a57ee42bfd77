// Every C++ source file of the repository is compiled by some target. The
// build finds sources by globbing (the subsystems and their test programs
// recursively, fuzz targets, benchmarks and tour steps one folder deep), so a
// file placed where no glob looks would silently never be built: this test
// compares the tree with the list of every target's sources that configuring
// writes.
#include <gtest/gtest.h>

#include <cstdio>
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

// The list configuring wrote: every target's sources, and the folders whose
// targets could not be made on this machine (a missing package).
struct TargetSources {
    std::set<fs::path> sources;
    std::set<fs::path> unbuilt;

    TargetSources()
    {
        const std::string unbuiltMark = "unbuilt ";
        std::ifstream list(STRAKON_TARGET_SOURCES);
        for (std::string line; std::getline(list, line);) {
            if (line.starts_with(unbuiltMark))
                unbuilt.insert(fs::weakly_canonical(line.substr(unbuiltMark.size())));
            else if (!line.empty())
                sources.insert(fs::weakly_canonical(line));
        }
    }
};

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
    const TargetSources built;
    // The list is this configuration's: it holds this very file.
    ASSERT_EQ(built.sources.count(fs::weakly_canonical(__FILE__)), 1u) << "no list at " STRAKON_TARGET_SOURCES;

    const fs::path root = fs::canonical(STRAKON_SOURCE_DIR);
    std::string stray;
    for (const fs::path& file : SourceFiles(root, fs::weakly_canonical(STRAKON_BINARY_DIR))) {
        if (built.sources.count(file))
            continue;
        if (built.unbuilt.count(file.parent_path())) {
            std::printf("not built on this machine: %s\n", fs::relative(file, root).c_str());
            continue;
        }
        stray += "  " + fs::relative(file, root).string() + "\n";
    }
    EXPECT_TRUE(stray.empty()) << "source files that no target builds:\n"
                               << stray
                               << "a library source goes under its subsystem folder, a test under "
                                  "tests/<subsystem>/, a benchmark at bench/<name>.cpp, a fuzz target at "
                                  "fuzz/<name>.cpp and a tour step at examples/tour/<key>.cpp";
}
