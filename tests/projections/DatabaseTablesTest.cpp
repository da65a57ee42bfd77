// The 13 tables: their stored rows and the in-memory rows made of them.
#include "tests/projections/DatabaseTestSupport.h"

#include "foundation/QVSystem.h"
#include "xml/HierarchyTree.h"
#include "xml/XmlStorage.h"

using namespace database_test;

namespace {

// Saves the database and answers its table files, unscrambled with a key
// the test set.
const PrjBase::Key kKey = {11, 22, 33, 44, 55, 66, 77, 88};

// Runs in three steps: SaveCurrentState rewrites the database file, EncryptFileA turns it into a
// plain container, and SplitFile cuts that into one XML file per name. The database must have been
// packed with kKey, which the fixture sets before a test can call Open. The result maps stems to
// whole file texts, so a test can compare a table exactly or search it for a fragment.
Tables Saved(PrjBase* db, const std::string& dbpath)
{
    EXPECT_TRUE(db->SaveCurrentState());
    const std::filesystem::path out = std::filesystem::path(dbpath).parent_path() / "unpacked";
    std::filesystem::create_directories(out);
    std::vector<CStringW> names;
    for (const std::string& stem : Stems())
        names.emplace_back(platform::Utf8ToWide((out / (stem + ".xml")).string()));
    std::wstring container = platform::Utf8ToWide((out / "container").string());
    // The same EncryptFileA call serves for unscrambling here: its input is the scrambled database
    // and its output is split as plain text.
    QVSystem::EncryptFileA(platform::Utf8ToWide(dbpath).c_str(), container.c_str(), kKey.data());
    QVSystem::SplitFile(container.c_str(), names);
    Tables tables;
    for (const std::string& stem : Stems())
        tables[stem] = ReadText((out / (stem + ".xml")).string());
    // The folder lies beside the database in the test's data folder, so it is removed once the
    // texts are in memory and a later call starts with an empty one.
    std::filesystem::remove_all(out);
    return tables;
}

// Sets the key after the base fixture has reset PrjBase and before a test body packs its tables,
// so that packing, opening and Saved work with one key. ASSERT_TRUE ends the set-up at once if the
// key is refused.
class Tables_ : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(PrjBase::SetDatabaseKey(kKey));
    }
};

} // namespace

// In memory a kind holds the names of its parameters, packed without gaps for "0" entries; saving
// turns the names back into ids. Kind A has 3, 0, 7 and so gets two names, and its saved row reads
// 3, 7, 0.
TEST_F(Tables_, KindParametersArePackedFromTheirIds)
{
    Tables t = SmallTables();
    // 3, 0 and 7, the rest empty; then texts that are no ids, and an id the
    // parameter table lacks.
    t["prj"] = Table(
        "prj", {{{"id", "1"}, {"code", "0"}, {"name", "A"}, {"param1", "3"}, {"param2", "0"}, {"param3", "7"}},
                {{"id", "2"},
                 {"code", "15"},
                 {"name", "B"},
                 {"param1", " 4x"},
                 {"param2", "abc"},
                 {"param3", "99999999999"},
                 {"param4", "5"}},
                {{"id", "3"}, {"code", "16"}, {"name", "C"}, {"param1", "1"}, {"param2", "42"}, {"param3", "2"}}});
    PrjBase* db = Open(t);
    const tagPrjTypeTable* a = db->getPrjTypeById(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parameterCount, 2);
    EXPECT_EQ(a->parameters[0], "Scale factor at natural origin");
    EXPECT_EQ(a->parameters[1], "Latitude of 2nd standard parallel");
    const tagPrjTypeTable* b = db->getPrjTypeByCode(15);
    ASSERT_NE(b, nullptr);
    // " 4x" is read as 4, while "abc" and a number too large for 32 bits count as no parameter.
    // With the plain 5 behind them that leaves two names, of ids 4 and 5.
    EXPECT_EQ(b->parameterCount, 2);
    EXPECT_EQ(b->parameters[0], "False easting");
    EXPECT_EQ(b->parameters[1], "False northing");
    // An id without a name keeps its slot, so the parameters after it stay
    // where the systems of the kind have them.
    const tagPrjTypeTable* c = db->getPrjTypeById(3);
    ASSERT_EQ(c->parameterCount, 3);
    EXPECT_EQ(c->parameters[1], "");
    EXPECT_EQ(c->parameters[2], "Latitude of natural origin");

    // Saved: the ids of the names, "0" beyond the count and for no name.
    Tables saved = Saved(db, DatabaseFile());
    EXPECT_NE(saved["prj"].find("<name>A</name>\n<param1>3</param1>\n<param2>7</param2>\n<param3>0</param3>"),
              std::string::npos)
        << saved["prj"];
    // The unknown id 42 is not kept: its slot has an empty name, which saves as 0 between the
    // untouched 1 and 2.
    EXPECT_NE(saved["prj"].find("<param1>1</param1>\n<param2>0</param2>\n<param3>2</param3>"), std::string::npos);
}

// Covers both kinds of duplicate: id 9 stands twice with different names, and the name "Two"
// stands under ids 2 and 4. Kind A refers to ids 9 and 4; since it keeps names, the 4 comes back
// as 2 after saving.
TEST_F(Tables_, ParameterNamesSaveInAscendingIdsAndTheFirstOfAnIdWins)
{
    Tables t = SmallTables();
    t["prjparam"] = Table("prjparam", {{{"id", "9"}, {"name", "Nine"}},
                                       {{"id", "2"}, {"name", "Two"}},
                                       {{"id", "9"}, {"name", "Nine again"}},
                                       {{"id", "4"}, {"name", "Two"}}});
    t["prj"] = Table("prj", {{{"id", "1"}, {"code", "0"}, {"name", "A"}, {"param1", "9"}, {"param2", "4"}}});
    PrjBase* db = Open(t);
    EXPECT_EQ(db->getPrjTypeById(1)->parameters[0], "Nine");
    Tables saved = Saved(db, DatabaseFile());
    EXPECT_EQ(saved["prjparam"],
              Table("prjparam",
                    {{{"id", "2"}, {"name", "Two"}}, {{"id", "4"}, {"name", "Two"}}, {{"id", "9"}, {"name", "Nine"}}}));
    // A name of two ids saves as the lower one.
    EXPECT_NE(saved["prj"].find("<param1>9</param1>\n<param2>2</param2>"), std::string::npos) << saved["prj"];
}

// A system row stores a folder id, but its in-memory form holds the folder's path, joined with
// backslashes. B has level 2 and follows A at level 1, so it is A's child and id 2 becomes "A\B".
TEST_F(Tables_, FolderIdsBecomePathsAndBack)
{
    Tables t = SmallTables();
    t["gcstree"] = Table("gcstree", {{{"id", "1"}, {"name", "A"}, {"level", "1"}, {"order", "1"}},
                                     {{"id", "2"}, {"name", "B"}, {"level", "2"}, {"order", "2"}}});
    t["gcs"] = Table(
        "gcs",
        {{{"id", "118"}, {"name", "WGS 84"}, {"path", "2"}, {"datum", "3"}, {"aunit", "1"}, {"primemeridian", "1"}},
         {{"id", "5"}, {"name", "Nowhere"}, {"path", "77"}, {"datum", "7"}, {"aunit", "1"}, {"primemeridian", "1"}},
         {{"name", "No id"}}});
    PrjBase* db = Open(t);
    EXPECT_EQ(db->getGeoCoorSys(118)->path, "A\\B");
    EXPECT_EQ(db->getGeoCoorSys(5)->path, "");
    // A row without "id" has id -1, the other fields their defaults.
    const tagGeoCoorSysTable* none = db->getGeoCoorSys(-1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->name, "No id");
    EXPECT_EQ(none->datum, 0);
    EXPECT_FALSE(none->isCustom);
    Tables saved = Saved(db, DatabaseFile());
    EXPECT_NE(saved["gcs"].find("<name>WGS 84</name>\n<path>2</path>"), std::string::npos);
    // Folder 77 is not in the tree, so the path was empty on loading and the id cannot be
    // recovered; the row saves with -1 instead.
    EXPECT_NE(saved["gcs"].find("<name>Nowhere</name>\n<path>-1</path>"), std::string::npos);
}

// The column names do not tell what the values mean, so each column gets a value of its own and a
// swapped pair of fields would show.
TEST_F(Tables_, TransformationValuesKeepTheirMeanings)
{
    Tables t = SmallTables();
    const char* names[] = {"dx1", "dy1", "dz1", "dx2", "dy2", "dz2", "rx2", "ry2", "rz2", "ds2", "nd"};
    // The whole numbers probe the ranges: a negative zone, the largest signed 16-bit zone, and a
    // datum id that does not fit in 16 bits.
    Row row{{"datum1", "7"}, {"zone1", "-3"}, {"datum2", "70000"}, {"zone2", "32767"}};
    // Gives dx1 1.5, dy1 2.5 and so on up to nd 11.5. Halves are exact in binary, so plain
    // equality holds after parsing.
    for (int i = 0; i < 11; ++i)
        row.emplace_back(names[i], std::to_string(i + 1) + ".5");
    t["transformation"] = Table("transformation", {row});
    PrjBase* db = Open(t);
    ASSERT_EQ(db->GetDatumTransformationTable().size(), 1u);
    const tagDatumTransformationTable& r = *db->GetDatumTransformationTable()[0];
    EXPECT_EQ(r.zone1, -3);
    EXPECT_EQ(r.datum2, 70000);
    EXPECT_EQ(r.zone2, 32767);
    // translation dx1..dz1, rotations dx2..dz2, scale rx2, simple shift
    // ry2, rz2, ds2.
    EXPECT_EQ(r.shiftX, 1.5);
    EXPECT_EQ(r.shiftY, 2.5);
    EXPECT_EQ(r.shiftZ, 3.5);
    EXPECT_EQ(r.rotateX, 4.5);
    EXPECT_EQ(r.rotateY, 5.5);
    EXPECT_EQ(r.rotateZ, 6.5);
    EXPECT_EQ(r.scaleAdjustment, 7.5);
    EXPECT_EQ(r.shiftSimpleX, 8.5);
    EXPECT_EQ(r.shiftSimpleY, 9.5);
    EXPECT_EQ(r.shiftSimpleZ, 10.5);
    EXPECT_EQ(r.nd, 11.5);
    Row expected{{"datum1", "7"}, {"zone1", "-3"}, {"datum2", "70000"}, {"zone2", "32767"}};
    for (int i = 0; i < 11; ++i)
        expected.emplace_back(names[i], std::to_string(i + 1) + ".5");
    // Compares the whole file text, so the column order and the way numbers are written count as
    // well as the values.
    EXPECT_EQ(Saved(db, DatabaseFile())["transformation"], Table("transformation", {expected}));
}

// Loads rows that have no fields and looks at what the loader fills in: id or code -1, numbers 0,
// texts empty, flags false. The tables not replaced here keep their small contents.
TEST_F(Tables_, DefaultsOfEveryTable)
{
    Tables t = SmallTables();
    // The braces {{}} stand for one row without fields, which gives one empty element in the file;
    // {} would give a table without rows.
    for (const char* stem : {"aunit", "lunit", "primemeridian", "spheroid", "datum", "pcs"})
        t[stem] = Table(stem, {{}});
    t["prj"] = Table("prj", {{}});
    t["transformation"] = Table("transformation", {{}});
    PrjBase* db = Open(t);
    const tagLinearUnitTable* unit = db->getLinearUnit(-1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->mvalue, 0.0);
    EXPECT_FALSE(unit->isCustom);
    EXPECT_EQ(db->getDatum(-1)->spheroid, 0);
    EXPECT_EQ(db->getSpheroid(-1)->reverseflattening, 0.0);
    const tagPrjTypeTable* kind = db->getPrjTypeByCode(-1);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->parameterCount, 0);
    const tagPrjCoorSysTable* pcs = db->getPrjCoorSys(-1);
    ASSERT_NE(pcs, nullptr);
    EXPECT_EQ(pcs->prj, 0);
    EXPECT_EQ(pcs->gcs, 0);
    EXPECT_EQ(pcs->lunit, 0);
    EXPECT_EQ(pcs->path, "");
    EXPECT_EQ(db->GetDatumTransformationTable()[0]->datum1, 0);
}

TEST(FolderPaths, AnswerWhatTheTreeAnswers)
{
    // Two folders of one id, one below the other and one beside: the first
    // in pre-order wins, as the tree's own search finds it.
    testing_support::TempDir dir;
    WriteText(dir.file("tree.xml"), Table("gcstree", {{{"id", "1"}, {"name", "A"}, {"level", "1"}, {"order", "1"}},
                                                      {{"id", "4"}, {"name", "B"}, {"level", "2"}, {"order", "2"}},
                                                      {{"id", "2"}, {"name", "C"}, {"level", "3"}, {"order", "3"}},
                                                      {{"id", "4"}, {"name", "D"}, {"level", "1"}, {"order", "4"}},
                                                      {{"id", "1"}, {"name", "E"}, {"level", "2"}, {"order", "5"}}}));
    HierarchyTree tree;
    tree.LoadFromXml(CStringW(dir.wfile("tree.xml")), "dataroot", "gcstree");
    const PrjBaseTables::FolderPaths paths(tree);
    // Ids 1 and 4 are the duplicates and 2 is a unique folder; -1, 0, 3 and 5 are in no row, so
    // both searches must also agree on what an unknown id gives.
    for (int id : {-1, 0, 1, 2, 3, 4, 5})
        EXPECT_EQ(paths.PathOf(id), tree.GetFolderPath(id)) << id;
    EXPECT_EQ(paths.PathOf(2), "A\\B\\C");
    EXPECT_EQ(paths.PathOf(4), "A\\B");
}
