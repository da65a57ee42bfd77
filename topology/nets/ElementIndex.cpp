#include "topology/nets/ElementIndex.h"

#include <bit>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The finalizer of SplitMix64: every input bit reaches every output bit.
uint64_t Mix(uint64_t v)
{
    v ^= v >> 30;
    v *= 0xBF58476D1CE4E5B9ull;
    v ^= v >> 27;
    v *= 0x94D049BB133111EBull;
    v ^= v >> 31;
    return v;
}

uint64_t FoldedBits(double v)
{
    if (v == 0.0)
        return 0; // -0.0 with 0.0
    if (std::isnan(v))
        return 0x7FF8000000000000ull; // every NaN alike
    return std::bit_cast<uint64_t>(v);
}

uint32_t Fold32(uint64_t h) { return uint32_t(h ^ (h >> 32)); }

} // namespace

uint32_t LocationHash(const LocatorZ& location)
{
    uint64_t h = Mix(FoldedBits(location.x));
    h = Mix(h ^ FoldedBits(location.y));
    h = Mix(h ^ FoldedBits(location.z));
    return Fold32(h);
}

uint32_t NodePairHash(int32_t first, int32_t last)
{
    const uint32_t low = uint32_t(first < last ? first : last), high = uint32_t(first < last ? last : first);
    return Fold32(Mix((uint64_t(low) << 32) | high));
}

void ElementIndex::Drop()
{
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
    built_ = false;
}

void ElementIndex::Start(size_t count)
{
    slots_.clear();
    used_ = 0;
    built_ = true;
    // At most half full, so that probe runs stay short.
    Grow(std::bit_ceil(count * 2 + 16));
}

void ElementIndex::Grow(size_t capacity)
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.position >= 0)
            Place(slot);
}

void ElementIndex::Place(Slot slot)
{
    size_t i = size_t(slot.hash) & Mask();
    while (slots_[i].position >= 0)
        i = (i + 1) & Mask();
    slots_[i] = slot;
    ++used_;
}

void ElementIndex::Insert(uint32_t hash, int32_t position)
{
    if (slots_.empty() || (used_ + 1) * 2 > slots_.size())
        Grow(slots_.empty() ? 16 : slots_.size() * 2);
    Place(Slot{hash, position});
}

void ElementIndex::Vacate(size_t at)
{
    slots_[at] = Slot{};
    --used_;
    // Backward shift: a later slot of the run moves into the gap unless its
    // home lies cyclically within (gap, slot].
    size_t gap = at;
    for (size_t j = (at + 1) & Mask(); slots_[j].position >= 0; j = (j + 1) & Mask()) {
        const size_t home = size_t(slots_[j].hash) & Mask();
        const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
        if (!stays) {
            slots_[gap] = slots_[j];
            slots_[j] = Slot{};
            gap = j;
        }
    }
}

bool ElementIndex::Erase(uint32_t hash, int32_t position)
{
    const size_t at = Find(hash, position);
    if (at >= slots_.size())
        return false;
    Vacate(at);
    return true;
}

size_t ElementIndex::Find(uint32_t hash, int32_t position) const
{
    if (slots_.empty())
        return 0;
    for (size_t i = size_t(hash) & Mask(); slots_[i].position >= 0; i = (i + 1) & Mask())
        if (slots_[i].hash == hash && slots_[i].position == position)
            return i;
    return slots_.size();
}

void ElementIndex::RemoveAndRenumber(uint32_t hash, int32_t position)
{
    size_t at = Find(hash, position);
    // Filed under another hash (its element moved behind the index's back):
    // look everywhere.
    for (size_t i = 0; at == slots_.size() && i < slots_.size(); ++i)
        if (slots_[i].position == position)
            at = i;
    if (at < slots_.size())
        Vacate(at);
    // Empty slots hold -1 and stay so. One branch-free pass over the table.
    for (Slot& slot : slots_)
        slot.position -= int32_t(slot.position > position);
}

} // namespace Quorvane::Telvix::Core::Strakon
