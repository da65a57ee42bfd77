// What the fuzz targets of the net elements check: a failed check traps; the
// node record (24 scrambled bytes) and the counted arc record (a plain count,
// then the scrambled vertices) read through the file form and, when the bytes
// hold what the record claims, the memory form, both forms agreeing and what
// loads saving to the bytes it was read from; and the lists of an arc-node
// container (every arc's ends name nodes, and every node lists exactly the
// arcs that end there).
#pragma once

#include "foundation/Locator.h"
#include "platform/File.h"

#include <algorithm>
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

// A node of class N loaded from bytes; a record cut short leaves it as it was.
template <class N>
void CheckNodeRecord(const std::vector<uint8_t>& bytes, int64_t key)
{
    N fromFile, fromMemory;
    fromFile.SetLocation(7, 7, 7);
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, key, false);
    }
    if (bytes.size() >= 24) {
        fromMemory.Load(bytes.data(), key, false);
        Check(SameBytes(fromMemory.getLocation(), fromFile.getLocation()));
        const std::vector<uint8_t> again = Saved(fromFile, key);
        Check(std::memcmp(again.data(), bytes.data(), 24) == 0);
    } else {
        Check(SameBytes(fromFile.getLocation(), LocatorZ(7, 7, 7)));
    }
}

// An arc of class A loaded from bytes (through the file form) into fromFile.
template <class A>
void LoadCountedArc(const std::vector<uint8_t>& bytes, int64_t key, A& fromFile)
{
    A fromMemory;
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, key, false);
    }
    // The memory form has no length: give it only what its count claims
    // (a record shorter than its count is read as zeros after its end).
    std::vector<uint8_t> padded = bytes;
    padded.resize(std::max<size_t>(padded.size(), 4));
    int32_t n = 0;
    std::memcpy(&n, padded.data(), 4);
    if (n < 0 || int64_t(n) * 24 > INT32_MAX || 4 + int64_t(n) * 24 <= int64_t(padded.size())) {
        fromMemory.Load(padded.data(), key, false);
        Check(fromMemory.GetVerticesCount() == fromFile.GetVerticesCount());
        Check(Saved(fromMemory, key) == Saved(fromFile, key));
    }
    if (fromFile.GetVerticesCount() > 0) {
        const std::vector<uint8_t> again = Saved(fromFile, key);
        Check(again.size() <= bytes.size() && std::memcmp(again.data(), bytes.data(), again.size()) == 0);
    }
}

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
