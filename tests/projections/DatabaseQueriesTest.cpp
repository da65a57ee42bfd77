// Lookups, datum transformations, the facade's loads and searches, and the
// edits of the coordinate-system database.
#include "tests/projections/DatabaseTestSupport.h"

#include "foundation/QVMath.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"

#include <cmath>
#include <memory>

using namespace database_test;

namespace {

GeoCoorSys LoadedGeo(unsigned short id)
{
    GeoCoorSys geo;
    PrjBaseAPI::LoadGeoCoorSys(&geo, id);
    return geo;
}

std::vector<int> Ids(const std::vector<tagGeoCoorSysTable*>& rows)
{
    std::vector<int> ids;
    for (const tagGeoCoorSysTable* r : rows)
        ids.push_back(r->id);
    return ids;
}

// The small tables with rows of other ids after their own, so that a few
// rows handed out leave each table searched through its index.
Tables WithMoreRows(Tables t)
{
    for (const char* stem : {"aunit", "lunit", "primemeridian", "prj", "spheroid", "datum", "gcs", "pcs"}) {
        std::string rows;
        for (int i = 0; i < 40; ++i) {
            const std::string id = std::to_string(2000 + i);
            rows += "<" + std::string(stem) + "><id>" + id + "</id>" +
                    (std::string(stem) == "prj" ? "<code>" + id + "</code>" : "") + "<name>more</name></" + stem + ">\n";
        }
        t[stem].insert(t[stem].rfind("</dataroot>"), rows);
    }
    return t;
}

} // namespace

TEST_F(DatabaseTest, DatumTransformationIsTheDifferenceOfTwoRows)
{
    PrjBase* db = Open(SmallTables());
    std::unique_ptr<double[]> t(db->getDatumTransformation(7, 3, 1, 2));
    ASSERT_NE(t, nullptr);
    const double expected[11] = {
        28.0, -130.0, -95.0, 23.92, -141.27, -80.9, 0.0, -9.722222222222222e-005, -2.2777777777777778e-004, -0.12, 0.0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(t[i], expected[i]) << i;
    std::unique_ptr<double[]> back(db->getDatumTransformation(3, 7, 0, 0));
    EXPECT_EQ(back[0], -28.0);
    // A datum without a row, or one against itself with one row only.
    EXPECT_EQ(db->getDatumTransformation(7, 99, 0, 0), nullptr);
    EXPECT_EQ(db->getDatumTransformation(99, 3, 0, 0), nullptr);
    EXPECT_EQ(db->getDatumTransformation(7, 7, 0, 0), nullptr);
    EXPECT_EQ(db->getWGS84Code(), 118);
    EXPECT_EQ(db->getSphereCode(), 120);
}

TEST_F(DatabaseTest, ADatumAgainstItselfTakesItsFirstTwoRows)
{
    Tables t = SmallTables();
    t["transformation"] = Table("transformation", {{{"datum1", "7"}, {"ry2", "10"}},
                                                   {{"datum1", "3"}, {"ry2", "1"}},
                                                   {{"datum1", "7"}, {"ry2", "4"}},
                                                   {{"datum1", "7"}, {"ry2", "100"}}});
    PrjBase* db = Open(t);
    std::unique_ptr<double[]> self(db->getDatumTransformation(7, 7, 0, 0));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self[0], 6.0);
    std::unique_ptr<double[]> other(db->getDatumTransformation(7, 3, 0, 0));
    EXPECT_EQ(other[0], 9.0); // the first row of each
}

TEST_F(DatabaseTest, LoadsFillTheDescriptors)
{
    Open(SmallTables());
    GeoCoorSys pulkovo = LoadedGeo(5);
    EXPECT_EQ(pulkovo.getCoorSysType(), 5);
    EXPECT_EQ(pulkovo.getTelvixCode(), 5);
    EXPECT_EQ(pulkovo.getGeoCoorSysName(), "Pulkovo 1942");
    EXPECT_EQ(pulkovo.getDatumId(), 7);
    EXPECT_EQ(pulkovo.getDatumName(), "Pulkovo 1942");
    EXPECT_EQ(pulkovo.getSpheroidType(), 2);
    EXPECT_EQ(pulkovo.getSpheroidName(), "Krassowsky 1940");
    EXPECT_EQ(pulkovo.getEquatorialRadius(), 6378245.0);
    EXPECT_EQ(pulkovo.getReverseFlattening(), 298.3);
    EXPECT_EQ(pulkovo.getShiftSimpleX(), 28.0);
    EXPECT_EQ(pulkovo.getShiftX(), 23.92);
    EXPECT_EQ(pulkovo.getRotateZ(), -2.2777777777777778e-004);
    EXPECT_EQ(pulkovo.getScaleAdjustment(), -0.12);
    EXPECT_EQ(pulkovo.getUnitAngleName(), "degree");
    EXPECT_EQ(pulkovo.getUnitAngle(), 0.0174532925199433);
    EXPECT_EQ(pulkovo.getPrimeMeridianName(), "Greenwich");

    // A system that is not there: undefined, with the id asked for.
    GeoCoorSys missing = LoadedGeo(77);
    EXPECT_EQ(missing.getCoorSysType(), -1);
    EXPECT_EQ(missing.getTelvixCode(), 77);
    // A datum that is not there leaves no datum id behind, not even the one
    // a reused descriptor held.
    GeoCoorSys reused = pulkovo;
    PrjBaseAPI::LoadDatum(&reused, 99);
    EXPECT_EQ(reused.getDatumId(), -1);
    EXPECT_EQ(reused.getSpheroidType(), -1);
    PrjBaseAPI::LoadDatum(&reused, 7);
    EXPECT_EQ(reused.getDatumId(), 7);

    // A projected system takes exactly its kind's parameters.
    GeoCoorSys geo;
    PrjCoorSys prj;
    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 2);
    EXPECT_EQ(prj.getProjectionType(), 15);
    EXPECT_EQ(prj.getTelvixCode(), 2);
    EXPECT_EQ(prj.getProjectionName(), "Pulkovo 1942 / Conic");
    ASSERT_EQ(prj.getParameterCount(), 6);
    EXPECT_EQ(prj.GetParameter(3), 45.0);
    EXPECT_EQ(prj.getUnitName(), "metre");
    EXPECT_EQ(geo.getCoorSysType(), 5);
    EXPECT_EQ(PrjBaseAPI::LoadParametersCount(15), 6);
    EXPECT_EQ(PrjBaseAPI::LoadParametersCount(0), 5);
    EXPECT_EQ(PrjBaseAPI::LoadParametersCount(3), 0);

    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 9);
    EXPECT_EQ(prj.getProjectionType(), -1);
    EXPECT_EQ(prj.getTelvixCode(), 9);
    EXPECT_EQ(geo.getCoorSysType(), -1);

    // Units and ellipsoids on their own.
    PrjBaseAPI::LoadUnit(&prj, 2);
    EXPECT_EQ(prj.getUnit(), 0.3048);
    PrjBaseAPI::LoadUnit(&prj, 9);
    EXPECT_EQ(prj.getProjectionType(), -1);
    PrjBaseAPI::LoadUnit(&geo, 2);
    EXPECT_EQ(geo.getUnitAngle(), 0.0157079632679489);
    PrjBaseAPI::LoadSpheroid(&geo, 53);
    EXPECT_EQ(geo.getEquatorialRadius(), 6370997.0);
    PrjBaseAPI::LoadSpheroid(&geo, 54);
    EXPECT_EQ(geo.getSpheroidType(), -1);
    // Null descriptors are ignored.
    PrjBaseAPI::LoadGeoCoorSys(nullptr, 5);
    PrjBaseAPI::LoadPrjCoorSys(nullptr, &prj, 1);
}

TEST_F(DatabaseTest, SystemsOnTheWgs84DatumNeedNoTransformationRow)
{
    Tables t = SmallTables();
    // WGS 84's datum row shifts; a second system on its datum; no row for
    // the datum at all in the second table.
    t["transformation"] =
        Table("transformation", {{{"datum1", "3"}, {"ry2", "5"}, {"dx1", "6"}}, {{"datum1", "7"}, {"ry2", "28"}}});
    t["gcs"] = Table(
        "gcs", {{{"id", "118"}, {"name", "WGS 84"}, {"datum", "3"}, {"aunit", "1"}, {"primemeridian", "1"}},
                {{"id", "300"}, {"name", "WGS 84 (grads)"}, {"datum", "3"}, {"aunit", "2"}, {"primemeridian", "1"}},
                {{"id", "5"}, {"name", "Pulkovo 1942"}, {"datum", "7"}, {"aunit", "1"}, {"primemeridian", "1"}}});
    Open(t);
    // WGS 84 itself: all zero, whatever its datum's row says.
    GeoCoorSys wgs = LoadedGeo(118);
    EXPECT_EQ(wgs.getCoorSysType(), 118);
    EXPECT_EQ(wgs.getShiftSimpleX(), 0.0);
    EXPECT_EQ(wgs.getShiftX(), 0.0);
    GeoCoorSys grads = LoadedGeo(300);
    EXPECT_EQ(grads.getCoorSysType(), 300);
    EXPECT_EQ(grads.getShiftSimpleX(), 0.0);
    EXPECT_EQ(grads.getUnitAngle(), 0.0157079632679489);
    // Others are relative to WGS 84's datum row.
    EXPECT_EQ(LoadedGeo(5).getShiftSimpleX(), 23.0);

    Tables u = SmallTables();
    u["transformation"] = Table("transformation", {{{"datum1", "7"}, {"ry2", "28"}}});
    PrjBase::ResetForTests(CStringW(data_.wpath()));
    Open(u);
    EXPECT_EQ(LoadedGeo(118).getCoorSysType(), 118);
    EXPECT_EQ(LoadedGeo(5).getCoorSysType(), -1); // its shift cannot be made
}

TEST_F(DatabaseTest, SearchesFindTheFirstMatchingId)
{
    Tables t = SmallTables();
    // The largest id is the match; a custom twin further on.
    t["gcs"] =
        Table("gcs", {{{"id", "5"}, {"name", "Pulkovo 1942"}, {"datum", "7"}, {"aunit", "1"}, {"primemeridian", "1"}},
                      {{"id", "118"}, {"name", "WGS 84"}, {"datum", "3"}, {"aunit", "1"}, {"primemeridian", "1"}},
                      {{"id", "60000"}, {"name", "Sphere"}, {"datum", "120"}, {"aunit", "1"}, {"primemeridian", "1"}}});
    Open(t);
    GeoCoorSys sphere = LoadedGeo(60000);
    ASSERT_EQ(sphere.getCoorSysType(), 60000);
    EXPECT_EQ(PrjBaseAPI::FindCoorSystemByParameters(&sphere), 60000);
    // A custom one compares by its numbers.
    sphere.putCoorSysType(GeoCoorSys::Custom);
    EXPECT_EQ(PrjBaseAPI::FindCoorSystemByParameters(&sphere), 60000);
    sphere.putEquatorialRadius(6371000.0);
    EXPECT_EQ(PrjBaseAPI::FindCoorSystemByParameters(&sphere), -1);

    GeoCoorSys geo;
    PrjCoorSys prj;
    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 2);
    EXPECT_EQ(PrjBaseAPI::FindProjectionSystemByParameters(&prj, &geo), 2);
    prj.putTelvixCode(-1);
    EXPECT_EQ(PrjBaseAPI::FindProjectionSystemByParameters(&prj, &geo), 2);
    GeoCoorSys wgs = LoadedGeo(118);
    EXPECT_EQ(PrjBaseAPI::FindProjectionSystemByParameters(&prj, &wgs), -1);

    // Values within 1e-6.
    EXPECT_EQ(PrjBaseAPI::FindAngleUnitByValue(0.0174532925199433 + 5e-7), 1);
    EXPECT_EQ(PrjBaseAPI::FindAngleUnitByValue(0.0174532925199433 + 2e-6), -1);
    EXPECT_EQ(PrjBaseAPI::FindLinearUnitByValue(0.3048), 2);
    EXPECT_EQ(PrjBaseAPI::FindPrimeMeridianByValue(2.337229), 2);
    EXPECT_EQ(PrjBaseAPI::FindPrimeMeridianByValue(2.34), -1);
}

TEST_F(DatabaseTest, LookupsStayRightWhenRowsAreEditedInPlace)
{
    Tables t = SmallTables();
    t["gcs"] = Table("gcs", {{{"id", "5"}, {"name", "first five"}},
                             {{"id", "6"}, {"name", "six"}},
                             {{"id", "5"}, {"name", "second five"}},
                             {{"id", "118"}, {"name", "WGS 84"}}});
    PrjBase* db = Open(WithMoreRows(t)); // searched through the index
    EXPECT_EQ(db->getGeoCoorSys(5)->name, "first five"); // the first match wins
    tagGeoCoorSysTable* six = db->getGeoCoorSys(6);
    six->id = 4; // a caller's edit
    EXPECT_EQ(db->getGeoCoorSys(6), nullptr);
    EXPECT_EQ(db->getGeoCoorSys(4), six);
    // Edited again, much later, after lookups that rebuilt the map.
    EXPECT_EQ(db->getGeoCoorSys(118)->name, "WGS 84");
    six->id = 5; // now it comes before "second five", after "first five"
    tagGeoCoorSysTable* first = db->getGeoCoorSys(5);
    EXPECT_EQ(first->name, "first five");
    first->id = 7;
    EXPECT_EQ(db->getGeoCoorSys(5), six);
    EXPECT_EQ(db->GetMaxGeoCoorSystemID(), 2039);

    // A table handed out whole may change in any way.
    std::vector<tagGeoCoorSysTable*>& rows = db->GetGeoCoorSysTable();
    std::swap(rows[0], rows[3]);
    rows[2]->id = 5;
    EXPECT_EQ(db->getGeoCoorSys(5), rows[1]);
    const std::vector<int> ids = Ids(rows);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{118, 5, 5, 7}));

    // The kinds by id and by code, each edit seen by the other.
    tagPrjTypeTable* kind = db->getPrjTypeByCode(15);
    kind->code = 16;
    EXPECT_EQ(db->getPrjTypeByCode(15), nullptr);
    EXPECT_EQ(db->getPrjTypeByCode(16), kind);
    kind->id = 9;
    EXPECT_EQ(db->getPrjTypeById(9), kind);
    EXPECT_EQ(PrjBaseAPI::LoadParametersCount(16), 6);
}

namespace {

// Two rows of a table, `a` before `b`, handed out and given each other's
// keys and back: every answer is the plain scan's, the first row of a key in
// table order.
template <class T>
void ExpectEditsSeen(PrjBase* db, T* (PrjBase::*get)(int), int T::*key, int first, int second, int unused)
{
    SCOPED_TRACE(first);
    T* a = (db->*get)(first);
    T* b = (db->*get)(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ((db->*get)(unused), nullptr);
    b->*key = first; // two rows of `first`: the earlier one wins
    EXPECT_EQ((db->*get)(first), a);
    EXPECT_EQ((db->*get)(second), nullptr);
    a->*key = unused; // the later one is now the first of its key
    EXPECT_EQ((db->*get)(first), b);
    EXPECT_EQ((db->*get)(unused), a);
    a->*key = first;
    b->*key = second;
    EXPECT_EQ((db->*get)(first), a);
    EXPECT_EQ((db->*get)(second), b);
    EXPECT_EQ((db->*get)(unused), nullptr);
}

} // namespace

namespace {

class EditsInPlace : public DatabaseTest, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(EditsInPlace, EveryRowHandedOutMayBeEditedInPlace)
{
    PrjBase* db = Open(GetParam() ? WithMoreRows(SmallTables()) : SmallTables());
    ExpectEditsSeen(db, &PrjBase::getLinearUnit, &tagLinearUnitTable::id, 1, 2, 9);
    ExpectEditsSeen(db, &PrjBase::getAngleUnit, &tagAngleUnitTable::id, 1, 2, 9);
    ExpectEditsSeen(db, &PrjBase::getPrimeMeridian, &tagPrimeMeridianTable::id, 1, 2, 9);
    ExpectEditsSeen(db, &PrjBase::getPrjTypeById, &tagPrjTypeTable::id, 1, 2, 9);
    ExpectEditsSeen(db, &PrjBase::getPrjTypeByCode, &tagPrjTypeTable::code, 0, 15, 9);
    ExpectEditsSeen(db, &PrjBase::getSpheroid, &tagSpheroidTable::id, 1, 2, 9);
    ExpectEditsSeen(db, &PrjBase::getDatum, &tagDatumTable::id, 3, 7, 9);
    ExpectEditsSeen(db, &PrjBase::getGeoCoorSys, &tagGeoCoorSysTable::id, 5, 118, 9);
    ExpectEditsSeen(db, &PrjBase::getPrjCoorSys, &tagPrjCoorSysTable::id, 1, 2, 9);

    // The facade's loads, which hand nothing out, see the callers' edits of
    // every row a system is made of, and their undoing.
    auto loadsDefined = [] {
        GeoCoorSys geo;
        PrjCoorSys prj;
        PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 2);
        return prj.getProjectionType() == 15 && geo.getCoorSysType() == 5;
    };
    ASSERT_TRUE(loadsDefined());
    int* keys[] = {&db->getPrjCoorSys(2)->id, &db->getPrjTypeById(2)->id,  &db->getLinearUnit(1)->id,
                   &db->getGeoCoorSys(5)->id, &db->getDatum(7)->id,        &db->getSpheroid(2)->id,
                   &db->getAngleUnit(1)->id,  &db->getPrimeMeridian(1)->id};
    for (int* key : keys) {
        const int was = *key;
        *key = 999;
        EXPECT_FALSE(loadsDefined()) << was;
        *key = was;
        EXPECT_TRUE(loadsDefined()) << was;
    }
    tagPrjTypeTable* kind = db->getPrjTypeByCode(15);
    kind->parameterCount = 2; // not a key, read as it is now
    GeoCoorSys geo;
    PrjCoorSys prj;
    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 2);
    EXPECT_EQ(prj.getParameterCount(), 2);

    // The transformation rows come only as their whole table.
    std::unique_ptr<double[]> before(db->getDatumTransformation(7, 3, 0, 0));
    ASSERT_NE(before, nullptr);
    tagDatumTransformationTable* pulkovo = db->GetDatumTransformationTable()[1];
    ASSERT_EQ(pulkovo->datum1, 7);
    pulkovo->datum1 = 8;
    EXPECT_EQ(db->getDatumTransformation(7, 3, 0, 0), nullptr);
    std::unique_ptr<double[]> moved(db->getDatumTransformation(8, 3, 0, 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[0], before[0]);
}

// Small tables, where a row or two handed out makes the lookups plain scans,
// and larger ones, searched through their indexes.
INSTANTIATE_TEST_SUITE_P(SmallAndLarger, EditsInPlace, ::testing::Bool());

TEST_F(DatabaseTest, AddingGeographicSystems)
{
    PrjBase* db = Open(SmallTables());
    GeoCoorSys custom = LoadedGeo(5);
    custom.putCoorSysType(GeoCoorSys::Custom);
    custom.putGeoCoorSysName("Custom Pulkovo");
    custom.putSpheroidType(GeoCoorSys::Custom);
    custom.putSpheroidName("Custom ellipsoid");
    custom.putEquatorialRadius(6378300.0);
    custom.putDatumId(GeoCoorSys::Custom);
    custom.putDatumName("Custom datum");
    custom.putShiftSimpleX(11.0);
    custom.putRotateY(0.5);
    const size_t units = db->GetAngleUnitTable().size();

    int id = db->AddOrChangeGeoCoorSys(&custom, "Europe");
    EXPECT_EQ(id, 122);                               // the largest id plus 1
    EXPECT_EQ(db->GetAngleUnitTable().size(), units); // the degree, bit for bit
    const tagGeoCoorSysTable* row = db->getGeoCoorSys(id);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isCustom);
    EXPECT_EQ(row->path, "Europe");
    EXPECT_EQ(row->datum, 121);
    const tagDatumTable* datum = db->getDatum(121);
    ASSERT_NE(datum, nullptr);
    EXPECT_TRUE(datum->isCustom);
    EXPECT_EQ(datum->spheroid, 54);
    // The new datum has its transformation row, so the system loads back
    // defined, with the shifts it was given.
    GeoCoorSys back = LoadedGeo(static_cast<unsigned short>(id));
    EXPECT_EQ(back.getCoorSysType(), id);
    EXPECT_EQ(back.getShiftSimpleX(), 11.0);
    EXPECT_EQ(back.getRotateY(), 0.5);
    EXPECT_EQ(back.getEquatorialRadius(), 6378300.0);

    // A second custom ellipsoid is a new row even when equal; a unit that
    // differs in its last bit is a new unit.
    custom.putUnitAngle(std::nextafter(0.0174532925199433, 1.0));
    custom.putUnitAngleName("degree (rounded)");
    id = db->AddOrChangeGeoCoorSys(&custom, "");
    EXPECT_EQ(id, 123);
    EXPECT_EQ(db->getSpheroid(55)->equatorialradius, 6378300.0);
    EXPECT_EQ(db->GetAngleUnitTable().size(), units + 1);
    EXPECT_TRUE(db->getAngleUnit(3)->isCustom);

    // A datum nobody knows (-1, as a descriptor read from a file has) is
    // stored as a datum of its own, never as -1.
    GeoCoorSys fromFile = LoadedGeo(5);
    fromFile.putCoorSysType(GeoCoorSys::Undefined);
    fromFile.putDatumId(GeoCoorSys::Undefined);
    id = db->AddOrChangeGeoCoorSys(&fromFile, "");
    EXPECT_NE(db->getGeoCoorSys(id)->datum, -1);
    EXPECT_EQ(LoadedGeo(static_cast<unsigned short>(id)).getShiftSimpleY(), -130.0);

    // Changing a row keeps its place and id.
    GeoCoorSys pulkovo = LoadedGeo(5);
    pulkovo.putGeoCoorSysName("Pulkovo 1942 renamed");
    pulkovo.putPrimeMeridian(2.33722917);
    EXPECT_EQ(db->AddOrChangeGeoCoorSys(&pulkovo, "Europe"), 5);
    EXPECT_EQ(db->getGeoCoorSys(5)->name, "Pulkovo 1942 renamed");
    EXPECT_EQ(db->getGeoCoorSys(5)->primemeridian, 2);
    EXPECT_EQ(db->GetGeoCoorSysTable().front()->id, 5);

    db->DeleteCoordinateSystem(&pulkovo);
    EXPECT_EQ(db->getGeoCoorSys(5), nullptr);
    db->DeleteCoordinateSystem(&pulkovo); // nothing left to delete
}

TEST_F(DatabaseTest, AddingProjectedSystems)
{
    PrjBase* db = Open(SmallTables());
    PrjCoorSys prj;
    prj.putProjectionName("New conic");
    prj.putProjectionType(15);
    prj.putUnitName("Indian foot");
    prj.putUnit(0.304799510248147);
    for (double v : {10.0, 20.0, 30.0})
        prj.AddParameter(v);
    int id = db->AddOrChangeProjection(&prj, "Conic", 118);
    EXPECT_EQ(id, 3);
    const tagPrjCoorSysTable* row = db->getPrjCoorSys(3);
    EXPECT_EQ(row->prj, 2);
    EXPECT_EQ(row->gcs, 118);
    EXPECT_EQ(row->parameters[2], 30.0);
    EXPECT_EQ(row->parameters[3], 0.0); // beyond the count
    EXPECT_EQ(row->lunit, 3);
    EXPECT_FALSE(db->getLinearUnit(3)->isCustom); // a projection's unit is not marked custom

    // Changing keeps the parameters beyond the count; at most 8 are stored.
    GeoCoorSys geo;
    PrjCoorSys conic;
    PrjBaseAPI::LoadPrjCoorSys(&geo, &conic, 2);
    conic.ClearParameters();
    conic.AddParameter(100.0);
    EXPECT_EQ(db->AddOrChangeProjection(&conic, "Conic", 5), 2);
    EXPECT_EQ(db->getPrjCoorSys(2)->parameters[0], 100.0);
    EXPECT_EQ(db->getPrjCoorSys(2)->parameters[1], 40.0);
    EXPECT_EQ(db->getPrjCoorSys(2)->parameters[6], 7.0);
    conic.ClearParameters();
    for (int i = 0; i < 10; ++i)
        conic.AddParameter(double(i));
    EXPECT_EQ(db->AddOrChangeProjection(&conic, "Conic", 5), 2);
    EXPECT_EQ(db->getPrjCoorSys(2)->parameters[7], 7.0);
    // No kind for the code: nothing changes.
    prj.putProjectionType(3);
    EXPECT_EQ(db->AddOrChangeProjection(&prj, "", 118), -1);
    EXPECT_EQ(db->GetMaxProjectionSystemID(), 3);

    db->DeleteProjectionSystem(&conic);
    EXPECT_EQ(db->getPrjCoorSys(2), nullptr);
}

TEST_F(DatabaseTest, MovingSystemsAndFolders)
{
    Tables t = SmallTables();
    t["gcstree"] = Table("gcstree", {{{"id", "1"}, {"name", "A"}, {"level", "1"}, {"order", "1"}},
                                     {{"id", "2"}, {"name", "B"}, {"level", "2"}, {"order", "2"}},
                                     {{"id", "3"}, {"name", "AB"}, {"level", "1"}, {"order", "3"}},
                                     {{"id", "4"}, {"name", "T"}, {"level", "1"}, {"order", "4"}}});
    t["gcs"] = Table("gcs", {{{"id", "1"}, {"path", "1"}},
                             {{"id", "2"}, {"path", "2"}},
                             {{"id", "3"}, {"path", "3"}},
                             {{"id", "4"}, {"path", "4"}}});
    PrjBase* db = Open(t);
    db->MoveCoorSysDirectory("A", "T", 0);
    EXPECT_EQ(db->getGeoCoorSys(1)->path, "T\\A");
    EXPECT_EQ(db->getGeoCoorSys(2)->path, "T\\A\\B");
    EXPECT_EQ(db->getGeoCoorSys(3)->path, "AB");
    EXPECT_EQ(db->getGeoCoorSys(4)->path, "T");
    db->MoveCoorSysDirectory("missing", "T", 0); // nothing moves
    EXPECT_EQ(db->getGeoCoorSys(1)->path, "T\\A");
    std::unique_ptr<std::vector<CStringA>> paths(db->GetCoordinateSystemOrderedPathes());
    EXPECT_EQ(*paths, (std::vector<CStringA>{"AB", "T", "T\\A", "T\\A\\B"}));

    EXPECT_EQ(db->AddCoorSysDirectory("T\\A"), 1);
    EXPECT_EQ(db->AddCoorSysDirectory("N\\M"), 6); // N is 5
    db->RenameCoorSysDirectory("N", "O");
    db->DeleteCoorSysDirectory("O");
    paths.reset(db->GetCoordinateSystemOrderedPathes());
    EXPECT_EQ(paths->size(), 4u);

    // Systems move before or after another; onto itself nothing happens.
    GeoCoorSys one, four;
    one.putTelvixCode(1);
    four.putTelvixCode(4);
    db->MoveCoorSys(&one, &one, false);
    EXPECT_EQ(Ids(db->GetGeoCoorSysTable()), (std::vector<int>{1, 2, 3, 4}));
    db->MoveCoorSys(&four, &one, false);
    EXPECT_EQ(Ids(db->GetGeoCoorSysTable()), (std::vector<int>{4, 1, 2, 3}));
    db->MoveCoorSys(&four, &one, true);
    EXPECT_EQ(Ids(db->GetGeoCoorSysTable()), (std::vector<int>{1, 4, 2, 3}));

    // The projected twins.
    EXPECT_EQ(db->AddProjectionDirectory("Conic\\Europe"), 3);
    db->MoveProjectionDirectory("Conic", "UTM", -1);
    EXPECT_EQ(db->getPrjCoorSys(2)->path, "UTM\\Conic");
    PrjCoorSys a, b;
    a.putTelvixCode(2);
    b.putTelvixCode(1);
    db->MoveProjection(&a, &b, false);
    EXPECT_EQ(db->GetPrjCoorSysTable().front()->id, 2);
    db->RenameProjectionDirectory("UTM", "Zones");
    db->DeleteProjectionDirectory("Zones");
    paths.reset(db->GetProjectionSystemOrderedPathes());
    EXPECT_TRUE(paths->empty());
}

TEST_F(DatabaseTest, SphereAndDatumShiftsOfDescriptors)
{
    Open(SmallTables());
    GeoCoorSys sphere;
    sphere.putTelvixCode(42);
    sphere.InitSphere();
    EXPECT_EQ(sphere.getGeoCoorSysName(), "G_Sphere");
    EXPECT_EQ(sphere.getCoorSysType(), 121);
    EXPECT_EQ(sphere.getSpheroidType(), 53);
    EXPECT_EQ(sphere.getDatumId(), 120);
    EXPECT_EQ(sphere.getDatumName(), "D_Sphere");
    EXPECT_EQ(sphere.getSpheroidName(), "S_Sphere");
    EXPECT_EQ(sphere.getEquatorialRadius(), 6370997.0);
    EXPECT_EQ(sphere.getReverseFlattening(), 0.0);
    EXPECT_EQ(sphere.getPrimeMeridianName(), "Greenwich");
    EXPECT_EQ(sphere.getUnitAngleName(), "Degrees");
    EXPECT_EQ(sphere.getUnitAngle(), 0.0174532925199433);
    EXPECT_EQ(sphere.getTelvixCode(), 42);

    GeoCoorSys pulkovo = LoadedGeo(5), wgs = LoadedGeo(118);
    // From the database rows.
    LocatorZ s = pulkovo.ShiftSimple(&wgs);
    EXPECT_EQ(s.x, 28.0);
    EXPECT_EQ(s.y, -130.0);
    EXPECT_EQ(s.z, -95.0);
    LocatorZ sh = wgs.Shift(&pulkovo);
    EXPECT_EQ(sh.x, -23.92);
    // Rotations in radians, from the rows and without them alike.
    LocatorZ r = pulkovo.Rotation(&wgs);
    EXPECT_DOUBLE_EQ(r.y, -9.722222222222222e-005 * QVMath::DegreeRadian);
    GeoCoorSys loose = pulkovo;
    loose.putDatumId(-1); // a datum nobody knows: the descriptors' own values
    loose.putShiftSimpleX(1.0);
    loose.putRotateZ(2.0);
    EXPECT_EQ(loose.ShiftSimple(&wgs).x, 1.0);
    EXPECT_DOUBLE_EQ(loose.Rotation(&wgs).z, 2.0 * QVMath::DegreeRadian);
    EXPECT_EQ(loose.Shift(&wgs).x, 23.92);
    // Without a target the differences are the descriptor's own values.
    EXPECT_EQ(loose.ShiftSimple(nullptr).x, 1.0);
    // The sphere's datum has a row of zeros.
    EXPECT_EQ(sphere.ShiftSimple(&wgs).x, 0.0);
}

TEST_F(DatabaseTest, RowsNamingIdsAbove65535StillFindThem)
{
    // The 16-bit ids bind the facade's callers; a row's own references are
    // whole ids (70000 is not 70000 - 65536 = 4464).
    Tables t = SmallTables();
    t["datum"] = Table("datum", {{{"id", "3"}, {"name", "WGS 84"}, {"spheroid", "1"}},
                                 {{"id", "4464"}, {"name", "the wrong datum"}, {"spheroid", "1"}},
                                 {{"id", "70000"}, {"name", "Pulkovo 1942"}, {"spheroid", "70001"}}});
    t["spheroid"] =
        Table("spheroid", {{{"id", "1"}, {"name", "WGS 84"}, {"equatorialradius", "6378137"}},
                           {{"id", "70001"}, {"name", "Krassowsky 1940"}, {"equatorialradius", "6378245"}}});
    t["transformation"] =
        Table("transformation", {{{"datum1", "3"}}, {{"datum1", "4464"}}, {{"datum1", "70000"}, {"ry2", "28"}}});
    t["gcs"] = Table(
        "gcs", {{{"id", "118"}, {"name", "WGS 84"}, {"datum", "3"}, {"aunit", "1"}, {"primemeridian", "1"}},
                {{"id", "5"}, {"name", "Pulkovo 1942"}, {"datum", "70000"}, {"aunit", "1"}, {"primemeridian", "1"}}});
    Open(t);
    GeoCoorSys geo = LoadedGeo(5);
    EXPECT_EQ(geo.getCoorSysType(), 5);
    EXPECT_EQ(geo.getDatumId(), 70000);
    EXPECT_EQ(geo.getDatumName(), "Pulkovo 1942");
    EXPECT_EQ(geo.getSpheroidType(), 70001);
    EXPECT_EQ(geo.getShiftSimpleX(), 28.0);
}
