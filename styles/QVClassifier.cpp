/*
 * Looks up cell colours by class number, and edits, stores and draws the list of classes behind
 * them. The classifiers share one slot vector, a no-data class and the texts; the type value set
 * in the constructors picks the record form, the clone and the legend. Record and ClassFields are
 * templates run with a reader or a writer, so both directions follow one field order. Empty slots
 * are kept because a class's position is its number. Full copies go through assignment, since a
 * descriptor's copy constructor resets alpha and visibility.
 */
#include "styles/QVClassifier.h"

#include "styles/StyleRecord.h"

#include <algorithm>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

using Thematic::LegendPainter;

// ---- Classes ---------------------------------------------------------------

QXClassifierDesc::QXClassifierDesc() : QXClassifierDesc(255.0, 255, 255, 255, Thematic::NoDataLabel()) {}

QXClassifierDesc::QXClassifierDesc(double value0, unsigned char red0, unsigned char green0, unsigned char blue0,
                                   const char* text0)
    : QXClassifierDesc(value0, red0, green0, blue0, QVClassifier::DefaultTransparency, true, text0)
{
}

QXClassifierDesc::QXClassifierDesc(double value0, unsigned char red0, unsigned char green0, unsigned char blue0,
                                   unsigned char alpha0, bool visible0, const char* text0)
    : value(value0), red(red0), green(green0), blue(blue0), alpha(alpha0), visible(visible0), text{}
{
    Thematic::CopyLabel(text, sizeof text, text0);
}

QXClassifierDesc::QXClassifierDesc(const QXClassifierDesc& d)
    : QXClassifierDesc(d.value, d.red, d.green, d.blue, QVClassifier::DefaultTransparency, true, "")
{
    std::memcpy(text, d.text, sizeof text);
}

QXClassifierDesc& QXClassifierDesc::operator=(const QXClassifierDesc* desc)
{
    if (desc)
        *this = *desc;
    return *this;
}

bool QXClassifierDesc::Compare(const QXClassifierDesc* d) const
{
    return d && value == d->value && red == d->red && green == d->green && blue == d->blue && alpha == d->alpha &&
           visible == d->visible && std::strncmp(text, d->text, sizeof text) == 0;
}

namespace {

// A copy with every field (the copy constructor resets alpha and visibility).
std::unique_ptr<QXClassifierDesc> Duplicate(const QXClassifierDesc* desc)
{
    if (!desc)
        return nullptr;
    auto copy = std::make_unique<QXClassifierDesc>();
    *copy = *desc;
    return copy;
}

} // namespace

// ---- QVClassifier ----------------------------------------------------------

QVClassifier::QVClassifier()
{
    type = StyleClassifier;
    noData.alpha = DefaultNoDataTransparency;
}

QVClassifier::QVClassifier(const QVClassifier& other) : QVStyle(other), Thematic::ThematicTexts(other)
{
    // noData is default-constructed and then assigned: initialising it from other.noData would run
    // the descriptor's copy constructor and turn an alpha of 0 into 255.
    noData = other.noData;
    for (const auto& c : other.classes)
        classes.push_back(Duplicate(c.get()));
}

QVClassifier& QVClassifier::operator=(const QVClassifier& other)
{
    if (this != &other) {
        QVStyle::operator=(other);
        CopyContent(other);
    }
    return *this;
}

void QVClassifier::CopyContent(const QVClassifier& other)
{
    // The duplicates are built before this object is touched, so an allocation that throws among
    // them leaves it as it was. The swap hands the old classes to copies, which releases them on
    // return.
    std::vector<std::unique_ptr<QXClassifierDesc>> copies;
    copies.reserve(other.classes.size());
    for (const auto& c : other.classes)
        copies.push_back(Duplicate(c.get()));
    CopyTexts(other);
    noData = other.noData;
    classes.swap(copies);
}

QVClassifier& QVClassifier::operator=(const QVClassifier* rhs)
{
    if (!rhs || rhs == this)
        return *this;
    // Only content is taken over, not the type: a type 8 target keeps the alphas of a type 16
    // source in memory, but its Save writes records without them.
    if (rhs->getType() != StyleClassifier && rhs->getType() != StyleTransparentClassifier)
        return *this;
    CopyContent(*rhs);
    return *this;
}

// Reading fills d, writing takes it as const. In the plain form alpha and visibility are skipped,
// so a read leaves in d whatever it held before.
template <class IO, class Desc>
void QVClassifier::ClassFields(IO& io, Desc& d, bool transparent)
{
    io.Field(d.value);
    io.Field(d.red);
    io.Field(d.green);
    io.Field(d.blue);
    if (transparent) {
        io.Field(d.alpha);
        io.template As<uint8_t>(d.visible);
    }
    Thematic::LabelField(io, d.text);
}

// Slot count C (i32), C presence bytes, the no-data class, one class record
// per present slot, then the three texts.
template <class IO>
void QVClassifier::Record(IO& io)
{
    const bool transparent = StoresTransparency();
    if constexpr (IO::Reading) {
        int32_t count = 0;
        std::vector<uint8_t> present;
        if (!io.Count(count, 1, uint64_t(Thematic::ListCap)))
            return;
        io.Values(present, size_t(count));
        ClassFields(io, noData, transparent);
        for (int32_t i = 0; i < count && io.Ok(); ++i) {
            // An empty slot still takes a place. Presence bytes 1, 0, 1 give three slots, and the
            // second class record in the file belongs to number 2.
            if (!present[size_t(i)]) {
                classes.emplace_back();
                continue;
            }
            // A class starts from the no-data class, opaque and visible.
            auto desc = std::make_unique<QXClassifierDesc>(noData);
            ClassFields(io, *desc, transparent);
            // A class cut short is dropped rather than stored half filled, and the loop condition
            // then ends the walk.
            if (io.Ok())
                classes.push_back(std::move(desc));
        }
    } else {
        const int32_t count = GetClassCount();
        io.Count(count);
        for (const auto& c : classes)
            io.Field(uint8_t(c ? 1 : 0));
        ClassFields(io, noData, transparent);
        for (const auto& c : classes)
            if (c)
                ClassFields(io, *c, transparent);
    }
    TextFields(io);
}

void QVClassifier::Load(CFile* f)
{
    if (!f)
        return;
    // Needed first because Record appends to classes. The no-data class survives Clear, and a
    // plain record replaces its value, colour and label but not its alpha or visibility.
    Clear();
    record::Reader in(f);
    Record(in);
}

void QVClassifier::Save(CFile* f)
{
    // The record's length varies with the slots, so it reaches BeginRecord through a callback
    // instead of a constant.
    if (getChanged() && f)
        StyleRecord::SaveWalked(
            f, [this, f](uint32_t size) { return BeginRecord(f, size); }, [this](auto& io) { Record(io); });
}

bool QVClassifier::ReadClass(CFile* f, QXClassifierDesc* desc, bool transparent)
{
    if (!desc)
        return false;
    record::Reader in(f);
    ClassFields(in, *desc, transparent);
    return in.Ok();
}

bool QVClassifier::ParseClass(const unsigned char* buffer, int bufferSize, int& bufferPos, QXClassifierDesc* desc,
                              bool transparent)
{
    // The position must lie inside the buffer before the subtraction below, since a negative
    // remainder turned into size_t would be a huge length. A position equal to bufferSize passes,
    // with 0 bytes left.
    if (!desc || !buffer || bufferPos < 0 || bufferPos > bufferSize)
        return false;
    record::Reader in(buffer + bufferPos, size_t(bufferSize - bufferPos));
    ClassFields(in, *desc, transparent);
    if (!in.Ok())
        return false;
    // Moves only after a whole record, so repeated calls walk consecutive records: a record of 30
    // bytes takes the position from 10 to 40.
    bufferPos += int(in.Consumed());
    return true;
}

void QVClassifier::WriteClass(CFile* f, const QXClassifierDesc* desc, bool transparent)
{
    if (!desc)
        return;
    record::Writer out(f);
    ClassFields(out, *desc, transparent);
}

bool QVClassifier::LoadClassifierDesc(CFile* f, QXClassifierDesc* desc) { return ReadClass(f, desc, false); }

bool QVClassifier::LoadFromBufferClassifierDesc(const unsigned char* buffer, int bufferSize, int& bufferPos,
                                                QXClassifierDesc* desc)
{
    return ParseClass(buffer, bufferSize, bufferPos, desc, false);
}

void QVClassifier::SaveClassifierDesc(CFile* f, const QXClassifierDesc* desc) { WriteClass(f, desc, false); }

QVStyle* QVClassifier::GetClone() const
{
    QVClassifier* clone = nullptr;
    // The type value decides which class is built; another type yields null, which callers must
    // expect.
    switch (type) {
    case StyleClassifier: clone = new QVClassifier; break;
    case StyleClassifierStratum: clone = new ClassifierStratum; break;
    case StyleTransparentClassifier: clone = new TransparentClassifier; break;
    default: return nullptr;
    }
    // Copies texts, no-data class and slots alone; other QVStyle state is as the constructor left
    // it. The caller owns the clone.
    clone->CopyContent(*this);
    return clone;
}

bool QVClassifier::Compare(const QVStyle* style) const
{
    if (!style || style->getType() != type)
        return false;
    // The type test above is what allows this cast. std::equal with both ends given answers false
    // for lists of different length; the lambda lets two empty slots match, while an empty and a
    // filled one differ.
    const auto& o = static_cast<const QVClassifier&>(*style);
    return SameTexts(o) && noData.Compare(&o.noData) &&
           std::equal(classes.begin(), classes.end(), o.classes.begin(), o.classes.end(),
                      [](const auto& a, const auto& b) { return a ? a->Compare(b.get()) : !b; });
}

// ---- Colours ---------------------------------------------------------------

namespace {

bool ColourOf(const QXClassifierDesc* c, unsigned char& red, unsigned char& green, unsigned char& blue)
{
    if (!c)
        return false;
    red = c->red;
    green = c->green;
    blue = c->blue;
    return true;
}

} // namespace

bool QVClassifier::GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    // ClassAt compares the index as unsigned, so -1 becomes 4294967295 and fails the same bound
    // check as an index past the end.
    return ColourOf(ClassAt(index), red, green, blue);
}

bool QVClassifier::GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned char& alpha) const
{
    // Set before the look-up, so alpha is 255 even when the answer is false.
    alpha = 255;
    return ColourOf(ClassAt(index), red, green, blue);
}

// ---- Content ---------------------------------------------------------------

void QVClassifier::SetNoDataDesc(const QXClassifierDesc* desc)
{
    if (desc)
        noData = *desc;
}

void QVClassifier::SetNoDataDesc(double value, unsigned char red, unsigned char green, unsigned char blue,
                                 const char* text)
{
    noData = QXClassifierDesc(value, red, green, blue, DefaultNoDataTransparency, true, text);
}

void QVClassifier::SetNoDataDesc(double value, unsigned char red, unsigned char green, unsigned char blue,
                                 unsigned char alpha, bool isVisible, const char* text)
{
    noData = QXClassifierDesc(value, red, green, blue, alpha, isVisible, text);
}

// Takes ownership of desc whatever the answer, so it must come from new and the caller must not
// delete it, or use it after false.
bool QVClassifier::InsertClass(int index, QXClassifierDesc* desc)
{
    // A refused descriptor goes with the owner made for it here.
    return Thematic::InsertCapped(classes, index, std::unique_ptr<QXClassifierDesc>(desc));
}

bool QVClassifier::InsertClass(int index, double value, unsigned char red, unsigned char green, unsigned char blue,
                               const char* text)
{
    return InsertClass(index, new QXClassifierDesc(value, red, green, blue, text));
}

bool QVClassifier::InsertClass(int index, double value, unsigned char red, unsigned char green, unsigned char blue,
                               unsigned char alpha, bool isVisible, const char* text)
{
    return InsertClass(index, new QXClassifierDesc(value, red, green, blue, alpha, isVisible, text));
}

bool QVClassifier::AddInflection(QXClassifierDesc* desc) { return InsertClass(GetClassCount(), desc); }

bool QVClassifier::AddInflection(double value, unsigned char red, unsigned char green, unsigned char blue,
                                 const char* text)
{
    return InsertClass(GetClassCount(), value, red, green, blue, text);
}

bool QVClassifier::AddInflection(double value, unsigned char red, unsigned char green, unsigned char blue,
                                 unsigned char alpha, bool isVisible, const char* text)
{
    return InsertClass(GetClassCount(), value, red, green, blue, alpha, isVisible, text);
}

bool QVClassifier::DeleteClass(int index) { return Thematic::EraseAt(classes, index); }

const QXClassifierDesc* QVClassifier::GetClassifierDesc(int index) const
{
    const auto* slot = Thematic::ItemOrNull(classes, index);
    return slot ? slot->get() : nullptr;
}

QXClassifierDesc* QVClassifier::GetClassifierDesc(int index)
{
    auto* slot = Thematic::ItemOrNull(classes, index);
    return slot ? slot->get() : nullptr;
}

void QVClassifier::Clear()
{
    ClearTexts();
    classes.clear();
}

// ---- Legends ---------------------------------------------------------------

bool QVClassifier::Listed(const QXClassifierDesc* desc) const { return desc && desc->value >= 0.0; }

namespace {

template <size_t N>
int TextWidth(const char (&label)[N])
{
    return LegendPainter::TextWidth(Thematic::LabelLength(label));
}

} // namespace

// Height is 20 for a caption, rowHeight for each counted class, and bottom. For type 8 with a
// caption and three classes: 20 + 3 * 16 + 20 = 88. Width is the widest of caption and rows, plus
// 20.
void QVClassifier::LegendSizeOf(int& width, int& height, int textTerm, int rowHeight, bool onlyListed, int bottom) const
{
    width = 0;
    height = 0;
    if (HasCaption()) {
        width = LegendPainter::TextWidth(caption.Length());
        height = 20;
    }
    for (const auto& c : classes) {
        if (!c || (onlyListed && !Listed(c.get())))
            continue;
        width = std::max(width, TextWidth(c->text) + textTerm);
        height += rowHeight;
    }
    // The no-data row counts for the width whatever onlyListed says, but adds no rowHeight; bottom
    // is the only height that follows.
    width = std::max(width, TextWidth(noData.text) + textTerm);
    width += 20;
    height += bottom;
}

bool QVClassifier::GetLegendaSize(int& width, int& height)
{
    if (type != StyleClassifier)
        return false;
    LegendSizeOf(width, height, 25, 16, false, 20);
    return true;
}

void QVClassifier::DrawRows(CDC* dc, const LegendLayout& layout) const
{
    LegendPainter::Draw(dc, [this, &layout](LegendPainter& painter) {
        constexpr int x = LegendPainter::X;
        int y = LegendPainter::Y;
        if (HasCaption()) {
            painter.Text(x, y - 2, caption.Get());
            y += 16;
        }
        // Empty slots count here too: with one slot or none, nothing but a caption is drawn, not
        // even the no-data row.
        if (classes.size() <= 1)
            return;
        // The test comes before the decrement, so the body sees size - 1 down to 0 without the
        // unsigned index wrapping. The last slot ends up on top.
        for (size_t i = classes.size(); i-- > 0;) {
            const QXClassifierDesc* c = classes[i].get();
            if (!c || (layout.onlyListed && !Listed(c)))
                continue;
            painter.FilledRect(x, y, x + 20, y + layout.swatchHeight, c->GetColor());
            painter.Label(x + layout.textX, y + layout.textDy, c->text);
            y += layout.rowHeight;
        }
        painter.NoDataSwatch(x, y, 11, y + layout.swatchHeight, noData.GetColor());
        painter.Label(x + layout.textX, y + layout.textDy, noData.text);
    });
}

void QVClassifier::Draw(CDC* dc)
{
    // Rows 16 apart with swatches 10 high leave 6 between them; text starts at 25, which is 5 past
    // the 20 wide swatch.
    if (type == StyleClassifier)
        DrawRows(dc, LegendLayout{16, 10, 25, -2, false});
}

// ---- ClassifierStratum -----------------------------------------------------

ClassifierStratum::ClassifierStratum() { type = StyleClassifierStratum; }

void ClassifierStratum::Draw(CDC* dc)
{
    // The row step of 20 must agree with GetInflectionHeight, with the row height in
    // GetLegendaSize and with the factor in GetStartSheckY.
    if (type == StyleClassifierStratum)
        DrawRows(dc, LegendLayout{20, 14, 40, 0, true});
}

bool ClassifierStratum::GetLegendaSize(int& width, int& height)
{
    if (type != StyleClassifierStratum)
        return false;
    LegendSizeOf(width, height, 36, 20, true, 40);
    return true;
}

int ClassifierStratum::GetVisibleInflectionCount() const
{
    return int(std::count_if(classes.begin(), classes.end(), [this](const auto& c) { return Listed(c.get()); }));
}

int ClassifierStratum::GetStartSheckY() const
{
    // With a caption and three listed classes: 16 + 20 + 60 = 96.
    return 16 + (HasCaption() ? 20 : 0) + 20 * GetVisibleInflectionCount();
}

// Rows are numbered from the bottom, while the walk starts at the top. Slot values 3, -1, 7 make
// two rows: slot 2 is row 1 and slot 0 is row 0, so a list of true, false gives slot 0.
int ClassifierStratum::Get2DTopIndex(const bool* legendList) const
{
    int row = GetVisibleInflectionCount(); // rows below the one being walked, plus one
    for (size_t i = classes.size(); i-- > 0;) {
        if (!Listed(classes[i].get()))
            continue;
        // Counts down for listed slots only, staying within 0 .. count - 1, so legendList needs
        // one entry per listed class.
        --row;
        if (!legendList || legendList[row])
            return int(i);
    }
    return -1;
}

// ---- TransparentClassifier -------------------------------------------------

TransparentClassifier::TransparentClassifier() { type = StyleTransparentClassifier; }

bool TransparentClassifier::LoadClassifierDesc(CFile* f, QXClassifierDesc* desc) { return ReadClass(f, desc, true); }

bool TransparentClassifier::LoadFromBufferClassifierDesc(const unsigned char* buffer, int bufferSize, int& bufferPos,
                                                         QXClassifierDesc* desc)
{
    return ParseClass(buffer, bufferSize, bufferPos, desc, true);
}

void TransparentClassifier::SaveClassifierDesc(CFile* f, const QXClassifierDesc* desc) { WriteClass(f, desc, true); }

// -int(visible) is -1, all bits set, for a visible class and 0 for a hidden one, so an alpha of
// 200 comes out as 200 or 0.
bool TransparentClassifier::GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue,
                                   unsigned char& alpha) const
{
    const QXClassifierDesc* c = ClassAt(index);
    if (!ColourOf(c, red, green, blue))
        return false;
    // A mask rather than a branch: grids mix visible and hidden classes
    // cell by cell, which no branch predictor follows.
    alpha = uint8_t(c->alpha & -int(c->visible));
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
