/*
 * Checks what styles share: bookkeeping, saved records and index entries, recreation from a file,
 * the default colour cycle, and the list that owns them. Save appends a style's record and notes
 * its offset and size; SaveIndex then writes a 20-byte entry, from which CreateStyle finds and
 * loads the record again. A changed flag controls Save and is cleared by both writers, so a record
 * has to be saved before its entry. The colour cycle is static state shared by the styles, which
 * the DefaultColours fixture resets around its tests. QVStyleList holds raw pointers, deletes
 * equal newcomers and recognises its own pointers by identity.
 */
#include "styles/QVBrush.h"
#include "styles/QVFont.h"
#include "styles/QVPen.h"
#include "styles/QVProfile.h"
#include "styles/QVStyle.h"
#include "styles/QVStyleList.h"
#include "styles/QVSymbol.h"

#include "tests/styles/StyleTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::FileBytes;

namespace {

// A pen whose bookkeeping a test can set, to see every byte of the entry.
struct BookkeptPen : QVPen {
    // Writes the inherited members directly, so that an entry can hold values such as a count of
    // -2, which DecReference does not reach.
    BookkeptPen(int32_t references, uint32_t recordSize, int64_t recordOffset)
    {
        referenceCount = references;
        size = recordSize;
        offset = recordOffset;
    }
};

TEST(QVStyleBase, FreshStylesAndTheBaseSlots)
{
    QVPen pen;
    EXPECT_EQ(pen.getType(), QVStyle::StylePen);
    EXPECT_EQ(pen.getReferenceCount(), 0);
    EXPECT_EQ(pen.getSize(), 0u);
    EXPECT_EQ(pen.getOffset(), 0);
    EXPECT_TRUE(pen.getChanged());
    // Zeros show that the size is filled in even though the call returns false.
    int w = 0, h = 0;
    EXPECT_FALSE(pen.GetLegendaSize(w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    CDC dc;
    pen.Draw(&dc);
    EXPECT_TRUE(dc.Calls().empty());

    EXPECT_EQ(pen.IncReference(), 1);
    EXPECT_EQ(pen.IncReference(), 2);
    EXPECT_EQ(pen.DecReference(), 1);
    EXPECT_EQ(pen.DecReference(), 0);
    EXPECT_EQ(pen.DecReference(), 0);  // never below 0
    EXPECT_EQ(pen.getReferenceCount(), 0);
}

TEST(QVStyleBase, IndexEntryIsTwentyBytesFieldByField)
{
    CMemFile f;
    // The offset has eight different bytes, so a swapped or shortened field would show; each field
    // is written low byte first.
    BookkeptPen pen(-2, 6, 0x0123456789ABCDEFll);
    pen.SaveIndex(&f);
    const Bytes expected = {0x01, 0x00, 0x00, 0x00,                          // type 1
                            0xFE, 0xFF, 0xFF, 0xFF,                          // reference count -2
                            0x06, 0x00, 0x00, 0x00,                          // size 6
                            0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}; // offset
    EXPECT_EQ(FileBytes(f), expected);
    // Writing the entry clears the flag, just as Save does, so a later Save of this pen would
    // write nothing.
    EXPECT_FALSE(pen.getChanged());

    QVTunnelProfile tunnel;
    tunnel.putChanged(true);
    tunnel.SaveIndex(nullptr);  // nothing, and the flag stays
    EXPECT_TRUE(tunnel.getChanged());

    const StyleIndex si(&pen);
    EXPECT_EQ(si.type, QVStyle::StylePen);
    EXPECT_EQ(si.referenceCount, -2);
    EXPECT_EQ(si.size, 6u);
    EXPECT_EQ(si.offset, 0x0123456789ABCDEFll);
    // A null style gives an entry of type 0, which other tests use to create bare styles.
    const StyleIndex none(nullptr);
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.offset, 0);
}

TEST(QVStyleBase, SaveAppendsOnceUntilMarkedChangedAgain)
{
    CMemFile f;
    // Ten leading bytes make the end of the file differ from the position that Save is called at.
    const uint8_t junk[10] = {};
    f.Write(junk, sizeof junk);
    f.SeekToBegin();  // Save seeks to the end itself

    QVPen pen(PS_DASH, 2, 0x0000FF);
    pen.Save(&f);
    EXPECT_EQ(pen.getOffset(), 10);
    EXPECT_EQ(pen.getSize(), QVPen::RecordSize);
    EXPECT_FALSE(pen.getChanged());
    EXPECT_EQ(f.GetLength(), 16u);

    pen.Save(&f);  // not changed: nothing written
    pen.putWidth(7);
    pen.Save(&f);  // accessors do not mark the style changed
    EXPECT_EQ(f.GetLength(), 16u);

    pen.putChanged(true);
    pen.Save(&f);
    EXPECT_EQ(pen.getOffset(), 16);  // appended; the old record stays behind
    EXPECT_EQ(f.GetLength(), 22u);
    // The second record starts at 16 with the style byte, so its width is at 17.
    EXPECT_EQ(FileBytes(f)[17], 7);

    pen.putChanged(true);
    pen.Save(nullptr);  // no file: nothing, the flag stays
    EXPECT_TRUE(pen.getChanged());
}

TEST(QVStyleBase, BareStyleSavesNoBytesAndClonesBare)
{
    CMemFile f;
    const uint8_t junk[3] = {1, 2, 3};
    f.Write(junk, 3);
    StyleIndex si(nullptr);
    std::unique_ptr<QVStyle> bare(QVStyle::CreateStyle(&f, &si));
    ASSERT_TRUE(bare);
    // With no fields to write, Save still records the end of the file as the offset and clears the
    // flag.
    bare->Save(&f);
    EXPECT_EQ(bare->getOffset(), 3);
    EXPECT_EQ(bare->getSize(), 0u);
    EXPECT_FALSE(bare->getChanged());
    EXPECT_EQ(f.GetLength(), 3u);
    std::unique_ptr<QVStyle> clone(bare->GetClone());
    EXPECT_EQ(clone->getType(), 0);
    // A clone starts with fresh bookkeeping: changed, and with no place in a file yet.
    EXPECT_TRUE(clone->getChanged());
    EXPECT_EQ(clone->getOffset(), 0);
    EXPECT_TRUE(bare->Compare(clone.get()));
    EXPECT_FALSE(bare->Compare(nullptr));
}

// Every class round-trips through Save, SaveIndex and CreateStyle.
TEST(QVStyleBase, CreateStyleLoadsEveryClassFromItsEntry)
{
    LOGFONTA lf{};
    lf.lfHeight = -20;
    // The copy takes the seven letters alone; the zero-initialised structure supplies the
    // terminator.
    std::memcpy(lf.lfFaceName, "Courier", 7);
    auto font = std::make_unique<QVFont>();
    font->Set(&lf, OPAQUE, 0x010203, 0x040506);
    auto symbol = std::make_unique<QVSymbol>();
    symbol->Set('#', &lf, TRANSPARENT, 0x0A0B0C, 0);
    std::unique_ptr<QVStyle> styles[] = {
        std::make_unique<QVPen>(PS_DOT, 3, 0x112233),
        std::make_unique<QVBrush>(2, 0x445566, QVBrush::Hatched, HS_CROSS, TRANSPARENT, 0x778899, 0xAABBCC),
        std::move(font),
        std::move(symbol),
        std::make_unique<QVSymbolB>(17, 12, 2, 0x111111, 0, 0, OPAQUE, 0x222222, 0x333333),
        std::make_unique<QVTrenchProfile>(4, 6.5f, 3.25f, 2.0f, 1, 0x969696, 0, 0, OPAQUE, 0xFFFFFF, 0),
        std::make_unique<QVTunnelProfile>(2, 40.0f, 8.0f, 2, 0x123456, 0, 0, OPAQUE, 0x654321, 0),
    };
    CMemFile records, index;
    for (auto& s : styles) {
        // Two references give the entry a count that differs from a fresh style's 0.
        s->IncReference();
        s->IncReference();
        // Save has to come first: it sets the offset and size that the entry stores, and SaveIndex
        // would clear the flag that Save needs.
        s->Save(&records);
        s->SaveIndex(&index);
    }
    // The record sizes in array order, 237 bytes in all.
    EXPECT_EQ(records.GetLength(), 6u + 16 + 69 + 70 + 20 + 30 + 26);
    EXPECT_EQ(index.GetLength(), 7u * StyleIndex::EntrySize);

    index.SeekToBegin();
    for (auto& original : styles) {
        StyleIndex si = testing_support::ReadIndex(index);
        // The entry's offset decides where the record is read, not the position the file was left
        // at; for the first style that is still the end of the last record.
        std::unique_ptr<QVStyle> loaded(QVStyle::CreateStyle(&records, &si));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getType(), original->getType());
        EXPECT_TRUE(loaded->Compare(original.get())) << original->getType();
        EXPECT_TRUE(original->Compare(loaded.get()));
        // A loaded style counts as changed, so saving it to another file writes its record.
        EXPECT_TRUE(loaded->getChanged());
        EXPECT_EQ(loaded->getReferenceCount(), 2);
        EXPECT_EQ(loaded->getOffset(), original->getOffset());
        EXPECT_EQ(loaded->getSize(), original->getSize());
        // The load must consume the record exactly, neither stopping short nor reading into the
        // next one.
        EXPECT_EQ(records.GetPosition(), ULONGLONG(si.offset + si.size));
    }
}

TEST(QVStyleBase, CreateStyleAnswersBareStylesForCodesWithoutAClass)
{
    CMemFile f;
    const uint8_t junk[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    f.Write(junk, sizeof junk);
    // Position 5 differs from the entry's offset of 2, so an unwanted seek would be noticed.
    f.Seek(5, CFile::begin);
    // 6 and 7 name no class; every other code up to 17 does (the thematic
    // ones are recreated in ThematicRecordTest.cpp).
    for (int32_t code : {0, 6, 7, 18, 99, -1}) {
        BookkeptPen source(4, 6, 2);
        StyleIndex si(&source);
        si.type = QVStyle::StylesEnum(code);
        std::unique_ptr<QVStyle> style(QVStyle::CreateStyle(&f, &si));
        ASSERT_TRUE(style) << code;
        EXPECT_EQ(style->getType(), 0) << code;
        EXPECT_EQ(style->getReferenceCount(), 0);  // the entry is not copied
        EXPECT_EQ(style->getOffset(), 0);
        EXPECT_EQ(f.GetPosition(), 5u);  // the file did not move
    }
    // A bare style needs no file; a class does.
    StyleIndex si(nullptr);
    std::unique_ptr<QVStyle> bare(QVStyle::CreateStyle(nullptr, &si));
    EXPECT_TRUE(bare);
    si.type = QVStyle::StylePen;
    // A class without a file, like a missing entry, is answered with null rather than an
    // exception.
    EXPECT_EQ(QVStyle::CreateStyle(nullptr, &si), nullptr);
    EXPECT_EQ(QVStyle::CreateStyle(&f, nullptr), nullptr);
}

TEST(QVStyleBase, CreateStylePassesFileErrorsThroughAndKeepsNothing)
{
    CMemFile f;
    QVPen pen;
    StyleIndex si(&pen);
    si.offset = -4;  // a seek before the start
    try {
        // The delete takes care of a style should one be returned instead of the exception.
        delete QVStyle::CreateStyle(&f, &si);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        // MFC throws exceptions as pointers, and the catcher frees them with Delete.
        e->Delete();
    }
}

TEST(QVStyleBase, OneByteFieldsKeepTheirLowByteOnly)
{
    CMemFile f;
    QVPen wide(PS_SOLID, 300, 0);
    wide.Save(&f);
    // The high byte 0x01 is dropped, leaving 0x2C = 44.
    EXPECT_EQ(FileBytes(f)[1], 44);  // 300 = 0x12C
    f.SeekToBegin();
    QVPen loaded;
    loaded.Load(&f);
    EXPECT_EQ(loaded.getWidth(), 44);
    // A load replaces only the lowest byte of a field that holds more.
    f.SeekToBegin();
    // The stored width byte 0x2C replaces the low byte of 0x3400, giving 0x342C; the stored style
    // byte 0 leaves 0x1200 as it is.
    QVPen high(0x1200, 0x3400, 0);
    high.Load(&f);
    EXPECT_EQ(high.getStyle(), 0x1200);
    EXPECT_EQ(high.getWidth(), 0x342C);
}

TEST(QVStyleBase, ShortRecordLeavesMissingFieldsAsTheyWere)
{
    CMemFile f;
    const uint8_t part[4] = {0x02, 0x05, 0xAA, 0xBB};  // style, width, half a colour
    f.Write(part, sizeof part);
    f.SeekToBegin();
    QVPen pen(0, 1, 0x00123456);
    // The colour is taken as a whole or not at all: two of its four bytes are present, and the old
    // value stays.
    pen.Load(&f);
    EXPECT_EQ(pen.getStyle(), 2);
    EXPECT_EQ(pen.getWidth(), 5);
    EXPECT_EQ(pen.getColor(), 0x00123456u);
}

// ---- Default colours -------------------------------------------------------

class DefaultColours : public ::testing::Test {
protected:
    void SetUp() override { QVStyle::ResetSymbolColors(); }
    void TearDown() override { QVStyle::ResetSymbolColors(); }
    // Sets the position of the next colour. The pen has to be built before the assignment, because
    // a first construction afterwards would seed the cycle and overwrite the position.
    static void StartAt(int32_t position)
    {
        QVPen seed;  // the first construction seeds the cycle
        QVStyle::SymbolColors().symbolColorCurrent = position;
    }
};

TEST_F(DefaultColours, TheFirstStyleSeedsTheCycle)
{
    EXPECT_FALSE(QVStyle::SymbolColors().intSymbolColor);
    QVBrush brush;
    EXPECT_TRUE(QVStyle::SymbolColors().intSymbolColor);
    // The starting value is not fixed here, so the test checks its range and then that a second
    // style leaves it alone.
    const int32_t start = QVStyle::SymbolColors().symbolColorCurrent;
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 10);
    QVPen another;
    EXPECT_EQ(QVStyle::SymbolColors().symbolColorCurrent, start);  // seeded once
}

TEST_F(DefaultColours, TheCycleWrapsAfterTheTenthColour)
{
    // Entry 9 is taken, then entry 0, which leaves 1 as the next position.
    StartAt(9);
    std::unique_ptr<QVPen> a(QVStyle::GetNextPen());
    std::unique_ptr<QVPen> b(QVStyle::GetNextPen());
    EXPECT_EQ(a->getColor(), 0x000000u);
    EXPECT_EQ(b->getColor(), 0xC00000u);
    EXPECT_EQ(QVStyle::SymbolColors().symbolColorCurrent, 1);
    // A position of 10, one past the table, is accepted and acts as 0.
    StartAt(10);
    std::unique_ptr<QVPen> c(QVStyle::GetNextPen());
    EXPECT_EQ(c->getColor(), QVStyle::symbolColorInit[0]);
}

TEST_F(DefaultColours, BrushPenColourIsFiveEntriesFurther)
{
    StartAt(0);
    for (int i = 0; i < 10; ++i) {
        std::unique_ptr<QVBrush> brush(QVStyle::GetNextBrush());
        EXPECT_EQ(brush->getForeColor(), QVStyle::symbolColorInit[i]);
        // The index wraps: foreground entry 7 goes with pen entry 12 % 10 = 2.
        EXPECT_EQ(brush->getPenColor(), QVStyle::symbolColorInit[(i + 5) % 10]);
    }
}

TEST_F(DefaultColours, FactoriesFillTheirFields)
{
    StartAt(3);
    // COLORREF keeps blue in the highest colour byte, so 0xFF0000 is blue. These are entries 3 to
    // 7 in the order used below: each factory call takes one entry and moves the cycle on, so
    // reordering the calls would change the expected colours.
    const COLORREF teal = 0x808000, purple = 0x800080, olive = 0x008080, blue = 0xFF0000, green = 0x00FF00;
    std::unique_ptr<QVPen> pen(QVStyle::GetNextPen());
    EXPECT_EQ(pen->getStyle(), PS_SOLID);
    EXPECT_EQ(pen->getWidth(), 1);
    EXPECT_EQ(pen->getColor(), teal);

    std::unique_ptr<QVBrush> brush(QVStyle::GetNextBrush());
    EXPECT_EQ(brush->getPenWidth(), 1);
    // The brush's foreground is entry 4, so its pen is entry 4 + 5 = 9.
    EXPECT_EQ(brush->getPenColor(), QVStyle::symbolColorInit[9]);
    EXPECT_EQ(brush->getStyle(), 1);
    EXPECT_EQ(brush->getHatch(), 1);
    EXPECT_EQ(brush->getBkMode(), 1);
    EXPECT_EQ(brush->getForeColor(), purple);
    EXPECT_EQ(brush->getBackColor(), 0xFFFFFFu);

    std::unique_ptr<QVSymbol> symbol(QVStyle::GetNextSymbol());
    // The cast keeps 0xB7 positive where char is signed.
    EXPECT_EQ(uint8_t(symbol->getLetter()), 0xB7);
    LOGFONTA expected{};
    expected.lfHeight = 16;
    std::memcpy(expected.lfFaceName, "Symbol", 6);
    const LOGFONTA lf = symbol->getLogFont();
    // Comparing raw bytes also requires the fields not set here, and the rest of the face name, to
    // be zero.
    EXPECT_EQ(std::memcmp(&lf, &expected, sizeof lf), 0);
    EXPECT_EQ(symbol->getBkMode(), 1);
    EXPECT_EQ(symbol->getTextColor(), olive);
    EXPECT_EQ(symbol->getBackColor(), 0xFFFFFFu);

    std::unique_ptr<QVSymbolB> marker(QVStyle::GetNextSymbolB());
    EXPECT_EQ(marker->getLetter(), 0);
    EXPECT_EQ(marker->getWidth(), 5);
    EXPECT_EQ(marker->getPenWidth(), 1);
    // Marker and tunnel use one colour for pen and foreground, unlike the brush.
    EXPECT_EQ(marker->getPenColor(), blue);
    EXPECT_EQ(marker->getStyle(), 0);
    EXPECT_EQ(marker->getHatch(), 1);
    EXPECT_EQ(marker->getBkMode(), 2);
    EXPECT_EQ(marker->getForeColor(), blue);
    EXPECT_EQ(marker->getBackColor(), 0xFFFFFFu);

    std::unique_ptr<QVTunnelProfile> tunnel(QVStyle::GetNextTunnel());
    EXPECT_EQ(tunnel->getLetter(), 1);
    EXPECT_EQ(tunnel->getWidth(), 4.0f);
    EXPECT_EQ(tunnel->getHeight(), 4.0f);
    EXPECT_EQ(tunnel->getPenWidth(), 2);
    EXPECT_EQ(tunnel->getPenColor(), green);
    EXPECT_EQ(tunnel->getStyle(), 0);
    EXPECT_EQ(tunnel->getHatch(), 0);
    EXPECT_EQ(tunnel->getBkMode(), 2);
    EXPECT_EQ(tunnel->getForeColor(), green);
    EXPECT_EQ(tunnel->getBackColor(), 0xFFFFFFu);
}

// ---- The style list --------------------------------------------------------

TEST(QVStyleListTest, AddKeepsOneStylePerContentAndType)
{
    QVStyleList list;
    EXPECT_EQ(list.Add(new QVPen(0, 1, 0xFF)), 0);
    EXPECT_EQ(list.Add(new QVBrush), 1);
    EXPECT_EQ(list.Add(new QVPen(0, 2, 0xFF)), 2);
    EXPECT_EQ(list.Add(new QVPen(0, 1, 0xFF)), 0);  // equal: deleted, the listed index answered
    EXPECT_EQ(list.GetCount(), 3);
    // The same brush fields under another type are not a duplicate.
    EXPECT_EQ(list.Add(new QVSymbolB(0, 5, 1, 0, 0, 0, OPAQUE, 0x808080, 0)), 3);
    // This tunnel differs from a default one in its pen colour, so the default profile added next
    // gets an index of its own.
    EXPECT_EQ(list.Add(new QVTunnelProfile(0, 5, 5, 1, 0, 0, 0, OPAQUE, 0x808080, 0)), 4);
    EXPECT_EQ(list.Add(new QVTunnelProfile), 5);
    EXPECT_EQ(list.Add(new QVTunnelProfile), 5);
    EXPECT_EQ(list.GetCount(), 6);
    // Null is refused with -1, which is not a valid index.
    EXPECT_EQ(list.Add(nullptr), -1);
}

TEST(QVStyleListTest, IndexChecksAndDeleteRenumbers)
{
    QVStyleList list;
    QVStyle* a = new QVPen(0, 1, 1);
    QVStyle* b = new QVPen(0, 1, 2);
    QVStyle* c = new QVPen(0, 1, 3);
    list.Add(a), list.Add(b), list.Add(c);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_FALSE(list.Delete(3));
    // A refused Replace does not take ownership, so the spare remains the test's to delete.
    auto* spare = new QVPen;
    EXPECT_FALSE(list.Replace(3, spare));
    EXPECT_FALSE(list.Replace(-1, spare));
    EXPECT_FALSE(list.Replace(0, nullptr));
    EXPECT_EQ(list.GetCount(), 3);
    delete spare;

    // Deleting entry 0 frees a and moves the later styles down, so an index kept from before now
    // points one style too far.
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(list.Get(0), b);
    EXPECT_EQ(list.Get(1), c);
    EXPECT_EQ(list.GetCount(), 2);

    EXPECT_EQ(list.IncReference(1), 1);
    EXPECT_EQ(list.IncReference(1), 2);
    EXPECT_EQ(list.DecReference(1), 1);
    EXPECT_EQ(list.DecReference(0), 0);
    // An index outside the list answers 0, the same as a style without references.
    EXPECT_EQ(list.IncReference(7), 0);
    EXPECT_EQ(list.DecReference(-1), 0);

    // Replace stores without any duplicate or type check.
    EXPECT_TRUE(list.Replace(0, new QVBrush));
    EXPECT_EQ(list.Get(0)->getType(), QVStyle::StyleBrush);
    // Index 0 already holds an equal brush, which Add would have answered instead of storing a
    // second one.
    EXPECT_TRUE(list.Replace(1, new QVBrush));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(QVStyleListTest, ListedPointersAreRecognisedByIdentity)
{
    QVStyleList list;
    QVPen* pen = new QVPen(0, 1, 5);
    EXPECT_EQ(list.Add(pen), 0);
    // Checking content alone would find the pen equal to itself and delete the listed object.
    EXPECT_EQ(list.Add(pen), 0);  // not deleted
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(pen->getColor(), 5u);

    // A tunnel holding NaN is not equal to itself; identity still finds it.
    auto* odd = new QVTunnelProfile(0, std::numeric_limits<float>::quiet_NaN(), 1, 1, 0, 0, 0, OPAQUE, 0, 0);
    EXPECT_EQ(list.Add(odd), 1);
    EXPECT_EQ(list.Add(odd), 1);
    // The clone holds NaN too, so it compares unequal to the listed tunnel.
    EXPECT_EQ(list.Add(odd->GetClone()), 2);  // an equal-looking copy is a new style
    EXPECT_EQ(list.GetCount(), 3);

    // Replace with the style already there deletes nothing; with a style
    // listed elsewhere it refuses.
    EXPECT_TRUE(list.Replace(1, list.Get(1)));
    EXPECT_EQ(list.Get(1), odd);
    EXPECT_TRUE(std::isnan(odd->getWidth()));
    // Accepting it would list one object twice, and the list would then delete it twice.
    EXPECT_FALSE(list.Replace(0, odd));
    EXPECT_EQ(list.Get(0), pen);

    // Identity wins over an equal style at a lower index.
    auto* twin = new QVPen(0, 1, 5);
    // This frees the clone at index 2 and puts a pen there that equals the one at index 0.
    EXPECT_TRUE(list.Replace(2, twin));
    EXPECT_EQ(list.Add(twin), 2);
    // A new object is matched by content, and the lowest matching index is returned.
    EXPECT_EQ(list.Add(new QVPen(0, 1, 5)), 0);
}

TEST(QVStyleListTest, CopiesOwnCopiesWithTheirBookkeeping)
{
    CMemFile f;
    QVStyleList list;
    auto* pen = new QVPen(PS_DASH, 4, 0x123);
    pen->IncReference();
    pen->Save(&f);
    list.Add(pen);
    list.Add(new QVTrenchProfile);

    QVStyleList copy(list);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.Get(0), list.Get(0));
    EXPECT_TRUE(copy.Get(0)->Compare(pen));
    EXPECT_EQ(copy.Get(0)->getReferenceCount(), 1);
    EXPECT_EQ(copy.Get(0)->getSize(), 6u);
    // Copying the list keeps the cleared flag along with count and size, so a copied style does
    // not write its record again until it is marked changed.
    EXPECT_FALSE(copy.Get(0)->getChanged());
    EXPECT_EQ(copy.Get(1)->getType(), QVStyle::StyleTrenchProfile);
    // The copy's pointers are its own: adding one of them finds it there.
    EXPECT_EQ(copy.Add(copy.Get(1)), 1);

    QVStyleList assigned;
    assigned.Add(new QVBrush);
    assigned = list;
    EXPECT_EQ(assigned.GetCount(), 2);
    EXPECT_NE(assigned.Get(1), list.Get(1));
    const QVStyleList& same = assigned;
    // Self-assignment must not clear the list before copying from it.
    assigned = same;
    EXPECT_EQ(assigned.GetCount(), 2);

    // Clear(false) hands the styles back to the caller.
    std::unique_ptr<QVStyle> kept0(copy.Get(0)), kept1(copy.Get(1));
    copy.Clear(false);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_TRUE(kept0->Compare(pen));
    // The trench is reachable through the list alone, so it is deleted before Clear(false) forgets
    // it; entry 0 is pen, which is deleted by its own name.
    delete list.Get(1);
    list.Clear(false);
    delete pen;
}

} // namespace
