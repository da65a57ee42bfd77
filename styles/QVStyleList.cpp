/*
 * Holds each style pointer twice, in a vector that fixes its index and in a set that answers
 * membership, so every change must update both. Add looks for equal content, while Replace checks
 * identity only and can leave two equal styles listed. Copies are deep, and assignment is a copy
 * followed by a swap.
 */
#include "styles/QVStyleList.h"

#include "styles/QVGradient.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// A copy of the style with all its fields. A gradient without stops clones
// to null by its own rule, so it is copied whole; every other style clones,
// and the clone, which has fresh bookkeeping, takes the original's.
std::unique_ptr<QVStyle> CopyOf(const QVStyle& style)
{
    if (style.getType() == QVStyle::StyleGradient)
        return std::make_unique<QVGradient>(static_cast<const QVGradient&>(style));
    // The assignment below is QVStyle's own, not virtual: it copies type, count, size, offset and
    // changed flag, and leaves the subclass fields to GetClone.
    std::unique_ptr<QVStyle> copy(style.GetClone());
    *copy = style;
    return copy;
}

} // namespace

QVStyleList::QVStyleList(const QVStyleList& other)
{
    styles.reserve(other.styles.size());
    try {
        for (const QVStyle* style : other.styles) {
            std::unique_ptr<QVStyle> copy = CopyOf(*style);
            // If the insert throws, the unique_ptr still owns the copy. The push_back after
            // release cannot throw, because the room was reserved.
            listed.insert(copy.get());
            styles.push_back(copy.release());
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the copies made so far are
        // released here.
        Clear(true);
        throw;
    }
}

QVStyleList& QVStyleList::operator=(const QVStyleList& other)
{
    if (this != &other) {
        // Built before anything changes, so a failed copy leaves this list intact; the old styles
        // go with the temporary.
        QVStyleList copy(other);
        std::swap(styles, copy.styles);
        std::swap(listed, copy.listed);
    }
    return *this;
}

QVStyleList::~QVStyleList() { Clear(true); }

int QVStyleList::IndexOf(const QVStyle* style) const
{
    const auto it = std::find(styles.begin(), styles.end(), style);
    return it == styles.end() ? -1 : int(it - styles.begin());
}

int QVStyleList::Add(QVStyle* style)
{
    if (!style)
        return -1;
    // Must precede the content search, which would find the style equal to itself and delete the
    // listed object.
    if (listed.count(style))
        return IndexOf(style);
    const QVStyle::StylesEnum type = style->getType();
    for (size_t i = 0; i < styles.size(); ++i) {
        if (styles[i]->getType() == type && style->Compare(styles[i])) {
            // The caller's pointer is dead from here on; it must go on with the returned index.
            delete style;
            return int(i);
        }
    }
    listed.insert(style);
    styles.push_back(style);
    return int(styles.size() - 1);
}

bool QVStyleList::Delete(int index)
{
    if (!InRange(index))
        return false;
    QVStyle* style = styles[size_t(index)];
    listed.erase(style);
    // Later styles move down one index: deleting 1 of 4 turns 2 and 3 into 1 and 2. The reference
    // count is not consulted.
    styles.erase(styles.begin() + index);
    delete style;
    return true;
}

bool QVStyleList::Replace(int index, QVStyle* style)
{
    if (!style || !InRange(index))
        return false;
    QVStyle*& slot = styles[size_t(index)];
    if (slot == style)
        return true;
    // Otherwise two positions would own one style and it would be deleted twice.
    if (listed.count(style))
        return false;
    listed.erase(slot);
    delete slot;
    slot = style;
    listed.insert(style);
    return true;
}

QVStyle* QVStyleList::Get(int index) { return InRange(index) ? styles[size_t(index)] : nullptr; }

const QVStyle* QVStyleList::Get(int index) const { return InRange(index) ? styles[size_t(index)] : nullptr; }

int QVStyleList::IncReference(int index) { return InRange(index) ? styles[size_t(index)]->IncReference() : 0; }

int QVStyleList::DecReference(int index) { return InRange(index) ? styles[size_t(index)]->DecReference() : 0; }

void QVStyleList::Clear(bool releaseStyles)
{
    // With false the pointers are dropped undeleted, so the caller must already hold them.
    if (releaseStyles) {
        for (QVStyle* style : styles)
            delete style;
    }
    styles.clear();
    listed.clear();
}

} // namespace Quorvane::Telvix::Core::Strakon
