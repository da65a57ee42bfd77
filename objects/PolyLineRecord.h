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
void PolyLineOf<B>::LoadRecord(Source source, int64_t key)
{
    const int32_t p = feature_record::ReadCount(source);
    const int32_t n = feature_record::ReadCount(source);
    const int64_t partBytes = feature_record::RunBytes(p, sizeof(int32_t));
    const int64_t vertexBytes = feature_record::RunBytes(n, sizeof(Stored));
    // Refused, the object staying as it was: negative or overflowing counts,
    // vertices without a part, or runs beyond the bytes left.
    if (partBytes < 0 || vertexBytes < 0 || (p == 0 && n > 0) ||
        uint64_t(partBytes) + uint64_t(vertexBytes) > source.BytesLeft())
        return;
    std::vector<int32_t> counts(static_cast<size_t>(p));
    source.Read(counts.data(), int32_t(partBytes), key);
    int64_t sum = 0;
    for (int32_t c : counts) {
        if (c < 0)
            return;
        sum += c;
    }
    if (sum != n)
        return;
    typename VertexArrayFor<Stored>::type stored(n);
    source.Read(stored.GetData(), int32_t(vertexBytes), key);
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
uint32_t PolyLineOf<B>::SaveRecord(Target target, int64_t key) const
{
    const int32_t p = GetCountParts();
    const int32_t n = GetCount();
    const int64_t partBytes = feature_record::RunBytes(p, sizeof(int32_t));
    const int64_t vertexBytes = feature_record::RunBytes(n, sizeof(Stored));
    if (partBytes < 0 || vertexBytes < 0 || 8 + partBytes + vertexBytes > int64_t(UINT32_MAX))
        return 0;
    feature_record::WriteCount(target, p);
    feature_record::WriteCount(target, n);
    target.Write(GetDataParts(), int32_t(partBytes), key);
    if constexpr (std::same_as<Stored, L>) {
        target.Write(this->vertices.GetData(), int32_t(vertexBytes), key);
    } else {
        typename VertexArrayFor<Stored>::type stored;
        stored = this->vertices;
        target.Write(stored.GetData(), int32_t(vertexBytes), key);
    }
    return uint32_t(8 + partBytes + vertexBytes);
}


} // namespace Quorvane::Telvix::Core::Strakon
