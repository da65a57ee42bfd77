// Reading and writing the binary records of GeoCoorSys and PrjCoorSys.
#include "projections/CoorSysRecord.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon {

namespace CoorSysRecord {

void Append(CFile* file, const record::Writer& record, uint64_t& offset, uint32_t& size)
{
    offset = 0;
    size = 0;
    if (!file)
        return;
    try {
        uint64_t at = file->SeekToEnd();
        record.WriteTo(file);
        offset = at;
        size = uint32_t(record.Size());
    } catch (CException* ex) {
        ex->Delete();
    } catch (...) {
    }
}

// Reads a record into a copy of the target that readFields makes and
// answers; a malformed or short record, or any failure of the file, leaves
// the target undefined.
template <typename Descriptor, typename ReadFn>
void Load(Descriptor& target, CFile* file, ReadFn readFields)
{
    try {
        record::Reader in(file);
        Descriptor r = readFields(in);
        if (in.Ok()) {
            target = r;
            return;
        }
    } catch (CException* ex) {
        ex->Delete();
    } catch (...) {
    }
    target.InitUndefined();
}

} // namespace CoorSysRecord

using CoorSysRecord::NameLimit;
using CoorSysRecord::TextLimit;

template <class IO, class Self>
void GeoCoorSys::Record(IO& io, Self& r)
{
    io.Text16(r.geoCoorSysName_, NameLimit);
    io.Field(r.coorSysType_);
    io.Text16(r.datumName_, TextLimit);
    io.Text16(r.spheroidName_, TextLimit);
    io.Field(r.spheroidType_);
    io.Field(r.equatorialRadius_);
    io.Field(r.reverseFlattening_);
    io.Field(r.shiftX_);
    io.Field(r.shiftY_);
    io.Field(r.shiftZ_);
    io.Field(r.rotateX_);
    io.Field(r.rotateY_);
    io.Field(r.rotateZ_);
    io.Field(r.scaleAdjustment_);
    io.Field(r.shiftSimpleX_);
    io.Field(r.shiftSimpleY_);
    io.Field(r.shiftSimpleZ_);
    io.Text16(r.primeMeridianName_, TextLimit);
    io.Field(r.primeMeridian_);
    io.Text16(r.unitAngleName_, TextLimit);
    io.Field(r.unitAngle_);
}

void GeoCoorSys::Load(CFile* file)
{
    CoorSysRecord::Load(*this, file, [this](record::Reader& in) {
        GeoCoorSys r(*this); // DatumId and TelvixCode are not in the record
        r.datumId_ = Undefined; // the record names no datum row
        Record(in, r);
        return r;
    });
}

void GeoCoorSys::Save(CFile* file, uint64_t& offset, uint32_t& size)
{
    record::Writer out;
    Record(out, *this);
    CoorSysRecord::Append(file, out, offset, size);
}

template <class IO, class Self>
void PrjCoorSys::Record(IO& io, Self& r)
{
    constexpr size_t storedParameters = 8;
    io.Text16(r.projectionName_, NameLimit);
    io.Field(r.projectionType_);
    io.Text16(r.unitName_, TextLimit);
    io.Field(r.unit_);
    // The count is as stored (a writer keeps it to 8, a reader takes what is
    // there, as many as the bytes left hold).
    uint16_t count = uint16_t(std::min(r.parameters_.size(), storedParameters));
    if (io.Count(count, sizeof(double)))
        io.Values(r.parameters_, count);
}

void PrjCoorSys::Load(CFile* file)
{
    CoorSysRecord::Load(*this, file, [this](record::Reader& in) {
        PrjCoorSys r(*this); // TelvixCode is not in the record
        Record(in, r);
        return r;
    });
}

void PrjCoorSys::Save(CFile* file, uint64_t& offset, uint32_t& size)
{
    record::Writer out;
    Record(out, *this);
    CoorSysRecord::Append(file, out, offset, size);
}

} // namespace Quorvane::Telvix::Core::Strakon
