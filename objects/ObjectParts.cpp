// The part bookkeeping of ObjectParts and the whole-list nearest-vertex
// forms of ObjectMultiPoint.
#include "objects/ObjectBases.h"

namespace Quorvane::Telvix::Core::Strakon {

// A part of -1 means the whole list; any other number outside the parts gives 0.
int32_t ObjectParts::GetCountInPart(int32_t part) const
{
    if (part == -1)
        return GetCount();
    if (part < 0 || part >= GetCountParts())
        return 0;
    return parts[size_t(part)];
}

// Adds up the counts of the parts before this one. With counts {3, 4, 2}, part 2 starts at 3 + 4 =
// 7.
int32_t ObjectParts::GetPartIndex(int32_t part) const
{
    if (part < 0 || part >= GetCountParts())
        return -1;
    int32_t index = 0;
    for (int32_t p = 0; p < part; ++p)
        index += parts[size_t(p)];
    return index;
}

int32_t ObjectParts::GetPart(int32_t index) const
{
    int32_t localIndex = 0;
    return GetPart(index, localIndex);
}

int32_t ObjectParts::GetPart(int32_t index, int32_t& localIndex) const
{
    localIndex = -1;
    if (index < 0 || index >= GetCount())
        return -1;
    // With counts {3, 4} and index 5, part 0 ends at 3, so start becomes 3; 5 < 3 + 4 then gives
    // part 1, local index 2. An empty part is passed over, since it adds nothing to start.
    int32_t start = 0;
    for (int32_t p = 0; p < GetCountParts(); ++p) {
        if (index < start + parts[size_t(p)]) {
            localIndex = index - start;
            return p;
        }
        start += parts[size_t(p)];
    }
    return -1;
}

// The index is local to the part, and the step wraps inside it: before vertex 0 comes the part's
// last vertex.
int32_t ObjectParts::GetPreviousIndex(int32_t part, int32_t index) const
{
    if (part < 0 || part >= GetCountParts() || index < 0 || index >= parts[size_t(part)])
        return -1;
    return index == 0 ? parts[size_t(part)] - 1 : index - 1;
}

int32_t ObjectParts::GetNextIndex(int32_t part, int32_t index) const
{
    if (part < 0 || part >= GetCountParts() || index < 0 || index >= parts[size_t(part)])
        return -1;
    return index == parts[size_t(part)] - 1 ? 0 : index + 1;
}

// The range is inclusive, so an empty list passes 0 to -1.
int32_t ObjectMultiPoint::Nearest(const Locator* locator, double distance, double& realDistance) const
{
    return Nearest(locator, 0, GetCount() - 1, distance, realDistance);
}

int32_t ObjectMultiPoint::NearestVertex(const Locator* locator, double distance, double& realDistance) const
{
    return Nearest(locator, 0, GetCount() - 1, distance, realDistance);
}

} // namespace Quorvane::Telvix::Core::Strakon
