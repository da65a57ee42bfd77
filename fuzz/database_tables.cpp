// The coordinate-system database's tables on outside bytes: the first byte
// chooses which of the 13 tables (the folder trees among them) the rest of
// the input replaces in a small database, which is packed and loaded; the
// loaded tables are then queried, edited and, for some inputs, saved and
// loaded again. Any outcome but a crash or a leak is fine: a table that does
// not load leaves the ones before it, queries then find nothing.
#include "platform/File.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionPathUtils.h"
#include "tests/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;

namespace {

const char* const kStems[13] = {"aunit",         "datum", "gcs",      "gcstree",  "lunit",  "pcs",           "pcstree",
                                "primemeridian", "prj",   "prjparam", "spheroid", "system", "transformation"};

// One row each, in the form the library writes.
const char* const kTables[13] = {
    "<dataroot><aunit><id>1</id><name>degree</name><rvalue>1.74532925199433e-002</rvalue></aunit></dataroot>",
    "<dataroot><datum><id>3</id><name>WGS 84</name><spheroid>1</spheroid></datum>"
    "<datum><id>7</id><name>Pulkovo</name><spheroid>1</spheroid></datum></dataroot>",
    "<dataroot><gcs><id>118</id><name>WGS 84</name><path>1</path><datum>3</datum><aunit>1</aunit>"
    "<primemeridian>1</primemeridian></gcs><gcs><id>5</id><name>P</name><path>2</path><datum>7</datum>"
    "<aunit>1</aunit><primemeridian>1</primemeridian></gcs></dataroot>",
    "<dataroot><gcstree><id>1</id><name>World</name><level>1</level><order>1</order></gcstree>"
    "<gcstree><id>2</id><name>Europe</name><level>2</level><order>2</order></gcstree></dataroot>",
    "<dataroot><lunit><id>1</id><name>metre</name><mvalue>1.</mvalue></lunit></dataroot>",
    "<dataroot><pcs><id>1</id><name>UTM 33N</name><path>1</path><prj>1</prj><gcs>118</gcs><param1>15</param1>"
    "<param3>0.9996</param3><param4>500000.</param4><lunit>1</lunit></pcs></dataroot>",
    "<dataroot><pcstree><id>1</id><name>UTM</name><level>1</level><order>1</order></pcstree></dataroot>",
    "<dataroot><primemeridian><id>1</id><name>Greenwich</name><fromgreenwich>0.</fromgreenwich>"
    "</primemeridian></dataroot>",
    "<dataroot><prj><id>1</id><code>0</code><name>TM</name><param1>1</param1><param2>2</param2>"
    "<param3>3</param3><param4>4</param4><param5>5</param5></prj></dataroot>",
    "<dataroot><prjparam><id>1</id><name>a</name></prjparam><prjparam><id>2</id><name>b</name></prjparam>"
    "<prjparam><id>3</id><name>c</name></prjparam><prjparam><id>4</id><name>d</name></prjparam>"
    "<prjparam><id>5</id><name>e</name></prjparam></dataroot>",
    "<dataroot><spheroid><id>1</id><name>WGS 84</name><equatorialradius>6378137</equatorialradius>"
    "<reverseflattening>298.257223563</reverseflattening></spheroid></dataroot>",
    "<dataroot><system><id>1</id><name>version</name><value>1.</value></system></dataroot>",
    "<dataroot><transformation><datum1>3</datum1></transformation><transformation><datum1>7</datum1>"
    "<ry2>28</ry2><dx2>1e-4</dx2></transformation></dataroot>",
};

void Write(const std::string& path, const void* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
}

// The data folder with the small database, a folder that saves go to, and
// the folder of the tables, made once and removed with their files when the
// process ends; what the library makes goes into private directories of its
// own and is removed by it.
struct Folders {
    testing_support::TempDir data;
    testing_support::TempDir saves;
    testing_support::TempDir tables;
    Folders()
    {
        for (size_t i = 0; i < 13; ++i)
            Write(tables.file(std::string(kStems[i]) + ".xml"), kTables[i], std::char_traits<char>::length(kTables[i]));
        Q::PrjBase::PackTables(CStringW(tables.wpath()), CStringW(data.wfile("project.tpb")));
    }
};

Folders& Scratch()
{
    static Folders folders;
    return folders;
}

void Exercise(Q::PrjBase* db)
{
    Q::GeoCoorSys geo, other;
    Q::PrjCoorSys prj;
    const int maxGeo = db->GetMaxGeoCoorSystemID(), maxPrj = db->GetMaxProjectionSystemID();
    for (int id = 0; id <= std::min(maxGeo, 200); ++id)
        Q::PrjBaseAPI::LoadGeoCoorSys(&geo, static_cast<unsigned short>(id));
    for (int id = 0; id <= std::min(maxPrj, 200); ++id)
        Q::PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, static_cast<unsigned short>(id));
    Q::PrjBaseAPI::LoadGeoCoorSys(&geo, 5);
    Q::PrjBaseAPI::LoadGeoCoorSys(&other, 118);
    Q::PrjBaseAPI::FindCoorSystemByParameters(&geo);
    Q::PrjBaseAPI::FindProjectionSystemByParameters(&prj, &geo);
    Q::PrjBaseAPI::FindAngleUnitByValue(0.0174532925199433);
    geo.ShiftSimple(&other);
    geo.Rotation(&other);
    delete[] db->getDatumTransformation(7, 3, 0, 0);
    std::unique_ptr<std::vector<CStringA>> paths(db->GetCoordinateSystemOrderedPathes());
    if (!paths->empty())
        db->MoveCoorSysDirectory(paths->back(), paths->front(), 0);
    paths.reset(db->GetProjectionSystemOrderedPathes());
    geo.putCoorSysType(Q::GeoCoorSys::Custom);
    geo.putDatumId(Q::GeoCoorSys::Custom);
    db->AddOrChangeGeoCoorSys(&geo, paths->empty() ? CStringA() : paths->front());
    prj.putTelvixCode(-1);
    db->AddOrChangeProjection(&prj, "new", 118);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Folders& folders = Scratch();
    const size_t table = data[0] % 13;
    const bool save = (data[0] & 0x80) != 0;
    // The small database is the data folder's; the input's is packed beside,
    // and saves go to a folder of their own.
    Q::PrjBase::ResetForTests(CStringW(folders.data.wpath()));
    Q::PrjBase* db = Q::PrjBase::getInstance();
    Q::ProjectionPathUtils::SetPathForTests(CStringW(folders.saves.wpath()));

    const std::string file = folders.tables.file(std::string(kStems[table]) + ".xml");
    Write(file, data + 1, size - 1);
    Q::PrjBase::PackTables(CStringW(folders.tables.wpath()), CStringW(folders.data.wfile("input.tpb")));
    Write(file, kTables[table], std::char_traits<char>::length(kTables[table]));
    try {
        db->LoadBase(CStringW(folders.data.wfile("input.tpb")));
    } catch (const System::Exception&) {
        std::abort(); // the container of 13 tables always opens
    }
    Exercise(db);
    // A database that was saved loads again.
    if (save && db->SaveCurrentState()) {
        db->UpdateFromBase();
        Exercise(db);
    }
    Q::PrjBase::ResetForTests();
    return 0;
}
