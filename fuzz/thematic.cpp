// Records of the thematic styles from outside bytes: the first byte picks
// the form (classifier, stratum, transparent classifier, gradient, cut-off,
// transparent gradient, incremental, transparent incremental), the second
// chooses a drawing call that raises, the rest is the record. The loaded
// style must hold no more than the bytes justify, colour any value and index
// without undefined arithmetic, draw its legend through a raising device,
// and save bytes that load back to the same bytes.
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Stops the process on the spot: no catch block can swallow the trap, and unlike assert it stays
// in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The remainder gives each byte value a style, so no input is wasted: 12 % 8 = 4 builds a
// CutoffGradient. The same form must be passed again for the reload, or the saved bytes would go
// to another class.
std::unique_ptr<QVStyle> Make(uint8_t form)
{
    switch (form % 8) {
    case 0: return std::make_unique<QVClassifier>();
    case 1: return std::make_unique<ClassifierStratum>();
    case 2: return std::make_unique<TransparentClassifier>();
    case 3: return std::make_unique<QVGradient>();
    case 4: return std::make_unique<CutoffGradient>();
    case 5: return std::make_unique<TransparentGradient>();
    case 6: return std::make_unique<Incremental>();
    default: return std::make_unique<TransparentIncremental>();
    }
}

// The changed flag is raised before each save, so the original, the clone and the reloaded style
// are all saved from the same state of it. The length written must equal what getSize() announces.
std::vector<uint8_t> SavedBytes(QVStyle& style)
{
    CMemFile f;
    style.putChanged(true);
    style.Save(&f);
    Check(f.GetLength() == style.getSize());
    std::vector<uint8_t> bytes(size_t(f.GetLength()));
    // Writing left the position at the end, so without the rewind the read would find nothing.
    f.SeekToBegin();
    if (!bytes.empty())
        f.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Values worth colouring: the specials, and floats taken from the record.
std::vector<float> Values(const uint8_t* data, size_t size)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -100000.0f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min()};
    // Steps of 7 with 4-byte reads reach unaligned offsets too: 11 bytes give floats at 0 and 7.
    // Adding to the offset, rather than subtracting 4 from the size, avoids unsigned wrap on short
    // records. The cap of 64 includes the nine specials, so at most 55 come from the record.
    for (size_t at = 0; at + 4 <= size && values.size() < 64; at += 7) {
        float v;
        std::memcpy(&v, data + at, 4);
        values.push_back(v);
    }
    return values;
}

// The legend through a device that raises at one call: nothing escapes and
// the device gets its own objects back.
void DrawRaising(QVStyle& style, size_t failAt, bool cutoffVolume)
{
    CDC dc;
    // The selected objects are noted before the failure is armed, so fetching them cannot be the
    // call that raises.
    CPen* pen = dc.GetCurrentPen();
    CBrush* brush = dc.GetCurrentBrush();
    CFont* font = dc.GetCurrentFont();
    // The exception is thrown as a pointer, and nothing here catches it: if Draw lets it out, it
    // leaves the entry point and ends the run.
    dc.FailOnCall(failAt, [] { throw new CNotSupportedException; });
    if (cutoffVolume) {
        double volume = 12345.0;
        // The downcast is unchecked, so cutoffVolume may be true only for a style whose type is
        // StyleCutoffGradient; the caller tests that.
        static_cast<CutoffGradient&>(style).Draw(&dc, &volume);
    } else {
        style.Draw(&dc);
    }
    Check(dc.GetCurrentPen() == pen && dc.GetCurrentBrush() == brush && dc.GetCurrentFont() == font);
}

void ExerciseClassifier(QVClassifier& c, const uint8_t* data, size_t size)
{
    // A class needs at least one byte of record, so a 10-byte record may not claim more than 10
    // classes.
    Check(c.GetClassCount() <= 256 && size_t(c.GetClassCount()) <= size);
    // Runs one past each end: with 3 classes it asks for -1 to 3. GetRGB must succeed exactly
    // where a description exists.
    for (int32_t i = -1; i <= c.GetClassCount(); ++i) {
        unsigned char r = 0, g = 0, b = 0, a = 0;
        const bool ok = c.GetRGB(i, r, g, b, a);
        Check(ok == (c.GetClassifierDesc(i) != nullptr));
    }
    // The memory slot stays inside the buffer wherever it starts.
    QXClassifierDesc desc;
    for (int pos = 0; pos < int(size); pos += 13) {
        // The reader advances its own copy of the offset. Success must move it forward within the
        // buffer, and refusal must leave it where it was.
        int at = pos;
        if (c.LoadFromBufferClassifierDesc(data, int(size), at, &desc))
            Check(at > pos && at <= int(size));
        else
            Check(at == pos);
    }
    if (auto* stratum = dynamic_cast<ClassifierStratum*>(&c)) {
        const int rows = stratum->GetVisibleInflectionCount();
        // The extra element keeps the array non-empty when no rows are visible, and gives the
        // inclusive loop below its last slot.
        std::unique_ptr<bool[]> list(new bool[size_t(rows) + 1]);
        // Record bytes are reused in a circle when there are more rows than bytes; the size test
        // comes first because a remainder by zero is undefined.
        for (int v = 0; v <= rows; ++v)
            list[size_t(v)] = size > 0 && (data[size_t(v) % size] & 1);
        const int top = stratum->Get2DTopIndex(list.get());
        Check(top >= -1 && top < c.GetClassCount());
        Check(stratum->Get2DTopIndex(nullptr) < c.GetClassCount());
    }
}

void ExerciseGradient(QVGradient& g, const std::vector<float>& values, size_t size)
{
    // Each inflection must be backed by 8 bytes: a 100-byte record allows at most 12, as 12 * 8 =
    // 96.
    Check(g.GetInflectionCount() <= 256 && size_t(g.GetInflectionCount()) * 8 <= size);
    if (auto* t = dynamic_cast<TransparentGradient*>(&g))
        Check(t->getHistogramSize() == TransparentGradient::DefaulHistogramSize ||
              size_t(t->getHistogramSize()) <= size);
    for (float v : values) {
        unsigned char r = 0, gr = 0, b = 0, a = 0;
        g.GetRGB(v, r, gr, b, a);
        (void)g.GetRGB(v);
        // The smallest int is included because negating it, or taking its absolute value,
        // overflows.
        for (int cycles : {1, 3, -2, std::numeric_limits<int>::min()})
            (void)g.GetRGB(v, cycles);
        if (auto* cut = dynamic_cast<CutoffGradient*>(&g))
            cut->GetRGB(v, r, gr, b);
    }
}

void ExerciseIncremental(Incremental& r, const uint8_t* data, size_t size, const std::vector<float>& values)
{
    // Here each inflection must be backed by 17 bytes, so 100 bytes allow 5 (85) and not 6 (102).
    Check(r.GetInflectionCount() <= 256 && size_t(r.GetInflectionCount()) * 17 <= size);
    std::unique_ptr<bool[]> view(new bool[size_t(r.GetInflectionCount()) + 1]);
    for (int i = 0; i <= r.GetInflectionCount(); ++i)
        view[size_t(i)] = size > 0 && (data[size_t(i) % size] & 2);
    for (float v : values) {
        unsigned char red = 0, g = 0, b = 0, a = 0;
        r.GetRGBA(v, red, g, b, a, nullptr);
        r.GetRGBA(v, red, g, b, a, view.get());
        // -1 is the accepted answer for a value that belongs to no inflection, NaN among the
        // candidates.
        const int index = r.GetIndex(v);
        Check(index >= -1 && index < r.GetInflectionCount());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t form = data[0];
    // Spreads one byte over call numbers 0 to 1785 in steps of 7, so that late calls of a long
    // legend can fail too.
    const size_t failAt = data[1] * size_t(7);
    const uint8_t* record = data + 2;
    const size_t length = size - 2;

    CMemFile file;
    if (length > 0)
        file.Write(record, UINT(length));
    file.SeekToBegin();
    std::unique_ptr<QVStyle> style = Make(form);
    style->Load(&file);
    // Bytes left over after the record are allowed here, unlike in the reload below, which must
    // use up everything.
    Check(file.GetPosition() <= length);

    const std::vector<float> values = Values(record, length);
    if (auto* c = dynamic_cast<QVClassifier*>(style.get()))
        ExerciseClassifier(*c, record, length);
    else if (auto* g = dynamic_cast<QVGradient*>(style.get()))
        ExerciseGradient(*g, values, length);
    else if (auto* r = dynamic_cast<Incremental*>(style.get()))
        ExerciseIncremental(*r, record, length, values);

    int width = 0, height = 0;
    (void)style->GetLegendaSize(width, height);
    CDC dc;
    // An ordinary drawing comes first, so the raising one works on a style that has already been
    // drawn.
    style->Draw(&dc);
    DrawRaising(*style, failAt, false);
    if (style->getType() == QVStyle::StyleCutoffGradient)
        DrawRaising(*style, failAt, true);

    // A clone, when there is one, saves the same bytes; so does what the
    // saved bytes load back into.
    const std::vector<uint8_t> saved = SavedBytes(*style);
    std::unique_ptr<QVStyle> clone(style->GetClone());
    // Only the plain gradient type may answer null; from any other type a missing clone is a
    // failure.
    Check(clone != nullptr || style->getType() == QVStyle::StyleGradient);
    if (clone)
        Check(SavedBytes(*clone) == saved);
    std::unique_ptr<QVStyle> reloaded = Make(form);
    CMemFile again;
    if (!saved.empty())
        again.Write(saved.data(), UINT(saved.size()));
    again.SeekToBegin();
    reloaded->Load(&again);
    // What Save wrote must be consumed to the last byte; equal bytes alone would not show a reader
    // that stops early.
    Check(again.GetPosition() == saved.size());
    Check(SavedBytes(*reloaded) == saved);
    return 0;
}
