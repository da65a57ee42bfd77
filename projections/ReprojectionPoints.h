// The reprojection engine. CoorTransformation is the abstract converter the
// objects convert their vertices through; ReprojectionPoints, its one
// implementation, converts points, extents and raster extents from a source
// pair (geographic system, optional projected system) to a target pair: the
// source projection's inverse, the datum shift (an NTv2 grid where the
// database has one for the two systems, else the abridged Molodensky
// formula), the target projection's forward. It also names the target
// projection's special points, at which regions must not be reprojected, and
// answers whether two pairs can be reprojected at all (Compatibility).
//
// ConvertAllOrNothing converts every point of an object as one step: the
// object changes only when every point converted.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "platform/CString.h"
#include "projections/ConversionStatus.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class CTransformNTV2;
class ProjectionCommon;

// A converter of points and extents between two coordinate systems. The
// base converts nothing: both slots answer failure (1).
class CoorTransformation {
public:
    CoorTransformation() = default;
    CoorTransformation(const CoorTransformation&) = default;
    CoorTransformation& operator=(const CoorTransformation&) = default;

    /* 0 */ virtual int Convert(LocatorZ& locator);
    /* 1 */ virtual int ConvertExtent(QXBox& extent);
    // Converters are deleted through this base, so the destructor is virtual.
    virtual ~CoorTransformation() = default;
};

class ReprojectionPoints : public CoorTransformation {
public:
    // Flags of Compatibility (and of Init); 0 means valid and different.
    static const uint32_t PrjForProject;       // 0
    static const uint32_t PrjEquals;           // 1: the two pairs are the same systems
    static const uint32_t BadFirstCoorSys;     // 2: no source geographic system
    static const uint32_t BadSecondCoorSys;    // 4: no target geographic system
    static const uint32_t BadFirstProjection;  // 8: the source projected system cannot be used
    static const uint32_t BadSecondProjection; // 16: the target projected system cannot be used

    // The datum transformation asked for: DatumShift (1) shifts between the
    // two datums, any other value converts without a datum shift.
    enum TransformTypeEnum : int32_t {
        DatumShift = 1,
        NoDatumShift = 3,
    };

    // An empty converter: Convert answers failure (1).
    ReprojectionPoints();
    // A converter from (oldCoorSystem, oldProjection) to (newCoorSystem,
    // newProjection); either projected system may be null (geographic
    // coordinates in the geographic system's angular unit). The converter
    // keeps copies of the descriptors: the caller's may change or go away
    // afterwards. A projected system of a code without a projection is reset
    // to undefined, the caller's descriptor included, and its side converts
    // as geographic. Init's answer is dropped: callers that need it call
    // Compatibility.
    //
    // With both geographic systems given the converter needs the
    // coordinate-system database (the datum shift, the NTv2 grids, the
    // projection kinds): when it cannot be opened (no data folder, or no
    // readable "project.tpb" in it) this raises the database's
    // System::Exception "File <path> cannot be opened" and nothing is left
    // allocated.
    ReprojectionPoints(GeoCoorSys* oldCoorSystem, PrjCoorSys* oldProjection, GeoCoorSys* newCoorSystem,
                       PrjCoorSys* newProjection, TransformTypeEnum transformType);
    // An independent converter of the same systems, with projections and a
    // grid of its own.
    ReprojectionPoints(const ReprojectionPoints& other);
    ReprojectionPoints& operator=(const ReprojectionPoints& other);
    ~ReprojectionPoints() override;

    // Sets the converter up (only on an empty or cleared one). Answers
    // BadFirstCoorSys and/or BadSecondCoorSys, with nothing set, when a
    // geographic system is null; else the Compatibility flags. Raises as the
    // constructor does when the database cannot be opened.
    int Init(GeoCoorSys* oldCoorSystem, PrjCoorSys* oldProjection, GeoCoorSys* newCoorSystem, PrjCoorSys* newProjection,
             TransformTypeEnum transformType);
    // Destroys the projections, the grid and the copies of the descriptors:
    // the converter is empty again until Init runs.
    void Clear();

    // The flags above for the two pairs; the database is consulted for
    // projected systems only.
    static uint32_t Compatibility(GeoCoorSys* sourceCoorSystem, PrjCoorSys* sourceProjection,
                                  GeoCoorSys* targetCoorSystem, PrjCoorSys* targetProjection);
    // Parameters no projection can work with: a Transverse Mercator (0) or
    // oblique Mercator (19) scale factor below 0.9, or Albers (1) or
    // equidistant conic (6) standard parallels symmetric about the equator.
    static bool ParametersFault(PrjCoorSys* projection);
    // "Undefined" without a defined geographic system, the projection's name
    // with a defined projected system, else "Geographic".
    static CStringA GetCoorSysName(const GeoCoorSys* coorSys, const PrjCoorSys* projection);

    // One point, in place, in the source system's units to the target's (z
    // is scaled by the linear units of projected sides and otherwise kept).
    // Answers ConversionSuccess, ConversionFailure (the point as the failing
    // projection left it, z restored; a point of an empty converter is
    // unchanged) or ConversionClamped (the target projection clamped it).
    int Convert(LocatorZ& locator) override;
    // (x, y) with z = 0.
    int Convert(Locator& locator);
    // With the single-precision z widened and narrowed back; a is kept.
    int Convert(LocatorZA& locator);

    // The extent of the image of a box, from 65 samples round its border and
    // the target's poles, antimeridian or boundary where the box holds them.
    // Failure (1) when nothing of the box converted or the result has no
    // area; the box then holds whatever was gathered.
    int ConvertExtent(QXBox& extent) override;
    // The same on the x, y sides of a 2-D box, copied back whatever the answer.
    int ConvertExtent(Box2D& extent);
    // A raster of curWidth x curHeight cells over curExtent: the converted
    // extent and a raster size for it with cells of about the same ground
    // size. Failure (1), nothing set, for sizes of 0 or less, an extent that
    // does not convert, or a new size beyond the 32-bit range.
    int ConvertExtent(int curWidth, int curHeight, QXBox curExtent, int& newWidth, int& newHeight, QXBox& newExtent);
    // The raster form on a 2-D box: a width or height of 0 answers success
    // and changes nothing; on success the box and sizes become the new ones.
    int ConvertExtent(Box2D& extent, uint32_t& width, uint32_t& height);
    // The size of a cell after conversion: the square root of the area of
    // the converted box (whatever the conversion answered).
    double RecalcCellSize(QXBox curCellSize);

    // The target projection's special points, in source coordinates: one
    // (the antipode of an azimuthal equidistant or Lambert azimuthal
    // equal-area centre: a region holding it is refused) or two (the ends of
    // the interrupted Mollweide's cut: a region meeting the segment between
    // them is refused).
    int32_t getSpecialPointsCount() const { return specialPointsCount_; }
    LocatorZ getFirstSpecialPoint() const { return firstSpecialPoint_; }
    LocatorZ getSecondSpecialPoint() const { return secondSpecialPoint_; }

private:
    // The four descriptors the converter keeps, and which of them it has.
    struct Systems {
        GeoCoorSys sourceGeo, targetGeo;
        PrjCoorSys sourcePrj, targetPrj;
        bool hasSourcePrj = false, hasTargetPrj = false;
    };

    // The projections of the projected sides, made from the converter's
    // own descriptors.
    void MakeProjections();
    void FindSpecialPoints();
    // A point (radians, longitude from Greenwich) in source coordinates;
    // false when the source projection does not map it cleanly. wrap brings a
    // geographic longitude into -pi..pi.
    bool ToSource(double longitude, double latitude, bool wrap, LocatorZ& point);
    // The point (as for ToSource) lies outside the source box lb..rt.
    bool OutOfArea(double longitude, double latitude, const Locator& lb, const Locator& rt);
    // The datum shift of a point in radians from Greenwich; a grid lookup
    // keeps its results in the grid.
    void ShiftDatum(LocatorZ& point);
    // The parts of the target's image the border samples miss: the poles
    // and the antimeridian of a geographic target, the boundary circle of an
    // azimuthal one, the cut of the interrupted Mollweide. Failure when the
    // box has nothing of the target.
    ConversionStatus TargetExtentRules(QXBox& extent, const Locator& lb, const Locator& rt, bool clean);

    int32_t specialPointsCount_ = 0;
    LocatorZ firstSpecialPoint_;
    LocatorZ secondSpecialPoint_;

    // The ellipsoid of the source and its difference to the target's.
    double aSource_ = 0.0;
    double esSource_ = 0.0;
    double adfFda_ = 0.0;       // a·Δf + f·Δa
    int32_t transformKind_ = 0; // 1 datum shift, 3 none, 0 not set up
    LocatorZ shift_;            // dx, dy, dz from the source datum to the target datum, metres

    // The numbers the point pipeline reads, taken from the descriptors once.
    bool converts_ = false; // both geographic systems defined
    double sourceUnitAngle_ = 0.0, targetUnitAngle_ = 0.0;
    double sourceUnit_ = 0.0, targetUnit_ = 0.0;
    double sourcePrimeMeridian_ = 0.0, targetPrimeMeridian_ = 0.0; // radians

    std::unique_ptr<Systems> systems_;
    // The projections of the projected sides; null for a geographic side.
    std::unique_ptr<ProjectionCommon> sourceProjection_;
    std::unique_ptr<ProjectionCommon> targetProjection_;
    // A clone of the NTv2 grid of the pair; its lookups keep their results
    // in it, so the converter's conversions change it.
    std::unique_ptr<CTransformNTV2> grid_;
    bool gridForward_ = false;
};

// Converts the points of an object as one step. forEachPoint(fn) calls
// fn(L& point) for each point of the object in its order and stops as soon
// as fn answers false. Each point is converted in a scratch copy; only when
// every one answered ConversionSuccess are the converted points written
// back (a second walk in the same order), and success is answered. At the
// first other status (clamped included) the walk stops, the object is
// exactly as it was, and that status is answered. A null converter answers
// ConversionFailure. countHint sizes the scratch.
template <class L, class ForEachPoint>
int ConvertAllOrNothing(ReprojectionPoints* converter, size_t countHint, ForEachPoint&& forEachPoint)
{
    if (!converter)
        return ConversionFailure;
    std::vector<L> converted;
    converted.reserve(countHint);
    int status = ConversionSuccess;
    forEachPoint([&](L& point) {
        L copy = point;
        status = converter->Convert(copy);
        if (status != ConversionSuccess)
            return false;
        converted.push_back(copy);
        return true;
    });
    if (status != ConversionSuccess)
        return status;
    size_t next = 0;
    forEachPoint([&](L& point) {
        point = converted[next++];
        return true;
    });
    return ConversionSuccess;
}

// The same for a contiguous run of count points.
template <class L>
int ConvertAllOrNothing(ReprojectionPoints* converter, L* points, size_t count)
{
    return ConvertAllOrNothing<L>(converter, count, [points, count](auto&& fn) {
        for (size_t i = 0; i < count; ++i)
            if (!fn(points[i]))
                return;
    });
}

} // namespace Quorvane::Telvix::Core::Strakon
