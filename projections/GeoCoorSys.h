// GeoCoorSys: a geographic coordinate system (ellipsoid, datum with its
// transformation to WGS 84, prime meridian, angular unit). A plain value
// class; callers may copy it, compare it and store it as a binary record.
#pragma once

#include "foundation/Locator.h"
#include "platform/CString.h"

#include <cstdint>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

class GeoCoorSys {
public:
    static const int32_t Undefined; // -1: no system
    static const int32_t Custom;    // 999: user-defined

    GeoCoorSys();
    GeoCoorSys(const GeoCoorSys&) = default;
    GeoCoorSys& operator=(const GeoCoorSys&) = default;
    ~GeoCoorSys() = default;

    void InitUndefined();
    // The sphere system of the coordinate-system database (system 121 on
    // datum 120, ellipsoid 53, radius 6370997 m); TelvixCode keeps its value.
    // Opens the database when it is not open yet.
    void InitSphere();

    int32_t getCoorSysType() const { return coorSysType_; }
    void putCoorSysType(int32_t value) { coorSysType_ = value; }
    CStringA getGeoCoorSysName() const { return geoCoorSysName_; }
    void putGeoCoorSysName(const CStringA& value) { geoCoorSysName_ = value; }
    int32_t getSpheroidType() const { return spheroidType_; }
    void putSpheroidType(int32_t value) { spheroidType_ = value; }
    CStringA getSpheroidName() const { return spheroidName_; }
    void putSpheroidName(const CStringA& value) { spheroidName_ = value; }
    int32_t getDatumId() const { return datumId_; }
    void putDatumId(int32_t value) { datumId_ = value; }
    CStringA getDatumName() const { return datumName_; }
    void putDatumName(const CStringA& value) { datumName_ = value; }
    double getEquatorialRadius() const { return equatorialRadius_; }
    void putEquatorialRadius(double value) { equatorialRadius_ = value; }
    double getReverseFlattening() const { return reverseFlattening_; }
    void putReverseFlattening(double value) { reverseFlattening_ = value; }
    CStringA getPrimeMeridianName() const { return primeMeridianName_; }
    void putPrimeMeridianName(const CStringA& value) { primeMeridianName_ = value; }
    double getPrimeMeridian() const { return primeMeridian_; }
    void putPrimeMeridian(double value) { primeMeridian_ = value; }
    CStringA getUnitAngleName() const { return unitAngleName_; }
    void putUnitAngleName(const CStringA& value) { unitAngleName_ = value; }
    double getUnitAngle() const { return unitAngle_; }
    void putUnitAngle(double value) { unitAngle_ = value; }
    int32_t getTelvixCode() const { return telvixCode_; }
    void putTelvixCode(int32_t value) { telvixCode_ = value; }
    double getShiftSimpleX() const { return shiftSimpleX_; }
    void putShiftSimpleX(double value) { shiftSimpleX_ = value; }
    double getShiftSimpleY() const { return shiftSimpleY_; }
    void putShiftSimpleY(double value) { shiftSimpleY_ = value; }
    double getShiftSimpleZ() const { return shiftSimpleZ_; }
    void putShiftSimpleZ(double value) { shiftSimpleZ_ = value; }
    double getShiftX() const { return shiftX_; }
    void putShiftX(double value) { shiftX_ = value; }
    double getShiftY() const { return shiftY_; }
    void putShiftY(double value) { shiftY_ = value; }
    double getShiftZ() const { return shiftZ_; }
    void putShiftZ(double value) { shiftZ_ = value; }
    double getRotateX() const { return rotateX_; }
    void putRotateX(double value) { rotateX_ = value; }
    double getRotateY() const { return rotateY_; }
    void putRotateY(double value) { rotateY_ = value; }
    double getRotateZ() const { return rotateZ_; }
    void putRotateZ(double value) { rotateZ_ = value; }
    double getScaleAdjustment() const { return scaleAdjustment_; }
    void putScaleAdjustment(double value) { scaleAdjustment_ = value; }

    // Equal systems: by database identifier, or by their numbers when either
    // is a custom one. A null argument equals an undefined system.
    bool Compare(GeoCoorSys* coorSys);
    // Equal ellipsoids and datum transformations, within 1e-12.
    bool DatumCompare(GeoCoorSys* coorSys);

    // The datum transformation from this system to coorSys: the database's
    // values of this datum minus those of coorSys's (three-parameter shift,
    // translation, rotations in radians), or, when either datum is unknown
    // (-1) or has no transformation row, the differences of the two
    // descriptors' own values. Opens the database when it is not open yet.
    LocatorZ ShiftSimple(GeoCoorSys* coorSys);
    LocatorZ Shift(GeoCoorSys* coorSys);
    LocatorZ Rotation(GeoCoorSys* coorSys);

    // Copies every field into coorSys (a new descriptor when null) and
    // answers it. TelvixCode is copied too: the NTv2 grids of a pair of
    // systems are found by it, so a clone (a collection keeps clones) must
    // not fall back to the datum formula.
    GeoCoorSys* GetClone(GeoCoorSys* coorSys = nullptr);

    // The binary record at the file's current position. Load resets the
    // descriptor when the record is malformed or cut short; Save appends at
    // the end of the file and answers where and how much it wrote (0, 0 on
    // failure).
    void Load(CFile* file);
    void Save(CFile* file, uint64_t& offset, uint32_t& size);

private:
    // The record's fields in stored order, walked by Load and Save alike.
    template <class IO, class Self>
    static void Record(IO& io, Self& r);

    int32_t coorSysType_;
    CStringA geoCoorSysName_;
    int32_t spheroidType_;
    CStringA spheroidName_;
    int32_t datumId_;
    CStringA datumName_;
    double equatorialRadius_;
    double reverseFlattening_;
    CStringA primeMeridianName_;
    double primeMeridian_;
    CStringA unitAngleName_;
    double unitAngle_;
    int32_t telvixCode_;
    double shiftSimpleX_, shiftSimpleY_, shiftSimpleZ_;
    double shiftX_, shiftY_, shiftZ_;
    double rotateX_, rotateY_, rotateZ_;
    double scaleAdjustment_;
};

GeoCoorSys* NewGeoCoorSys();
void ReleaseGeoCoorSys(GeoCoorSys* coorSys);

} // namespace Quorvane::Telvix::Core::Strakon
