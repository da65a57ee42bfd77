// Xml::Load and Xml::Save of 20,000 records of 8 fields against pugixml
// reading the same file into the same records and writing the same bytes
// from them by hand (goal: at most 1.5 times the peer's time), and against
// pugixml's bare parse and bare write of that file (the limits). The files
// the save rows write are synced and dropped outside the timing.
#include "bench/FileRows.h"
#include "bench/RatioReporter.h"
#include "xml/Serializer.h"
#include "xml/XmlStorage.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;

namespace {

struct Unit {
    int id = -1;
    short kind = 0;
    CStringA name;
    double semiMajor = 0;
    double flattening = 0;
    double scale = 0;
    bool isCustom = false;
    CStringA comment;

    class LayoutDefault : public S::Layout<Unit> {
    public:
        LayoutDefault()
        {
            Simple("id", &Unit::id, -1);
            Simple("kind", &Unit::kind, 0);
            Simple("name", &Unit::name, CStringA());
            Simple("semimajor", &Unit::semiMajor, 0.0);
            Simple("flattening", &Unit::flattening, 0.0);
            Simple("scale", &Unit::scale, 0.0);
            Simple("isCustom", &Unit::isCustom, false);
            Simple("comment", &Unit::comment, CStringA());
        }
    };
};

constexpr int kRecords = 20000;

std::vector<Unit> MakeRecords()
{
    std::vector<Unit> units;
    for (int i = 0; i < kRecords; ++i) {
        std::string name = "Ellipsoid " + std::to_string(i);
        units.push_back({i, short(i % 300), CStringA(name.c_str()), 6378137.0 + i * 0.25,
                         298.257223563 + i * 1e-6, 0.9996 - i * 1e-9, i % 3 == 0,
                         i % 2 ? CStringA("from the survey") : CStringA()});
    }
    return units;
}

const std::vector<Unit>& Records()
{
    static const std::vector<Unit> records = MakeRecords();
    return records;
}

const std::string& FilePath()
{
    static const std::string path = "/tmp/strakon-bench-xml-" + std::to_string(::getpid()) + ".xml";
    return path;
}

const S::VectorClassMeta<Unit>& Meta() { return S::DefaultVectorMetaClass<Unit>("spheroid"); }

void EnsureFile()
{
    static bool written = false;
    if (!written) {
        Q::Xml::Save(platform::Utf8ToWide(FilePath()), "dataroot", Records(), Meta());
        written = true;
    }
}

// ---- the peer: pugixml by hand --------------------------------------------

// pugixml parses with the options our document parses with, and expands
// references itself where ours checks and expands them after the parse (the
// file holds none, so both do the same work).
constexpr unsigned kPeerParse = platform::msxml::kParseOptions | pugi::parse_escapes;
// Each node on a line of its own without indentation: the bytes Xml::Save
// writes for these records but for an empty element, which pugixml writes
// as "<comment />" for "<comment/>" (checked before the rows run).
constexpr unsigned kPeerFormat = pugi::format_indent;

template <class I>
I ReadInteger(const char* text)
{
    I value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

double ReadDouble(const char* text)
{
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

std::vector<Unit> PeerLoad(const std::string& path)
{
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), kPeerParse))
        std::abort();
    std::vector<Unit> units;
    units.reserve(kRecords);
    for (pugi::xml_node record : doc.document_element().children("spheroid")) {
        Unit u;
        for (pugi::xml_node field : record.children()) {
            const char* name = field.name();
            const char* text = field.child_value();
            if (!std::strcmp(name, "id")) u.id = ReadInteger<int>(text);
            else if (!std::strcmp(name, "kind")) u.kind = ReadInteger<short>(text);
            else if (!std::strcmp(name, "name")) u.name = text;
            else if (!std::strcmp(name, "semimajor")) u.semiMajor = ReadDouble(text);
            else if (!std::strcmp(name, "flattening")) u.flattening = ReadDouble(text);
            else if (!std::strcmp(name, "scale")) u.scale = ReadDouble(text);
            else if (!std::strcmp(name, "isCustom")) u.isCustom = !std::strcmp(text, "true");
            else if (!std::strcmp(name, "comment")) u.comment = text;
        }
        units.push_back(std::move(u));
    }
    return units;
}

void PeerBuild(pugi::xml_document& doc, const std::vector<Unit>& units)
{
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("dataroot");
    char buffer[32];
    auto text = [&buffer](pugi::xml_node parent, const char* name, auto value) {
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        *end = 0;
        parent.append_child(name).text().set(buffer);
    };
    for (const Unit& u : units) {
        pugi::xml_node r = root.append_child("spheroid");
        text(r, "id", u.id);
        text(r, "kind", u.kind);
        r.append_child("name").text().set(u.name.GetString());
        text(r, "semimajor", u.semiMajor);
        text(r, "flattening", u.flattening);
        text(r, "scale", u.scale);
        r.append_child("isCustom").text().set(u.isCustom ? "true" : "false");
        pugi::xml_node comment = r.append_child("comment");
        if (!u.comment.IsEmpty())  // an empty element, as ours writes it
            comment.text().set(u.comment.GetString());
    }
}

void PeerWrite(const pugi::xml_document& doc, const std::string& path)
{
    if (!doc.save_file(path.c_str(), "", kPeerFormat))
        std::abort();
}

void PeerSave(const std::string& path, const std::vector<Unit>& units)
{
    pugi::xml_document doc;
    PeerBuild(doc, units);
    PeerWrite(doc, path);
}

// ---- fairness checks --------------------------------------------------------

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

bool SameRecord(const Unit& a, const Unit& b)
{
    return a.id == b.id && a.kind == b.kind && a.name == b.name && a.semiMajor == b.semiMajor &&
           a.flattening == b.flattening && a.scale == b.scale && a.isCustom == b.isCustom && a.comment == b.comment;
}

// Both sides read the same records from the file and write the same bytes;
// otherwise the rows would not compare the same work.
void CheckPeersDoTheSameWork()
{
    EnsureFile();
    std::vector<Unit> ours;
    Q::Xml::Load(platform::Utf8ToWide(FilePath()), "dataroot", &ours, Meta());
    std::vector<Unit> peer = PeerLoad(FilePath());
    bool same = ours.size() == peer.size() && ours.size() == Records().size();
    for (size_t i = 0; same && i < ours.size(); ++i)
        same = SameRecord(ours[i], peer[i]) && SameRecord(ours[i], Records()[i]);
    const std::string peerPath = FilePath() + ".peer";
    PeerSave(peerPath, Records());
    std::string written;
    {
        const std::string bytes = FileBytes(peerPath);
        written.reserve(bytes.size());
        for (size_t from = 0;;) {
            size_t at = bytes.find(" />", from);
            written.append(bytes, from, at == std::string::npos ? std::string::npos : at - from);
            if (at == std::string::npos)
                break;
            from = at + 1;  // the blank dropped
        }
    }
    if (!same || written != FileBytes(FilePath())) {
        std::fprintf(stderr, "the peer does not read or write what Xml::Load and Xml::Save do\n");
        std::exit(1);
    }
}

// A written file goes to the disk outside the timing and leaves the cache,
// so that its writeback does not fall into the next row.
void SyncAndDrop(benchmark::State& state, const std::string& path)
{
    state.PauseTiming();
    bench_support::SettleFile(path);
    state.ResumeTiming();
}

// ---- rows -----------------------------------------------------------------

void OursLoad(benchmark::State& state)
{
    EnsureFile();
    std::wstring path = platform::Utf8ToWide(FilePath());
    for (auto _ : state) {
        std::vector<Unit> units;
        Q::Xml::Load(path, "dataroot", &units, Meta());
        if (units.size() != size_t(kRecords))
            std::abort();
        benchmark::DoNotOptimize(units.data());
    }
}

void PeerLoadRecords(benchmark::State& state)
{
    EnsureFile();
    for (auto _ : state) {
        std::vector<Unit> units = PeerLoad(FilePath());
        if (units.size() != size_t(kRecords))
            std::abort();
        benchmark::DoNotOptimize(units.data());
    }
}

// The limit: pugixml's parse of the file alone, no records made.
void PeerParse(benchmark::State& state)
{
    EnsureFile();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(FilePath().c_str(), kPeerParse));
    }
}

void OursSave(benchmark::State& state)
{
    const std::string file = FilePath() + ".ours";
    std::wstring path = platform::Utf8ToWide(file);
    for (auto _ : state) {
        Q::Xml::Save(path, "dataroot", Records(), Meta());
        SyncAndDrop(state, file);
    }
}

void PeerSaveRecords(benchmark::State& state)
{
    std::string path = FilePath() + ".peer";
    for (auto _ : state) {
        PeerSave(path, Records());
        SyncAndDrop(state, path);
    }
}

// The limit: pugixml's write of the same file from a document built before.
void PeerWriteRow(benchmark::State& state)
{
    pugi::xml_document doc;
    PeerBuild(doc, Records());
    std::string path = FilePath() + ".peer";
    for (auto _ : state) {
        PeerWrite(doc, path);
        SyncAndDrop(state, path);
    }
}

BENCHMARK(OursLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerLoadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSave)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerSaveRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerWriteRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both sides allocate and free tens of megabytes per iteration: keep the
    // freed memory in the process so that neither pays for returning pages
    // to the system and faulting them in again, whichever runs first.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 1 << 28);
    CheckPeersDoTheSameWork();
    const int status = bench_support::RunWithRatios(
        argc, argv,
        {
            {"Xml::Load vs pugixml read into records", "OursLoad", "PeerLoadRecords", 1.5},
            {"Xml::Load vs pugixml parse alone", "OursLoad", "PeerParse", bench_support::kNoGoal},
            {"Xml::Save vs pugixml build and write", "OursSave", "PeerSaveRecords", 1.5},
            {"Xml::Save vs pugixml write alone", "OursSave", "PeerWriteRow", bench_support::kNoGoal},
        });
    for (const char* suffix : {"", ".ours", ".peer"})
        std::remove((FilePath() + suffix).c_str());
    return status;
}
