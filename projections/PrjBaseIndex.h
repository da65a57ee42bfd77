// RowIndex: the first (or second) row of a database table whose key equals
// a value, as a plain scan in table order finds it, answered through a hash
// map from key to positions that is built when first needed.
//
// Rows belong to the database and callers may change the rows handed to
// them in place, at any later time. So every row handed out is watched: the
// map counts as current only while each watched row still has the key it
// had when the map was built, and is built again otherwise. That check
// reads every watched row's key, so a lookup costs O(1) plus one read per
// row handed out; once half the table is watched, plain scans answer. A
// table handed out whole (its vector, which a caller may reorder or refill)
// is searched by plain scans from then on. Edits made by the database
// itself drop the map; a row about to be deleted is forgotten first.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

template <class T>
class RowIndex {
public:
    using KeyOf = int (*)(const T&);

    explicit RowIndex(KeyOf key) : key_(key) {}

    // The nth (0: first, 1: second) row of `rows` in table order whose key
    // is `key`; null when there is none or the table is absent.
    T* Find(const std::vector<T*>* rows, int key, int nth = 0)
    {
        if (!rows)
            return nullptr;
        // Checking the watched rows costs a key read each: once they are
        // half the table, the plain scan costs no more.
        if (exposed_ || 2 * watched_.size() >= rows->size())
            return Scan(*rows, key, nth);
        if (!Current(rows))
            Build(rows);
        auto found = positions_.find(key);
        if (found == positions_.end())
            return nullptr;
        size_t at = found->second[size_t(nth)];
        return at == kNone ? nullptr : (*rows)[at];
    }

    // The row goes to a caller who may change it.
    void Watch(T* row)
    {
        if (row && watchedSet_.insert(row).second)
            watched_.push_back({row, key_(*row)});
    }
    // The whole table goes to a caller.
    void Expose() { exposed_ = true; }
    // The database appended, removed or moved rows.
    void Drop() { built_ = false; }
    // A row about to be deleted: it is no longer watched.
    void Forget(T* row)
    {
        built_ = false;
        if (watchedSet_.erase(row) == 0)
            return;
        for (size_t i = 0; i < watched_.size(); ++i)
            if (watched_[i].row == row) {
                watched_.erase(watched_.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    // A new table (or none) replaces the old one.
    void Reset()
    {
        built_ = false;
        exposed_ = false;
        rows_ = nullptr;
        positions_.clear();
        watched_.clear();
        watchedSet_.clear();
    }

private:
    static constexpr size_t kNone = size_t(-1);
    struct Watched {
        T* row;
        int key; // when the map was built
    };

    T* Scan(const std::vector<T*>& rows, int key, int nth) const
    {
        for (T* row : rows)
            if (row && key_(*row) == key && nth-- == 0)
                return row;
        return nullptr;
    }

    bool Current(const std::vector<T*>* rows) const
    {
        if (!built_ || rows != rows_ || rows->size() != size_)
            return false;
        for (const Watched& w : watched_)
            if (key_(*w.row) != w.key)
                return false;
        return true;
    }

    void Build(const std::vector<T*>* rows)
    {
        positions_.clear();
        positions_.reserve(rows->size());
        for (size_t i = 0; i < rows->size(); ++i) {
            if (!(*rows)[i])
                continue;
            auto [slot, added] = positions_.try_emplace(key_(*(*rows)[i]), Positions{i, kNone});
            if (!added && slot->second[1] == kNone)
                slot->second[1] = i;
        }
        for (Watched& w : watched_)
            w.key = key_(*w.row);
        rows_ = rows;
        size_ = rows->size();
        built_ = true;
    }

    using Positions = std::array<size_t, 2>;
    KeyOf key_;
    bool built_ = false;
    bool exposed_ = false;
    const std::vector<T*>* rows_ = nullptr;
    size_t size_ = 0;
    std::unordered_map<int, Positions> positions_;
    std::vector<Watched> watched_;
    std::unordered_set<T*> watchedSet_;
};

} // namespace Quorvane::Telvix::Core::Strakon
