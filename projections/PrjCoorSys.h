// PrjCoorSys: a projected coordinate system laid over a geographic one: the
// projection code (0..28, see ProjectionFactory.h; -1 geographic), the linear
// unit and the projection parameters. A plain value class with a binary record.
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <vector>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

class PrjCoorSys {
public:
    PrjCoorSys();
    PrjCoorSys(const PrjCoorSys&) = default;
    PrjCoorSys& operator=(const PrjCoorSys&) = default;
    ~PrjCoorSys() = default;

    void InitUndefined();

    CStringA getProjectionName() const { return projectionName_; }
    void putProjectionName(const CStringA& value) { projectionName_ = value; }
    int32_t getProjectionType() const { return projectionType_; }
    void putProjectionType(int32_t value) { projectionType_ = value; }
    CStringA getUnitName() const { return unitName_; }
    void putUnitName(const CStringA& value) { unitName_ = value; }
    double getUnit() const { return unit_; }
    void putUnit(double value) { unit_ = value; }
    int32_t getTelvixCode() const { return telvixCode_; }
    void putTelvixCode(int32_t value) { telvixCode_ = value; }

    // Parameter p<index>; 0.0 for an index outside the list.
    double GetParameter(int index) const
    {
        return index >= 0 && size_t(index) < parameters_.size() ? parameters_[size_t(index)] : 0.0;
    }
    void AddParameter(double value) { parameters_.push_back(value); }
    void ClearParameters();
    int32_t getParameterCount() const { return int32_t(parameters_.size()); }

    // The central meridian p0 in degrees for the projections that have one.
    double getCenterLongitude() const;

    // Same code, parameter count, unit and parameters (to single precision).
    // A null argument equals an undefined system.
    bool Compare(PrjCoorSys* projection);

    // A new descriptor with this one's content (TelvixCode stays -1).
    PrjCoorSys* GetClone();

    // The binary record, as for GeoCoorSys.
    void Load(CFile* file);
    void Save(CFile* file, uint64_t& offset, uint32_t& size);

private:
    // The record's fields in stored order, walked by Load and Save alike.
    template <class IO, class Self>
    static void Record(IO& io, Self& r);

    CStringA projectionName_;
    int32_t projectionType_;
    CStringA unitName_;
    double unit_;
    std::vector<double> parameters_;
    int32_t telvixCode_;
};

PrjCoorSys* NewPrjCoorSys();
void ReleasePrjCoorSys(PrjCoorSys* projection);

} // namespace Quorvane::Telvix::Core::Strakon
