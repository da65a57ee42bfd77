// A coordinate-system database of a test's own: tables written as XML
// texts, packed into "project.tpb" in a data folder of the test's own, and
// opened as the process's database. Each test runs in a temporary working
// directory with a temporary folder of its own for the library's private
// directories, and the database and the cached data folder are reset
// afterwards.
#pragma once

#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "projections/PrjBase.h"
#include "projections/ProjectionPathUtils.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace database_test {

using namespace Quorvane::Telvix::Core::Strakon;

// The 13 tables, stem to file text.
using Tables = std::map<std::string, std::string>;

// The list is in alphabetical order and is shared by the code that writes, reads and splits the
// tables. Saved passes its file names to SplitFile in this order, so a reordering here changes
// which name goes with which part of the container.
inline const std::vector<std::string>& Stems()
{
    static const std::vector<std::string> stems = {"aunit",    "datum",   "gcs",           "gcstree", "lunit",
                                                   "pcs",      "pcstree", "primemeridian", "prj",     "prjparam",
                                                   "spheroid", "system",  "transformation"};
    return stems;
}

using Row = std::vector<std::pair<std::string, std::string>>;

// A table file as the library writes one.
inline std::string Table(const std::string& stem, const std::vector<Row>& rows)
{
    // Tests compare this text with saved files byte for byte, so the header, the line breaks and
    // the lack of indentation all matter. Values go in unescaped and must therefore hold no markup
    // characters such as & or <.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // A table without rows is a single self-closing root element, not an open and close pair.
    if (rows.empty())
        return text + "<dataroot/>\n";
    text += "<dataroot>\n";
    for (const Row& row : rows) {
        text += "<" + stem + ">\n";
        // Fields are written in the order given, and an empty value becomes a self-closing
        // element.
        for (const auto& [field, value] : row)
            text += value.empty() ? "<" + field + "/>\n" : "<" + field + ">" + value + "</" + field + ">\n";
        text += "</" + stem + ">\n";
    }
    return text + "</dataroot>\n";
}

// Reads in binary mode so that no line ending is changed. A file that cannot be opened gives an
// empty text, not an error, so a missing file shows up later as a failed comparison.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces what the file held. The folder must exist already, since a failed open is not reported.
inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The tables the library ships, as they stand in the repository.
inline Tables ShippedTables()
{
    Tables tables;
    for (const std::string& stem : Stems())
        tables[stem] = ReadText(std::string(STRAKON_SOURCE_DIR) + "/data/reprojection/" + stem + ".xml");
    return tables;
}

// A small database: degrees and metres, Greenwich, WGS 84 (118) and the
// sphere (121) with rows of zeros, Pulkovo 1942 (5, datum 7 with a shift),
// a Transverse Mercator kind (id 1) and a Lambert conformal conic (id 2),
// and two projected systems in folders.
inline Tables SmallTables()
{
    // The rows refer to one another by id, so a changed id has to be changed in the tables that
    // use it too. For example gcs 5 names datum 7, which names spheroid 2, and pcs 2 names prj 2
    // and gcs 5. Callers get their own map and may replace single tables before opening it.
    Tables t;
    t["system"] = Table("system", {{{"id", "1"}, {"name", "version"}, {"value", "3.25"}}});
    t["aunit"] =
        Table("aunit", {{{"id", "1"}, {"name", "degree"}, {"rvalue", "0.0174532925199433"}, {"isCustom", "false"}},
                        {{"id", "2"}, {"name", "grad"}, {"rvalue", "0.0157079632679489"}, {"isCustom", "false"}}});
    t["lunit"] = Table("lunit", {{{"id", "1"}, {"name", "metre"}, {"mvalue", "1."}, {"isCustom", "false"}},
                                 {{"id", "2"}, {"name", "foot"}, {"mvalue", "0.3048"}, {"isCustom", "false"}}});
    t["primemeridian"] = Table(
        "primemeridian", {{{"id", "1"}, {"name", "Greenwich"}, {"fromgreenwich", "0."}, {"isCustom", "false"}},
                          {{"id", "2"}, {"name", "Paris"}, {"fromgreenwich", "2.33722917"}, {"isCustom", "false"}}});
    t["prjparam"] = Table("prjparam", {{{"id", "1"}, {"name", "Longitude of natural origin"}},
                                       {{"id", "2"}, {"name", "Latitude of natural origin"}},
                                       {{"id", "3"}, {"name", "Scale factor at natural origin"}},
                                       {{"id", "4"}, {"name", "False easting"}},
                                       {{"id", "5"}, {"name", "False northing"}},
                                       {{"id", "6"}, {"name", "Latitude of 1st standard parallel"}},
                                       {{"id", "7"}, {"name", "Latitude of 2nd standard parallel"}}});
    // Fills the list up to eight columns with "0", the value that stands for no parameter; entries
    // beyond the eighth would be dropped.
    auto kind = [](const char* id, const char* code, const char* name, std::vector<const char*> params) {
        Row row{{"id", id}, {"code", code}, {"name", name}};
        for (size_t i = 0; i < 8; ++i)
            row.emplace_back("param" + std::to_string(i + 1), i < params.size() ? params[i] : "0");
        return row;
    };
    // The order of the ids is the order in which a projected system of the kind lists its values,
    // so the two kinds differ in what their third value means: the scale factor for one, the first
    // standard parallel for the other.
    t["prj"] = Table("prj", {kind("1", "0", "Transverse Mercator", {"1", "2", "3", "4", "5"}),
                             kind("2", "15", "Lambert Conic Conformal (2SP)", {"1", "2", "6", "7", "4", "5"})});
    t["spheroid"] = Table("spheroid", {{{"id", "1"},
                                        {"name", "WGS 84"},
                                        {"equatorialradius", "6378137"},
                                        {"reverseflattening", "298.257223563"},
                                        {"isCustom", "false"}},
                                       {{"id", "2"},
                                        {"name", "Krassowsky 1940"},
                                        {"equatorialradius", "6378245"},
                                        {"reverseflattening", "298.3"},
                                        {"isCustom", "false"}},
                                       {{"id", "53"},
                                        {"name", "Clarke 1866 Authalic Sphere"},
                                        {"equatorialradius", "6370997"},
                                        {"reverseflattening", "0."},
                                        {"isCustom", "false"}}});
    t["datum"] = Table(
        "datum", {{{"id", "3"}, {"name", "World Geodetic System 1984"}, {"spheroid", "1"}, {"isCustom", "false"}},
                  {{"id", "7"}, {"name", "Pulkovo 1942"}, {"spheroid", "2"}, {"isCustom", "false"}},
                  {{"id", "120"}, {"name", "Not specified (sphere)"}, {"spheroid", "53"}, {"isCustom", "false"}}});
    // Builds a row from a datum to datum 0, with both zones 0. The list must have at least eleven
    // values, because the loop reads that many without checking the length.
    auto shift = [](const char* datum, std::vector<const char*> v) {
        // The names are the file's columns in order, but the values behind them are read
        // differently: dx2 to dz2 hold rotations and rx2 the scale. In the Pulkovo row the fifth
        // value lands in dy2: -9.7222e-5 degrees times 3600 is -0.35 seconds.
        const char* names[] = {"dx1", "dy1", "dz1", "dx2", "dy2", "dz2", "rx2", "ry2", "rz2", "ds2", "nd"};
        Row row{{"datum1", datum}, {"zone1", "0"}, {"datum2", "0"}, {"zone2", "0"}};
        for (size_t i = 0; i < 11; ++i)
            row.emplace_back(names[i], v[i]);
        return row;
    };
    // Translation 23.92, -141.27, -80.9; rotations 0, -0.35, -0.82 seconds
    // (in degrees); scale -0.12; simple shift 28, -130, -95.
    t["transformation"] =
        Table("transformation", {shift("3", {"0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0."}),
                                 shift("7", {"23.92", "-141.27", "-80.9", "0.", "-9.722222222222222e-005",
                                             "-2.2777777777777778e-004", "-0.12", "28.", "-130.", "-95.", "0."}),
                                 shift("120", {"0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0.", "0."})});
    // Both folders have level 1, so they stand side by side and each path is just the folder's
    // name: path 2 in the gcs table below is "Europe".
    t["gcstree"] = Table("gcstree", {{{"id", "1"}, {"name", "World"}, {"level", "1"}, {"order", "1"}},
                                     {{"id", "2"}, {"name", "Europe"}, {"level", "1"}, {"order", "2"}}});
    t["gcs"] = Table("gcs", {{{"id", "5"},
                              {"name", "Pulkovo 1942"},
                              {"path", "2"},
                              {"datum", "7"},
                              {"aunit", "1"},
                              {"primemeridian", "1"},
                              {"isCustom", "false"}},
                             {{"id", "118"},
                              {"name", "WGS 84"},
                              {"path", "1"},
                              {"datum", "3"},
                              {"aunit", "1"},
                              {"primemeridian", "1"},
                              {"isCustom", "false"}},
                             {{"id", "121"},
                              {"name", "Sphere"},
                              {"path", "1"},
                              {"datum", "120"},
                              {"aunit", "1"},
                              {"primemeridian", "1"},
                              {"isCustom", "false"}}});
    t["pcstree"] = Table("pcstree", {{{"id", "1"}, {"name", "UTM"}, {"level", "1"}, {"order", "1"}},
                                     {{"id", "2"}, {"name", "Conic"}, {"level", "1"}, {"order", "2"}}});
    // Fills missing parameters with "0." up to eight and gives the system linear unit 1, the
    // metre.
    auto pcs = [](const char* id, const char* name, const char* path, const char* prj, const char* gcs,
                  std::vector<const char*> params) {
        Row row{{"id", id}, {"name", name}, {"path", path}, {"prj", prj}, {"gcs", gcs}};
        for (size_t i = 0; i < 8; ++i)
            row.emplace_back("param" + std::to_string(i + 1), i < params.size() ? params[i] : "0.");
        row.emplace_back("lunit", "1");
        return row;
    };
    // The values follow the parameter ids of the system's kind. For the UTM zone, ids 1 to 5 give
    // longitude 15, latitude 0, scale 0.9996, easting 500000 and northing 0. The conic kind names
    // six parameters, so the last two values, 7 and 8, have no name there.
    t["pcs"] = Table(
        "pcs", {pcs("1", "WGS 84 / UTM zone 33N", "1", "1", "118", {"15", "0.", "0.9996", "500000.", "0."}),
                pcs("2", "Pulkovo 1942 / Conic", "2", "2", "5", {"30", "40", "35", "45", "0.", "0.", "7.", "8."})});
    return t;
}

// Writes the tables to files in a folder.
inline void WriteTables(const Tables& tables, const std::string& folder)
{
    // Goes through the stems, not the map, so that all table files exist: a table missing from the
    // map is written without rows, and a map entry under some other name is ignored.
    for (const std::string& stem : Stems()) {
        auto it = tables.find(stem);
        WriteText(folder + "/" + stem + ".xml", it == tables.end() ? Table(stem, {}) : it->second);
    }
}

// Packs the tables into a database file with the current key.
inline void Pack(const Tables& tables, const std::string& dbpath)
{
    // The source folder has to exist until PackTables has read it, hence the local that lives to
    // the end of the function.
    testing_support::TempDir sources;
    WriteTables(tables, sources.path().string());
    PrjBase::PackTables(CStringW(sources.wpath()), CStringW(platform::Utf8ToWide(dbpath)));
}

// The names of the entries of a folder.
inline std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    // Lists one level, without descending into subfolders, and in no particular order; sort the
    // result before comparing it with a list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Keeps three process-wide things apart for each test: the working directory, TMPDIR and the
// PrjBase instance. Tests built on it must therefore not run at the same time in one process. A
// derived fixture that overrides SetUp has to call this one first.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the change, so that TearDown can go back to it.
        previousDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(work_.path());
        const char* tmp = std::getenv("TMPDIR");
        // Copies the text, because the pointer from getenv need not stay valid after setenv. The
        // optional keeps an unset variable apart from one set to an empty text.
        previousTmp_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        ::setenv("TMPDIR", scratch_.path().c_str(), 1);
        // Comes last, when the working directory and TMPDIR already point to the test's own
        // folders; from here on the database is the one in data_.
        PrjBase::ResetForTests(CStringW(data_.wpath()));
    }
    void TearDown() override
    {
        // Lets go of the database and the cached folder while the test's directories are still in
        // place, before the environment is put back.
        PrjBase::ResetForTests();
        ProjectionPathUtils::ResetForTests();
        if (previousTmp_)
            ::setenv("TMPDIR", previousTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        // The test must leave work_ before the fixture's members are destroyed, or the process
        // could be left in a directory that is gone.
        std::filesystem::current_path(previousDirectory_);
    }

    std::string DatabaseFile() const { return data_.file("project.tpb"); }
    // Packs the tables as the data folder's database and opens it.
    PrjBase* Open(const Tables& tables)
    {
        // The file has to be in place before getInstance, which opens it. The pointer belongs to
        // the process's instance and is not for the test to delete.
        Pack(tables, DatabaseFile());
        return PrjBase::getInstance();
    }
    // Nothing of the library's is left in the working directory or in the
    // temporary folder.
    void ExpectNoTemporaryFiles() const
    {
        // Hidden entries count too, as the directory listing includes them.
        EXPECT_TRUE(Entries(work_.path()).empty());
        EXPECT_TRUE(Entries(scratch_.path()).empty());
    }

    // Three separate folders, so that work_ and scratch_ can be required to stay empty while data_
    // holds the database file.
    testing_support::TempDir work_;
    testing_support::TempDir scratch_;
    testing_support::TempDir data_;

private:
    std::filesystem::path previousDirectory_;
    std::optional<std::string> previousTmp_;
};

} // namespace database_test
