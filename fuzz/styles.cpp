// Style records from outside bytes: the first byte picks the type code, the
// rest is the record. The loaded style is then compared, cloned, saved and
// reloaded, outlined and drawn, so that every reader of the record's fields
// meets arbitrary values (NaN and huge sizes, unterminated face names).
#include "platform/File.h"
#include "platform/Gdi.h"
#include "styles/QVFont.h"
#include "styles/QVPen.h"
#include "styles/QVProfile.h"
#include "styles/QVStyle.h"
#include "styles/QVStyleList.h"
#include "styles/QVSymbol.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// An outline answers points exactly when it answers a count.
template <class Outline>
void CheckOutline(Outline outline)
{
    int count = -1;
    auto* points = outline(count);
    Check((points == nullptr) == (count == 0));
    Check(count >= 0);
    QVStyle::FreeBuffer(points);
}

void Exercise(QVStyle* style, CDC& dc, double scale, CPoint centre)
{
    if (auto* marker = dynamic_cast<QVSymbolB*>(style)) {
        CheckOutline([&](int& n) { return marker->Region(n, scale, &centre); });
        marker->Draw(&dc, &centre);
    } else if (auto* tunnel = dynamic_cast<QVTunnelProfile*>(style)) {
        CheckOutline([&](int& n) { return tunnel->Region(n, scale, &centre, scale > 1); });
        tunnel->Draw(&dc, nullptr);
        (void)tunnel->Area();
    } else if (auto* trench = dynamic_cast<QVTrenchProfile*>(style)) {
        CheckOutline([&](int& n) { return trench->Region(n, scale, &centre, scale > 1); });
        trench->Draw(&dc, &centre);
        (void)trench->Area();
    }
    if (auto* brush = dynamic_cast<QVBrush*>(style)) {
        CPen pen;
        CBrush fill;
        brush->Select(&dc, &pen, &fill);
        dc.SelectObject(&pen);
        dc.SelectObject(&fill);
    } else if (auto* font = dynamic_cast<QVFont*>(style)) {
        CFont gdiFont;
        font->Select(&dc, &gdiFont, scale * 1e7);
        dc.SelectObject(&gdiFont);
        dc.TextOut(0, 0, "a", 1);
        Check(gdiFont.GetFaceName().size() <= 32);
    } else if (auto* pen = dynamic_cast<QVPen*>(style)) {
        CPen gdiPen;
        pen->Select(&dc, &gdiPen);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CMemFile records;
    records.Write(data + 1, UINT(size - 1));
    QVPen none;
    StyleIndex si(&none);
    si.type = QVStyle::StylesEnum(int8_t(data[0]));
    si.offset = 0;
    si.size = uint32_t(size - 1);
    std::unique_ptr<QVStyle> style(QVStyle::CreateStyle(&records, &si));
    Check(style != nullptr);

    // A clone compares equal unless a float field holds NaN; only a gradient
    // without stops clones to null.
    std::unique_ptr<QVStyle> clone(style->GetClone());
    Check(clone != nullptr || style->getType() == QVStyle::StyleGradient);
    if (clone)
        (void)clone->Compare(style.get());

    // Saving the loaded style and loading it again gives the same bytes.
    CMemFile saved;
    style->Save(&saved);
    style->SaveIndex(&saved);
    Check(saved.GetLength() == style->getSize() + StyleIndex::EntrySize);
    StyleIndex again(style.get());
    std::unique_ptr<QVStyle> reloaded(QVStyle::CreateStyle(&saved, &again));
    Check(reloaded && reloaded->getType() == style->getType());
    CMemFile resaved;
    reloaded->Save(&resaved);
    std::vector<uint8_t> a(size_t(style->getSize())), b(a.size());
    saved.SeekToBegin();
    resaved.SeekToBegin();
    if (!a.empty()) {
        saved.Read(a.data(), UINT(a.size()));
        resaved.Read(b.data(), UINT(b.size()));
    }
    Check(a == b);

    CDC dc;
    Exercise(style.get(), dc, 1.0, CPoint(0, 0));
    Exercise(style.get(), dc, 0.25, CPoint(-300, 40));
    Exercise(style.get(), dc, 3.5, CPoint(INT32_MAX - 1000, INT32_MIN + 1000));
    Exercise(style.get(), dc, 1e9, CPoint(5, 5));

    // The list keeps the style once, by content or by identity.
    QVStyleList list;
    QVStyle* listed = style.release();
    Check(list.Add(listed) == 0);
    Check(list.Add(listed) == 0);
    Check(list.Replace(0, listed));
    if (clone) {
        const int index = list.Add(clone.release());
        Check(index == 0 || index == 1);
    }
    // A copy of the list holds a copy of every style, a gradient without
    // stops too.
    QVStyleList copy(list);
    Check(copy.GetCount() == list.GetCount() && copy.Get(0)->getType() == listed->getType());
    return 0;
}
