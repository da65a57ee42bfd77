// The subsystems stand on one another in layers; a file may include headers
// of its own subsystem and of the subsystems its subsystem stands on, and
// nothing else. This test reads every #include of the library's sources and
// fails on any other, so the layering holds without anyone having to watch it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each subsystem stands on, besides itself.
const std::map<std::string, std::set<std::string>> kStandsOn = {
    {"platform", {}},
    {"foundation", {"platform"}},
    {"styles", {"foundation", "platform"}},
    {"objects", {"foundation", "styles", "platform"}},
    {"topology", {"objects", "styles", "foundation", "platform", "projections"}},
    {"xml", {"platform"}},
    {"projections", {"foundation", "objects", "xml", "platform"}},
    {"expressions", {"foundation", "platform"}},
};

// The ties that run the other way, each as narrow as its reason allows: the
// including file (or folder, ending in /) and the included file (or folder).
struct BackTie {
    const char* from;
    const char* to;
    const char* reason;
};

const BackTie kBackTies[] = {
    {"objects/ObjectKinds.cpp", "topology/", "the object factory creates the classes of topology by type code"},
    {"objects/", "projections/ReprojectionPoints.h",
     "the Reproject operations of the objects convert their vertices through the reprojection engine"},
    {"objects/", "projections/ConversionStatus.h", "the Reproject operations answer the engine's conversion status"},
    {"objects/", "projections/GeoCoorSys.h", "a collection keeps copies of its coordinate-system descriptors"},
    {"objects/", "projections/PrjCoorSys.h", "a collection keeps copies of its coordinate-system descriptors"},
};

bool Within(const std::string& path, const std::string& place)
{
    return place.ends_with("/") ? path.starts_with(place) : path == place;
}

std::string SubsystemOf(const std::string& path)
{
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Why `file` may not include `header`, or empty when it may.
std::string Refusal(const std::string& file, const std::string& header)
{
    const std::string from = SubsystemOf(file);
    const std::string to = SubsystemOf(header);
    if (!kStandsOn.count(to))
        return "includes are rooted at the repository and name a subsystem";
    if (to == from || kStandsOn.at(from).count(to))
        return {};
    for (const BackTie& tie : kBackTies)
        if (Within(file, tie.from) && Within(header, tie.to))
            return {};
    return from + " does not stand on " + to;
}

// The repository-rooted headers a file includes: every quoted include, and
// the bracketed ones that name a folder of the repository.
std::vector<std::string> Includes(const fs::path& file)
{
    static const std::regex include(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    std::vector<std::string> headers;
    std::ifstream in(file);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (line.find("include") == std::string::npos || !std::regex_search(line, match, include))
            continue;
        const std::string header = match[2];
        if (match[1] == "\"" || kStandsOn.count(SubsystemOf(header)))
            headers.push_back(header);
    }
    return headers;
}

bool IsCppFile(const fs::path& path)
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".inl", ".cpp", ".cc", ".cxx"};
    return extensions.count(path.extension().string()) != 0;
}

} // namespace

TEST(Layering, TableNamesEverySubsystemOfTheBuild)
{
    std::set<std::string> built;
    std::istringstream names(STRAKON_SUBSYSTEMS);
    for (std::string name; names >> name;)
        built.insert(name);
    std::set<std::string> table;
    for (const auto& [name, below] : kStandsOn)
        table.insert(name);
    EXPECT_EQ(table, built);
}

TEST(Layering, RefusesWhatTheTableDoesNotAllow)
{
    EXPECT_EQ(Refusal("objects/Region.cpp", "foundation/QVMath.h"), "");
    EXPECT_EQ(Refusal("topology/nets/Net.cpp", "topology/Elements.h"), "");
    EXPECT_EQ(Refusal("objects/ObjectKinds.cpp", "topology/grids/RegularNet.h"), "");
    EXPECT_EQ(Refusal("objects/Region.cpp", "topology/ConvexHullMaker.h"), "objects does not stand on topology");
    EXPECT_EQ(Refusal("objects/Region.cpp", "projections/ReprojectionPoints.h"), "");
    EXPECT_EQ(Refusal("objects/Region.cpp", "projections/QVMercator.h"), "objects does not stand on projections");
    EXPECT_EQ(Refusal("foundation/Box.h", "styles/QVStyle.h"), "foundation does not stand on styles");
    EXPECT_EQ(Refusal("xml/Serializer.h", "foundation/QVSystem.h"), "xml does not stand on foundation");
    EXPECT_EQ(Refusal("styles/QVStyle.cpp", "QVStyle.h"), "includes are rooted at the repository and name a subsystem");
    EXPECT_EQ(Refusal("styles/QVStyle.cpp", "tests/RecordBytes.h"),
              "includes are rooted at the repository and name a subsystem");
}

TEST(Layering, EveryIncludeFollowsTheTable)
{
    const fs::path root = fs::canonical(STRAKON_SOURCE_DIR);
    size_t files = 0;
    std::string faults;
    for (const auto& [subsystem, below] : kStandsOn) {
        if (!fs::is_directory(root / subsystem))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / subsystem)) {
            if (!entry.is_regular_file() || !IsCppFile(entry.path()))
                continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (const std::string& header : Includes(entry.path())) {
                const std::string refusal = Refusal(file, header);
                if (!refusal.empty())
                    faults += "  " + file + " includes \"" + header + "\": " + refusal + "\n";
            }
        }
    }
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(faults.empty()) << "includes against the layering (tests/repository/LayeringTest.cpp):\n" << faults;
}
