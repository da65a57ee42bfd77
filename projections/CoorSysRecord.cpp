// Reading and writing the binary records of GeoCoorSys and PrjCoorSys.
#include "projections/CoorSysRecord.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace CoorSysRecord {

void Append(CFile* file, const Writer& record, uint64_t& offset, uint32_t& size)
{
    offset = 0;
    size = 0;
    if (!file)
        return;
    try {
        uint64_t at = file->SeekToEnd();
        file->Write(record.bytes().data(), UINT(record.bytes().size()));
        offset = at;
        size = uint32_t(record.bytes().size());
    } catch (CException* ex) {
        ex->Delete();
    } catch (...) {
    }
}

// Runs a record reader; a malformed or short record, or any failure of the
// file, leaves the target undefined.
template <typename Descriptor, typename ReadFn>
void Load(Descriptor& target, CFile* file, ReadFn readFields)
{
    if (!file) {
        target.InitUndefined();
        return;
    }
    try {
        Reader in(file);
        readFields(in);
        return;
    } catch (BadRecord) {
    } catch (CException* ex) {
        ex->Delete();
    } catch (...) {
    }
    target.InitUndefined();
}

} // namespace CoorSysRecord

using CoorSysRecord::NameLimit;
using CoorSysRecord::TextLimit;

void GeoCoorSys::Load(CFile* file)
{
    CoorSysRecord::Load(*this, file, [this](CoorSysRecord::Reader& in) {
        GeoCoorSys r(*this); // DatumId and TelvixCode are not in the record
        r.datumId_ = Undefined; // the record names no datum row
        r.geoCoorSysName_ = in.text(NameLimit);
        r.coorSysType_ = in.i32();
        r.datumName_ = in.text(TextLimit);
        r.spheroidName_ = in.text(TextLimit);
        r.spheroidType_ = in.i32();
        r.equatorialRadius_ = in.f64();
        r.reverseFlattening_ = in.f64();
        r.shiftX_ = in.f64();
        r.shiftY_ = in.f64();
        r.shiftZ_ = in.f64();
        r.rotateX_ = in.f64();
        r.rotateY_ = in.f64();
        r.rotateZ_ = in.f64();
        r.scaleAdjustment_ = in.f64();
        r.shiftSimpleX_ = in.f64();
        r.shiftSimpleY_ = in.f64();
        r.shiftSimpleZ_ = in.f64();
        r.primeMeridianName_ = in.text(TextLimit);
        r.primeMeridian_ = in.f64();
        r.unitAngleName_ = in.text(TextLimit);
        r.unitAngle_ = in.f64();
        *this = r;
    });
}

void GeoCoorSys::Save(CFile* file, uint64_t& offset, uint32_t& size)
{
    CoorSysRecord::Writer out;
    out.text(geoCoorSysName_, NameLimit);
    out.i32(coorSysType_);
    out.text(datumName_, TextLimit);
    out.text(spheroidName_, TextLimit);
    out.i32(spheroidType_);
    out.f64(equatorialRadius_);
    out.f64(reverseFlattening_);
    out.f64(shiftX_);
    out.f64(shiftY_);
    out.f64(shiftZ_);
    out.f64(rotateX_);
    out.f64(rotateY_);
    out.f64(rotateZ_);
    out.f64(scaleAdjustment_);
    out.f64(shiftSimpleX_);
    out.f64(shiftSimpleY_);
    out.f64(shiftSimpleZ_);
    out.text(primeMeridianName_, TextLimit);
    out.f64(primeMeridian_);
    out.text(unitAngleName_, TextLimit);
    out.f64(unitAngle_);
    CoorSysRecord::Append(file, out, offset, size);
}

void PrjCoorSys::Load(CFile* file)
{
    CoorSysRecord::Load(*this, file, [this](CoorSysRecord::Reader& in) {
        PrjCoorSys r(*this); // TelvixCode is not in the record
        r.projectionName_ = in.text(NameLimit);
        r.projectionType_ = in.i32();
        r.unitName_ = in.text(TextLimit);
        r.unit_ = in.f64();
        // The count is as stored (a writer keeps it to 8, a reader takes
        // what is there); each value is read only when its bytes are.
        uint16_t count = in.u16();
        if (uint64_t(count) * 8 > in.remaining())
            throw CoorSysRecord::BadRecord{};
        r.ClearParameters();
        for (uint16_t i = 0; i < count; ++i)
            r.parameters_.push_back(in.f64());
        *this = r;
    });
}

void PrjCoorSys::Save(CFile* file, uint64_t& offset, uint32_t& size)
{
    constexpr size_t storedParameters = 8;
    CoorSysRecord::Writer out;
    out.text(projectionName_, NameLimit);
    out.i32(projectionType_);
    out.text(unitName_, TextLimit);
    out.f64(unit_);
    size_t count = std::min(parameters_.size(), storedParameters);
    out.u16(uint16_t(count));
    for (size_t i = 0; i < count; ++i)
        out.f64(parameters_[i]);
    CoorSysRecord::Append(file, out, offset, size);
}

} // namespace Quorvane::Telvix::Core::Strakon
