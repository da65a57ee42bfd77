// The coordinate-system database: opening the shipped database (unscramble,
// split, parse the 13 tables, index) against bare pugixml parsing the same
// 13 XML files (goal: within 3x, a time ratio of at most 3); loading every
// geographic and projected system by id, with the indexes (nothing handed
// out, and every row handed out) against plain scans of the same tables;
// and a lookup's cost in a table eight times larger (goal: about the same,
// O(1): a time ratio of at most 1.25).
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionPathUtils.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;

namespace {

const char* const kStems[13] = {"aunit",         "datum", "gcs",      "gcstree",  "lunit",  "pcs",           "pcstree",
                                "primemeridian", "prj",   "prjparam", "spheroid", "system", "transformation"};

std::string SourceTable(const std::string& stem)
{
    return std::string(STRAKON_SOURCE_DIR) + "/data/reprojection/" + stem + ".xml";
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The shipped database, found as the library finds it.
Q::PrjBase* OpenShipped()
{
    Q::PrjBase::ResetForTests();
    Q::ProjectionPathUtils::ResetForTests();
    return Q::PrjBase::getInstance();
}

// A database like the shipped one whose geographic table has eight times
// its rows (copies of WGS 84 under ids of their own), in a folder of its own.
const std::string& LargeDataFolder()
{
    static const std::string folder = [] {
        std::string tables = "/tmp/strakon-bench-database-" + std::to_string(::getpid());
        std::string data = tables + "-data";
        std::filesystem::create_directories(tables);
        std::filesystem::create_directories(data);
        for (const char* stem : kStems) {
            std::string text = ReadText(SourceTable(stem));
            if (std::string(stem) == "gcs") {
                // The copies are on WGS 84's datum.
                size_t wgs = text.find("<id>118</id>");
                size_t from = text.find("<datum>", wgs) + 7;
                const std::string datum = text.substr(from, text.find('<', from) - from);
                size_t rows = 0;
                for (size_t at = text.find("<gcs>"); at != std::string::npos; at = text.find("<gcs>", at + 1))
                    ++rows;
                std::string more;
                for (size_t i = 0; i < rows * 7; ++i)
                    more += "<gcs>\n<id>" + std::to_string(1000 + i) +
                            "</id>\n<name>copy</name>\n<path>1</path>\n"
                            "<datum>" +
                            datum + "</datum>\n<aunit>2</aunit>\n<primemeridian>1</primemeridian>\n</gcs>\n";
                text.insert(text.rfind("</dataroot>"), more);
            }
            std::ofstream(tables + "/" + stem + ".xml", std::ios::binary) << text;
        }
        Q::PrjBase::PackTables(CStringW(platform::Utf8ToWide(tables)),
                               CStringW(platform::Utf8ToWide(data + "/project.tpb")));
        std::filesystem::remove_all(tables);
        return data;
    }();
    return folder;
}

struct RemoveLargeAtExit {
    ~RemoveLargeAtExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all("/tmp/strakon-bench-database-" + std::to_string(::getpid()) + "-data", ignored);
    }
} removeLargeAtExit;

// ---- opening ----------------------------------------------------------------

void OursOpen(benchmark::State& state)
{
    for (auto _ : state) {
        Q::PrjBase* db = OpenShipped();
        if (db->GetMaxProjectionSystemID() <= 0)
            std::abort();
        db->getGeoCoorSys(118); // the first lookup builds its index
    }
    Q::PrjBase::ResetForTests();
}

void PeerParse(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (const char* stem : kStems)
        paths.push_back(SourceTable(stem));
    for (auto _ : state)
        for (const std::string& path : paths) {
            pugi::xml_document doc;
            if (!doc.load_file(path.c_str()))
                std::abort();
            benchmark::DoNotOptimize(doc.first_child());
        }
}

// The peer reading the same 13 files into records of the same fields: each
// field element's text converted by its type, as the tables declare them.
enum class Kind { Int, Double, Bool, Text };
struct Field {
    const char* name;
    Kind kind;
};
struct PeerRecord {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

const std::vector<std::vector<Field>>& PeerFields()
{
    using K = Kind;
    static const std::vector<std::vector<Field>> fields = {
        {{"id", K::Int}, {"name", K::Text}, {"rvalue", K::Double}, {"isCustom", K::Bool}},
        {{"id", K::Int}, {"name", K::Text}, {"spheroid", K::Int}, {"isCustom", K::Bool}},
        {{"id", K::Int},
         {"name", K::Text},
         {"path", K::Int},
         {"datum", K::Int},
         {"aunit", K::Int},
         {"primemeridian", K::Int},
         {"isCustom", K::Bool}},
        {{"id", K::Int}, {"name", K::Text}, {"level", K::Int}, {"order", K::Int}},
        {{"id", K::Int}, {"name", K::Text}, {"mvalue", K::Double}, {"isCustom", K::Bool}},
        {{"id", K::Int},
         {"name", K::Text},
         {"path", K::Int},
         {"prj", K::Int},
         {"gcs", K::Int},
         {"param1", K::Double},
         {"param2", K::Double},
         {"param3", K::Double},
         {"param4", K::Double},
         {"param5", K::Double},
         {"param6", K::Double},
         {"param7", K::Double},
         {"param8", K::Double},
         {"lunit", K::Int}},
        {{"id", K::Int}, {"name", K::Text}, {"level", K::Int}, {"order", K::Int}},
        {{"id", K::Int}, {"name", K::Text}, {"fromgreenwich", K::Double}, {"isCustom", K::Bool}},
        {{"id", K::Int},
         {"code", K::Int},
         {"name", K::Text},
         {"param1", K::Text},
         {"param2", K::Text},
         {"param3", K::Text},
         {"param4", K::Text},
         {"param5", K::Text},
         {"param6", K::Text},
         {"param7", K::Text},
         {"param8", K::Text}},
        {{"id", K::Int}, {"name", K::Text}},
        {{"id", K::Int},
         {"name", K::Text},
         {"equatorialradius", K::Double},
         {"reverseflattening", K::Double},
         {"isCustom", K::Bool}},
        {{"id", K::Int}, {"name", K::Text}, {"value", K::Double}},
        {{"datum1", K::Int},
         {"zone1", K::Int},
         {"datum2", K::Int},
         {"zone2", K::Int},
         {"dx1", K::Double},
         {"dy1", K::Double},
         {"dz1", K::Double},
         {"dx2", K::Double},
         {"dy2", K::Double},
         {"dz2", K::Double},
         {"rx2", K::Double},
         {"ry2", K::Double},
         {"rz2", K::Double},
         {"ds2", K::Double},
         {"nd", K::Double}},
    };
    return fields;
}

void PeerRead(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (const char* stem : kStems)
        paths.push_back(SourceTable(stem));
    for (auto _ : state) {
        size_t records = 0;
        for (size_t t = 0; t < 13; ++t) {
            pugi::xml_document doc;
            if (!doc.load_file(paths[t].c_str()))
                std::abort();
            const std::vector<Field>& fields = PeerFields()[t];
            std::vector<PeerRecord> table;
            for (pugi::xml_node row : doc.document_element().children(kStems[t])) {
                PeerRecord r;
                r.numbers.resize(fields.size());
                r.texts.resize(fields.size());
                for (size_t f = 0; f < fields.size(); ++f) {
                    const char* text = row.child_value(fields[f].name);
                    switch (fields[f].kind) {
                    case Kind::Int: r.numbers[f] = std::strtol(text, nullptr, 10); break;
                    case Kind::Double: r.numbers[f] = std::strtod(text, nullptr); break;
                    case Kind::Bool: r.numbers[f] = std::strcmp(text, "true") == 0; break;
                    case Kind::Text: r.texts[f] = text; break;
                    }
                }
                table.push_back(std::move(r));
            }
            records += table.size();
        }
        benchmark::DoNotOptimize(records);
    }
}

// ---- loading every system by id -----------------------------------------------

// Every row of every table handed out to a caller by its lookup, so that the
// indexes watch them all.
void HandEveryRowOut(Q::PrjBase* db)
{
    for (int id = 0; id <= 1000; ++id) {
        db->getLinearUnit(id);
        db->getAngleUnit(id);
        db->getPrimeMeridian(id);
        db->getPrjTypeById(id);
        db->getPrjTypeByCode(id);
        db->getSpheroid(id);
        db->getDatum(id);
        db->getGeoCoorSys(id);
        db->getPrjCoorSys(id);
    }
}

enum class Tables { Indexed, HandedOut, Exposed };

void LoadEverySystem(benchmark::State& state, Tables tables)
{
    Q::PrjBase* db = OpenShipped();
    const int maxGeo = db->GetMaxGeoCoorSystemID(), maxPrj = db->GetMaxProjectionSystemID();
    std::vector<int> geoIds, prjIds;
    for (int id = 0; id <= maxGeo; ++id)
        if (db->getGeoCoorSys(id))
            geoIds.push_back(id);
    for (int id = 0; id <= maxPrj; ++id)
        if (db->getPrjCoorSys(id))
            prjIds.push_back(id);
    // Nothing handed out: a new instance.
    db = OpenShipped();
    if (tables == Tables::HandedOut)
        HandEveryRowOut(db);
    if (tables == Tables::Exposed) {
        db->GetLinearUnitTable();
        db->GetAngleUnitTable();
        db->GetPrimeMeridianTable();
        db->GetPrjTypeTable();
        db->GetSpheroidTable();
        db->GetDatumTable();
        db->GetGeoCoorSysTable();
        db->GetPrjCoorSysTable();
        db->GetDatumTransformationTable();
    }
    Q::GeoCoorSys geo;
    Q::PrjCoorSys prj;
    for (auto _ : state) {
        for (int id : geoIds)
            Q::PrjBaseAPI::LoadGeoCoorSys(&geo, static_cast<unsigned short>(id));
        for (int id : prjIds)
            Q::PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, static_cast<unsigned short>(id));
        benchmark::DoNotOptimize(geo.getCoorSysType());
    }
    state.counters["loads"] = double(geoIds.size() + prjIds.size());
}

void OursLoadById(benchmark::State& state)
{
    LoadEverySystem(state, Tables::Indexed);
    Q::PrjBase::ResetForTests();
}

// The same after every row was handed out: a lookup checks that no row a
// caller holds has changed its id, one key read per row handed out, and
// once half a table is handed out its lookups are plain scans.
void OursLoadByIdAllHandedOut(benchmark::State& state)
{
    LoadEverySystem(state, Tables::HandedOut);
    Q::PrjBase::ResetForTests();
}

// The same with every table handed out whole, which the database then
// searches row by row.
void PlainScanLoadById(benchmark::State& state)
{
    LoadEverySystem(state, Tables::Exposed);
    Q::PrjBase::ResetForTests();
}

// One geographic system's load, in the shipped table and in one eight times
// larger.
void OneLoad(benchmark::State& state, bool large)
{
    Q::PrjBase* db = large ? (Q::PrjBase::ResetForTests(CStringW(platform::Utf8ToWide(LargeDataFolder()))),
                              Q::PrjBase::getInstance())
                           : OpenShipped();
    // Both on the WGS 84 datum: the same work apart from the lookups.
    const int id = large ? db->GetMaxGeoCoorSystemID() : db->getWGS84Code();
    Q::GeoCoorSys geo;
    for (auto _ : state) {
        Q::PrjBaseAPI::LoadGeoCoorSys(&geo, static_cast<unsigned short>(id));
        benchmark::DoNotOptimize(geo.getCoorSysType());
    }
    if (geo.getCoorSysType() != id)
        std::abort();
    Q::PrjBase::ResetForTests();
    Q::ProjectionPathUtils::ResetForTests();
}

void OneLoadShipped(benchmark::State& state) { OneLoad(state, false); }
void OneLoadEightTimes(benchmark::State& state) { OneLoad(state, true); }

BENCHMARK(OursOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(OursLoadById)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursLoadByIdAllHandedOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainScanLoadById)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneLoadShipped);
BENCHMARK(OneLoadEightTimes);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::RunWithRatios(
        argc, argv,
        {{"open vs bare pugixml parse", "OursOpen", "PeerParse", 3.0},
         {"open vs pugixml into records", "OursOpen", "PeerRead", 3.0},
         {"loads by id vs plain scans", "OursLoadById", "PlainScanLoadById", 1.0},
         {"loads, every row handed out, vs plain scans", "OursLoadByIdAllHandedOut", "PlainScanLoadById", 1.0},
         {"one load: 8x table vs shipped", "OneLoadEightTimes", "OneLoadShipped", 1.25}},
        5);
}
