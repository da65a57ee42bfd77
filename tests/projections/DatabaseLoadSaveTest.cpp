// Opening, loading and saving the coordinate-system database.
#include "tests/projections/DatabaseTestSupport.h"

#include "foundation/QVSystem.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/TransformNTV2.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <sstream>

#include <sys/inotify.h>
#include <unistd.h>

using namespace database_test;

namespace {

// The 13 plain table files of a database file, unscrambled with the key and
// split by the library's own services.
Tables Unpack(const std::string& dbpath, const PrjBase::Key& key)
{
    // The container is unscrambled into a temporary folder, split there into one file for each
    // stem and read back as text. The names are passed in the order of Stems(), the same order in
    // which the parts are then read under their stems.
    testing_support::TempDir out;
    std::wstring container = out.wfile("container");
    std::vector<CStringW> names;
    for (const std::string& stem : Stems())
        names.emplace_back(out.wfile(stem + ".xml"));
    // The scrambling undoes itself: the call that scrambles a container elsewhere in these tests
    // gives the plain one back when it is run again with the same key.
    QVSystem::EncryptFileA(platform::Utf8ToWide(dbpath).c_str(), container.c_str(), key.data());
    QVSystem::SplitFile(container.c_str(), names);
    Tables tables;
    for (const std::string& stem : Stems())
        tables[stem] = ReadText(out.file(stem + ".xml"));
    return tables;
}

// Tests that scramble or unscramble files themselves need a key they know. It has to be set before
// the first getInstance(), because SetDatabaseKey refuses a key after that.
const PrjBase::Key kTestKey = {1, 2, 3, 4, 5, 6, 7, 8};

std::string Message(const System::Exception& e) { return platform::WideToUtf8(e.Message()); }

} // namespace

TEST_F(DatabaseTest, MissingDatabaseRaisesAndTheNextCallTriesAgain)
{
    try {
        PrjBase::getInstance();
        FAIL() << "no exception";
    } catch (const System::Exception& e) {
        // The outer message names the file by its full path. The reason for the failure is kept in
        // the inner exception, so both are looked at here.
        EXPECT_EQ(Message(e), "File " + DatabaseFile() + " cannot be opened");
        ASSERT_NE(e.InnerException(), nullptr);
    }
    ExpectNoTemporaryFiles();
    // A later call, once the file is there, opens it.
    PrjBase* db = Open(SmallTables());
    ASSERT_NE(db, nullptr);
    // The failed first call must leave no half-made instance behind. The instance made by the
    // later call is the one that is kept and returned again.
    EXPECT_EQ(db, PrjBase::getInstance());
    EXPECT_EQ(db->getBaseCode1(), 3);
    EXPECT_EQ(db->getBaseCode2(), 0);
    ExpectNoTemporaryFiles();
}

TEST_F(DatabaseTest, ContainerOfOtherThanThirteenPartsCannotBeOpened)
{
    // The key comes before Open(), which creates the instance. The containers built below are
    // scrambled with the same key, so they fail for their number of parts and not for a wrong key.
    ASSERT_TRUE(PrjBase::SetDatabaseKey(kTestKey));
    PrjBase* db = Open(SmallTables());
    // Outside the temporary folder, which must hold nothing of the library's.
    const std::filesystem::path parts = data_.path() / "parts";
    std::filesystem::create_directory(parts);
    WriteTables(SmallTables(), parts.string());
    auto file = [&parts](const std::string& name) { return platform::Utf8ToWide((parts / name).string()); };
    for (size_t count : {12u, 14u}) {
        std::vector<CStringW> names;
        // The index wraps round the 13 stems: with 14 parts the last one has i = 13, 13 % 13 = 0,
        // and so repeats the first table. With 12 parts the last table is left out.
        for (size_t i = 0; i < count; ++i)
            names.emplace_back(file(Stems()[i % Stems().size()] + ".xml"));
        QVSystem::CombineFiles(names, file("container").c_str());
        std::string other = data_.file("other.tpb");
        QVSystem::EncryptFileA(file("container").c_str(), platform::Utf8ToWide(other).c_str(), kTestKey.data());
        try {
            db->LoadBase(CStringW(platform::Utf8ToWide(other)));
            ADD_FAILURE() << count << " parts opened";
        } catch (const System::Exception& e) {
            EXPECT_EQ(Message(e), "File " + other + " cannot be opened");
            ASSERT_NE(e.InnerException(), nullptr);
            // The outer message is the same as for a missing file, so only the inner one shows
            // that the container was read and its count refused.
            EXPECT_EQ(platform::WideToUtf8(e.InnerException()->Message()), "Invalid splitting parameters");
        }
        // The tables stay as they were.
        EXPECT_NE(db->getGeoCoorSys(118), nullptr);
    }
    // A file cut short: the count says 13, the sizes promise more.
    std::vector<unsigned char> bytes = testing_support::ReadBytes(DatabaseFile());
    bytes.resize(bytes.size() - 10);
    testing_support::WriteBytes(data_.file("short.tpb"), bytes);
    EXPECT_THROW(db->LoadBase(CStringW(platform::Utf8ToWide(data_.file("short.tpb")))), System::Exception);
    EXPECT_NE(db->getGeoCoorSys(118), nullptr);
    ExpectNoTemporaryFiles();
}

TEST_F(DatabaseTest, ASystemTableWithoutItsVersionRowKeepsThePreviousTables)
{
    PrjBase* db = Open(SmallTables());
    // In turn: the name in the wrong case, no row at all, a second version row that has no value,
    // a value that is not a number, one far beyond the range of an int, and text that is not
    // well-formed.
    for (const std::string& system :
         {Table("system", {{{"id", "1"}, {"name", "Version"}, {"value", "4"}}}), Table("system", {}),
          Table("system", {{{"id", "1"}, {"name", "version"}, {"value", "4"}}, {{"id", "2"}, {"name", "version"}}}),
          Table("system", {{{"id", "1"}, {"name", "version"}, {"value", "nan"}}}),
          Table("system", {{{"id", "1"}, {"name", "version"}, {"value", "1e300"}}}), std::string("<dataroot>")}) {
        Tables tables = SmallTables();
        tables["system"] = system;
        // The new file has an empty "gcs" table. If the load went on past "system", system 118
        // would disappear, so finding it afterwards proves that the old tables were kept.
        tables["gcs"] = Table("gcs", {});
        std::string other = data_.file("other.tpb");
        Pack(tables, other);
        // This failure is silent: LoadBase returns normally, unlike for a container that cannot be
        // opened, where it throws.
        db->LoadBase(CStringW(platform::Utf8ToWide(other)));
        EXPECT_NE(db->getGeoCoorSys(118), nullptr) << system;
        // Two of the refused files carry the value 4, and none of it may reach the code held in
        // memory.
        EXPECT_EQ(db->getBaseCode1(), 3);
        ExpectNoTemporaryFiles();
    }
}

// Tables are loaded in a fixed order and loading stops at the first one that fails. Those checked
// for a result below come before "gcs" and stay usable. The projected systems and the NAD
// container come later, so they are missing although only "gcs" is damaged.
TEST_F(DatabaseTest, AFailingTableLeavesTheOnesBeforeIt)
{
    Tables tables = SmallTables();
    tables["gcs"] = "<dataroot><gcs><id>x</id>"; // not well-formed
    PrjBase* db = Open(tables);
    EXPECT_NE(db->getLinearUnit(1), nullptr);
    EXPECT_NE(db->getAngleUnit(1), nullptr);
    EXPECT_NE(db->getPrimeMeridian(1), nullptr);
    EXPECT_NE(db->getPrjTypeById(1), nullptr);
    EXPECT_NE(db->getSpheroid(1), nullptr);
    EXPECT_NE(db->getDatum(7), nullptr);
    // The array is handed over to the caller, who must release it with delete[]. The folder list
    // below is the caller's too.
    std::unique_ptr<double[]> t(db->getDatumTransformation(7, 3, 0, 0));
    EXPECT_NE(t, nullptr);
    std::unique_ptr<std::vector<CStringA>> folders(db->GetCoordinateSystemOrderedPathes());
    EXPECT_EQ(folders->size(), 2u);
    EXPECT_EQ(db->getGeoCoorSys(118), nullptr);
    EXPECT_EQ(db->getPrjCoorSys(1), nullptr);
    EXPECT_EQ(db->getTransformNADContainer(), nullptr);
    EXPECT_TRUE(db->GetGeoCoorSysTable().empty());
    EXPECT_EQ(db->GetMaxGeoCoorSystemID(), -1);

    // The facade finds nothing in the missing tables and says so.
    GeoCoorSys geo;
    PrjCoorSys prj;
    PrjBaseAPI::LoadGeoCoorSys(&geo, 118);
    // Loading through the facade gives no result to test, so the type -1 in the object is the sign
    // that nothing was found.
    EXPECT_EQ(geo.getCoorSysType(), -1);
    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 1);
    EXPECT_EQ(prj.getProjectionType(), -1);
    EXPECT_EQ(PrjBaseAPI::FindCoorSystemByParameters(&geo), -1);

    // A partial database is never saved: the file stays as it was.
    std::vector<unsigned char> before = testing_support::ReadBytes(DatabaseFile());
    EXPECT_FALSE(db->SaveCurrentState());
    EXPECT_EQ(testing_support::ReadBytes(DatabaseFile()), before);
    // Nor do the edits that need the missing tables change anything.
    EXPECT_EQ(db->AddOrChangeGeoCoorSys(&geo, "World"), -1);
    // The angle units did load, so an edit could have added one before it failed on the missing
    // table. No unit 3 shows that it did not.
    EXPECT_EQ(db->getAngleUnit(3), nullptr);
    ExpectNoTemporaryFiles();
}

TEST_F(DatabaseTest, TheCallersFilesInTheWorkingDirectoryAreNeverTouched)
{
    // Files of the temporary names, one of them a link to a file elsewhere.
    const std::string target = data_.file("target");
    // If the library wrote to "gcs.xml" in the working folder, it would write through the link and
    // change this file, which a listing of the folder could not show.
    WriteText(target, "not the library's");
    for (const std::string& stem : Stems())
        WriteText(work_.file(stem + ".xml"), "caller's " + stem);
    // A symbolic link cannot be created over an existing name, so the plain file goes first.
    std::filesystem::remove(work_.file("gcs.xml"));
    std::filesystem::create_symlink(target, work_.file("gcs.xml"));
    WriteText(work_.file("reprojections.encrypted"), "caller's container");
    auto before = Entries(work_.path());

    // A load that fails before it writes anything, a load and a save.
    EXPECT_THROW(PrjBase::getInstance(), System::Exception);
    PrjBase* db = Open(SmallTables());
    EXPECT_TRUE(db->SaveCurrentState());

    EXPECT_EQ(Entries(work_.path()), before);
    for (const std::string& stem : Stems()) {
        // "gcs" is the link, and its contents are checked through the target below.
        if (stem == "gcs")
            continue;
        EXPECT_EQ(ReadText(work_.file(stem + ".xml")), "caller's " + stem);
    }
    EXPECT_EQ(ReadText(target), "not the library's");
    EXPECT_EQ(ReadText(work_.file("reprojections.encrypted")), "caller's container");
    EXPECT_TRUE(Entries(scratch_.path()).empty());
}

// Every entry created, removed, renamed or written in the folders watched
// since the watch began, as "<folder>: <name>".
class FolderWatch {
public:
    // The descriptor does not block, so Changes() can read until the queue is empty and then
    // return instead of waiting for another event.
    explicit FolderWatch(const std::vector<std::filesystem::path>& folders) : fd_(::inotify_init1(IN_NONBLOCK))
    {
        EXPECT_GE(fd_, 0);
        for (const auto& folder : folders) {
            // Reading a file raises none of these events, so the databases may be opened freely. A
            // watch covers the direct entries of its folder only, not those of its subfolders.
            int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                         IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE);
            EXPECT_GE(wd, 0) << folder;
            // An event carries only the number of its watch, and this map turns it back into the
            // folder's path.
            names_[wd] = folder.string();
        }
    }
    ~FolderWatch() { ::close(fd_); }
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> changes;
        // One read can return several events packed together. The buffer is aligned for the cast
        // below and is far larger than a single event with the longest file name, for which read
        // would otherwise fail.
        alignas(inotify_event) char buffer[4096];
        // Reading takes the events off the queue, so a second call would report only what has
        // happened since the first.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // A lost-events notice comes with watch -1, which is not in the map, so at()
                // throws and the test fails instead of passing with a gap. The length is zero when
                // an event has no name.
                changes.push_back(names_.at(event->wd) + ": " + (event->len ? event->name : ""));
                // The length includes the zero bytes that pad the name. With the 16-byte header
                // and a padded name of 16 bytes, the next event starts 32 bytes further on.
                at += sizeof(inotify_event) + event->len;
            }
        return changes;
    }

private:
    // Owned by this object. Closing it in the destructor also ends all its watches.
    int fd_;
    std::map<int, std::string> names_;
};

TEST_F(DatabaseTest, OpeningCreatesNoFileAnywhere)
{
    // Databases that open, that cannot be opened, that stop at their
    // "system" table and that fail in a later table, all made beforehand.
    ASSERT_TRUE(PrjBase::SetDatabaseKey(kTestKey));
    Pack(SmallTables(), DatabaseFile());
    Tables versionless = SmallTables();
    versionless["system"] = Table("system", {{{"id", "1"}, {"name", "Version"}, {"value", "4"}}});
    Tables damaged = SmallTables();
    damaged["gcs"] = "<dataroot><gcs><id>x</id>";
    Pack(versionless, data_.file("versionless.tpb"));
    Pack(damaged, data_.file("damaged.tpb"));
    {
        // The inner block removes this folder before the check for temporary files and before the
        // watch starts, so that the test's own files are not counted as the library's.
        testing_support::TempDir parts;
        WriteTables(SmallTables(), parts.path().string());
        std::vector<CStringW> twelve;
        for (size_t i = 0; i < 12; ++i)
            twelve.emplace_back(parts.wfile(Stems()[i] + ".xml"));
        QVSystem::CombineFiles(twelve, parts.wfile("container").c_str());
        QVSystem::EncryptFileA(parts.wfile("container").c_str(), platform::Utf8ToWide(data_.file("twelve.tpb")).c_str(),
                               kTestKey.data());
    }
    const auto dataBefore = Entries(data_.path());
    ExpectNoTemporaryFiles();

    // The watch starts only now, after all packing is done. From here on, each change in the
    // working, temporary or data folder comes from opening and loading.
    FolderWatch watch({work_.path(), scratch_.path(), data_.path()});
    PrjBase* db = PrjBase::getInstance();
    ASSERT_NE(db->getGeoCoorSys(118), nullptr);
    auto load = [db, this](const std::string& name) { db->LoadBase(CStringW(platform::Utf8ToWide(data_.file(name)))); };
    EXPECT_THROW(load("twelve.tpb"), System::Exception);
    EXPECT_THROW(load("missing.tpb"), System::Exception);
    load("versionless.tpb");
    // The file without a version stops at "system" and keeps the tables of the first load.
    EXPECT_NE(db->getGeoCoorSys(118), nullptr);
    load("damaged.tpb");
    // The damaged file passes "system", so the old tables are already gone when "gcs" fails.
    EXPECT_EQ(db->getGeoCoorSys(118), nullptr);
    // This reads the database's own file again, not the one loaded last, and so brings system 118
    // back.
    db->UpdateFromBase();
    EXPECT_NE(db->getGeoCoorSys(118), nullptr);

    // A listing before and after would miss a file that was created and deleted in between, while
    // the events show it.
    EXPECT_EQ(watch.Changes(), std::vector<std::string>());
    ExpectNoTemporaryFiles();
    EXPECT_EQ(Entries(data_.path()), dataBefore);
}

TEST_F(DatabaseTest, LoadSaveLoadKeepsEveryValueAndEveryByte)
{
    // The shipped tables, loaded and saved by the library, come back as the
    // very files they were: every double read back exactly, and written as
    // the shortest text that reads back.
    Tables shipped = ShippedTables();
    PrjBase* db = Open(shipped);
    ASSERT_NE(db->getGeoCoorSys(118), nullptr);
    // This first save is made under the library's own key, which the test does not have for
    // unpacking. It shows only that saving succeeds and leaves no temporary files.
    ASSERT_TRUE(db->SaveCurrentState());
    ExpectNoTemporaryFiles();

    // The saved database is the pack of the same files: unscramble it with
    // the key the test set.
    PrjBase::ResetForTests(CStringW(data_.wpath()));
    ASSERT_TRUE(PrjBase::SetDatabaseKey(kTestKey));
    // The database is packed again under the test's key, after the reset has dropped the first
    // instance. Only then can the saved file be unpacked and compared.
    Pack(shipped, DatabaseFile());
    db = PrjBase::getInstance();
    EXPECT_FALSE(PrjBase::SetDatabaseKey(kTestKey)); // only before first use
    ASSERT_TRUE(db->SaveCurrentState());
    Tables saved = Unpack(DatabaseFile(), kTestKey);
    for (const std::string& stem : Stems())
        EXPECT_EQ(saved[stem], shipped[stem]) << stem;

    // Loading the saved file again gives equal tables, doubles bit for bit.
    std::vector<tagSpheroidTable> spheroids;
    // The rows are copied by value, because the pointers belong to the database and the reload
    // below replaces what they point to.
    for (const tagSpheroidTable* r : db->GetSpheroidTable())
        spheroids.push_back(*r);
    std::vector<tagDatumTransformationTable> shifts;
    for (const tagDatumTransformationTable* r : db->GetDatumTransformationTable())
        shifts.push_back(*r);
    db->UpdateFromBase();
    // The sizes must agree before the loop indexes the new table by the old count.
    ASSERT_EQ(db->GetSpheroidTable().size(), spheroids.size());
    for (size_t i = 0; i < spheroids.size(); ++i) {
        // The comparison is exact on purpose: a tolerance would hide digits lost when a double is
        // written as text.
        EXPECT_EQ(db->GetSpheroidTable()[i]->equatorialradius, spheroids[i].equatorialradius);
        EXPECT_EQ(db->GetSpheroidTable()[i]->reverseflattening, spheroids[i].reverseflattening);
    }
    ASSERT_EQ(db->GetDatumTransformationTable().size(), shifts.size());
    for (size_t i = 0; i < shifts.size(); ++i) {
        auto a = PrjBaseTables::ValuesOf(*db->GetDatumTransformationTable()[i]);
        auto b = PrjBaseTables::ValuesOf(shifts[i]);
        EXPECT_EQ(a, b) << i;
    }
}

TEST_F(DatabaseTest, AWrongKeyCannotOpenTheDatabase)
{
    Pack(SmallTables(), DatabaseFile()); // the default key
    // The key is changed only after packing, since Pack() scrambles with the key in force at that
    // moment.
    ASSERT_TRUE(PrjBase::SetDatabaseKey({9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_THROW(PrjBase::getInstance(), System::Exception);
    // Reset restores the library's own key.
    PrjBase::ResetForTests(CStringW(data_.wpath()));
    EXPECT_NE(PrjBase::getInstance(), nullptr);
}

TEST_F(DatabaseTest, SavingReplacesTheFileOnlyWhenComplete)
{
    PrjBase* db = Open(SmallTables());
    tagGeoCoorSysTable* row = db->getGeoCoorSys(5);
    ASSERT_NE(row, nullptr);
    // The edit is made only in memory. It makes the file of a successful save differ from the one
    // before, and it can be looked for after reloading.
    row->name = "Pulkovo 1942 (edited)";
    std::vector<unsigned char> before = testing_support::ReadBytes(DatabaseFile());

    // A data folder that is not there: nothing can be written, and the save
    // says so.
    ProjectionPathUtils::SetPathForTests(CStringW(data_.wpath() + L"/missing/"));
    EXPECT_FALSE(db->SaveCurrentState());
    // A database path that is a folder: the scrambled file is written
    // beside it, and the rename over a folder fails.
    std::filesystem::create_directories(data_.path() / "folder" / "project.tpb");
    ProjectionPathUtils::SetPathForTests(CStringW(data_.wpath() + L"/folder"));
    EXPECT_FALSE(db->SaveCurrentState());
    // The scrambled file written beside the target must be removed when the rename fails, leaving
    // just the folder that was in its way.
    EXPECT_EQ(Entries(data_.path() / "folder"), std::vector<std::string>{"project.tpb"});
    EXPECT_EQ(testing_support::ReadBytes(DatabaseFile()), before);
    ExpectNoTemporaryFiles();

    ProjectionPathUtils::SetPathForTests(CStringW(data_.wpath()));
    ::chmod(DatabaseFile().c_str(), 0604);
    // The rename puts a new file in place of the old one, and that file would have its own
    // permissions unless they were carried over. Mode 0604 is a telling choice, since the usual
    // creation masks give 0644 or 0600.
    EXPECT_TRUE(db->SaveCurrentState());
    EXPECT_NE(testing_support::ReadBytes(DatabaseFile()), before);
    EXPECT_EQ(std::filesystem::status(DatabaseFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0604));
    std::vector<std::string> left = Entries(data_.path());
    // The order in which a folder is listed is not fixed, so the names are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "project.tpb"})); // nothing left beside it
    // The edited name must come from the file now, not from the row that was changed in memory.
    db->UpdateFromBase();
    EXPECT_EQ(db->getGeoCoorSys(5)->name, "Pulkovo 1942 (edited)");
    ExpectNoTemporaryFiles();
}

TEST_F(DatabaseTest, ClearingLeavesNoTableAndPathsJoinTheDataFolder)
{
    PrjBase* db = Open(SmallTables());
    EXPECT_EQ(PrjBase::getBasePath(), CStringW(platform::Utf8ToWide(DatabaseFile())));
    // The separator at the end is not doubled when the file name is joined on.
    ProjectionPathUtils::SetPathForTests(CStringW(L"/data/folder/"));
    EXPECT_EQ(PrjBase::getBasePath(), CStringW(L"/data/folder/project.tpb"));
    db->ClearAllInnerInformation();
    EXPECT_EQ(db->getGeoCoorSys(118), nullptr);
    EXPECT_EQ(db->getTransformNADContainer(), nullptr);
    // Cleared tables count as an incomplete database, so saving refuses and does not write an
    // empty one over the file.
    EXPECT_FALSE(db->SaveCurrentState());
    // Both the vector and its row are allocated here and handed over to FreeVector. It takes the
    // pointer by reference, which is how the variable itself becomes null.
    std::vector<tagLinearUnitTable*>* rows = new std::vector<tagLinearUnitTable*>{new tagLinearUnitTable};
    PrjBase::FreeVector(rows);
    EXPECT_EQ(rows, nullptr);
    PrjBase::FreeVector(rows); // null: nothing happens
}

TEST(PrjBase, ApplicationPathIsTheProgramsFolder)
{
    // The C library sets this to the name the program was started with, which may be relative or
    // have no folder at all.
    std::string program = program_invocation_name;
    size_t cut = program.find_last_of('/');
    // The last slash is dropped with the file name: "/opt/t/run" gives "/opt/t", and plain "run"
    // gives an empty text.
    std::string expected = cut == std::string::npos ? std::string() : program.substr(0, cut);
    EXPECT_EQ(PrjBase::GetApplicationPath(), CStringW(platform::Utf8ToWide(expected)));
}

namespace {

// Every value of the tables in memory, doubles by their bits, so that two
// loads compare field by field.
std::string Snapshot(PrjBase* db)
{
    // Each row becomes one line that starts with its table's name, so a failed comparison shows
    // which table differs. Rows are written in table order, and a changed order counts as a
    // difference too.
    std::ostringstream out;
    // The bits tell -0 from 0, which compare equal as doubles. The stream must be set back to
    // decimal, because std::hex stays in force and would change the ids that follow.
    auto bits = [&out](double v) { out << std::hex << std::bit_cast<uint64_t>(v) << std::dec << ' '; };
    for (const tagLinearUnitTable* r : db->GetLinearUnitTable())
        out << "lunit " << r->id << ' ' << r->name.GetString() << ' ' << r->isCustom << ' ', bits(r->mvalue), out << '\n';
    for (const tagAngleUnitTable* r : db->GetAngleUnitTable())
        out << "aunit " << r->id << ' ' << r->name.GetString() << ' ' << r->isCustom << ' ', bits(r->rvalue), out << '\n';
    for (const tagPrimeMeridianTable* r : db->GetPrimeMeridianTable())
        out << "pm " << r->id << ' ' << r->name.GetString() << ' ' << r->isCustom << ' ', bits(r->fromgreenwich), out << '\n';
    for (const tagPrjTypeTable* r : db->GetPrjTypeTable()) {
        out << "prj " << r->id << ' ' << r->code << ' ' << r->name.GetString() << ' ' << r->parameterCount;
        for (const CStringA& name : r->parameters)
            out << " [" << name.GetString() << ']';
        out << '\n';
    }
    for (const tagSpheroidTable* r : db->GetSpheroidTable()) {
        out << "spheroid " << r->id << ' ' << r->name.GetString() << ' ' << r->isCustom << ' ';
        bits(r->equatorialradius);
        bits(r->reverseflattening);
        out << '\n';
    }
    for (const tagDatumTable* r : db->GetDatumTable())
        out << "datum " << r->id << ' ' << r->name.GetString() << ' ' << r->spheroid << ' ' << r->isCustom << '\n';
    for (const tagDatumTransformationTable* r : db->GetDatumTransformationTable()) {
        out << "shift " << r->datum1 << ' ' << r->zone1 << ' ' << r->datum2 << ' ' << r->zone2 << ' ';
        for (double v : PrjBaseTables::ValuesOf(*r))
            bits(v);
        out << '\n';
    }
    for (const tagGeoCoorSysTable* r : db->GetGeoCoorSysTable())
        out << "gcs " << r->id << ' ' << r->name.GetString() << " [" << r->path.GetString() << "] " << r->datum << ' ' << r->aunit << ' '
            << r->primemeridian << ' ' << r->isCustom << '\n';
    for (const tagPrjCoorSysTable* r : db->GetPrjCoorSysTable()) {
        out << "pcs " << r->id << ' ' << r->name.GetString() << " [" << r->path.GetString() << "] " << r->prj << ' ' << r->gcs << ' '
            << r->lunit << ' ';
        for (double v : r->parameters)
            bits(v);
        out << '\n';
    }
    // These two lists are made for the caller, unlike the tables above, which stay the database's
    // property. Each is therefore deleted after it has been written out.
    for (auto* paths : {db->GetCoordinateSystemOrderedPathes(), db->GetProjectionSystemOrderedPathes()}) {
        for (const CStringA& path : *paths)
            out << "folder " << path.GetString() << '\n';
        delete paths;
    }
    out << "codes " << db->getBaseCode1() << ' ' << db->getBaseCode2() << '\n';
    return out.str();
}

} // namespace

TEST_F(DatabaseTest, AwkwardValuesInEveryFieldSurviveLoadSaveLoad)
{
    // Doubles at the ends of their range and in between, as the tables hold
    // them in text; the widest ints and shorts; texts the XML must escape.
    const std::vector<std::string> doubles = {"4.9406564584124654e-324", "-0.",
                                              "1.7976931348623157e+308", "-2.2250738585072014e-308",
                                              "0.1",                     "0.30000000000000004",
                                              "123456789.12345679",      "-inf",
                                              "1e-7",                    "9999999."};
    // The index wraps round the ten values, so d(10) is d(0) again and the loops below can count
    // on freely.
    auto d = [&doubles](size_t i) { return doubles[i % doubles.size()]; };
    Tables t = SmallTables();
    // The cell texts go into the XML as they are, so the special characters are escaped by hand
    // here and appear plain once loaded. The two ids are the ends of the 32-bit range, and the
    // second row leaves out isCustom.
    t["lunit"] = Table("lunit", {{{"id", "2147483647"}, {"name", "a&amp;b&lt;c&gt;\"d'"}, {"mvalue", d(0)}, {"isCustom", "true"}},
                                 {{"id", "-2147483648"}, {"name", "\xC3\xA9t\xC3\xA9"}, {"mvalue", d(1)}}});
    // The spaces at both ends belong to the name and must not be trimmed by loading or saving.
    t["aunit"] = Table("aunit", {{{"id", "1"}, {"name", " padded "}, {"rvalue", d(2)}, {"isCustom", "true"}}});
    t["primemeridian"] = Table("primemeridian", {{{"id", "1"}, {"name", "Greenwich"}, {"fromgreenwich", d(3)}}});
    t["spheroid"] = Table("spheroid", {{{"id", "1"}, {"name", "S"}, {"equatorialradius", d(4)}, {"reverseflattening", d(5)}},
                                       {{"id", "2"}, {"name", "T"}, {"equatorialradius", d(6)}, {"reverseflattening", d(7)}}});
    std::vector<Row> shifts;
    for (size_t k = 0; k < 3; ++k) {
        // The zones take both ends of the 16-bit range, and the first datum runs 3, 7, 11, so the
        // rows stay distinct.
        Row row{{"datum1", std::to_string(3 + 4 * k)}, {"zone1", k ? "32767" : "-32768"}, {"datum2", "-1"},
                {"zone2", "7"}};
        for (const char* name : {"dx1", "dy1", "dz1", "dx2", "dy2", "dz2", "rx2", "ry2", "rz2", "ds2", "nd"})
            row.emplace_back(name, d(row.size() + k));
        shifts.push_back(row);
    }
    t["transformation"] = Table("transformation", shifts);
    std::vector<Row> systems;
    for (size_t k = 0; k < 3; ++k) {
        Row row{{"id", std::to_string(k + 1)}, {"name", "P" + std::to_string(k)}, {"path", std::to_string(k)},
                {"prj", std::to_string(k % 2 + 1)}, {"gcs", "118"}};
        // The first row takes d(1) to d(8), the second d(2) to d(9) and the third d(3) to d(10),
        // so together they use all ten values.
        for (int p = 1; p <= 8; ++p)
            row.emplace_back("param" + std::to_string(p), d(p + k));
        // This is the first id of the linear units above, so the widest int is also tested as a
        // reference.
        row.emplace_back("lunit", "2147483647");
        systems.push_back(row);
    }
    t["pcs"] = Table("pcs", systems);
    PrjBase* db = Open(t);
    const std::string first = Snapshot(db);
    // The two ones at the end are isCustom and the bits of the smallest positive double, d(0),
    // whose pattern is 1. The check makes sure the awkward values were really loaded, since two
    // equally wrong snapshots would also match.
    ASSERT_NE(first.find("lunit 2147483647 a&b<c>\"d' 1 1 "), std::string::npos) << first;
    ASSERT_NE(first.find("shift 3 -32768 -1 7"), std::string::npos) << first;

    ASSERT_TRUE(db->SaveCurrentState());
    // Without this reload the second snapshot would only repeat the tables in memory and say
    // nothing about the saved file.
    db->UpdateFromBase();
    EXPECT_EQ(Snapshot(db), first);
    // And once more: a second save writes the same file.
    std::vector<unsigned char> saved = testing_support::ReadBytes(DatabaseFile());
    ASSERT_TRUE(db->SaveCurrentState());
    // Equal bytes show that the written form is stable: text read from a saved file is written in
    // the same way again.
    EXPECT_EQ(testing_support::ReadBytes(DatabaseFile()), saved);
    ExpectNoTemporaryFiles();
}
