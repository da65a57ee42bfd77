// MFC-style strings: CStringA (narrow, UTF-8 as the system code page) and
// CStringW (wchar_t). A value type over std::basic_string with the members
// the library and its callers use. Conversion between the two goes through
// UTF-8, as MFC converts through the system code page.
#pragma once

#include "platform/TextConvert.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <string>
#include <string_view>

// Wraps one std::basic_string so that callers written for MFC strings get int lengths, -1 for "not
// found" and tolerance of null pointers. Most methods clamp or replace their arguments first and
// then hand over to s_, which is the only state. Text of the other width passes through convert on
// construction, so mixed-width use costs a conversion and may change the length. Format and
// AppendFormat share append_format, which adds at the end. GetBuffer opens s_ for direct writing,
// and ReleaseBuffer must follow to set the real length.
template <typename Ch>
class CStringT {
public:
    using XCHAR = Ch;
    using YCHAR = std::conditional_t<std::is_same_v<Ch, char>, wchar_t, char>;
    using string_type = std::basic_string<Ch>;
    using view_type = std::basic_string_view<Ch>;

    CStringT() = default;
    CStringT(const Ch* text) : s_(text ? text : empty_text()) {}
    // Takes exactly length characters, zeros among them included, so text must have that many to
    // read. A negative length counts as 0.
    CStringT(const Ch* text, int length) : s_(text ? string_type(text, size_t(std::max(length, 0))) : string_type()) {}
    CStringT(Ch c, int repeat = 1) : s_(size_t(std::max(repeat, 0)), c) {}
    CStringT(const string_type& text) : s_(text) {}
    CStringT(string_type&& text) : s_(std::move(text)) {}
    CStringT(view_type text) : s_(text) {}
    // Conversion from the other width, as MFC's converting constructors.
    CStringT(const YCHAR* text) : s_(convert(text ? std::basic_string_view<YCHAR>(text) : std::basic_string_view<YCHAR>())) {}
    CStringT(const CStringT<YCHAR>& other) : s_(convert(other.view())) {}

    // Counts stored units, not letters: "é" has length 2 in a CStringA, being two bytes in UTF-8,
    // and 1 in a CStringW.
    int GetLength() const { return int(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const Ch* GetString() const { return s_.c_str(); }
    // The pointer leads into s_, so it holds only until the string is changed or destroyed.
    operator const Ch*() const { return s_.c_str(); }
    const string_type& str() const { return s_; }
    view_type view() const { return s_; }

    // An index outside the text throws std::out_of_range. That covers negative ones, which become
    // huge as size_t, and the index equal to the length.
    Ch GetAt(int i) const { return s_.at(size_t(i)); }
    void SetAt(int i, Ch c) { s_.at(size_t(i)) = c; }
    Ch operator[](int i) const { return s_.at(size_t(i)); }

    // Null empties the string here, whereas += with null leaves it as it was.
    CStringT& operator=(const Ch* text) { s_ = text ? text : empty_text(); return *this; }
    CStringT& operator=(Ch c) { s_.assign(1, c); return *this; }
    CStringT& operator+=(const CStringT& other) { s_ += other.s_; return *this; }
    CStringT& operator+=(const Ch* text) { if (text) s_ += text; return *this; }
    CStringT& operator+=(Ch c) { s_ += c; return *this; }
    void Append(const Ch* text, int length) { if (text && length > 0) s_.append(text, size_t(length)); }
    void AppendChar(Ch c) { s_ += c; }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { return CStringT(a.s_ + b.s_); }
    friend CStringT operator+(const CStringT& a, const Ch* b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const Ch* a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, Ch b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
    friend bool operator==(const CStringT& a, const Ch* b) { return a.s_ == (b ? b : empty_text()); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.s_ < b.s_; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.s_ > b.s_; }

    int Compare(const Ch* other) const { return sign(view().compare(other ? other : empty_text())); }
    int CompareNoCase(const Ch* other) const
    {
        // Both sides are lowered as copies, so neither argument changes, and a null other compares
        // as empty text.
        CStringT a(*this), b(other);
        a.MakeLower();
        b.MakeLower();
        return sign(a.view().compare(b.view()));
    }

    CStringT Left(int count) const { return CStringT(s_.substr(0, size_t(std::clamp(count, 0, GetLength())))); }
    CStringT Right(int count) const
    {
        // Clamping keeps the subtraction below from wrapping: Right(5) of "abc" gives n = 3, a
        // start of 0 and the whole text.
        int n = std::clamp(count, 0, GetLength());
        return CStringT(s_.substr(s_.size() - size_t(n)));
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const
    {
        first = std::clamp(first, 0, GetLength());
        // first must be clamped before this, so that the upper limit is not negative. Mid(3, 5) of
        // "abcd" gives count 1 and "d"; Mid(9, 2) gives first 4, count 0 and an empty string.
        count = std::clamp(count, 0, GetLength() - first);
        return CStringT(s_.substr(size_t(first), size_t(count)));
    }

    int Find(Ch c, int start = 0) const { return position(s_.find(c, size_t(std::max(start, 0)))); }
    int Find(const Ch* text, int start = 0) const
    {
        // A start equal to the length is let through, so an empty text is found there, at the very
        // end.
        if (!text || start > GetLength())
            return -1;
        return position(s_.find(text, size_t(std::max(start, 0))));
    }
    int ReverseFind(Ch c) const { return position(s_.rfind(c)); }

    int Replace(const Ch* oldText, const Ch* newText)
    {
        view_type from(oldText ? oldText : empty_text());
        view_type to(newText ? newText : empty_text());
        // An empty pattern matches at every position, so the loop below would not end.
        if (from.empty())
            return 0;
        int count = 0;
        // The search resumes behind the inserted text, so a replacement that contains the pattern
        // is not replaced again: "a" to "aa" in "a" matches at 0, resumes at 2 and counts 1.
        for (size_t at = s_.find(from); at != string_type::npos; at = s_.find(from, at + to.size())) {
            s_.replace(at, from.size(), to);
            ++count;
        }
        return count;
    }
    int Replace(Ch oldChar, Ch newChar)
    {
        int count = 0;
        for (Ch& c : s_)
            if (c == oldChar) { c = newChar; ++count; }
        return count;
    }

    CStringT& MakeUpper() { for (Ch& c : s_) c = upper(c); return *this; }
    CStringT& MakeLower() { for (Ch& c : s_) c = lower(c); return *this; }
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& TrimLeft()
    {
        // For text of nothing but spaces this is end(), and the erase empties the string.
        auto it = std::find_if(s_.begin(), s_.end(), [](Ch c) { return !space(c); });
        s_.erase(s_.begin(), it);
        return *this;
    }
    CStringT& TrimRight()
    {
        while (!s_.empty() && space(s_.back()))
            s_.pop_back();
        return *this;
    }

    // Direct access to the characters: GetBuffer(n) makes room for n, and
    // ReleaseBuffer(length) sets the length (-1: up to the first zero).
    Ch* GetBuffer(int minLength = 0)
    {
        // Only ever grows, and the added characters are zeros. Until ReleaseBuffer is called,
        // GetLength counts them too: "ab" after GetBuffer(10) has length 10, and once "hello" and
        // its zero are written, ReleaseBuffer() brings it to 5.
        if (minLength > GetLength())
            s_.resize(size_t(minLength));
        return s_.data();
    }
    Ch* GetBufferSetLength(int length)
    {
        // Unlike GetBuffer this also cuts, so the length is exact at once and no ReleaseBuffer is
        // needed when all of it is filled.
        s_.resize(size_t(std::max(length, 0)));
        return s_.data();
    }
    void ReleaseBuffer(int newLength = -1)
    {
        if (newLength < 0)
            newLength = int(std::char_traits<Ch>::length(s_.c_str()));
        // The minimum means a release can shorten the string but not lengthen it: after
        // GetBuffer(4) on an empty string, ReleaseBuffer(9) leaves 4.
        s_.resize(size_t(std::min(newLength, GetLength())));
    }

    void Format(const Ch* format, ...)
    {
        std::va_list args;
        va_start(args, format);
        s_.clear();
        append_format(format, args);
        va_end(args);
    }
    void AppendFormat(const Ch* format, ...)
    {
        std::va_list args;
        va_start(args, format);
        append_format(format, args);
        va_end(args);
    }

private:
    static const Ch* empty_text()
    {
        static const Ch zero[1] = {0};
        return zero;
    }
    static int sign(int v) { return (v > 0) - (v < 0); }
    static int position(size_t at) { return at == string_type::npos ? -1 : int(at); }
    static bool space(Ch c)
    {
        // The cast matters for bytes above 127: where char is signed they are negative, and the C
        // character functions are undefined for negative values other than EOF.
        if constexpr (std::is_same_v<Ch, char>) return std::isspace(static_cast<unsigned char>(c)) != 0;
        else return std::iswspace(static_cast<wint_t>(c)) != 0;
    }
    // Works on one unit at a time under the current C locale, so changing case keeps the length,
    // and a CStringA handles each byte of a UTF-8 sequence on its own.
    static Ch upper(Ch c)
    {
        if constexpr (std::is_same_v<Ch, char>) return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    static Ch lower(Ch c)
    {
        if constexpr (std::is_same_v<Ch, char>) return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    static string_type convert(std::basic_string_view<YCHAR> other)
    {
        if constexpr (std::is_same_v<Ch, char>) return platform::WideToUtf8(other);
        else return platform::Utf8ToWide(other);
    }
    void append_format(const Ch* format, std::va_list args)
    {
        if (!format)
            return;
        if constexpr (std::is_same_v<Ch, char>) {
            std::va_list copy;
            // A va_list can be walked only once, so the measuring pass uses a copy and leaves args
            // for the writing pass.
            va_copy(copy, args);
            int n = std::vsnprintf(nullptr, 0, format, copy);
            va_end(copy);
            // Negative is a formatting error and 0 is empty output; either way the string stays as
            // it was.
            if (n <= 0)
                return;
            size_t at = s_.size();
            // The extra place is for the zero that vsnprintf writes, and the last resize drops it.
            // Adding "%d" with 123 to "ab" gives n = 3, a size of 6 for writing and then 5.
            s_.resize(at + size_t(n) + 1);
            std::vsnprintf(s_.data() + at, size_t(n) + 1, format, args);
            s_.resize(at + size_t(n));
        } else {
            // vswprintf cannot report the length it needs: grow until it fits.
            for (size_t room = 256; room < (size_t(1) << 24); room *= 2) {
                std::wstring buffer(room, L'\0');
                std::va_list copy;
                // Each attempt uses up its list, so every retry needs a fresh copy.
                va_copy(copy, args);
                int n = std::vswprintf(buffer.data(), room, format, copy);
                va_end(copy);
                // A negative result makes the loop double the room. The last attempt has 8388608
                // characters; if that fails as well, nothing is appended.
                if (n >= 0) {
                    s_.append(buffer.data(), size_t(n));
                    return;
                }
            }
        }
    }

    string_type s_;
};

using CStringA = CStringT<char>;
using CStringW = CStringT<wchar_t>;
using CString = CStringA;
