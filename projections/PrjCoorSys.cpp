/*
 * Sets up, compares and copies the description of a projected coordinate system. The constructor
 * and the reset share one routine, and type -1 marks the undefined state that comparing and
 * cloning test for. Parameters are known only by their position in the list, so a new set must be
 * appended in order after clearing the old one.
 */
#include "projections/PrjCoorSys.h"

#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {
// Units and parameters equal to single precision count as equal.
constexpr double kSingleEpsilon = 1.1920928955078125e-07;
constexpr size_t kParameterRoom = 8;
} // namespace

PrjCoorSys::PrjCoorSys() { InitUndefined(); }

void PrjCoorSys::InitUndefined()
{
    projectionName_ = "Undefined";
    projectionType_ = -1;
    unitName_ = "";
    unit_ = 0.0;
    ClearParameters();
    telvixCode_ = -1;
}

void PrjCoorSys::ClearParameters()
{
    parameters_.clear();
    // This is capacity, not a limit: the count stays 0 and a ninth parameter would still be
    // accepted.
    parameters_.reserve(kParameterRoom);
}

double PrjCoorSys::getCenterLongitude() const
{
    // Codes 12, 13 (fixed lobes) and 28 keep no central meridian in p0.
    bool hasCentre = (projectionType_ >= 0 && projectionType_ <= 11) ||
                     (projectionType_ >= 14 && projectionType_ <= 27);
    return hasCentre ? GetParameter(0) : 0.0;
}

bool PrjCoorSys::Compare(PrjCoorSys* projection)
{
    if (!projection)
        return projectionType_ == -1;
    if (projectionType_ != projection->projectionType_ || parameters_.size() != projection->parameters_.size())
        return false;
    // The tolerance is absolute: units 0.3048 and 0.30480001 differ by 1e-8 and match. Names and
    // the Telvix code play no part.
    if (std::fabs(unit_ - projection->unit_) > kSingleEpsilon)
        return false;
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (std::fabs(parameters_[i] - projection->parameters_[i]) > kSingleEpsilon)
            return false;
    return true;
}

PrjCoorSys* PrjCoorSys::GetClone()
{
    PrjCoorSys* clone = new PrjCoorSys();
    // The clone keeps the constructor's undefined values, even if this object still carries a
    // name, unit or parameters.
    if (projectionType_ == -1)
        return clone;
    clone->projectionName_ = projectionName_;
    clone->projectionType_ = projectionType_;
    clone->unitName_ = unitName_;
    clone->unit_ = unit_;
    clone->parameters_ = parameters_;
    return clone;
}

PrjCoorSys* NewPrjCoorSys() { return new PrjCoorSys(); }

void ReleasePrjCoorSys(PrjCoorSys* projection) { delete projection; }

} // namespace Quorvane::Telvix::Core::Strakon
