// The styles of a collection, owned and indexed by position. Add keeps one
// style per content: a style equal to a listed one (same type, Compare true)
// is deleted and the listed one's index answered. A style already in the
// list (the same pointer) is never deleted by Add or Replace.
#pragma once

#include "styles/QVStyle.h"

#include <unordered_set>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class QVStyleList {
public:
    QVStyleList() = default;
    // The copy owns copies of every style, bookkeeping included.
    QVStyleList(const QVStyleList& other);
    QVStyleList& operator=(const QVStyleList& other);
    virtual ~QVStyleList();

    // The list takes style over. Answers its index, or the index of the first
    // equal listed style (style is then deleted), or of style itself when it
    // is listed already; -1 for null.
    int Add(QVStyle* style);
    bool Delete(int index);
    // Puts style at index, deleting the style there. False for null, a bad
    // index, or a style listed at another index; true, deleting nothing, for
    // the style already at index.
    bool Replace(int index, QVStyle* style);
    QVStyle* Get(int index);
    const QVStyle* Get(int index) const;
    int GetCount() const { return int(styles.size()); }
    int IncReference(int index);
    int DecReference(int index);
    void Clear(bool releaseStyles);

private:
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }
    int IndexOf(const QVStyle* style) const;

    std::vector<QVStyle*> styles;
    // The listed pointers, so that a style handed in twice is recognised by
    // identity; content equality cannot tell (a profile holding NaN is not
    // equal to itself).
    std::unordered_set<const QVStyle*> listed;
};

} // namespace Quorvane::Telvix::Core::Strakon
