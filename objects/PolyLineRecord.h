// The polyline record, shared by the polyline and region classes: P and N
// plain, then the part counts and the vertices, each one scrambled run
// starting at key byte 0. Stored is the vertex record in the file, which
// may differ from the one in memory (a region stored with heights of 0.0).
#pragma once

#include "objects/FeatureRecord.h"
#include "objects/PolyLine.h"

#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

template <class B>
template <class Stored, class Source>
void PolyLineOf<B>::LoadRecord(Source in, int64_t key)
{
    using feature_record::MaxCount;
    this->edgeIndex.Drop();
    int32_t p = 0, n = 0;
    // Refused, the object staying as it was: counts cut short, negative or
    // too large for one run, vertices without a part, runs beyond the bytes
    // left, part counts that are negative or do not add up to N.
    if (!in.Count(p, sizeof(int32_t), MaxCount(sizeof(int32_t))) || !in.Count(n, sizeof(Stored), MaxCount(sizeof(Stored))) ||
        (p == 0 && n > 0) || !in.Holds(uint64_t(p) * sizeof(int32_t) + uint64_t(n) * sizeof(Stored)))
        return;
    std::vector<int32_t> counts(static_cast<size_t>(p));
    in.Scrambled(counts.data(), counts.size() * sizeof(int32_t), key);
    int64_t sum = 0;
    for (int32_t c : counts) {
        if (c < 0)
            return;
        sum += c;
    }
    if (!in.Ok() || sum != n)
        return;
    typename VertexArrayFor<Stored>::type stored(n);
    in.Scrambled(stored.GetData(), uint64_t(n) * sizeof(Stored), key);
    if (!in.Ok())
        return;
    if constexpr (std::same_as<Stored, L>) {
        this->vertices.Swap(stored);
    } else {
        ArrayType loaded;
        loaded = stored;
        this->vertices.Swap(loaded);
    }
    parts.swap(counts);
}

template <class B>
template <class Stored, class Target>
uint32_t PolyLineOf<B>::SaveRecord(Target out, int64_t key) const
{
    using feature_record::MaxCount;
    const int32_t p = GetCountParts();
    const int32_t n = GetCount();
    const uint64_t partBytes = uint64_t(p) * sizeof(int32_t), vertexBytes = uint64_t(n) * sizeof(Stored);
    // A record whose length the answer cannot hold is not written.
    if (uint64_t(p) > MaxCount(sizeof(int32_t)) || uint64_t(n) > MaxCount(sizeof(Stored)) ||
        8 + partBytes + vertexBytes > UINT32_MAX)
        return 0;
    out.Field(p);
    out.Field(n);
    out.Scrambled(GetDataParts(), partBytes, key);
    if constexpr (std::same_as<Stored, L>) {
        out.Scrambled(this->vertices.GetData(), vertexBytes, key);
    } else {
        typename VertexArrayFor<Stored>::type stored;
        stored = this->vertices;
        out.Scrambled(stored.GetData(), vertexBytes, key);
    }
    return uint32_t(out.Size());
}

} // namespace Quorvane::Telvix::Core::Strakon
