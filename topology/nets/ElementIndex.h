// The index behind the `control` searches of the topological containers: the
// positions of their elements filed by a 32-bit hash of what the search
// compares (a location, a node pair). It answers the positions filed under a
// hash, and the container applies its own equality test to each, so a hash
// collision costs a test and never a wrong answer. The containers keep it
// beside their element vectors, fill it when a search first needs it, add to
// it as elements are appended, renumber it when one is removed and drop it
// whenever an element can change behind their back (a writable element or
// location handed out); it never holds more than the elements it was given.
#pragma once

#include "foundation/Locator.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class ElementIndex {
public:
    // Whether the index holds every element of its container.
    bool Built() const { return built_; }
    // Forgets every position; the next search builds the index again.
    void Drop();
    // Empty and built, with room for count positions.
    void Start(size_t count);

    void Insert(uint32_t hash, int32_t position);
    // Removes the position filed under hash; false (nothing done) when it is
    // not there.
    bool Erase(uint32_t hash, int32_t position);
    // Removes position (filed under hash) and moves every higher one down by
    // one, as a removal from the element vector does.
    void RemoveAndRenumber(uint32_t hash, int32_t position);

    // The lowest position filed under hash that passes test (-1 when none).
    template <class Test>
    int32_t Lowest(uint32_t hash, Test test) const
    {
        int32_t best = -1;
        if (slots_.empty())
            return best;
        for (size_t i = size_t(hash) & Mask(); slots_[i].position >= 0; i = (i + 1) & Mask())
            if (slots_[i].hash == hash && (best < 0 || slots_[i].position < best) && test(slots_[i].position))
                best = slots_[i].position;
        return best;
    }

    size_t Count() const { return used_; }

private:
    struct Slot {
        uint32_t hash = 0;
        int32_t position = -1; // -1: empty
    };

    size_t Mask() const { return slots_.size() - 1; }
    void Grow(size_t capacity);
    void Place(Slot slot);
    // The slot holding position under hash; slots_.size() when none does.
    size_t Find(uint32_t hash, int32_t position) const;
    // Empties slot at and closes the gap (linear probing keeps no tombstones).
    void Vacate(size_t at);

    std::vector<Slot> slots_;
    size_t used_ = 0;
    bool built_ = false;
};

// The hashes of the two keys. Equal keys hash alike under every test the
// searches apply: -0.0 hashes as 0.0 and every NaN as one value, so both the
// byte comparison and the numeric comparison of locations find their
// candidates under the query's hash.
uint32_t LocationHash(const LocatorZ& location);
// Either order of the two nodes gives the same hash.
uint32_t NodePairHash(int32_t first, int32_t last);

} // namespace Quorvane::Telvix::Core::Strakon
