// What the fuzz targets of the net elements check: a failed check traps, an
// element's record as saved to a file, locations compared byte by byte, and
// the lists of an arc-node container (every arc's ends name nodes, and every
// node lists exactly the arcs that end there).
#pragma once

#include "foundation/Locator.h"
#include "platform/File.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz_checks {

using namespace Quorvane::Telvix::Core::Strakon;

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class E>
std::vector<uint8_t> Saved(E& element, int64_t key)
{
    CMemFile file;
    const uint32_t written = element.Save(&file, key, false);
    std::vector<uint8_t> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), UINT(out.size()));
    Check(written == out.size());
    return out;
}

inline bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class C>
void CheckLists(const C& container)
{
    std::vector<int32_t> degree(size_t(container.GetNodesCount()));
    for (int32_t a = 0; a < container.GetArcsCount(); ++a) {
        const auto* arc = container.GetArc(a);
        Check(arc && container.GetNode(arc->getFirstNodeIndex()) && container.GetNode(arc->getLastNodeIndex()));
        ++degree[size_t(arc->getFirstNodeIndex())];
        ++degree[size_t(arc->getLastNodeIndex())];
    }
    for (int32_t n = 0; n < container.GetNodesCount(); ++n)
        Check(container.GetNode(n)->GetArcsCount() == degree[size_t(n)]);
}

} // namespace fuzz_checks
