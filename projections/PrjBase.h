// PrjBase: the coordinate-system database of the process. One instance,
// made on first use by getInstance, loads the 13 tables of "project.tpb" in
// the data folder (ProjectionPathUtils::Path): the file is the split-file
// container of the 13 XML tables, scrambled as a whole with the database
// key. It keeps the tables in memory, answers lookups by id (the first row
// of an id in table order, as a plain scan finds it), edits them, and saves
// them back with SaveCurrentState.
//
// Loading works in memory: the file is read and unscrambled into one buffer,
// split there and each table parsed from its bytes, so that a load creates
// no file at all. Saving passes the tables through plain files in a private
// directory of its own (made with mkdtemp, removed on every path), never
// through the current directory. Single-threaded, like the rest of the
// library.
#pragma once

#include "platform/CString.h"
#include "projections/PrjBaseIndex.h"
#include "projections/PrjBaseTables.h"

#include <array>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class GeoCoorSys;
class HierarchyTree;
class PrjCoorSys;
class PrjBaseAPI;
class TransformationsContainer;

class PrjBase {
public:
    // The scrambler key of the database file, the same for reading and
    // writing.
    using Key = std::array<unsigned char, 8>;

    // The instance, made and loaded from getBasePath() on the first call.
    // When the database file cannot be opened this raises the
    // System::Exception "File <path> cannot be opened", no instance exists,
    // and the next call tries again.
    static PrjBase* getInstance();
    // The data folder joined with "project.tpb".
    static CStringW getBasePath();
    // The folder of the running program (argv[0] up to its last separator,
    // '/' or '\'); "" when it has none.
    static CStringW GetApplicationPath();

    // Sets the database key; the default is the library's own. Only before
    // the database is first opened: answers false (and changes nothing) once
    // the instance exists.
    static bool SetDatabaseKey(const Key& key);

    // Writes the 13 table files "<stem>.xml" of tableFolder, in container
    // order, as the database file dbpath: combined into the container,
    // scrambled with the database key into a new file beside dbpath, which
    // replaces dbpath only once it is complete. Throws what the file layer
    // throws. Saving ends with this step; the build makes the shipped
    // database with it.
    static void PackTables(const CStringW& tableFolder, const CStringW& dbpath);

    // For tests: destroys the instance and restores the default key, so
    // that the next getInstance opens the database again; with a data folder
    // given, that folder becomes the cached data folder.
    static void ResetForTests();
    static void ResetForTests(const CStringW& dataFolder);

    ~PrjBase();
    PrjBase(const PrjBase&) = delete;
    PrjBase& operator=(const PrjBase&) = delete;

    // Replaces the tables by those of dbpath. A file that cannot be
    // unscrambled or split raises the System::Exception "File <dbpath>
    // cannot be opened" and leaves the tables as they were; a "system"
    // table without exactly one "version" row keeps them too; any later
    // failure leaves the tables read before it (the others absent).
    void LoadBase(CStringW dbpath);
    void UpdateFromBase();
    // Writes the tables to getBasePath(); answers whether it did. Refused
    // (false, nothing written) unless all nine tables, the parameter names
    // and both folder trees are loaded.
    bool SaveCurrentState();
    void ClearAllInnerInformation();

    template <class T>
    static void FreeVector(std::vector<T*>*& dataVector)
    {
        if (!dataVector)
            return;
        for (T* row : *dataVector)
            delete row;
        delete dataVector;
        dataVector = nullptr;
    }

    int getBaseCode1() const { return baseCode1_; }
    int getBaseCode2() const { return baseCode2_; }

    // ---- Lookups: the first row of an id (or code) in table order; null
    // when there is none or the table is absent. The rows stay the
    // database's; callers may change them in place.
    tagLinearUnitTable* getLinearUnit(int id);
    tagAngleUnitTable* getAngleUnit(int id);
    tagPrimeMeridianTable* getPrimeMeridian(int id);
    tagPrjTypeTable* getPrjTypeById(int id);
    tagPrjTypeTable* getPrjTypeByCode(int code);
    tagSpheroidTable* getSpheroid(int id);
    tagDatumTable* getDatum(int id);
    tagGeoCoorSysTable* getGeoCoorSys(int id);
    tagPrjCoorSysTable* getPrjCoorSys(int id);

    // The eleven transformation values of datum1's row minus those of
    // datum2's (the first row of each; for one datum against itself its
    // first and second rows), as a new array the caller frees with delete[];
    // null when either has no row. The zones are not used.
    double* getDatumTransformation(int datum1, int datum2, int zone1, int zone2);

    int getWGS84Code() const { return 118; }
    int getSphereCode() const { return 120; }
    // The NTv2 grids; null when the load did not reach them.
    TransformationsContainer* getTransformNADContainer() { return transformations_; }

    // The tables themselves. An absent table answers an empty one that is
    // not the database's. A table handed out whole is searched row by row
    // from then on (its caller may change it in any way).
    std::vector<tagLinearUnitTable*>& GetLinearUnitTable();
    std::vector<tagAngleUnitTable*>& GetAngleUnitTable();
    std::vector<tagPrimeMeridianTable*>& GetPrimeMeridianTable();
    std::vector<tagPrjTypeTable*>& GetPrjTypeTable();
    std::vector<tagSpheroidTable*>& GetSpheroidTable();
    std::vector<tagDatumTable*>& GetDatumTable();
    std::vector<tagGeoCoorSysTable*>& GetGeoCoorSysTable();
    std::vector<tagPrjCoorSysTable*>& GetPrjCoorSysTable();
    std::vector<tagDatumTransformationTable*>& GetDatumTransformationTable();

    // New vectors (the caller deletes them) of every folder path, pre-order.
    std::vector<CStringA>* GetCoordinateSystemOrderedPathes();
    std::vector<CStringA>* GetProjectionSystemOrderedPathes();
    // The largest id of the geographic (projected) systems; -1 when none.
    int GetMaxGeoCoorSystemID();
    int GetMaxProjectionSystemID();

    // ---- Edits (in memory; SaveCurrentState writes them). New rows get the
    // table's largest id plus 1 and go to the end of their table.

    // Adds the system (type 999 or -1, or a type no row has) or changes the
    // row of its type, with the units, prime meridian, ellipsoid and datum it
    // needs; a custom (999) or unknown (-1) datum becomes a new datum row
    // with its own transformation row, from the descriptor's values. Answers
    // the system's id; -1 when no id is left.
    int AddOrChangeGeoCoorSys(GeoCoorSys* system, const CStringA& path);
    // Adds the projection (TelvixCode -1, or one no row has) or changes the
    // row of its TelvixCode; answers its id, or -1 (nothing changed) when no
    // projection kind has its code.
    int AddOrChangeProjection(PrjCoorSys* projection, const CStringA& path, int coosSysID);
    void DeleteCoordinateSystem(GeoCoorSys* system);
    void DeleteProjectionSystem(PrjCoorSys* system);

    int AddCoorSysDirectory(const CStringA& path);
    void DeleteCoorSysDirectory(const CStringA& path);
    void RenameCoorSysDirectory(const CStringA& path, const CStringA& newName);
    void MoveCoorSysDirectory(const CStringA& path, const CStringA& targetPath, int place);
    void MoveCoorSys(GeoCoorSys* system, GeoCoorSys* targetSystem, bool insertAfter);
    int AddProjectionDirectory(const CStringA& path);
    void DeleteProjectionDirectory(const CStringA& path);
    void RenameProjectionDirectory(const CStringA& path, const CStringA& newName);
    void MoveProjectionDirectory(const CStringA& path, const CStringA& targetPath, int place);
    void MoveProjection(PrjCoorSys* system, PrjCoorSys* targetSystem, bool insertAfter);

private:
    friend class PrjBaseAPI;

    PrjBase();
    static PrjBase* base;

    // Lookups that hand no row to a caller.
    const tagLinearUnitTable* FindLinearUnit(int id) { return linearUnitIndex_.Find(linearUnits_, id); }
    const tagAngleUnitTable* FindAngleUnit(int id) { return angleUnitIndex_.Find(angleUnits_, id); }
    const tagPrimeMeridianTable* FindPrimeMeridian(int id) { return primeMeridianIndex_.Find(primeMeridians_, id); }
    const tagPrjTypeTable* FindPrjTypeById(int id) { return prjTypeIndex_.Find(prjTypes_, id); }
    const tagPrjTypeTable* FindPrjTypeByCode(int code) { return prjCodeIndex_.Find(prjTypes_, code); }
    const tagSpheroidTable* FindSpheroid(int id) { return spheroidIndex_.Find(spheroids_, id); }
    const tagDatumTable* FindDatum(int id) { return datumIndex_.Find(datums_, id); }
    const tagGeoCoorSysTable* FindGeoCoorSys(int id) { return geoIndex_.Find(geoSystems_, id); }
    const tagPrjCoorSysTable* FindPrjCoorSys(int id) { return prjIndex_.Find(prjSystems_, id); }

    // The tables from their texts, in container order.
    void LoadTables(const std::vector<std::span<char>>& tables);
    void ResetIndexes();
    bool Complete() const;
    int DatumOfWGS84();

    Key key_;
    std::map<int, CStringA>* prjParams_ = nullptr;
    HierarchyTree* pcsTree_ = nullptr;
    HierarchyTree* gcsTree_ = nullptr;
    std::vector<tagLinearUnitTable*>* linearUnits_ = nullptr;
    std::vector<tagAngleUnitTable*>* angleUnits_ = nullptr;
    std::vector<tagPrimeMeridianTable*>* primeMeridians_ = nullptr;
    std::vector<tagPrjTypeTable*>* prjTypes_ = nullptr;
    std::vector<tagSpheroidTable*>* spheroids_ = nullptr;
    std::vector<tagDatumTable*>* datums_ = nullptr;
    std::vector<tagGeoCoorSysTable*>* geoSystems_ = nullptr;
    std::vector<tagPrjCoorSysTable*>* prjSystems_ = nullptr;
    std::vector<tagDatumTransformationTable*>* transformationRows_ = nullptr;
    TransformationsContainer* transformations_ = nullptr;
    int baseCode1_ = 0;
    int baseCode2_ = 0;

    RowIndex<tagLinearUnitTable> linearUnitIndex_;
    RowIndex<tagAngleUnitTable> angleUnitIndex_;
    RowIndex<tagPrimeMeridianTable> primeMeridianIndex_;
    RowIndex<tagPrjTypeTable> prjTypeIndex_;
    RowIndex<tagPrjTypeTable> prjCodeIndex_;
    RowIndex<tagSpheroidTable> spheroidIndex_;
    RowIndex<tagDatumTable> datumIndex_;
    RowIndex<tagGeoCoorSysTable> geoIndex_;
    RowIndex<tagPrjCoorSysTable> prjIndex_;
    RowIndex<tagDatumTransformationTable> transformationIndex_;
};

} // namespace Quorvane::Telvix::Core::Strakon
