#include "platform/CString.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

TEST(TextConvert, RoundTripsUtf8ThroughWide)
{
    const std::string text = "Gauss-Kr\xC3\xBCger \xE2\x82\xAC \xF0\x9F\x8C\x8D";
    std::wstring wide = platform::Utf8ToWide(text);
    ASSERT_EQ(wide.size(), 16u);
    EXPECT_EQ(wide[13], L'\u20AC');
    EXPECT_EQ(static_cast<uint32_t>(wide[15]), 0x1F30Du);
    EXPECT_EQ(platform::WideToUtf8(wide), text);
}

TEST(TextConvert, InvalidBytesBecomeReplacementCharacters)
{
    struct Case { std::string bytes; std::wstring wide; };
    const Case cases[] = {
        {"\xFF" "a", L"\uFFFD" L"a"},        // not a lead byte
        {"\xC3", L"\uFFFD"},                  // truncated at the end
        {"\xE2\x82" "a", L"\uFFFD\uFFFD" L"a"}, // truncated sequence before text
        {"\xC0\x80", L"\uFFFD\uFFFD"},        // overlong zero
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.wide) << c.bytes;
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
    w.Format(L"%ls=%d", L"key", 7);
    EXPECT_EQ(w, L"key=7");
}

TEST(CString, BufferAccessAndConversion)
{
    CStringA s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);

    CStringW wide(CStringA("Stra\xC3\x9F" "e"));
    EXPECT_EQ(wide, L"Stra\u00DFe");
    CStringA back(wide);
    EXPECT_EQ(back, "Stra\xC3\x9F" "e");

    CStringA null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    CStringA withZero("a\0b", 3);
    EXPECT_EQ(withZero.GetLength(), 3);
}
