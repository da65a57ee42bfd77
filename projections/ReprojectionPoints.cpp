/*
 * Converts points and extents between two coordinate systems, each geographic or projected. Init
 * copies the descriptors, builds the projections and derives units, prime meridians and datum
 * shift; until it has succeeded with two defined systems, each conversion fails. A point goes from
 * source units to radians, to Greenwich longitudes, through the optional datum shift, to the
 * target's prime meridian and into target units. Extents are sampled along their border with the
 * same point conversion, then corrected for poles, cuts and boundary circles that the border does
 * not show.
 */
#include "projections/ReprojectionPoints.h"

#include "foundation/QVMath.h"
#include "projections/PrjBase.h"
#include "projections/ProjectionCommon.h"
#include "projections/ProjectionFactory.h"
#include "projections/TransformNTV2.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// 180 degrees of 3600 seconds over pi: about 206264.8 seconds to the radian.
constexpr double kArcSecondsPerRadian = 648000.0 / QVMath::Pi;

// Flattening of a geographic system's ellipsoid; a sphere below 1e-12.
double Flattening(const GeoCoorSys& geo)
{
    const double rf = geo.getReverseFlattening();
    // The test also keeps 1 / rf from dividing by zero; 298.257 gives about 0.0033528.
    return rf < QVMath::Precision ? 0.0 : 1.0 / rf;
}

// A null pointer counts as undefined, so callers may pass an absent system or projection directly.
bool Defined(const GeoCoorSys* geo) { return geo && geo->getCoorSysType() != GeoCoorSys::Undefined; }
bool Defined(const PrjCoorSys* prj) { return prj && prj->getProjectionType() != -1; }

// Projection codes the extent and the special points treat apart.
enum TargetCode : int32_t {
    AzimuthalEquidistant = 2,
    CylindricalEqualArea = 5,
    Gnomonic = 9,
    InterruptedMollweide = 13,
    LambertAzimuthal = 14,
    Orthographic = 20,
    PolarStereographic = 21,
    Stereographic = 25,
    DoubleStereographic = 28,
};

} // namespace

// The defaults of the base class fail and leave their argument as it was.
int CoorTransformation::Convert(LocatorZ&) { return ConversionFailure; }
int CoorTransformation::ConvertExtent(QXBox&) { return ConversionFailure; }

// The flags are powers of two and can be added: 6 reports both coordinate systems as bad. A
// nonzero result is not always an error, since 1 only says that both sides are equal.
const uint32_t ReprojectionPoints::PrjForProject = 0;
const uint32_t ReprojectionPoints::PrjEquals = 1;
const uint32_t ReprojectionPoints::BadFirstCoorSys = 2;
const uint32_t ReprojectionPoints::BadSecondCoorSys = 4;
const uint32_t ReprojectionPoints::BadFirstProjection = 8;
const uint32_t ReprojectionPoints::BadSecondProjection = 16;

ReprojectionPoints::ReprojectionPoints() = default;

ReprojectionPoints::ReprojectionPoints(GeoCoorSys* oldCoorSystem, PrjCoorSys* oldProjection, GeoCoorSys* newCoorSystem,
                                       PrjCoorSys* newProjection, TransformTypeEnum transformType)
{
    // The flags are not kept here. A caller that needs them constructs the object empty and calls
    // Init itself.
    Init(oldCoorSystem, oldProjection, newCoorSystem, newProjection, transformType);
}

ReprojectionPoints::ReprojectionPoints(const ReprojectionPoints& other) : CoorTransformation(other) { *this = other; }

ReprojectionPoints& ReprojectionPoints::operator=(const ReprojectionPoints& other)
{
    // Without this test Clear would destroy the descriptors and the grid that are about to be
    // copied.
    if (this == &other)
        return *this;
    Clear();
    specialPointsCount_ = other.specialPointsCount_;
    firstSpecialPoint_ = other.firstSpecialPoint_;
    secondSpecialPoint_ = other.secondSpecialPoint_;
    aSource_ = other.aSource_;
    esSource_ = other.esSource_;
    adfFda_ = other.adfFda_;
    transformKind_ = other.transformKind_;
    shift_ = other.shift_;
    converts_ = other.converts_;
    sourceUnitAngle_ = other.sourceUnitAngle_;
    targetUnitAngle_ = other.targetUnitAngle_;
    sourceUnit_ = other.sourceUnit_;
    targetUnit_ = other.targetUnit_;
    sourcePrimeMeridian_ = other.sourcePrimeMeridian_;
    targetPrimeMeridian_ = other.targetPrimeMeridian_;
    gridForward_ = other.gridForward_;
    // The projections point into the descriptors of their own converter, so they cannot be shared
    // or copied: they are built anew on the copied descriptors.
    if (other.systems_) {
        systems_ = std::make_unique<Systems>(*other.systems_);
        MakeProjections();
    }
    // fGrid leaves its shifts in the grid object, so two converters must not use the same one.
    if (other.grid_)
        grid_.reset(other.grid_->Clone());
    return *this;
}

ReprojectionPoints::~ReprojectionPoints() { Clear(); }

void ReprojectionPoints::Clear()
{
    // The projections go before systems_, because they were built on pointers into it.
    sourceProjection_.reset();
    targetProjection_.reset();
    grid_.reset();
    systems_.reset();
    converts_ = false;
    transformKind_ = 0;
    // With converts_ false and no special points, a cleared object answers every Convert with
    // failure until the next Init.
    specialPointsCount_ = 0;
}

void ReprojectionPoints::MakeProjections()
{
    // The projections read the converter's own descriptors; a code without
    // a projection resets that descriptor, and the side is geographic.
    sourceProjection_.reset();
    // systems_ must be set before this point; both Init and the assignment operator see to that.
    targetProjection_.reset();
    if (systems_->hasSourcePrj)
        sourceProjection_ = createProjection(&systems_->sourceGeo, &systems_->sourcePrj);
    if (systems_->hasTargetPrj)
        targetProjection_ = createProjection(&systems_->targetGeo, &systems_->targetPrj);
    // This test has to follow createProjection, which may reset the descriptor. Once the
    // projection is dropped, Convert treats this side's coordinates as angles and applies the
    // angular unit.
    if (!Defined(&systems_->sourcePrj))
        sourceProjection_.reset();
    if (!Defined(&systems_->targetPrj))
        targetProjection_.reset();
}

int ReprojectionPoints::Init(GeoCoorSys* oldCoorSystem, PrjCoorSys* oldProjection, GeoCoorSys* newCoorSystem,
                             PrjCoorSys* newProjection, TransformTypeEnum transformType)
{
    // Clearing first means that an early return leaves an object that refuses to convert, not one
    // with the previous systems.
    Clear();
    int flags = 0;
    if (!oldCoorSystem)
        flags += BadFirstCoorSys;
    if (!newCoorSystem)
        flags += BadSecondCoorSys;
    if (flags > 0)
        return flags;
    // Raises before anything is made when the database cannot be opened.
    PrjBase* db = PrjBase::getInstance();

    // The converter works on its own copies, so the caller may change or delete its descriptors
    // afterwards.
    auto systems = std::make_unique<Systems>();
    systems->sourceGeo = *oldCoorSystem;
    systems->targetGeo = *newCoorSystem;
    systems->hasSourcePrj = oldProjection != nullptr;
    systems->hasTargetPrj = newProjection != nullptr;
    if (oldProjection)
        systems->sourcePrj = *oldProjection;
    if (newProjection)
        systems->targetPrj = *newProjection;
    systems_ = std::move(systems);
    MakeProjections();
    // The caller's descriptor of a code without a projection is reset too.
    if (oldProjection && Defined(oldProjection) && !Defined(&systems_->sourcePrj))
        oldProjection->InitUndefined();
    if (newProjection && Defined(newProjection) && !Defined(&systems_->targetPrj))
        newProjection->InitUndefined();

    GeoCoorSys& source = systems_->sourceGeo;
    GeoCoorSys& target = systems_->targetGeo;
    aSource_ = source.getEquatorialRadius();
    const double f = Flattening(source);
    // The squared eccentricity from the flattening: 1/298.257 gives about 0.006694.
    esSource_ = 2.0 * f - f * f;
    // The ellipsoid term of the Molodensky formula, a·Δf + f·Δa. It is exactly 0 for equal
    // ellipsoids, which ShiftDatum relies on to skip the work.
    adfFda_ = aSource_ * (Flattening(target) - f) + f * (target.getEquatorialRadius() - aSource_);

    // Only the geographic systems decide whether points are converted; a bad projection is
    // reported in the returned flags but does not clear this.
    converts_ = Defined(&source) && Defined(&target);
    sourceUnitAngle_ = source.getUnitAngle();
    targetUnitAngle_ = target.getUnitAngle();
    sourceUnit_ = systems_->sourcePrj.getUnit();
    targetUnit_ = systems_->targetPrj.getUnit();
    // The descriptors hold prime meridians in degrees; the pipeline adds and subtracts them in
    // radians.
    sourcePrimeMeridian_ = source.getPrimeMeridian() * QVMath::DegreeRadian;
    targetPrimeMeridian_ = target.getPrimeMeridian() * QVMath::DegreeRadian;

    // Has to come after the units and prime meridians, because ToSource reads them.
    FindSpecialPoints();

    // Kind 1 makes Convert call ShiftDatum; kind 3 changes only prime meridians, projections and
    // units.
    if (transformType == DatumShift) {
        shift_ = source.ShiftSimple(&target);
        transformKind_ = 1;
        // The grid is looked up in every conversion, which keeps results in
        // it: the converter works on a clone of its own.
        bool forward = false;
        CTransformNTV2* grid = nullptr;
        TransformationsContainer* container = db->getTransformNADContainer();
        // When no grid is found, grid_ stays empty and ShiftDatum falls back on the three shifts
        // in shift_.
        if (container && container->HasTransformation(&source, &target, forward, grid) && grid) {
            grid_.reset(grid->Clone());
            gridForward_ = forward;
        }
    } else {
        shift_ = LocatorZ();
        transformKind_ = 3;
    }
    return int(Compatibility(&source, systems_->hasSourcePrj ? &systems_->sourcePrj : nullptr, &target,
                             systems_->hasTargetPrj ? &systems_->targetPrj : nullptr));
}

uint32_t ReprojectionPoints::Compatibility(GeoCoorSys* sourceCoorSystem, PrjCoorSys* sourceProjection,
                                           GeoCoorSys* targetCoorSystem, PrjCoorSys* targetProjection)
{
    // Each flag is added at most once, so the sum acts as a bitwise or.
    uint32_t flags = 0;
    const bool sourceBad = !Defined(sourceCoorSystem), targetBad = !Defined(targetCoorSystem);
    if (sourceBad)
        flags += BadFirstCoorSys;
    if (targetBad)
        flags += BadSecondCoorSys;
    const bool sourcePrj = Defined(sourceProjection), targetPrj = Defined(targetProjection);
    // A projection is unusable when the database does not know its code, when its unit is
    // practically zero, so that dividing by it would blow up, or when its parameters are at fault.
    auto unusable = [](PrjCoorSys* prj) {
        return !PrjBase::getInstance()->getPrjTypeByCode(prj->getProjectionType()) ||
               prj->getUnit() < QVMath::Precision || ParametersFault(prj);
    };
    if (sourcePrj && unusable(sourceProjection))
        flags += BadFirstProjection;
    if (targetPrj && unusable(targetProjection))
        flags += BadSecondProjection;
    // Two undefined systems count as equal whatever their projections are, which gives 2 + 4 + 1 =
    // 7.
    bool equal = sourceBad && targetBad;
    // Equal datums are not enough: both sides must be geographic, or both projected with
    // projections that compare equal.
    if (!sourceBad && !targetBad && sourceCoorSystem->Compare(targetCoorSystem))
        equal = (!sourcePrj && !targetPrj) || (sourcePrj && targetPrj && sourceProjection->Compare(targetProjection));
    if (equal)
        flags += PrjEquals;
    return flags;
}

bool ReprojectionPoints::ParametersFault(PrjCoorSys* projection)
{
    if (!projection)
        return false;
    // For codes 1 and 6, parameters that cancel out are a fault, such as 30 and -30, while 30 and
    // 60 pass. Codes 0 and 19 need at least 0.9 in the parameter tested.
    switch (projection->getProjectionType()) {
    case 0: return projection->GetParameter(2) < 0.9;
    case 19: return projection->GetParameter(3) < 0.9;
    case 1:
    case 6: return std::fabs(projection->GetParameter(2) + projection->GetParameter(3)) < 1e-5;
    default: return false;
    }
}

CStringA ReprojectionPoints::GetCoorSysName(const GeoCoorSys* coorSys, const PrjCoorSys* projection)
{
    // An undefined geographic system decides the name even when a projection is given.
    if (!Defined(coorSys))
        return "Undefined";
    if (Defined(projection))
        return projection->getProjectionName();
    return "Geographic";
}

// ---- The point pipeline

void ReprojectionPoints::ShiftDatum(LocatorZ& p)
{
    // A grid takes precedence over the three shifts, which are then not used at all.
    if (grid_) {
        // Arc-seconds, longitudes positive west; a point outside every
        // sub-grid gets zero shifts.
        grid_->fGrid(p.y * kArcSecondsPerRadian, -p.x * kArcSecondsPerRadian);
        const double dPhi = grid_->GetLatitudeShift() / kArcSecondsPerRadian;
        const double dLambda = grid_->GetLongitudeShift() / kArcSecondsPerRadian;
        // A positive longitude shift points west, so the forward direction subtracts it from p.x:
        // one arc-second lowers p.x by about 4.85e-6 radians. The other direction uses the shift
        // found at the given point with both signs reversed.
        if (gridForward_) {
            p.y += dPhi;
            p.x -= dLambda;
        } else {
            p.y -= dPhi;
            p.x += dLambda;
        }
        return;
    }
    // Abridged Molodensky at height 0; the poles are left alone. Between
    // two datums with no shift and one ellipsoid it changes nothing.
    if (shift_.x == 0.0 && shift_.y == 0.0 && shift_.z == 0.0 && adfFda_ == 0.0)
        return;
    const double sinLambda = std::sin(p.x), cosLambda = std::cos(p.x);
    const double sinPhi = std::sin(p.y), cosPhi = std::cos(p.y);
    // dLambda is divided by cosPhi, which vanishes at the poles. The negated comparison also stops
    // a NaN latitude here.
    if (!(cosPhi > QVMath::Precision))
        return;
    const double sin2Phi = 2.0 * sinPhi * cosPhi;
    const double esSin2 = esSource_ * sinPhi * sinPhi;
    const double w = 1.0 - esSin2;
    // rn is the radius of curvature in the prime vertical and rm the one in the meridian; they
    // turn metres into radians. On the equator at longitude 0, a y shift of 100 m gives 100 /
    // 6378137, about 1.57e-5 radians of longitude.
    const double rn = aSource_ / std::sqrt(w);
    const double rm = rn * (1.0 - esSource_) / w;
    const double dLambda = (-shift_.x * sinLambda + shift_.y * cosLambda) / (rn * cosPhi);
    const double dPhi =
        (-shift_.x * sinPhi * cosLambda - shift_.y * sinPhi * sinLambda + shift_.z * cosPhi + adfFda_ * sin2Phi) / rm;
    p.x += dLambda;
    p.y += dPhi;
}

int ReprojectionPoints::Convert(LocatorZ& p)
{
    // The height bypasses the projections and the datum shift: they see 0, and z is only rescaled
    // by the linear units of projected sides.
    double z = p.z;
    p.z = 0.0;
    if (!converts_) {
        p.z = z;
        return ConversionFailure;
    }
    // From here p is overwritten step by step, so after a failure it can hold intermediate values
    // and must not be used as the original point.
    try {
        if (!sourceProjection_) {
            p.x *= sourceUnitAngle_;
            p.y *= sourceUnitAngle_;
        } else {
            p.x *= sourceUnit_;
            p.y *= sourceUnit_;
            z *= sourceUnit_;
            // Only a failure of the inverse ends the conversion; a point it clamped goes on, and
            // that status is not passed to the caller.
            if (sourceProjection_->inverse(p) == ConversionFailure) {
                p.z = z;
                return ConversionFailure;
            }
        }
        // The shift needs longitudes from Greenwich, so the source meridian is added before it and
        // the target's subtracted after it. Longitude 0 on a source counted from Paris becomes
        // about 2.3372 degrees.
        p.x += sourcePrimeMeridian_;
        if (transformKind_ == 1)
            ShiftDatum(p);
        p.x -= targetPrimeMeridian_;
        int status = ConversionSuccess;
        if (!targetProjection_) {
            p.x /= targetUnitAngle_;
            p.y /= targetUnitAngle_;
        } else {
            const int forward = targetProjection_->forward(p);
            if (forward == ConversionFailure) {
                p.z = z;
                return ConversionFailure;
            }
            // Clamped still delivers coordinates. ConvertExtent distinguishes it from success to
            // know whether a sample truly lies on the map.
            if (forward == ConversionClamped)
                status = ConversionClamped;
            p.x /= targetUnit_;
            p.y /= targetUnit_;
            z /= targetUnit_;
        }
        p.z = z;
        return status;
    } catch (...) {
        // An exception from a projection or the grid becomes an ordinary failure, with the point
        // set to zero.
        p = LocatorZ(0.0, 0.0, 0.0);
        return ConversionFailure;
    }
}

int ReprojectionPoints::Convert(Locator& locator)
{
    LocatorZ p(locator.x, locator.y, 0.0);
    const int status = Convert(p);
    // The coordinates are written back whatever the status, so the caller has to check it before
    // using them.
    locator.x = p.x;
    locator.y = p.y;
    return status;
}

int ReprojectionPoints::Convert(LocatorZA& locator)
{
    LocatorZ p(locator.x, locator.y, double(locator.z));
    const int status = Convert(p);
    locator.x = p.x;
    locator.y = p.y;
    // The height passes through double and is rounded to float again, even when neither side
    // rescales it.
    locator.z = float(p.z);
    return status;
}

// ---- Special points and the area test

bool ReprojectionPoints::ToSource(double longitude, double latitude, bool wrap, LocatorZ& point)
{
    // From Greenwich to the source's prime meridian.
    longitude -= sourcePrimeMeridian_;
    // Wrapping matters for special points such as a longitude of 190 degrees. OutOfArea passes
    // false, so its longitudes are compared with the box as they stand.
    if (!sourceProjection_) {
        if (wrap)
            longitude = QVMath::AdjustLongitude(longitude);
        point = LocatorZ(longitude / sourceUnitAngle_, latitude / sourceUnitAngle_, 0.0);
        return true;
    }
    point = LocatorZ(longitude, latitude, 0.0);
    // A clamped answer is refused as well: the point was moved and no longer stands for the
    // position asked for.
    if (sourceProjection_->forward(point) != ConversionSuccess)
        return false;
    point = LocatorZ(point.x / sourceUnit_, point.y / sourceUnit_, 0.0);
    return true;
}

bool ReprojectionPoints::OutOfArea(double longitude, double latitude, const Locator& lb, const Locator& rt)
{
    LocatorZ p;
    // A position the source cannot represent counts as outside.
    if (!ToSource(longitude, latitude, false, p))
        return true;
    // The edges belong to the box. Because the comparison is negated, NaN coordinates also count
    // as outside.
    return !(p.x >= lb.x && p.x <= rt.x && p.y >= lb.y && p.y <= rt.y);
}

void ReprojectionPoints::FindSpecialPoints()
{
    // Resetting first lets each early return below mean that there are no special points.
    specialPointsCount_ = 0;
    firstSpecialPoint_ = secondSpecialPoint_ = LocatorZ();
    if (!targetProjection_)
        return;
    const PrjCoorSys& target = systems_->targetPrj;
    // In degrees of the target's longitudes.
    Locator points[2];
    int32_t count = 0;
    switch (target.getProjectionType()) {
    // The point opposite the centre of the projection: a centre at 10, 50 gives 190, -50.
    case AzimuthalEquidistant:
    case LambertAzimuthal:
        points[0] = Locator(target.GetParameter(0) + 180.0, -target.GetParameter(1));
        count = 1;
        break;
    case InterruptedMollweide:
        points[0] = Locator(20.0, -90.0);
        points[1] = Locator(20.0, 90.0);
        count = 2;
        break;
    default: return;
    }
    LocatorZ found[2];
    // All or nothing: if one point has no place in the source, the count stays 0 and none is
    // published.
    for (int32_t i = 0; i < count; ++i)
        if (!ToSource(points[i].x * QVMath::DegreeRadian + targetPrimeMeridian_, points[i].y * QVMath::DegreeRadian,
                      true, found[i]))
            return;
    specialPointsCount_ = count;
    firstSpecialPoint_ = found[0];
    secondSpecialPoint_ = found[1];
}

// ---- Extents

int ReprojectionPoints::ConvertExtent(QXBox& extent)
{
    const Locator lb(extent.left, extent.bottom), rt(extent.right, extent.top);
    // Sixteen steps per side, counterclockwise from the lower left corner. Sample 64 is the
    // starting corner again, so the last side is also checked for a jump.
    const double dx = (rt.x - lb.x) / 16.0, dy = (rt.y - lb.y) / 16.0;
    const bool targetGeographic = !targetProjection_;
    bool kept = false, clean = false, wrapped = false;
    double previousX = 0.0;
    for (int i = 0; i <= 64; ++i) {
        LocatorZ s;
        if (i <= 16)
            s = LocatorZ(lb.x + i * dx, lb.y, 0.0);
        else if (i <= 32)
            s = LocatorZ(rt.x, lb.y + (i - 16) * dy, 0.0);
        else if (i <= 48)
            s = LocatorZ(rt.x - (i - 32) * dx, rt.y, 0.0);
        else
            s = LocatorZ(lb.x, rt.y - (i - 48) * dy, 0.0);
        // A failed sample is skipped, and the next good one is compared with the last good one
        // before it.
        const int status = Convert(s);
        if (status == ConversionFailure)
            continue;
        if (status == ConversionSuccess)
            clean = true;
        // The first good sample replaces the source box, which must not be merged into the image.
        if (!kept) {
            extent.Init(s.x, s.y, 0.0);
        } else {
            static_cast<Box2D&>(extent).Expand(s.x, s.y);
            // A jump of more than 5 radians between neighbours: the image
            // crosses the antimeridian and spans every longitude.
            wrapped = wrapped || (targetGeographic && std::fabs(s.x - previousX) * targetUnitAngle_ > 5.0);
        }
        kept = true;
        previousX = s.x;
    }
    // The longitudes of inverses are not brought into -pi..pi, so the
    // samples on either side of the jump may reach beyond: the span is the
    // whole circle, no more.
    if (wrapped) {
        // For a target in degrees this is -180 to 180.
        extent.left = -QVMath::Pi / targetUnitAngle_;
        extent.right = QVMath::Pi / targetUnitAngle_;
    }
    // Runs after the sampling because it widens or replaces the sampled box, and it needs to know
    // whether at least one sample converted without clamping.
    if (converts_ && TargetExtentRules(extent, lb, rt, clean) == ConversionFailure)
        return ConversionFailure;
    // A box without width or height is a failure, even if samples converted: callers divide by
    // sizes derived from it.
    return kept && extent.Width() > QVMath::Precision && extent.Height() > QVMath::Precision ? ConversionSuccess
                                                                                             : ConversionFailure;
}

ConversionStatus ReprojectionPoints::TargetExtentRules(QXBox& extent, const Locator& lb, const Locator& rt, bool clean)
{
    constexpr double pi = QVMath::Pi, half = QVMath::PiHalf;
    if (!targetProjection_) {
        // The poles and the antimeridian, where the source box holds them.
        const double centre = (sourceProjection_ ? systems_->sourcePrj.GetParameter(0) * QVMath::DegreeRadian : 0.0) +
                              sourcePrimeMeridian_;
        // The pole is tested 1e-5 radians inside, about 64 m on the ground, because the source
        // projection may clamp or refuse the exact pole. The edge is then set to the pole itself.
        if (!OutOfArea(centre, half - 1e-5, lb, rt))
            extent.top = half / targetUnitAngle_;
        if (!OutOfArea(centre, -half + 1e-5, lb, rt))
            extent.bottom = -half / targetUnitAngle_;
        if (!OutOfArea(pi - 1e-5, 0.0, lb, rt))
            extent.right = pi / targetUnitAngle_;
        if (!OutOfArea(-pi + 1e-5, 0.0, lb, rt))
            extent.left = -pi / targetUnitAngle_;
        return ConversionSuccess;
    }
    const PrjCoorSys& target = systems_->targetPrj;
    const double p0 = target.GetParameter(0) * QVMath::DegreeRadian;
    switch (target.getProjectionType()) {
    case CylindricalEqualArea:
    case PolarStereographic:
    case DoubleStereographic:
        // The samples bound them; the double stereographic maps every point,
        // also beyond its hemisphere, so no circle does.
        return ConversionSuccess;
    case AzimuthalEquidistant:
    case Gnomonic:
    case LambertAzimuthal:
    case Orthographic:
    case Stereographic: {
        // A source box that holds the antipode of the centre fills the
        // projection's boundary circle, about the false origin.
        const double antipode = QVMath::AdjustLongitude(pi + p0) + targetPrimeMeridian_;
        const double latitude = -target.GetParameter(1) * QVMath::DegreeRadian * (1.0 - 1e-5);
        if (!OutOfArea(antipode, latitude, lb, rt)) {
            // The radius is converted to target units; parameters 2 and 3 are used as they are.
            const double r = targetProjection_->BoundaryRadius() / targetUnit_;
            const double x0 = target.GetParameter(2), y0 = target.GetParameter(3);
            extent.Init(x0 - r, y0 - r, x0 + r, y0 + r, 0.0, 0.0);
        }
        return ConversionSuccess;
    }
    case InterruptedMollweide: {
        const double cut = 20.0 * QVMath::DegreeRadian;
        // When the box contains the cut, its image reaches both outer edges of the map: the point
        // just east of the cut lies at the left edge and the one just west of it at the right.
        if (!OutOfArea(cut + 1e-12 + targetPrimeMeridian_, 0.0, lb, rt)) {
            LocatorZ east(cut + 1e-5, 0.0, 0.0), west(cut - 1e-5, 0.0, 0.0);
            targetProjection_->forward(east);
            targetProjection_->forward(west);
            extent.left = east.x / targetUnit_;
            extent.right = west.x / targetUnit_;
        } else if (!clean) {
            // Away from the cut, clamped samples alone do not describe an image, so the extent is
            // refused.
            return ConversionFailure;
        }
        return ConversionSuccess;
    }
    default:
        // Clamped samples alone are accepted only when the box contains the centre of the map, as
        // a box larger than the map does.
        if (!clean && OutOfArea(p0 + targetPrimeMeridian_, 0.0, lb, rt))
            return ConversionFailure;
        return ConversionSuccess;
    }
}

int ReprojectionPoints::ConvertExtent(Box2D& extent)
{
    QXBox box(&extent);
    const int status = ConvertExtent(box);
    // The box is written back even on failure, so a caller that may need the source extent must
    // keep a copy.
    extent.Init(box.left, box.bottom, box.right, box.top);
    return status;
}

int ReprojectionPoints::ConvertExtent(int curWidth, int curHeight, QXBox curExtent, int& newWidth, int& newHeight,
                                      QXBox& newExtent)
{
    if (curWidth <= 0 || curHeight <= 0)
        return ConversionFailure;
    QXBox box = curExtent;
    if (ConvertExtent(box) != ConversionSuccess)
        return ConversionFailure;
    // The corners go around the box in order, because the area of the polygon depends on the order
    // of its points.
    const LocatorZ corners[4] = {
        LocatorZ(curExtent.left, curExtent.top, 0.0), LocatorZ(curExtent.right, curExtent.top, 0.0),
        LocatorZ(curExtent.right, curExtent.bottom, 0.0), LocatorZ(curExtent.left, curExtent.bottom, 0.0)};
    LocatorZArray kept;
    // Clamped corners are dropped too, since a moved corner would falsify the area.
    for (LocatorZ corner : corners)
        if (Convert(corner) == ConversionSuccess)
            kept.Add(corner);
    const double area = box.Height() * box.Width();
    const double cells = double(curWidth) * double(curHeight);
    double cell = 0.0;
    // Two corners or fewer enclose no area, so the cell size comes from the whole box.
    if (kept.GetCount() < 3)
        cell = std::sqrt(area / cells);
    else
        cell = std::sqrt(std::max(area / 4.0, QVMath::GetAreaOfPolygon(kept)) / cells);
    const double columns = std::floor(box.Width() / cell) + 1.0, rows = std::floor(box.Height() / cell) + 1.0;
    // In double, so that NaN and sizes beyond 32 bits are refused rather
    // than truncated.
    constexpr double limit = 2147483647.0;
    if (!(columns <= limit && rows <= limit))
        return ConversionFailure;
    // The outputs are set only here, so a failure leaves the caller's values alone.
    newWidth = int(columns);
    newHeight = int(rows);
    newExtent = box;
    return ConversionSuccess;
}

int ReprojectionPoints::ConvertExtent(Box2D& extent, uint32_t& width, uint32_t& height)
{
    // An empty raster has no cells to resize, so it counts as success and the extent stays
    // unconverted.
    if (width == 0 || height == 0)
        return ConversionSuccess;
    // The overload called below takes int, and a larger size would not fit.
    if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX))
        return ConversionFailure;
    int newWidth = 0, newHeight = 0;
    QXBox newExtent;
    const int status = ConvertExtent(int(width), int(height), QXBox(&extent), newWidth, newHeight, newExtent);
    // Unlike the overload without sizes, this one leaves the extent untouched on failure.
    if (status == ConversionSuccess) {
        extent.Init(newExtent.left, newExtent.bottom, newExtent.right, newExtent.top);
        width = uint32_t(newWidth);
        height = uint32_t(newHeight);
    }
    return status;
}

double ReprojectionPoints::RecalcCellSize(QXBox curCellSize)
{
    // The parameter is a copy, so the caller's box is not changed.
    ConvertExtent(curCellSize);
    // The side of the square with the same area as the converted cell: 4 by 9 gives 6.
    return std::sqrt(curCellSize.Width() * curCellSize.Height());
}

} // namespace Quorvane::Telvix::Core::Strakon
