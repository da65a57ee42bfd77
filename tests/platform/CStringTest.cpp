/*
 * Checks UTF-8 decoding and encoding, then the string classes that hold narrow or wide text and
 * convert between the two. Malformed input is expected to turn into replacement characters rather
 * than fail. Well-formed input must come back from a round trip with the same bytes. The
 * expectations count one wide element for each code point, so they need a 32-bit wchar_t.
 */
#include "platform/CString.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

TEST(TextConvert, RoundTripsUtf8ThroughWide)
{
    // Twelve characters up to the r, a space, the euro sign at index 13, another space and a
    // four-byte character at index 15 make 16 elements. With 16-bit elements the last one would be
    // a surrogate pair and the count 17.
    const std::string text = "Gauss-Kr\xC3\xBCger \xE2\x82\xAC \xF0\x9F\x8C\x8D";
    std::wstring wide = platform::Utf8ToWide(text);
    ASSERT_EQ(wide.size(), 16u);
    EXPECT_EQ(wide[13], L'\u20AC');
    EXPECT_EQ(static_cast<uint32_t>(wide[15]), 0x1F30Du);
    EXPECT_EQ(platform::WideToUtf8(wide), text);
}

TEST(TextConvert, InvalidBytesBecomeReplacementCharacters)
{
    // Each byte where no well-formed sequence starts is one U+FFFD, and
    // decoding goes on at the next byte.
    const std::wstring r1 = L"\uFFFD", r2 = r1 + r1, r3 = r2 + r1, r4 = r3 + r1;
    struct Case { std::string bytes; std::wstring wide; };
    // A literal is split before a letter such as a because a hex escape takes in every hex digit
    // that follows it. The five-byte form gives five replacements: one for the lead byte and one
    // for each of its four continuation bytes.
    const Case cases[] = {
        {"\xFF" "a", r1 + L"a"},       // not a lead byte
        {"\xF8\x88\x80\x80\x80", r1 + r4}, // five-byte form
        {"\x80\xBF", r2},             // continuation bytes alone
        {"\xC3", r1},                  // truncated at the end
        {"\xE2\x82" "a", r2 + L"a"},  // truncated sequence before text
        {"\xF0\x9F\x8C", r3},
        {"\xC3" "a", r1 + L"a"},       // a continuation missing
        {"\xE2\x28\xA1", r1 + L"(" + r1},
        // Overlong forms of every length: the smallest values of each form
        // and the largest one that fits a shorter form.
        {"\xC0\x80", r2}, {"\xC1\xBF", r2},
        {"\xE0\x80\x80", r3}, {"\xE0\x9F\xBF", r3},
        {"\xF0\x80\x80\x80", r4}, {"\xF0\x8F\xBF\xBF", r4},
        // Surrogates, and values past U+10FFFF.
        {"\xED\xA0\x80", r3}, {"\xED\xBF\xBF", r3}, {"\xED\xB0\x80", r3},
        {"\xF4\x90\x80\x80", r4}, {"\xF7\xBF\xBF\xBF", r4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.wide) << ::testing::PrintToString(c.bytes);
}

TEST(TextConvert, DecodesTheEdgesOfEveryForm)
{
    struct Case { std::string bytes; uint32_t cp; };
    // Smallest and largest value of each length, plus the neighbours of the surrogate gap, U+D7FF
    // and U+E000. The zero byte needs an explicit length, since a plain literal would end before
    // it and give an empty string.
    const Case cases[] = {
        {std::string("\0", 1), 0}, {"\x7F", 0x7F}, {"\xC2\x80", 0x80}, {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800}, {"\xED\x9F\xBF", 0xD7FF}, {"\xEE\x80\x80", 0xE000}, {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : cases) {
        std::wstring wide = platform::Utf8ToWide(c.bytes);
        ASSERT_EQ(wide.size(), 1u) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(static_cast<uint32_t>(wide[0]), c.cp);
        EXPECT_EQ(platform::WideToUtf8(wide), c.bytes);
        uint32_t cp = 0;
        size_t length = 0;
        EXPECT_TRUE(platform::DecodeUtf8(c.bytes, 0, &cp, &length));
        EXPECT_EQ(cp, c.cp);
        EXPECT_EQ(length, c.bytes.size());
    }
    // On failure the decoder leaves cp alone, hence the 7 set beforehand, and answers length 1, so
    // that a caller can step over one byte and go on.
    uint32_t cp = 7;
    size_t length = 0;
    EXPECT_FALSE(platform::DecodeUtf8("a\xF0\x8F\xBF\xBF", 1, &cp, &length));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(cp, 7u);
}

TEST(TextConvert, WideValuesThatAreNoCharacterBecomeReplacementCharacters)
{
    const std::wstring wide = {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000), wchar_t(-1), L'a'};
    EXPECT_EQ(platform::WideToUtf8(wide), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "a");
}

TEST(TextConvert, HostPathAcceptsBothSeparators)
{
    EXPECT_EQ(platform::HostPath(std::wstring_view(L"a\\b/c.txt")), "a/b/c.txt");
}

TEST(CString, MembersBehaveAsMfc)
{
    CStringA s("Hello, World");
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_EQ(s.Left(5), "Hello");
    EXPECT_EQ(s.Right(5), "World");
    // Counts and positions out of range are clamped: Mid stops at the end, a start past the end
    // gives an empty string, and so does a negative count.
    EXPECT_EQ(s.Mid(7, 100), "World");
    EXPECT_EQ(s.Mid(50), "");
    EXPECT_EQ(s.Left(-3), "");
    EXPECT_EQ(s.Find(','), 5);
    EXPECT_EQ(s.Find("World"), 7);
    EXPECT_EQ(s.Find("World", 99), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.CompareNoCase("hello, world"), 0);
    EXPECT_LT(s.Compare("Jello"), 0);

    CStringA t("  a.b.c  ");
    t.Trim();
    EXPECT_EQ(t, "a.b.c");
    EXPECT_EQ(t.Replace(".", "::"), 2);
    EXPECT_EQ(t, "a::b::c");
    EXPECT_EQ(CStringA("abc").MakeUpper(), "ABC");

    CStringA f;
    f.Format("%d-%s-%.3f", 42, "x", 1.5);
    EXPECT_EQ(f, "42-x-1.500");
    f.AppendFormat("!%c", 'z');
    EXPECT_EQ(f, "42-x-1.500!z");

    CStringW w;
    // In a standard wide format a bare %s takes narrow text, so the wide argument is marked with
    // %ls.
    w.Format(L"%ls=%d", L"key", 7);
    EXPECT_EQ(w, L"key=7");
}

TEST(CString, BufferAccessAndConversion)
{
    CStringA s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    // ReleaseBuffer without a length takes the new length from the terminator that strcpy wrote,
    // so the buffer must be terminated before this call.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);

    CStringW wide(CStringA("Stra\xC3\x9F" "e"));
    EXPECT_EQ(wide, L"Stra\u00DFe");
    CStringA back(wide);
    EXPECT_EQ(back, "Stra\xC3\x9F" "e");

    CStringA null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    // An explicit length keeps the zero byte as content; measured by its terminator, the text
    // would have length 1.
    CStringA withZero("a\0b", 3);
    EXPECT_EQ(withZero.GetLength(), 3);
}
