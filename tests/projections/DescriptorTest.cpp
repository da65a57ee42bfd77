/*
 * Checks the two coordinate-system descriptors, geographic and projected, on their own without a
 * database. Two builders make known systems whose saved records are compared with golden files,
 * and the same bytes are then loaded back, whole or deliberately damaged. The other tests cover
 * the undefined state, the tolerances of the comparisons, and what clones and copies carry over.
 * Because the records are compared byte for byte, the builders' values and the golden files have
 * to change together.
 */
#include "platform/File.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// A file that cannot be opened gives an empty vector, so a caller that indexes into the bytes
// should check for that first.
std::vector<uint8_t> Fixture(const char* name)
{
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/projections/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes a CMemFile holds.
std::vector<uint8_t> Contents(CMemFile& file)
{
    // Leaves the file positioned at its end after reading, so a caller that goes on to load from
    // it must seek back.
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// A memory file holding the bytes, positioned at its start.
struct MemoryRecord {
    // Writing moves the position to the end, so the file is rewound for the Load that follows.
    explicit MemoryRecord(const std::vector<uint8_t>& bytes)
    {
        if (!bytes.empty())
            file.Write(bytes.data(), UINT(bytes.size()));
        file.SeekToBegin();
    }
    CMemFile file;
};

// Overwrites two bytes in place, the low one first; both positions must already exist in the
// vector.
void PutLE(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

// Its values are those of geo_pulkovo.bin. The database code and the datum id are left as
// constructed, at -1, and tests that need them set them afterwards.
GeoCoorSys Pulkovo()
{
    GeoCoorSys g;
    g.putGeoCoorSysName("Pulkovo 1942");
    g.putCoorSysType(17);
    g.putDatumName("Pulkovo_1942");
    g.putSpheroidName("Krassovsky 1940");
    g.putSpheroidType(12);
    g.putEquatorialRadius(6378245.0);
    g.putReverseFlattening(298.3);
    g.putShiftX(23.92);
    g.putShiftY(-141.27);
    g.putShiftZ(-80.9);
    g.putRotateX(0.0);
    g.putRotateY(-0.35);
    g.putRotateZ(-0.82);
    g.putScaleAdjustment(-0.12);
    g.putShiftSimpleX(28.0);
    g.putShiftSimpleY(-130.0);
    g.putShiftSimpleZ(-95.0);
    g.putPrimeMeridianName("Greenwich");
    g.putPrimeMeridian(0.0);
    g.putUnitAngleName("Degree");
    g.putUnitAngle(0.0174532925199433);
    return g;
}

// Matches prj_utm.bin. The first parameter is the longitude of the centre, 15, and the list has
// five entries, which the record sizes and offsets below count on.
PrjCoorSys Utm33()
{
    PrjCoorSys p;
    p.putProjectionName("UTM zone 33N");
    p.putProjectionType(0);
    p.putUnitName("Meter");
    p.putUnit(1.0);
    for (double v : {15.0, 0.0, 0.9996, 500000.0, 0.0})
        p.AddParameter(v);
    return p;
}

// The names are not all alike in the undefined state: the prime meridian's is empty where the
// system, datum and spheroid say "Undefined".
void ExpectUndefined(const GeoCoorSys& g)
{
    EXPECT_EQ(g.getCoorSysType(), -1);
    EXPECT_EQ(g.getGeoCoorSysName(), "Undefined");
    EXPECT_EQ(g.getDatumName(), "Undefined");
    EXPECT_EQ(g.getSpheroidName(), "Undefined");
    EXPECT_EQ(g.getSpheroidType(), -1);
    EXPECT_EQ(g.getDatumId(), -1); // no datum row
    EXPECT_EQ(g.getTelvixCode(), -1);
    EXPECT_EQ(g.getEquatorialRadius(), 0.0);
    EXPECT_EQ(g.getUnitAngle(), 0.0);
    EXPECT_EQ(g.getPrimeMeridianName(), "");
}

} // namespace

TEST(GeoCoorSys, ConstructionIsUndefined)
{
    GeoCoorSys g;
    ExpectUndefined(g);
    GeoCoorSys* made = NewGeoCoorSys();
    ExpectUndefined(*made);
    ReleaseGeoCoorSys(made);
    ReleaseGeoCoorSys(nullptr);
    // Fills all kinds of fields, with the code and the datum id, so that InitUndefined has
    // something to clear.
    g = Pulkovo();
    g.putTelvixCode(5);
    g.putDatumId(33);
    g.InitUndefined();
    ExpectUndefined(g);
    EXPECT_EQ(GeoCoorSys::Undefined, -1);
    EXPECT_EQ(GeoCoorSys::Custom, 999);
}

// Saves, compares with the golden bytes, loads those into a second object and saves again. Fields
// outside the record behave differently on loading: the database code stays as it was, but the
// datum id goes back to -1.
TEST(GeoCoorSys, RecordMatchesGoldenBytesBothWays)
{
    GeoCoorSys g = Pulkovo();
    CMemFile file;
    file.Write("xyz", 3); // Save appends after what the file holds
    // Starting from values that cannot be right shows that Save really sets both results; the
    // offset becomes 3, the length of "xyz".
    uint64_t offset = 99;
    uint32_t size = 99;
    g.Save(&file, offset, size);
    std::vector<uint8_t> golden = Fixture("geo_pulkovo.bin");
    // Stops here if the golden file is missing, since the checks below would then compare against
    // nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(offset, 3u);
    EXPECT_EQ(size, golden.size());
    std::vector<uint8_t> bytes = Contents(file);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()), golden);

    MemoryRecord record(golden);
    GeoCoorSys back;
    back.putTelvixCode(41); // not in the record: kept
    back.putDatumId(7);   // not in the record: the record names no datum row
    back.Load(&record.file);
    // Load must consume the record exactly, so that whatever follows it in a larger file can be
    // read next.
    EXPECT_EQ(record.file.GetPosition(), golden.size());
    EXPECT_EQ(back.getTelvixCode(), 41);
    EXPECT_EQ(back.getDatumId(), -1);
    back.putTelvixCode(-1);
    CMemFile again;
    back.Save(&again, offset, size);
    EXPECT_EQ(Contents(again), golden);
    EXPECT_TRUE(back.DatumCompare(&g));
    EXPECT_EQ(back.getSpheroidName(), "Krassovsky 1940");
    EXPECT_EQ(back.getUnitAngle(), 0.0174532925199433);
}

TEST(PrjCoorSys, RecordMatchesGoldenBytesBothWays)
{
    PrjCoorSys p = Utm33();
    CMemFile file;
    uint64_t offset = 9;
    uint32_t size = 9;
    p.Save(&file, offset, size);
    std::vector<uint8_t> golden = Fixture("prj_utm.bin");
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, golden.size());
    EXPECT_EQ(Contents(file), golden);

    MemoryRecord record(golden);
    PrjCoorSys back;
    back.AddParameter(1.0); // replaced by the record's parameters
    back.putTelvixCode(12);
    back.Load(&record.file);
    EXPECT_EQ(back.getTelvixCode(), 12);
    EXPECT_TRUE(back.Compare(&p));
    EXPECT_EQ(back.getProjectionName(), "UTM zone 33N");
    EXPECT_EQ(back.getUnitName(), "Meter");
    EXPECT_EQ(back.getParameterCount(), 5);
    EXPECT_EQ(back.GetParameter(2), 0.9996);
}

// Save shortens instead of failing: a system name of 600 characters is written as 512, a datum
// name of 70 as 64, and ten parameters as the first eight. Loading the result must work, with the
// fields behind the cut texts still in their places.
TEST(Descriptors, SavingCutsLongTextsAndParameterLists)
{
    GeoCoorSys g = Pulkovo();
    g.putGeoCoorSysName(CStringA('n', 600));
    g.putDatumName(CStringA('d', 70));
    CMemFile gf;
    uint64_t offset;
    uint32_t size;
    g.Save(&gf, offset, size);
    std::vector<uint8_t> bytes = Contents(gf);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 512);
    // The datum name's length follows the two length bytes, the 512 characters and the four-byte
    // type of the system, so it stands at 518 and 519, low byte first.
    EXPECT_EQ(bytes[2 + 512 + 4] | bytes[2 + 512 + 5] << 8, 64);
    gf.SeekToBegin();
    GeoCoorSys back;
    back.Load(&gf);
    EXPECT_EQ(back.getGeoCoorSysName(), CStringA('n', 512));
    EXPECT_EQ(back.getDatumName(), CStringA('d', 64));
    EXPECT_EQ(back.getCoorSysType(), 17);

    PrjCoorSys p = Utm33();
    for (int i = 0; i < 5; ++i)
        p.AddParameter(100.0 + i); // ten in all
    CMemFile pf;
    p.Save(&pf, offset, size);
    // In order: the name's length and 12 characters, the type, the unit name's length and 5
    // characters, the unit as a double, the parameter count and eight doubles, 99 bytes together.
    EXPECT_EQ(size, 2u + 12 + 4 + 2 + 5 + 8 + 2 + 8 * 8);
    pf.SeekToBegin();
    PrjCoorSys pb;
    pb.Load(&pf);
    EXPECT_EQ(pb.getParameterCount(), 8);
    // Five UTM values come first, then 100, 101 and 102, so 102 is the eighth and last one kept.
    EXPECT_EQ(pb.GetParameter(7), 102.0);
}

// Damages a good record by a wrong length or by cutting it short, and loads it into a filled
// descriptor. No old or half-read values may remain: the result is the undefined state.
TEST(Descriptors, MalformedRecordsResetTheDescriptor)
{
    const std::vector<uint8_t> geo = Fixture("geo_pulkovo.bin");
    const std::vector<uint8_t> prj = Fixture("prj_utm.bin");
    // Offset 18: the name's length field, the 12 characters of "Pulkovo 1942" and the four-byte
    // type come before it.
    const size_t datumLengthAt = 2 + 12 + 4;
    struct Case {
        const char* what;
        size_t at;      // where to write a u16 length
        uint16_t value; // 0: no change
        size_t keep;    // bytes kept of the record
        bool geographic;
    };
    // Lengths are set just over the limit, 513 and 65, or to the largest 16-bit value. The count
    // of 6 needs 48 bytes of parameters where the record has 40. SIZE_MAX as the bytes kept means
    // no cut.
    const Case cases[] = {
        {"name length 513", 0, 513, SIZE_MAX, true},
        {"datum name length 65", datumLengthAt, 65, SIZE_MAX, true},
        {"ellipsoid name length 0xFFFF", datumLengthAt + 2 + 12, 0xFFFF, SIZE_MAX, true},
        {"cut inside the shifts", 0, 0, 100, true},
        {"cut before the last double", 0, 0, geo.size() - 1, true},
        {"empty", 0, 0, 0, true},
        {"unit name length 65", 2 + 12 + 4, 65, SIZE_MAX, false},
        {"parameter count beyond the bytes", 2 + 12 + 4 + 2 + 5 + 8, 6, SIZE_MAX, false},
        {"parameter count 0xFFFF", 2 + 12 + 4 + 2 + 5 + 8, 0xFFFF, SIZE_MAX, false},
        {"cut inside a parameter", 0, 0, prj.size() - 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.geographic ? geo : prj;
        if (c.value)
            PutLE(bytes, c.at, c.value);
        bytes.resize(std::min(bytes.size(), c.keep));
        MemoryRecord record(bytes);
        if (c.geographic) {
            GeoCoorSys g = Pulkovo();
            // A successful Load would keep this code, but a failed one resets it with the rest,
            // which ExpectUndefined checks.
            g.putTelvixCode(3);
            g.Load(&record.file);
            ExpectUndefined(g);
        } else {
            PrjCoorSys p = Utm33();
            p.Load(&record.file);
            EXPECT_EQ(p.getProjectionType(), -1);
            EXPECT_EQ(p.getProjectionName(), "Undefined");
            EXPECT_EQ(p.getParameterCount(), 0);
        }
    }
    // The reading stops right after the length that failed.
    std::vector<uint8_t> bytes = geo;
    PutLE(bytes, datumLengthAt, 65);
    MemoryRecord record(bytes);
    GeoCoorSys g;
    g.Load(&record.file);
    // The position is 20, right behind the two bytes of the length, so the length is rejected
    // before any of the text is read.
    EXPECT_EQ(record.file.GetPosition(), datumLengthAt + 2);
}

// Save writes at most eight parameters, but Load takes a larger count as long as the bytes are
// there.
TEST(Descriptors, ParameterCountAboveEightIsReadWhenThere)
{
    std::vector<uint8_t> bytes = Fixture("prj_utm.bin");
    const size_t countAt = 2 + 12 + 4 + 2 + 5 + 8;
    PutLE(bytes, countAt, 9);
    // Cuts the record right behind the count, dropping the five old values, so that the nine new
    // ones, 0.5 to 8.5, follow it directly.
    bytes.resize(countAt + 2);
    for (int i = 0; i < 9; ++i) {
        double v = i + 0.5;
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    MemoryRecord record(bytes);
    PrjCoorSys p;
    p.Load(&record.file);
    ASSERT_EQ(p.getParameterCount(), 9);
    EXPECT_EQ(p.GetParameter(8), 8.5);
}

// Save reports failure by setting offset and size to 0 and lets no exception out, both for a null
// file and for a write that throws. Load from a null file leaves the descriptor undefined.
TEST(Descriptors, FailingFilesAreReported)
{
    GeoCoorSys g = Pulkovo();
    uint64_t offset = 5;
    uint32_t size = 5;
    g.Save(nullptr, offset, size);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 0u);
    BYTE small[10];
    CMemFile fixed(small, sizeof small); // too small for the record: the write throws
    offset = size = 5;
    g.Save(&fixed, offset, size);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 0u);
    PrjCoorSys p = Utm33();
    p.Save(&fixed, offset, size);
    EXPECT_EQ(size, 0u);
    g.Load(nullptr);
    ExpectUndefined(g);
}

// Two systems with types other than Custom are compared by type alone. As soon as one side is
// Custom the numbers decide, with tolerances, and names and the scale adjustment do not count. A
// null other side equals an undefined system.
TEST(GeoCoorSys, CompareByTypeOrByNumbersForCustomSystems)
{
    GeoCoorSys undefined, a = Pulkovo(), b = Pulkovo();
    EXPECT_TRUE(undefined.Compare(nullptr));
    EXPECT_FALSE(a.Compare(nullptr));
    b.putEquatorialRadius(6378137.0); // same type: equal whatever the numbers
    EXPECT_TRUE(a.Compare(&b));
    b.putCoorSysType(18);
    EXPECT_FALSE(a.Compare(&b));

    GeoCoorSys c1 = Pulkovo(), c2 = Pulkovo();
    c1.putCoorSysType(GeoCoorSys::Custom);
    c2.putCoorSysType(5); // one custom side is enough to compare by numbers
    c2.putGeoCoorSysName("other");
    c2.putDatumName("other");
    c2.putScaleAdjustment(40.0); // not compared
    EXPECT_TRUE(c1.Compare(&c2));
    EXPECT_TRUE(c2.Compare(&c1));
    struct Case {
        const char* what;
        void (*change)(GeoCoorSys&);
        bool equal;
    };
    // The cases lie on both sides of the tolerances: a radius that is off by 9 mm is equal, by 11
    // mm it is not. The prime meridian of the base system is 0, so there the value set is itself
    // the difference.
    const Case cases[] = {
        {"prime meridian 0.0001 degree", [](GeoCoorSys& g) { g.putPrimeMeridian(0.0001); }, false},
        {"prime meridian 0.00000009", [](GeoCoorSys& g) { g.putPrimeMeridian(0.00000009); }, true},
        {"radius 0.009 m", [](GeoCoorSys& g) { g.putEquatorialRadius(6378245.009); }, true},
        {"radius 0.011 m", [](GeoCoorSys& g) { g.putEquatorialRadius(6378245.011); }, false},
        {"flattening 0.0002", [](GeoCoorSys& g) { g.putReverseFlattening(298.3002); }, false},
        {"rotation 0.0002", [](GeoCoorSys& g) { g.putRotateZ(-0.8202); }, false},
        {"simple shift 0.02", [](GeoCoorSys& g) { g.putShiftSimpleZ(-95.02); }, false},
        {"unit angle 2e-8", [](GeoCoorSys& g) { g.putUnitAngle(0.0174532925199433 + 2e-8); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoCoorSys changed = c1;
        c.change(changed);
        EXPECT_EQ(c1.Compare(&changed), c.equal);
    }
}

// Unlike Compare, this ignores the type and includes the scale adjustment, where a difference of
// 1e-9 is already too much. The radius is scaled down first, so its difference of 1e-6 shrinks to
// about 1e-13 and passes. Null is not equal.
TEST(GeoCoorSys, DatumCompareIsTight)
{
    GeoCoorSys a = Pulkovo(), b = Pulkovo();
    b.putGeoCoorSysName("renamed");
    b.putCoorSysType(4);
    EXPECT_TRUE(a.DatumCompare(&b));
    b.putEquatorialRadius(6378245.0 + 1e-6); // 1e-6 / 9999999 is below 1e-12
    EXPECT_TRUE(a.DatumCompare(&b));
    b.putScaleAdjustment(-0.12 + 1e-9);
    EXPECT_FALSE(a.DatumCompare(&b));
    EXPECT_FALSE(a.DatumCompare(nullptr));
}

// The database code comes along too: the NTv2 grids are found by it.
TEST(GeoCoorSys, CloneCopiesEveryFieldWithTheDatabaseCode)
{
    // GetClone makes a new object when given null, which the caller releases; given a target, it
    // overwrites that one, code included, and returns it.
    GeoCoorSys g = Pulkovo();
    g.putTelvixCode(77);
    g.putDatumId(15);
    GeoCoorSys* made = g.GetClone(nullptr);
    EXPECT_EQ(made->getTelvixCode(), 77);
    EXPECT_EQ(made->getDatumId(), 15);
    EXPECT_TRUE(made->DatumCompare(&g));
    EXPECT_EQ(made->getGeoCoorSysName(), "Pulkovo 1942");
    ReleaseGeoCoorSys(made);
    GeoCoorSys target;
    target.putTelvixCode(5);
    EXPECT_EQ(g.GetClone(&target), &target);
    EXPECT_EQ(target.getTelvixCode(), 77);
    EXPECT_EQ(target.getPrimeMeridianName(), "Greenwich");
    GeoCoorSys copy(g); // the copy constructor keeps the code
    EXPECT_EQ(copy.getTelvixCode(), 77);
}

// An index outside the list gives 0 and does not fail. The centre longitude is the first
// parameter, and 0 when the list is empty or the type has no such centre.
TEST(PrjCoorSys, ParametersAndCentreLongitude)
{
    PrjCoorSys p;
    EXPECT_EQ(p.getProjectionType(), -1);
    EXPECT_EQ(p.getProjectionName(), "Undefined");
    EXPECT_EQ(p.getParameterCount(), 0);
    EXPECT_EQ(p.getCenterLongitude(), 0.0);
    p.AddParameter(24.5);
    p.AddParameter(3.0);
    EXPECT_EQ(p.GetParameter(-1), 0.0);
    EXPECT_EQ(p.GetParameter(2), 0.0);
    EXPECT_EQ(p.GetParameter(1), 3.0);
    for (int32_t code = -2; code <= 30; ++code) {
        p.putProjectionType(code);
        // Types 12 and 13 fall in the gap between the two ranges, and the loop runs past both
        // ends, from -2 to 30, to catch a shifted limit.
        bool centred = (code >= 0 && code <= 11) || (code >= 14 && code <= 27);
        EXPECT_EQ(p.getCenterLongitude(), centred ? 24.5 : 0.0) << code;
    }
    p.ClearParameters();
    p.putProjectionType(0);
    EXPECT_EQ(p.getCenterLongitude(), 0.0);
    PrjCoorSys* made = NewPrjCoorSys();
    EXPECT_EQ(made->getTelvixCode(), -1);
    ReleasePrjCoorSys(made);
    ReleasePrjCoorSys(nullptr);
}

// Type, unit and parameters count, the name does not. A unit that is off by 1e-7 still passes, but
// a parameter off by 2e-7 does not, and an additional parameter makes a difference even when its
// value is 0.
TEST(PrjCoorSys, Compare)
{
    PrjCoorSys undefined, a = Utm33(), b = Utm33();
    EXPECT_TRUE(undefined.Compare(nullptr));
    EXPECT_FALSE(a.Compare(nullptr));
    b.putProjectionName("another name");
    EXPECT_TRUE(a.Compare(&b));
    b.putUnit(0.3048);
    EXPECT_FALSE(a.Compare(&b));
    EXPECT_FALSE(b.Compare(&a));
    b = Utm33();
    b.putUnit(1.0 + 1e-7);
    EXPECT_TRUE(a.Compare(&b));
    b = Utm33();
    b.AddParameter(0.0);
    EXPECT_FALSE(a.Compare(&b));
    b = Utm33();
    b.putProjectionType(16);
    EXPECT_FALSE(a.Compare(&b));
    b = a;
    b.ClearParameters();
    for (double v : {15.0, 0.0, 0.9996 + 2e-7, 500000.0, 0.0})
        b.AddParameter(v);
    EXPECT_FALSE(a.Compare(&b));
}

// A clone of an undefined system is a fresh undefined one, without the parameters and the unit
// name set on the source. A clone of a defined system leaves out the database code, while the copy
// constructor keeps it.
TEST(PrjCoorSys, CloneAndCopy)
{
    PrjCoorSys undefined;
    undefined.AddParameter(4.0);
    undefined.putUnitName("Foot");
    PrjCoorSys* clone = undefined.GetClone();
    EXPECT_EQ(clone->getProjectionType(), -1);
    EXPECT_EQ(clone->getParameterCount(), 0);
    EXPECT_EQ(clone->getUnitName(), "");
    ReleasePrjCoorSys(clone);

    PrjCoorSys p = Utm33();
    p.putTelvixCode(8);
    clone = p.GetClone();
    EXPECT_TRUE(clone->Compare(&p));
    EXPECT_EQ(clone->getProjectionName(), "UTM zone 33N");
    EXPECT_EQ(clone->getUnitName(), "Meter");
    EXPECT_EQ(clone->getTelvixCode(), -1);
    ReleasePrjCoorSys(clone);
    PrjCoorSys copy(p);
    EXPECT_EQ(copy.getTelvixCode(), 8);
    copy.AddParameter(1.0); // the copy owns its parameters
    EXPECT_EQ(p.getParameterCount(), 5);
}
