// Reading NTv2 grid files. Every record is 16 bytes: an 8-byte keyword and
// an 8-byte value. The overview header is 11 records, each sub-grid an
// 11-record header and its nodes (four f32 each). The reader is bounded by
// the bytes the file holds; every count and limit it meets is checked before
// anything is made for it.
#include "projections/TransformNTV2.h"

#include "foundation/BinaryRecord.h"
#include "platform/File.h"
#include "platform/TextConvert.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr size_t kRecord = 16;
constexpr size_t kKeyword = 8;
constexpr size_t kHeaderRecords = 11;
constexpr size_t kNode = 16;

using Keyword = std::array<char, kKeyword>;

std::string_view View(const Keyword& k) { return std::string_view(k.data(), k.size()); }

// An 8-character text, up to its first zero byte.
std::string Text(const Keyword& k)
{
    std::string_view v = View(k);
    return std::string(v.substr(0, v.find('\0')));
}

// A keyword record whose keyword is one of the spellings given, and its
// 8-byte value; false (the reader failed) otherwise.
template <class T>
bool Record(record::Reader& in, std::initializer_list<std::string_view> spellings, T& value)
{
    static_assert(sizeof(T) == 8 || sizeof(T) == 4);
    Keyword keyword{};
    in.Field(keyword);
    bool known = false;
    for (std::string_view s : spellings)
        known = known || View(keyword) == s;
    if (!known)
        in.Fail();
    in.Field(value);
    if constexpr (sizeof(T) == 4)
        in.Skip(4);
    return in.Ok();
}

// A record whose keyword is not checked, and its value.
template <class T>
void Value(record::Reader& in, T& value)
{
    in.Skip(kKeyword);
    in.Field(value);
    if constexpr (sizeof(T) == 4)
        in.Skip(4);
}

// Arc-seconds per unit of the shifts and limits, by GS_TYPE; files in other
// units than seconds are converted as they are read. A unit the format does
// not name is taken as seconds.
double SecondsPerUnit(const std::string& gsType)
{
    std::string unit;
    for (char c : gsType)
        if (c != ' ')
            unit += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (unit == "MINUTES")
        return 60.0;
    if (unit == "DEGREES")
        return 3600.0;
    return 1.0;
}

// The first 6 characters of a sub-grid name are significant.
std::string Significant(const Keyword& name) { return Text(name).substr(0, 6); }

// Whether the limits and increments describe a grid of exactly nodeCount
// nodes, rows from the south, columns from the east.
bool Consistent(const CTransformNTV2::GridHdr& g)
{
    for (double v : {g.south, g.north, g.east, g.west, g.latitudeIncrement, g.longitudeIncrement})
        if (!std::isfinite(v))
            return false;
    if (!(g.latitudeIncrement > 0.0 && g.longitudeIncrement > 0.0 && g.north >= g.south && g.west >= g.east))
        return false;
    // Step counts as the lookup computes them, bounded before they become
    // integers.
    const double rowSteps = std::floor((g.north - g.south) / g.latitudeIncrement + 1e-12);
    const double columnSteps = std::floor((g.west - g.east) / g.longitudeIncrement + 1e-12);
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    if (!(rowSteps < kMax && columnSteps < kMax))
        return false;
    return (rowSteps + 1.0) * (columnSteps + 1.0) == double(g.nodeCount);
}

} // namespace

bool CTransformNTV2::ReadGrid(const uint8_t* data, size_t size)
{
    record::Reader in(data, size);
    return Read(in);
}

bool CTransformNTV2::ReadGridFile(const char* fileName)
{
    fileName_ = fileName ? fileName : "";
    CFile file;
    if (!file.Open(fileName_.c_str(), CFile::modeRead | CFile::shareDenyNone)) {
        fileError_ = true;
        return false;
    }
    try {
        record::Reader in(&file);
        return Read(in);
    } catch (CException* e) {
        // A read error of the file itself.
        e->Delete();
        return false;
    }
}

bool CTransformNTV2::Read(record::Reader& in)
{
    CTransformNTV2 r;
    r.fileName_ = fileName_;
    Keyword gsType{}, version{}, datumFrom{}, datumTo{};
    if (!Record(in, {"NUM_OREC"}, r.overviewRecords_) || !Record(in, {"NUM_SREC"}, r.subGridRecords_) ||
        !Record(in, {"NUM_FILE"}, r.subGridCount_) || !Record(in, {"GS_TYPE "}, gsType) ||
        !Record(in, {"VERSION "}, version) || !Record(in, {"DATUM_F ", "SYSTEM_F"}, datumFrom) ||
        !Record(in, {"DATUM_T ", "SYSTEM_T"}, datumTo) || !Record(in, {"MAJOR_F "}, r.majorF_) ||
        !Record(in, {"MINOR_F "}, r.minorF_) || !Record(in, {"MAJOR_T "}, r.majorT_) ||
        !Record(in, {"MINOR_T "}, r.minorT_))
        return false;
    r.gsType_ = Text(gsType);
    r.version_ = Text(version);
    r.datumFrom_ = Text(datumFrom);
    r.datumTo_ = Text(datumTo);
    if (r.subGridCount_ < 0)
        return false;
    const double unit = SecondsPerUnit(r.gsType_);

    // Room for the sub-grids the bytes left can hold, not for what the
    // header claims.
    r.grids_.reserve(std::min<uint64_t>(uint64_t(r.subGridCount_), in.Left() / (kHeaderRecords * kRecord)));
    for (int32_t i = 0; i < r.subGridCount_; ++i) {
        // A record that is not a sub-grid's (or none at all) ends the grid.
        Keyword keyword{};
        if (in.Left() < kKeyword)
            break;
        in.Field(keyword);
        if (View(keyword) != "SUB_NAME")
            break;
        GridHdr g;
        Keyword name{}, parent{};
        in.Field(name);
        in.Skip(kKeyword);
        in.Field(parent);
        in.Skip(2 * kRecord); // created, updated
        Value(in, g.south);
        Value(in, g.north);
        Value(in, g.east);
        Value(in, g.west);
        Value(in, g.latitudeIncrement);
        Value(in, g.longitudeIncrement);
        Value(in, g.nodeCount);
        if (!in.Ok() || g.nodeCount < 0 || !in.Holds(uint64_t(g.nodeCount), kNode))
            return false;
        g.name = Significant(name);
        g.parentName = Significant(parent);
        for (double* v : {&g.south, &g.north, &g.east, &g.west, &g.latitudeIncrement, &g.longitudeIncrement})
            *v *= unit;
        if (!Consistent(g))
            return false;
        std::vector<float> values;
        in.Values(values, size_t(g.nodeCount) * 4);
        if (!in.Ok())
            return false;
        g.nodes.resize(size_t(g.nodeCount));
        for (size_t n = 0; n < g.nodes.size(); ++n)
            g.nodes[n] = {float(values[4 * n] * unit), float(values[4 * n + 1] * unit), float(values[4 * n + 2] * unit),
                          float(values[4 * n + 3] * unit)};
        r.grids_.push_back(std::move(g));
    }
    r.subGridCount_ = int32_t(r.grids_.size());
    r.fileError_ = false;
    *this = std::move(r);
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
