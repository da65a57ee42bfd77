// PrjBaseAPI: fills coordinate-system descriptors from the database by id
// and searches the database for a system, unit or prime meridian that
// matches given values. All static; every operation uses
// PrjBase::getInstance(). A load marks what it cannot find with type -1.
// Ids are 16-bit unsigned: rows with ids above 65535 cannot be loaded here.
#pragma once

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class GeoCoorSys;
class PrjBase;
class PrjCoorSys;

class PrjBaseAPI {
public:
    PrjBaseAPI() {}
    PrjBaseAPI(const PrjBaseAPI&) {}
    PrjBaseAPI& operator=(const PrjBaseAPI&) { return *this; }

    // Name, type, radius and inverse flattening of the ellipsoid; type -1
    // when there is none.
    static void LoadSpheroid(GeoCoorSys* geoCoorSys, unsigned short spheroidId);
    // The datum with its transformation to WGS 84 and its ellipsoid; the
    // spheroid type becomes -1 when either is missing. Never raises.
    static void LoadDatum(GeoCoorSys* geoCoorSys, unsigned short datumId);
    // The geographic system; type -1 (TelvixCode the id) when it or a part
    // of it is missing. Never raises.
    static void LoadGeoCoorSys(GeoCoorSys* geoCoorSys, unsigned short geoCoorSysId);
    // A linear unit into the projected system (type -1 without one), an
    // angular unit into the geographic system (type -1 without one).
    static void LoadUnit(PrjCoorSys* prjCoorSys, unsigned short unitId);
    static void LoadUnit(GeoCoorSys* geoCoorSys, unsigned short unitId);
    // The parameter count of the projection kind of that code; 0 for none.
    static int LoadParametersCount(int32_t prjTypeCode);
    // The projected system geoCoorSysId (an id of the projected systems) and
    // its geographic system; both types -1 when something is missing. Never
    // raises.
    static void LoadPrjCoorSys(GeoCoorSys* geoCoorSys, PrjCoorSys* prjCoorSys, unsigned short geoCoorSysId);

    // The first id whose system compares equal to the one given; -1 when
    // none does.
    static int FindCoorSystemByParameters(GeoCoorSys* geoCoorSys);
    static int FindProjectionSystemByParameters(PrjCoorSys* projecitonSystem, GeoCoorSys* geoCoorSys);
    // The first row whose value is within 1e-6 of value; -1 when none is.
    static int FindAngleUnitByValue(double value);
    static int FindLinearUnitByValue(double value);
    static int FindPrimeMeridianByValue(double value);

private:
    // The loads by ids as the tables hold them: a row that names another
    // row by an id above 65535 still finds it (the 16-bit ids bind the
    // callers only). They hand no row out.
    static void LoadSpheroidById(PrjBase& db, GeoCoorSys& geo, int id);
    static void LoadDatumById(PrjBase& db, GeoCoorSys& geo, int id);
    static void LoadGeoCoorSysById(PrjBase& db, GeoCoorSys& geo, int id);
    static void LoadLinearUnitById(PrjBase& db, PrjCoorSys& prj, int id);
    static void LoadPrjCoorSysById(PrjBase& db, GeoCoorSys& geo, PrjCoorSys& prj, int id);
};

} // namespace Quorvane::Telvix::Core::Strakon
