// The coordinate-system database: the instance, loading and saving the
// database file, the lookups and the edits.
#include "projections/PrjBase.h"

#include "foundation/QFileW.h"
#include "foundation/QVSystem.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionPathUtils.h"
#include "projections/TransformNTV2.h"
#include "xml/HierarchyTree.h"
#include "xml/XmlStorage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Quorvane::Telvix::Core::Strakon {

// The single instance: null until getInstance first succeeds, and null again after ResetForTests.
PrjBase* PrjBase::base = nullptr;

namespace {

// The database key the library uses unless its caller sets another before
// the database is first opened. The shipped database is scrambled with it.
constexpr PrjBase::Key kDefaultDatabaseKey = {0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x6B, 0xF4, 0x38};

// The key that the next instance and PackTables use. As a static inside a function it is
// initialised at the first call, so it does not depend on the order in which other static objects
// are made.
PrjBase::Key& DatabaseKeySetting()
{
    static PrjBase::Key key = kDefaultDatabaseKey;
    return key;
}

// The 13 tables in container order, and where each is in it.
constexpr const char* kStems[13] = {"aunit",    "datum",   "gcs",           "gcstree", "lunit",
                                    "pcs",      "pcstree", "primemeridian", "prj",     "prjparam",
                                    "spheroid", "system",  "transformation"};
// Each value is an index into kStems, into the parts split from the container and into the list
// TableFiles answers, so the order must be that of kStems: kGeoTree is 3 and kStems[3] is
// "gcstree". An entry inserted in one list alone would make every later table read another table's
// bytes.
enum Table : size_t {
    kAngleUnits,
    kDatums,
    kGeoSystems,
    kGeoTree,
    kLinearUnits,
    kPrjSystems,
    kPrjTree,
    kPrimeMeridians,
    kPrjTypes,
    kPrjParams,
    kSpheroids,
    kSystem,
    kTransformations,
};
constexpr const wchar_t* kExtension = L".xml";
constexpr const char* kContainerName = "reprojections.encrypted";
constexpr const char* kRootTag = "dataroot";
constexpr const wchar_t* kDatabaseFileName = L"project.tpb";

// The 13 table files inside a private directory, in container order.
std::vector<CStringW> TableFiles(platform::PrivateDirectory& work)
{
    std::vector<CStringW> files;
    for (const char* stem : kStems)
        files.emplace_back(platform::Utf8ToWide(work.File(std::string(stem) + platform::WideToUtf8(kExtension))));
    return files;
}

// The key functions given to the row indexes in the constructor; each names the value by which its
// index finds rows. The projection kinds have two indexes, one by id and one by code.
template <class T>
int IdOf(const T& row)
{
    return row.id;
}
int CodeOf(const tagPrjTypeTable& row) { return row.code; }
int Datum1Of(const tagDatumTransformationTable& row) { return row.datum1; }

template <class T>
using Rows = std::vector<T*>;

// A table's rows read from its text, which is parsed where it is (each
// table's bytes are read once).
template <class X>
std::vector<X> LoadXml(std::span<char> text, Table table)
{
    std::vector<X> rows;
    Xml::LoadTextInPlace(text.data(), text.size(), kRootTag, &rows,
                         Serializer::DefaultVectorMetaClass<X>(kStems[table]));
    return rows;
}

template <class X>
void SaveXml(const CStringW& file, Table table, const std::vector<X>& rows)
{
    Xml::Save(file.str(), kRootTag, rows, Serializer::DefaultVectorMetaClass<X>(kStems[table]));
}

// A table read whole, each stored row turned into its in-memory row.
template <class X, class T, class... Context>
Rows<T>* ReadTable(std::span<char> text, Table table, const Context&... context)
{
    std::vector<X> stored = LoadXml<X>(text, table);
    auto rows = std::make_unique<Rows<T>>();
    rows->reserve(stored.size());
    for (const X& row : stored)
        rows->push_back(PrjBaseTables::FromXml(row, context...));
    // The caller takes over the vector and its rows. It is released only after the last row has
    // been converted, so a conversion that raises leaves the member it was meant for unassigned.
    return rows.release();
}

template <class T, class... Context>
void WriteTable(const CStringW& file, Table table, const Rows<T>& rows, Context&... context)
{
    using X = decltype(PrjBaseTables::ToXml(*rows.front(), context...));
    // X comes from the return type of ToXml inside decltype, which is not evaluated, so an empty
    // table never touches rows.front() and is written as a table without rows.
    std::vector<X> stored;
    stored.reserve(rows.size());
    for (const T* row : rows)
        stored.push_back(PrjBaseTables::ToXml(*row, context...));
    SaveXml(file, table, stored);
}

// The text of an exception caught while opening the database file, as the
// inner exception of the one raised.
System::Exception InnerOf(std::exception_ptr caught)
{
    // Rethrowing lets the catch clauses sort the exception by its type. A CException arrives as a
    // pointer and has to be deleted here, once its text has been taken; an exception of unknown
    // type becomes one without text.
    try {
        std::rethrow_exception(caught);
    } catch (CException* e) {
        char text[512] = {};
        std::wstring message = e->GetErrorMessage(text, sizeof text) ? platform::Utf8ToWide(text) : L"";
        e->Delete();
        return System::Exception(message);
    } catch (const System::Exception& e) {
        return e;
    } catch (const std::exception& e) {
        return System::Exception(platform::Utf8ToWide(e.what()));
    } catch (...) {
        return System::Exception();
    }
}

// Combines the table files into the container and scrambles it into a new
// file beside dbpath, which then replaces dbpath: a failure at any step
// leaves dbpath as it was.
void WriteDatabaseFile(const std::vector<CStringW>& tableFiles, platform::PrivateDirectory& work,
                       const CStringW& dbpath, const PrjBase::Key& key)
{
    std::wstring container = platform::Utf8ToWide(work.File(kContainerName));
    // The files are joined in the order of the list. LoadBase tells the tables apart by position
    // alone, so the list must be in container order.
    QVSystem::CombineFiles(tableFiles, container.c_str());
    std::string target = platform::HostPath(dbpath.view());
    std::string replacement = platform::CreateFileBeside(target);
    try {
        // The scrambler closes its output before answering, so a write
        // error the file layer kept in its buffer surfaces here.
        QVSystem::EncryptFileA(container.c_str(), platform::Utf8ToWide(replacement).c_str(), key.data());
        // The contents are synced before the new file takes over the name of the old one. Both
        // calls answer an error number, 0 for success, and a failure is raised so that the cleanup
        // below runs.
        if (int err = platform::SyncFile(replacement))
            throw new QFileExceptionW(CFileException::genericException, err, platform::Utf8ToWide(replacement).c_str());
        if (int err = platform::ReplaceFile(replacement, target))
            throw new QFileExceptionW(CFileException::accessDenied, err, dbpath.GetString());
    } catch (...) {
        // The half-made replacement is removed, and the bare throw passes the same exception on to
        // the caller.
        QFileW::Remove(platform::Utf8ToWide(replacement).c_str());
        throw;
    }
}

// Answers -1 for an absent table as well as for an empty one, which is what lets NewId start at 0.
int MaxId(const auto* rows)
{
    int largest = -1;
    if (rows)
        for (const auto* row : *rows)
            largest = std::max(largest, row->id);
    return largest;
}

// The id a new row gets: the largest plus 1 (0 for an empty table); -1 when
// the largest id leaves none.
int NewId(const auto* rows)
{
    int largest = MaxId(rows);
    // Gaps are not filled: ids 0, 4 and 7 give 8. The test comes first because adding 1 to INT_MAX
    // would overflow a signed int.
    return largest == INT_MAX ? -1 : largest + 1;
}

template <class T>
std::vector<T*>& TableOrEmpty(std::vector<T*>* rows, RowIndex<T>& index)
{
    static std::vector<T*> none;
    if (!rows)
        return none;
    // The reference lets the caller change rows and their order without passing through this
    // class, so the index is told before the table is handed out. An absent table gives an empty
    // vector, one for each row type, so callers need no null test.
    index.Expose();
    return *rows;
}

// Moves the row of id `moved` immediately before (or after) the row of id
// `target`; nothing when either is missing or they are one row.
template <class T>
bool MoveRow(std::vector<T*>* rows, int moved, int target, bool insertAfter)
{
    if (!rows)
        return false;
    auto find = [rows](int id) { return std::find_if(rows->begin(), rows->end(), [id](T* r) { return r->id == id; }); };
    auto from = find(moved), to = find(target);
    if (from == rows->end() || to == rows->end() || from == to)
        return false;
    T* row = *from;
    rows->erase(from);
    // The erase invalidates iterators from the erased place on, so the target is searched again;
    // it was found above and is another row, so it is still there. With rows 1, 2, 3, 4, moving 1
    // after 3 leaves 2, 3, 4 and then gives 2, 3, 1, 4.
    to = find(target);
    rows->insert(insertAfter ? to + 1 : to, row);
    return true;
}

// Removes and deletes the first row of an id.
template <class T>
void DeleteRow(std::vector<T*>* rows, RowIndex<T>& index, int id)
{
    if (!rows)
        return;
    auto it = std::find_if(rows->begin(), rows->end(), [id](T* r) { return r->id == id; });
    if (it == rows->end())
        return;
    T* row = *it;
    // The index forgets the row while it still exists; the other way round it could hold a pointer
    // to freed memory.
    index.Forget(row);
    rows->erase(it);
    delete row;
}

// The id of the first unit or prime meridian row whose value is the given
// one in every bit, or of a new row for it with the given custom flag
// (angular units and meridians a system brings are custom; a linear unit a
// projection brings is not).
template <class T>
int ValueRow(std::vector<T*>* rows, RowIndex<T>& index, double T::*member, double value, const CStringA& name,
             bool isCustom)
{
    // There is no tolerance: 0.0174532925199433 and a value with one more digit get a row each.
    // The name plays no part in the search, so a value already in the table keeps the name of its
    // row and the given name is dropped.
    auto found = std::find_if(rows->begin(), rows->end(), [&](const T* r) { return r->*member == value; });
    if (found != rows->end())
        return (*found)->id;
    // Callers have checked beforehand that NewId has an id left, so -1 does not get into the table
    // here.
    const int id = NewId(rows);
    rows->push_back(new T{id, name, value, isCustom});
    index.Drop();
    return id;
}

// The folder operations, the same on both trees; an absent tree does
// nothing (and has no folder ids).
int AddFolder(HierarchyTree* tree, const CStringA& path)
{
    if (!tree)
        return -1;
    // A path the tree already knows answers its present id, so adding a folder twice makes no
    // second one.
    int id = tree->GetFolderID(path);
    return id != -1 ? id : tree->AddFolder(path);
}

void DeleteFolder(HierarchyTree* tree, const CStringA& path)
{
    if (tree)
        tree->DeleteFolder(path);
}

void RenameFolder(HierarchyTree* tree, const CStringA& path, const CStringA& newName)
{
    if (tree)
        tree->RenameFolder(path, newName);
}

template <class T>
void MoveRowsWithFolder(std::vector<T*>* rows, CStringA oldPath, const CStringA& newPath);

template <class T>
void MoveFolder(HierarchyTree* tree, std::vector<T*>* rows, const CStringA& path, const CStringA& targetPath, int place)
{
    if (!tree)
        return;
    // Rows name their folder by its path text, so after the tree has changed they would still
    // point to the old place. An empty answer gives no new path, and the rows are left alone.
    CStringA newPath = tree->MoveFolder(path, targetPath, place);
    if (!newPath.IsEmpty())
        MoveRowsWithFolder(rows, path, newPath);
}

// After a folder moved from oldPath to newPath: the rows in it, or in a
// folder below it, follow.
template <class T>
void MoveRowsWithFolder(std::vector<T*>* rows, CStringA oldPath, const CStringA& newPath)
{
    if (!rows)
        return;
    // Trailing backslashes are cut because the comparison below looks for the separator itself:
    // with the prefix "A\" the row path "A" would not match. The parameter is a copy, so the
    // caller's text is not changed.
    while (oldPath.GetLength() > 0 && oldPath[oldPath.GetLength() - 1] == '\\')
        oldPath = oldPath.Left(oldPath.GetLength() - 1);
    // A view into oldPath, which must not be changed from here on.
    const std::string_view prefix = oldPath.view();
    for (T* row : *rows) {
        std::string_view path = row->path.view();
        // When A\B moves to C\B, a row in A\B gets C\B, and one in A\B\D gets the rest, D,
        // combined with C\B. A row in A\BX stays, because the character after the prefix is not a
        // backslash; a plain prefix test would take it along.
        if (path == prefix)
            row->path = newPath;
        else if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix && path[prefix.size()] == '\\')
            row->path = HierarchyTree::CombinePath(newPath, CStringA(path.substr(prefix.size() + 1)));
    }
}

} // namespace

// ---- The instance ---------------------------------------------------------

PrjBase::PrjBase()
    : key_(DatabaseKeySetting()), linearUnitIndex_(&IdOf<tagLinearUnitTable>),
      angleUnitIndex_(&IdOf<tagAngleUnitTable>), primeMeridianIndex_(&IdOf<tagPrimeMeridianTable>),
      prjTypeIndex_(&IdOf<tagPrjTypeTable>), prjCodeIndex_(&CodeOf), spheroidIndex_(&IdOf<tagSpheroidTable>),
      datumIndex_(&IdOf<tagDatumTable>), geoIndex_(&IdOf<tagGeoCoorSysTable>), prjIndex_(&IdOf<tagPrjCoorSysTable>),
      transformationIndex_(&Datum1Of)
{
    // Comes after the key is set, which the unscrambling needs. A file that cannot be opened or
    // split raises out of the constructor, but tables that cannot be read do not, so an instance
    // can exist with some or all tables absent.
    LoadBase(getBasePath());
}

PrjBase::~PrjBase() { ClearAllInnerInformation(); }

PrjBase* PrjBase::getInstance()
{
    // When the construction raises, base stays null and the next call tries again from the start.
    if (!base) {
        // Stored only once made: a construction that raises leaves none.
        auto made = std::unique_ptr<PrjBase>(new PrjBase());
        base = made.release();
    }
    return base;
}

CStringW PrjBase::getBasePath()
{
    return CStringW(platform::Utf8ToWide(platform::JoinPath(platform::WideToUtf8(ProjectionPathUtils::Path().view()),
                                                            platform::WideToUtf8(kDatabaseFileName))));
}

CStringW PrjBase::GetApplicationPath()
{
    // Takes the folder from the program's own argument: "bin/tool" gives "bin". A name without a
    // separator gives an empty path.
    std::string program = platform::ProgramArgument0();
    size_t cut = program.find_last_of("/\\");
    return cut == std::string::npos ? CStringW() : CStringW(platform::Utf8ToWide(program.substr(0, cut)));
}

bool PrjBase::SetDatabaseKey(const Key& key)
{
    // An existing instance was made with the earlier key, so a change is refused with false.
    // Callers must set the key before the first getInstance.
    if (base)
        return false;
    DatabaseKeySetting() = key;
    return true;
}

void PrjBase::ResetForTests()
{
    // Ends the life of the instance and of the rows it handed out, so pointers kept from before
    // must not be used. Deleting a null base does nothing, and the key goes back to the default as
    // well.
    delete base;
    base = nullptr;
    DatabaseKeySetting() = kDefaultDatabaseKey;
}

void PrjBase::ResetForTests(const CStringW& dataFolder)
{
    // The folder is set once the old instance is gone; the next getInstance then loads from it.
    ResetForTests();
    ProjectionPathUtils::SetPathForTests(dataFolder);
}

// ---- Loading and saving ---------------------------------------------------

void PrjBase::UpdateFromBase() { LoadBase(getBasePath()); }

void PrjBase::LoadBase(CStringW dbpath)
{
    // The whole load works in memory and touches no file but dbpath, which
    // it only reads: the database file is read and unscrambled into one
    // buffer, the container is split there by the rules of the split-file
    // container, and each table and tree is parsed from its own bytes. No
    // temporary file is created, written or removed on this path.
    std::string container;
    // The spans point into container, so it has to stay alive and unchanged in size until
    // LoadTables returns.
    std::vector<std::span<char>> tables;
    // Nothing held in memory has been touched at this point: when UpdateFromBase meets a file that
    // cannot be opened, the exception goes out and the tables loaded earlier remain.
    try {
        container = QVSystem::EncryptFileToMemory(dbpath.GetString(), key_.data());
        // The parts as the container's own bytes, each parsed in place.
        for (std::string_view part : QVSystem::SplitBuffer(container, std::size(kStems), dbpath.GetString()))
            tables.push_back(part.empty() ? std::span<char>()
                                          : std::span<char>(container.data() + (part.data() - container.data()),
                                                            part.size()));
    } catch (...) {
        System::Exception inner = InnerOf(std::current_exception());
        throw System::Exception(L"File " + dbpath.str() + L" cannot be opened", inner);
    }
    // From here on a failure is not reported to the caller. It shows as absent tables, which
    // Complete tests and the lookups answer with null or an empty table.
    try {
        LoadTables(tables);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        // The tables read so far stay; the others stay absent.
    }
}

void PrjBase::LoadTables(const std::vector<std::span<char>>& tables)
{
    // This table decides whether the rest is read. Without exactly one row, named "version", the
    // method returns before anything is cleared, so the tables loaded earlier remain.
    std::vector<idXmlTable> system = LoadXml<idXmlTable>(tables[kSystem], kSystem);
    if (system.size() != 1 || system.front().name != "version")
        return;
    // The version's integral part; its fractional part's integral part is 0.
    double version = system.front().value;
    // Converting a double that does not fit an int is undefined, so the range is tested first, and
    // NaN and infinity with it. The bounds lie one outside the int range because the conversion
    // cuts the fraction: 2147483647.9 still gives INT_MAX.
    if (!std::isfinite(version) || version <= double(INT_MIN) - 1.0 || version >= double(INT_MAX) + 1.0)
        return;
    double whole = 0.0;
    // For 3.7 whole is 3 and fraction 0.7, which gives the codes 3 and 0.
    double fraction = std::modf(version, &whole);
    baseCode1_ = int(whole);
    baseCode2_ = int(fraction);

    // The earlier rows are deleted here, so row pointers obtained before a reload are dead. What
    // follows has an order: parameter names before the projection kinds, and the trees before the
    // systems. The first step that raises ends the load.
    ClearAllInnerInformation();
    linearUnits_ = ReadTable<tagXmlLinearUnitTable, tagLinearUnitTable>(tables[kLinearUnits], kLinearUnits);
    angleUnits_ = ReadTable<tagXmlAngleUnitTable, tagAngleUnitTable>(tables[kAngleUnits], kAngleUnits);
    primeMeridians_ =
        ReadTable<tagXmlPrimeMeridianTable, tagPrimeMeridianTable>(tables[kPrimeMeridians], kPrimeMeridians);
    {
        auto names = std::make_unique<std::map<int, CStringA>>();
        for (const tagXmlPair& pair : LoadXml<tagXmlPair>(tables[kPrjParams], kPrjParams))
            names->emplace(pair.id, pair.name); // the first row of an id wins
        prjParams_ = names.release();
    }
    // The conversion looks into prjParams_, so the names must already be there.
    prjTypes_ = ReadTable<tagXmlPrjTypeTable, tagPrjTypeTable>(tables[kPrjTypes], kPrjTypes, *prjParams_);
    spheroids_ = ReadTable<tagXmlSpheroidTable, tagSpheroidTable>(tables[kSpheroids], kSpheroids);
    datums_ = ReadTable<tagXmlDatumTable, tagDatumTable>(tables[kDatums], kDatums);
    transformationRows_ = ReadTable<tagXmlDatumTransformationTable, tagDatumTransformationTable>(
        tables[kTransformations], kTransformations);
    for (auto [table, tree] : {std::pair{kGeoTree, &gcsTree_}, std::pair{kPrjTree, &pcsTree_}}) {
        // A tree reaches its member only once it is fully loaded. If the parsing raises, the
        // member stays null and the system tables, which come later, are not read either.
        auto loaded = std::make_unique<HierarchyTree>();
        loaded->LoadFromXmlText(std::string_view(tables[table].data(), tables[table].size()), kRootTag, kStems[table]);
        *tree = loaded.release();
    }
    // Built from the two trees and handed to the row conversions below, so both trees must be
    // complete by now.
    const PrjBaseTables::FolderPaths geoFolders(*gcsTree_), prjFolders(*pcsTree_);
    geoSystems_ = ReadTable<tagXmlGeoCoorSysTable, tagGeoCoorSysTable>(tables[kGeoSystems], kGeoSystems, geoFolders);
    prjSystems_ = ReadTable<tagXmlPrjCoorSysTable, tagPrjCoorSysTable>(tables[kPrjSystems], kPrjSystems, prjFolders);
    transformations_ = new TransformationsContainer();
}

bool PrjBase::Complete() const
{
    // The load stops at its first failure, so one null pointer is enough to show a partial one.
    // The transformations_ container is not asked for, because SaveCurrentState does not write it.
    return linearUnits_ && angleUnits_ && primeMeridians_ && prjTypes_ && spheroids_ && datums_ && geoSystems_ &&
           prjSystems_ && transformationRows_ && prjParams_ && gcsTree_ && pcsTree_;
}

bool PrjBase::SaveCurrentState()
{
    // A partial load would be written as an incomplete database.
    if (!Complete())
        return false;
    try {
        // The tables go into a private directory first, and the database file is touched only by
        // WriteDatabaseFile at the end, so a failure on the way leaves it as it was. The tables
        // may be written in a different sequence, but each must go to the file at its own index.
        platform::PrivateDirectory work;
        std::vector<CStringW> files = TableFiles(work);
        // LoadTables accepts a database only with exactly one row here, of this name.
        SaveXml(files[kSystem], kSystem,
                std::vector<idXmlTable>{{1, "version", double(baseCode1_) + double(baseCode2_)}});
        WriteTable(files[kLinearUnits], kLinearUnits, *linearUnits_);
        WriteTable(files[kAngleUnits], kAngleUnits, *angleUnits_);
        WriteTable(files[kPrimeMeridians], kPrimeMeridians, *primeMeridians_);
        std::vector<tagXmlPair> pairs;
        for (const auto& [id, name] : *prjParams_)
            pairs.push_back({id, name});
        SaveXml(files[kPrjParams], kPrjParams, pairs);
        // In memory the kinds refer to their parameters by name, in the file by id. The map is
        // made from the same prjParams_ that was written just above, so the ids agree.
        std::map<CStringA, int> parameterIds = PrjBaseTables::ParameterIds(*prjParams_);
        std::vector<tagXmlPrjTypeTable> kinds;
        for (const tagPrjTypeTable* kind : *prjTypes_)
            kinds.push_back(PrjBaseTables::ToXml(*kind, parameterIds));
        SaveXml(files[kPrjTypes], kPrjTypes, kinds);
        WriteTable(files[kSpheroids], kSpheroids, *spheroids_);
        WriteTable(files[kDatums], kDatums, *datums_);
        WriteTable(files[kTransformations], kTransformations, *transformationRows_);
        gcsTree_->SaveToXml(files[kGeoTree], kRootTag, kStems[kGeoTree]);
        pcsTree_->SaveToXml(files[kPrjTree], kRootTag, kStems[kPrjTree]);
        // Each system table is converted with the tree that was written just before, so that rows
        // and folders in the file belong together.
        WriteTable(files[kGeoSystems], kGeoSystems, *geoSystems_, *gcsTree_);
        WriteTable(files[kPrjSystems], kPrjSystems, *prjSystems_, *pcsTree_);
        WriteDatabaseFile(files, work, getBasePath(), key_);
        return true;
    } catch (CException* e) {
        // The caller learns only from the false below that the save failed; the exception has to
        // be deleted here, as it is owned by whoever catches it.
        e->Delete();
    } catch (...) {
    }
    return false;
}

// Makes a database file from ready table files, one named after each stem, such as datum.xml. It
// uses no table held in memory and takes the key from the setting instead of from an instance.
// Unlike SaveCurrentState it lets exceptions reach the caller.
void PrjBase::PackTables(const CStringW& tableFolder, const CStringW& dbpath)
{
    std::vector<CStringW> files;
    std::string folder = platform::WideToUtf8(tableFolder.view());
    for (const char* stem : kStems)
        files.emplace_back(platform::Utf8ToWide(platform::JoinPath(folder, std::string(stem) + ".xml")));
    platform::PrivateDirectory work;
    WriteDatabaseFile(files, work, dbpath, DatabaseKeySetting());
}

void PrjBase::ClearAllInnerInformation()
{
    FreeVector(linearUnits_);
    FreeVector(angleUnits_);
    FreeVector(primeMeridians_);
    FreeVector(prjTypes_);
    FreeVector(spheroids_);
    FreeVector(datums_);
    FreeVector(geoSystems_);
    FreeVector(prjSystems_);
    FreeVector(transformationRows_);
    delete prjParams_;
    // The pointers are set to null because this method runs again, before each load and in the
    // destructor, and because null is how the other methods recognise an absent table.
    prjParams_ = nullptr;
    delete gcsTree_;
    gcsTree_ = nullptr;
    delete pcsTree_;
    pcsTree_ = nullptr;
    delete transformations_;
    transformations_ = nullptr;
    // The rows are gone, so the indexes must let go of what they found in them before the next
    // lookup.
    ResetIndexes();
}

// Each index the constructor sets up has its line here. One left out would go on answering rows
// that have been deleted.
void PrjBase::ResetIndexes()
{
    linearUnitIndex_.Reset();
    angleUnitIndex_.Reset();
    primeMeridianIndex_.Reset();
    prjTypeIndex_.Reset();
    prjCodeIndex_.Reset();
    spheroidIndex_.Reset();
    datumIndex_.Reset();
    geoIndex_.Reset();
    prjIndex_.Reset();
    transformationIndex_.Reset();
}

// ---- Lookups --------------------------------------------------------------

namespace {

// For rows that leave the class: the caller may change the key in the row it gets, so the index is
// told to watch it. Code in this class that only needs a row for itself calls Find directly. The
// answer is null when no row has the key.
template <class T>
T* HandOut(RowIndex<T>& index, std::vector<T*>* rows, int key)
{
    T* row = index.Find(rows, key);
    index.Watch(row);
    return row;
}

} // namespace

tagLinearUnitTable* PrjBase::getLinearUnit(int id) { return HandOut(linearUnitIndex_, linearUnits_, id); }
tagAngleUnitTable* PrjBase::getAngleUnit(int id) { return HandOut(angleUnitIndex_, angleUnits_, id); }
tagPrimeMeridianTable* PrjBase::getPrimeMeridian(int id) { return HandOut(primeMeridianIndex_, primeMeridians_, id); }
tagSpheroidTable* PrjBase::getSpheroid(int id) { return HandOut(spheroidIndex_, spheroids_, id); }
tagDatumTable* PrjBase::getDatum(int id) { return HandOut(datumIndex_, datums_, id); }
tagGeoCoorSysTable* PrjBase::getGeoCoorSys(int id) { return HandOut(geoIndex_, geoSystems_, id); }
tagPrjCoorSysTable* PrjBase::getPrjCoorSys(int id) { return HandOut(prjIndex_, prjSystems_, id); }

// A kind handed out may have its id or its code changed: both maps watch it.
tagPrjTypeTable* PrjBase::getPrjTypeById(int id)
{
    tagPrjTypeTable* row = HandOut(prjTypeIndex_, prjTypes_, id);
    prjCodeIndex_.Watch(row);
    return row;
}

tagPrjTypeTable* PrjBase::getPrjTypeByCode(int code)
{
    // The mirror image of getPrjTypeById: the code map finds the row and the id map is told of it
    // as well.
    tagPrjTypeTable* row = HandOut(prjCodeIndex_, prjTypes_, code);
    prjTypeIndex_.Watch(row);
    return row;
}

double* PrjBase::getDatumTransformation(int datum1, int datum2, int, int)
{
    // As the scan in table order: the first row of datum1 adds, the first
    // other row of datum2 subtracts.
    const tagDatumTransformationTable* first = transformationIndex_.Find(transformationRows_, datum1);
    // For two equal datums the third argument asks for the second row of that datum, so that a row
    // is not subtracted from itself. A datum with a single row therefore gives null against
    // itself.
    const tagDatumTransformationTable* second =
        transformationIndex_.Find(transformationRows_, datum2, datum1 == datum2 ? 1 : 0);
    if (!first || !second)
        return nullptr;
    PrjBaseTables::TransformationValues a = PrjBaseTables::ValuesOf(*first), b = PrjBaseTables::ValuesOf(*second);
    // The array belongs to the caller, who frees it with delete[]. Its order is that of ValuesOf:
    // simple shifts at 0 to 2, shifts at 3 to 5, rotations at 6 to 8, as the readers in GeoCoorSys
    // take them.
    auto* values = new double[11];
    for (size_t i = 0; i < 11; ++i)
        values[i] = a[i] - b[i];
    return values;
}

std::vector<tagLinearUnitTable*>& PrjBase::GetLinearUnitTable() { return TableOrEmpty(linearUnits_, linearUnitIndex_); }
std::vector<tagAngleUnitTable*>& PrjBase::GetAngleUnitTable() { return TableOrEmpty(angleUnits_, angleUnitIndex_); }
std::vector<tagPrimeMeridianTable*>& PrjBase::GetPrimeMeridianTable()
{
    return TableOrEmpty(primeMeridians_, primeMeridianIndex_);
}
std::vector<tagPrjTypeTable*>& PrjBase::GetPrjTypeTable()
{
    // TableOrEmpty tells only the index it is given, so the second index of the kinds is told
    // here.
    prjCodeIndex_.Expose();
    return TableOrEmpty(prjTypes_, prjTypeIndex_);
}
std::vector<tagSpheroidTable*>& PrjBase::GetSpheroidTable() { return TableOrEmpty(spheroids_, spheroidIndex_); }
std::vector<tagDatumTable*>& PrjBase::GetDatumTable() { return TableOrEmpty(datums_, datumIndex_); }
std::vector<tagGeoCoorSysTable*>& PrjBase::GetGeoCoorSysTable() { return TableOrEmpty(geoSystems_, geoIndex_); }
std::vector<tagPrjCoorSysTable*>& PrjBase::GetPrjCoorSysTable() { return TableOrEmpty(prjSystems_, prjIndex_); }
std::vector<tagDatumTransformationTable*>& PrjBase::GetDatumTransformationTable()
{
    return TableOrEmpty(transformationRows_, transformationIndex_);
}

std::vector<CStringA>* PrjBase::GetCoordinateSystemOrderedPathes()
{
    // Without a tree the answer is a new empty vector and not null, so the caller can treat both
    // cases alike.
    return gcsTree_ ? gcsTree_->GetAllPathes() : new std::vector<CStringA>();
}

std::vector<CStringA>* PrjBase::GetProjectionSystemOrderedPathes()
{
    return pcsTree_ ? pcsTree_->GetAllPathes() : new std::vector<CStringA>();
}

int PrjBase::GetMaxGeoCoorSystemID() { return MaxId(geoSystems_); }
int PrjBase::GetMaxProjectionSystemID() { return MaxId(prjSystems_); }

int PrjBase::DatumOfWGS84()
{
    const tagGeoCoorSysTable* wgs = FindGeoCoorSys(getWGS84Code());
    // The -1 finds no transformation row unless the table has one under that number;
    // AddOrChangeGeoCoorSys then works with a reference of zeros.
    return wgs ? wgs->datum : -1;
}

// ---- Edits ----------------------------------------------------------------

int PrjBase::AddOrChangeGeoCoorSys(GeoCoorSys* system, const CStringA& path)
{
    // The edit may add a row to each of these tables, so all must be present before it starts.
    if (!system || !angleUnits_ || !primeMeridians_ || !spheroids_ || !datums_ || !transformationRows_ || !geoSystems_)
        return -1;
    // Every new id first, so that nothing is added when one is missing.
    const int type = system->getCoorSysType();
    // A type found in the table means that its row is changed in place; with 999, -1 or an unknown
    // type a new row is made.
    const bool newSystem = type == GeoCoorSys::Custom || type == GeoCoorSys::Undefined || !FindGeoCoorSys(type);
    const bool newDatum = system->getDatumId() == GeoCoorSys::Custom || system->getDatumId() == GeoCoorSys::Undefined;
    const bool newSpheroid = system->getSpheroidType() == GeoCoorSys::Custom;
    // Units and meridians are checked in every case, since only ValueRow finds out later whether
    // their values need a new row.
    if ((newSystem && NewId(geoSystems_) < 0) || (newDatum && NewId(datums_) < 0) ||
        (newSpheroid && NewId(spheroids_) < 0) || NewId(angleUnits_) < 0 || NewId(primeMeridians_) < 0)
        return -1;

    const int unitId = ValueRow(angleUnits_, angleUnitIndex_, &tagAngleUnitTable::rvalue, system->getUnitAngle(),
                                system->getUnitAngleName(), true);
    const int meridianId = ValueRow(primeMeridians_, primeMeridianIndex_, &tagPrimeMeridianTable::fromgreenwich,
                                    system->getPrimeMeridian(), system->getPrimeMeridianName(), true);

    // The ellipsoid is settled before the datum, because a new datum row stores its id.
    int spheroidId = system->getSpheroidType();
    if (newSpheroid) {
        spheroidId = NewId(spheroids_);
        spheroids_->push_back(new tagSpheroidTable{spheroidId, system->getSpheroidName(), system->getEquatorialRadius(),
                                                   system->getReverseFlattening(), true});
        spheroidIndex_.Drop();
    }

    int datumId = system->getDatumId();
    if (newDatum) {
        // A datum loads only with a transformation row of its own: the
        // descriptor's values, relative to the WGS 84 datum's row.
        datumId = NewId(datums_);
        datums_->push_back(new tagDatumTable{datumId, system->getDatumName(), spheroidId, true});
        datumIndex_.Drop();
        // Starts as zeros and stays so when the table has no row for the WGS 84 datum; the
        // descriptor's values are then stored as they are.
        PrjBaseTables::TransformationValues reference{};
        if (const tagDatumTransformationTable* wgs = transformationIndex_.Find(transformationRows_, DatumOfWGS84()))
            reference = PrjBaseTables::ValuesOf(*wgs);
        auto* row = new tagDatumTransformationTable;
        row->datum1 = datumId;
        // The reference is added because getDatumTransformation subtracts it again: a descriptor
        // shift of 5 with a reference of 2 is stored as 7, and 7 - 2 gives back 5 towards WGS 84.
        row->shiftSimpleX = system->getShiftSimpleX() + reference[0];
        row->shiftSimpleY = system->getShiftSimpleY() + reference[1];
        row->shiftSimpleZ = system->getShiftSimpleZ() + reference[2];
        row->shiftX = system->getShiftX() + reference[3];
        row->shiftY = system->getShiftY() + reference[4];
        row->shiftZ = system->getShiftZ() + reference[5];
        row->rotateX = system->getRotateX() + reference[6];
        row->rotateY = system->getRotateY() + reference[7];
        row->rotateZ = system->getRotateZ() + reference[8];
        row->scaleAdjustment = system->getScaleAdjustment() + reference[9];
        transformationRows_->push_back(row);
        transformationIndex_.Drop();
    }

    tagGeoCoorSysTable* row;
    if (newSystem) {
        row = new tagGeoCoorSysTable;
        // The id is taken before the row joins the table; afterwards NewId would count the row's
        // own id, which is not set yet.
        row->id = NewId(geoSystems_);
        geoSystems_->push_back(row);
        geoIndex_.Drop();
    } else {
        // Not null: newSystem is false only when a row of this type was found above, and nothing
        // since has removed one.
        row = geoIndex_.Find(geoSystems_, type);
    }
    row->name = system->getGeoCoorSysName();
    row->path = path;
    row->datum = datumId;
    row->aunit = unitId;
    row->primemeridian = meridianId;
    row->isCustom = false;
    // The descriptor is not changed, so the answered id is how the caller learns the number of a
    // new system.
    return row->id;
}

int PrjBase::AddOrChangeProjection(PrjCoorSys* projection, const CStringA& path, int coosSysID)
{
    if (!projection || !linearUnits_ || !prjTypes_ || !prjSystems_)
        return -1;
    // The descriptor carries the code of its kind, while the row stores the kind's id. An unknown
    // code is refused below, before a unit or a system has been added.
    const tagPrjTypeTable* kind = FindPrjTypeByCode(projection->getProjectionType());
    const int code = projection->getTelvixCode();
    // Projected systems are identified by TelvixCode; -1 or a code without a row makes a new one.
    const bool newSystem = code == -1 || !FindPrjCoorSys(code);
    if (!kind || (newSystem && NewId(prjSystems_) < 0) || NewId(linearUnits_) < 0)
        return -1;

    const int unitId = ValueRow(linearUnits_, linearUnitIndex_, &tagLinearUnitTable::mvalue, projection->getUnit(),
                                projection->getUnitName(), false);

    tagPrjCoorSysTable* row;
    if (newSystem) {
        row = new tagPrjCoorSysTable;
        row->id = NewId(prjSystems_);
        prjSystems_->push_back(row);
        prjIndex_.Drop();
    } else {
        row = prjIndex_.Find(prjSystems_, code);
    }
    row->name = projection->getProjectionName();
    row->path = path;
    row->prj = kind->id;
    row->gcs = coosSysID;
    row->lunit = unitId;
    // A row takes at most 8 parameters: with 3 the entries 0 to 2 are written, with 10 the last
    // two are left out.
    for (int i = 0; i < std::min(projection->getParameterCount(), 8); ++i)
        row->parameters[i] = projection->GetParameter(i);
    return row->id;
}

void PrjBase::DeleteCoordinateSystem(GeoCoorSys* system)
{
    // Only the row of the system goes. Its datum, unit and meridian rows stay, since ValueRow lets
    // several systems share them.
    if (system)
        DeleteRow(geoSystems_, geoIndex_, system->getCoorSysType());
}

void PrjBase::DeleteProjectionSystem(PrjCoorSys* system)
{
    if (system)
        DeleteRow(prjSystems_, prjIndex_, system->getTelvixCode());
}

void PrjBase::MoveCoorSys(GeoCoorSys* system, GeoCoorSys* targetSystem, bool insertAfter)
{
    // A move changes the order of the rows but no id. The index is dropped only when a row was
    // really moved.
    if (system && targetSystem &&
        MoveRow(geoSystems_, system->getTelvixCode(), targetSystem->getTelvixCode(), insertAfter))
        geoIndex_.Drop();
}

void PrjBase::MoveProjection(PrjCoorSys* system, PrjCoorSys* targetSystem, bool insertAfter)
{
    if (system && targetSystem &&
        MoveRow(prjSystems_, system->getTelvixCode(), targetSystem->getTelvixCode(), insertAfter))
        prjIndex_.Drop();
}

// Answers the id of the folder, whether it was there or is new, and -1 when the tree is absent.
int PrjBase::AddCoorSysDirectory(const CStringA& path) { return AddFolder(gcsTree_, path); }
void PrjBase::DeleteCoorSysDirectory(const CStringA& path) { DeleteFolder(gcsTree_, path); }
void PrjBase::RenameCoorSysDirectory(const CStringA& path, const CStringA& newName)
{
    RenameFolder(gcsTree_, path, newName);
}
void PrjBase::MoveCoorSysDirectory(const CStringA& path, const CStringA& targetPath, int place)
{
    // The systems are passed along so that the paths in their rows follow the folder.
    MoveFolder(gcsTree_, geoSystems_, path, targetPath, place);
}

int PrjBase::AddProjectionDirectory(const CStringA& path) { return AddFolder(pcsTree_, path); }
void PrjBase::DeleteProjectionDirectory(const CStringA& path) { DeleteFolder(pcsTree_, path); }
void PrjBase::RenameProjectionDirectory(const CStringA& path, const CStringA& newName)
{
    RenameFolder(pcsTree_, path, newName);
}
void PrjBase::MoveProjectionDirectory(const CStringA& path, const CStringA& targetPath, int place)
{
    // As for the geographic folders, with the projected systems as the rows that follow.
    MoveFolder(pcsTree_, prjSystems_, path, targetPath, place);
}

} // namespace Quorvane::Telvix::Core::Strakon
