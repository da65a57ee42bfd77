/*
 * Fills geographic and projected descriptors from database rows, and searches the tables for a
 * matching system or value. The public loads hand over to the ById loads, which chain downwards: a
 * projected system loads its linear unit and its geographic system, which loads its datum, which
 * loads its spheroid. Failure is not returned but written into the descriptor as type -1, and the
 * geographic and projected loads pass it upwards. The system searches run the same loads on
 * scratch descriptors and compare those with the caller's.
 */
#include "projections/PrjBaseAPI.h"

#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjCoorSys.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

void SetTransformation(GeoCoorSys& geo, const double* t)
{
    geo.putShiftSimpleX(t[0]);
    geo.putShiftSimpleY(t[1]);
    geo.putShiftSimpleZ(t[2]);
    geo.putShiftX(t[3]);
    geo.putShiftY(t[4]);
    geo.putShiftZ(t[5]);
    geo.putRotateX(t[6]);
    geo.putRotateY(t[7]);
    geo.putRotateZ(t[8]);
    geo.putScaleAdjustment(t[9]);
}

// The ids of a table's rows that a search tries, in ascending order: every
// id from 0 up that has a row (an id without one loads as undefined).
template <class T>
std::vector<int> SearchIds(const std::vector<T*>* rows)
{
    std::vector<int> ids;
    if (rows)
        for (const T* row : *rows)
            if (row->id >= 0)
                ids.push_back(row->id);
    // Sorting comes first because std::unique drops only neighbouring repeats: ids 7, -1, 3, 7 end
    // as 3, 7. An absent table gives an empty list, so the searches fall through to -1.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The first row in table order wins, not the nearest: with rows 1.0 and 1.0000005, a search for
// 1.0000005 returns the first row's id, as the gap of 5e-7 is below the tolerance. The tolerance
// is absolute, whatever the size of the value, and a NaN matches nothing.
template <class T, class Value>
int FindByValue(const std::vector<T*>* rows, Value T::*member, double value)
{
    if (rows)
        for (const T* row : *rows)
            if (std::fabs(row->*member - value) < 1e-6)
                return row->id;
    return -1;
}

} // namespace

void PrjBaseAPI::LoadSpheroidById(PrjBase& db, GeoCoorSys& geo, int id)
{
    const tagSpheroidTable* row = db.FindSpheroid(id);
    if (!row) {
        // Only the type changes here; name, radius and flattening keep what the descriptor held,
        // so readers must test the type first.
        geo.putSpheroidType(-1);
        return;
    }
    geo.putSpheroidName(row->name);
    geo.putSpheroidType(row->id);
    geo.putEquatorialRadius(row->equatorialradius);
    geo.putReverseFlattening(row->reverseflattening);
}

// Every return leaves the spheroid type set, to -1 or by LoadSpheroidById, which is how
// LoadGeoCoorSysById learns the outcome.
void PrjBaseAPI::LoadDatumById(PrjBase& db, GeoCoorSys& geo, int id)
{
    const tagDatumTable* row = db.FindDatum(id);
    if (!row) {
        // Not the datum of a row the descriptor may have held before.
        geo.putDatumId(-1);
        geo.putSpheroidType(-1);
        return;
    }
    geo.putDatumId(row->id);
    geo.putDatumName(row->name);
    const tagGeoCoorSysTable* wgs = db.FindGeoCoorSys(db.getWGS84Code());
    if (!wgs) {
        geo.putSpheroidType(-1);
        return;
    }
    // WGS 84 itself, and every system on its datum, is its own reference:
    // no transformation row is needed.
    if (geo.getTelvixCode() == db.getWGS84Code() || row->id == wgs->datum) {
        // The zeros must still be written, or a reused descriptor would keep the transformation of
        // its previous datum.
        const double zero[10] = {};
        SetTransformation(geo, zero);
    } else {
        std::unique_ptr<double[]> t(db.getDatumTransformation(row->id, wgs->datum, 0, 0));
        if (!t) {
            geo.putSpheroidType(-1);
            return;
        }
        SetTransformation(geo, t.get());
    }
    LoadSpheroidById(db, geo, row->spheroid);
}

void PrjBaseAPI::LoadGeoCoorSysById(PrjBase& db, GeoCoorSys& geo, int id)
{
    const tagGeoCoorSysTable* row = db.FindGeoCoorSys(id);
    // Set before LoadDatumById, which reads the code back to recognise WGS 84; it also stays set
    // when the row is missing.
    geo.putTelvixCode(id);
    if (!row) {
        geo.putCoorSysType(-1);
        return;
    }
    geo.putGeoCoorSysName(row->name);
    geo.putCoorSysType(row->id);
    LoadDatumById(db, geo, row->datum);
    const tagAngleUnitTable* unit = db.FindAngleUnit(row->aunit);
    const tagPrimeMeridianTable* meridian = db.FindPrimeMeridian(row->primemeridian);
    if (geo.getSpheroidType() == -1 || !unit || !meridian)
        geo.putCoorSysType(-1);
    if (unit) {
        geo.putUnitAngleName(unit->name);
        geo.putUnitAngle(unit->rvalue);
    }
    if (meridian) {
        geo.putPrimeMeridianName(meridian->name);
        geo.putPrimeMeridian(meridian->fromgreenwich);
    }
}

void PrjBaseAPI::LoadLinearUnitById(PrjBase& db, PrjCoorSys& prj, int id)
{
    const tagLinearUnitTable* row = db.FindLinearUnit(id);
    if (!row) {
        prj.putProjectionType(-1);
        return;
    }
    prj.putUnitName(row->name);
    prj.putUnit(row->mvalue);
}

void PrjBaseAPI::LoadPrjCoorSysById(PrjBase& db, GeoCoorSys& geo, PrjCoorSys& prj, int id)
{
    const tagPrjCoorSysTable* row = db.FindPrjCoorSys(id);
    prj.putTelvixCode(id);
    if (!row) {
        prj.putProjectionType(-1);
        geo.putCoorSysType(-1);
        return;
    }
    prj.putProjectionName(row->name);
    // row->prj is the id of the kind's row, while the descriptor receives the kind's code;
    // LoadParametersCount looks up by that code.
    const tagPrjTypeTable* kind = db.FindPrjTypeById(row->prj);
    if (!kind) {
        prj.putProjectionType(-1);
        geo.putCoorSysType(-1);
        return;
    }
    // Has to precede the unit and geographic loads, since a failure in either replaces the type
    // with -1.
    prj.putProjectionType(kind->code);
    // Cleared first so that values from an earlier load do not remain. The clamp keeps the index
    // inside the eight slots: a count of 12 reads 8 values and a count of -1 reads none.
    prj.ClearParameters();
    for (int i = 0; i < std::clamp(kind->parameterCount, 0, 8); ++i)
        prj.AddParameter(row->parameters[i]);
    LoadLinearUnitById(db, prj, row->lunit);
    LoadGeoCoorSysById(db, geo, row->gcs);
    if (geo.getCoorSysType() == -1)
        prj.putProjectionType(-1);
}

void PrjBaseAPI::LoadSpheroid(GeoCoorSys* geoCoorSys, unsigned short spheroidId)
{
    if (geoCoorSys)
        LoadSpheroidById(*PrjBase::getInstance(), *geoCoorSys, spheroidId);
}

void PrjBaseAPI::LoadDatum(GeoCoorSys* geoCoorSys, unsigned short datumId)
{
    if (!geoCoorSys)
        return;
    // A throw can leave the descriptor half filled; the -1 tells the caller not to use the rest.
    try {
        LoadDatumById(*PrjBase::getInstance(), *geoCoorSys, datumId);
    } catch (...) {
        geoCoorSys->putSpheroidType(-1);
    }
}

void PrjBaseAPI::LoadGeoCoorSys(GeoCoorSys* geoCoorSys, unsigned short geoCoorSysId)
{
    if (!geoCoorSys)
        return;
    try {
        LoadGeoCoorSysById(*PrjBase::getInstance(), *geoCoorSys, geoCoorSysId);
    } catch (...) {
        geoCoorSys->putCoorSysType(-1);
    }
}

void PrjBaseAPI::LoadUnit(PrjCoorSys* prjCoorSys, unsigned short unitId)
{
    if (prjCoorSys)
        LoadLinearUnitById(*PrjBase::getInstance(), *prjCoorSys, unitId);
}

void PrjBaseAPI::LoadUnit(GeoCoorSys* geoCoorSys, unsigned short unitId)
{
    if (!geoCoorSys)
        return;
    const tagAngleUnitTable* row = PrjBase::getInstance()->FindAngleUnit(unitId);
    if (!row) {
        geoCoorSys->putCoorSysType(-1);
        return;
    }
    geoCoorSys->putUnitAngleName(row->name);
    geoCoorSys->putUnitAngle(row->rvalue);
}

int PrjBaseAPI::LoadParametersCount(int32_t prjTypeCode)
{
    const tagPrjTypeTable* kind = PrjBase::getInstance()->FindPrjTypeByCode(prjTypeCode);
    return kind ? kind->parameterCount : 0;
}

void PrjBaseAPI::LoadPrjCoorSys(GeoCoorSys* geoCoorSys, PrjCoorSys* prjCoorSys, unsigned short geoCoorSysId)
{
    if (!geoCoorSys || !prjCoorSys)
        return;
    try {
        LoadPrjCoorSysById(*PrjBase::getInstance(), *geoCoorSys, *prjCoorSys, geoCoorSysId);
    } catch (...) {
        prjCoorSys->putProjectionType(-1);
        geoCoorSys->putCoorSysType(-1);
    }
}

int PrjBaseAPI::FindCoorSystemByParameters(GeoCoorSys* geoCoorSys)
{
    PrjBase& db = *PrjBase::getInstance();
    GeoCoorSys scratch;
    for (int id : SearchIds(db.geoSystems_)) {
        // A load that fails partway leaves other fields untouched, so without this reset values
        // from the previous row could carry over into this one.
        scratch.InitUndefined();
        LoadGeoCoorSysById(db, scratch, id);
        if (scratch.getCoorSysType() != -1 && scratch.Compare(geoCoorSys))
            return scratch.getCoorSysType();
    }
    return -1;
}

int PrjBaseAPI::FindProjectionSystemByParameters(PrjCoorSys* projecitonSystem, GeoCoorSys* geoCoorSys)
{
    PrjBase& db = *PrjBase::getInstance();
    GeoCoorSys scratchGeo;
    PrjCoorSys scratchPrj;
    // Both scratch descriptors must match: the geographic one is compared first, and a row whose
    // geographic part failed to load is passed over.
    for (int id : SearchIds(db.prjSystems_)) {
        scratchGeo.InitUndefined();
        scratchPrj.InitUndefined();
        LoadPrjCoorSysById(db, scratchGeo, scratchPrj, id);
        if (scratchGeo.getCoorSysType() != -1 && scratchGeo.Compare(geoCoorSys) && scratchPrj.getTelvixCode() != -1 &&
            scratchPrj.Compare(projecitonSystem))
            return scratchPrj.getTelvixCode();
    }
    return -1;
}

int PrjBaseAPI::FindAngleUnitByValue(double value)
{
    return FindByValue(PrjBase::getInstance()->angleUnits_, &tagAngleUnitTable::rvalue, value);
}

int PrjBaseAPI::FindLinearUnitByValue(double value)
{
    return FindByValue(PrjBase::getInstance()->linearUnits_, &tagLinearUnitTable::mvalue, value);
}

int PrjBaseAPI::FindPrimeMeridianByValue(double value)
{
    return FindByValue(PrjBase::getInstance()->primeMeridians_, &tagPrimeMeridianTable::fromgreenwich, value);
}

} // namespace Quorvane::Telvix::Core::Strakon
