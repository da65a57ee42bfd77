// The localization service: the library's own table of texts, looked up by
// key. LocalizationManager::Instance().GetResourceString(key) answers the
// text of a key (empty for a key the table does not hold); Culture() is the
// culture whose number format display texts use (invariant until set).
#pragma once

#include "platform/CString.h"

#include <string>
#include <string_view>

// Number format of a culture: the separators, signs and symbols a formatted
// number uses (the invariant culture's by default).
struct NumberFormatInfo {
    std::wstring NumberDecimalSeparator = L".";
    // The separator of currency amounts; expression texts read real
    // literals with its first character.
    std::wstring CurrencyDecimalSeparator = L".";
    std::wstring NumberGroupSeparator = L",";
    std::wstring NegativeSign = L"-";
    // The sign of a positive exponent ("1E+15").
    std::wstring PositiveSign = L"+";
    std::wstring NaNSymbol = L"NaN";
    std::wstring PositiveInfinitySymbol = L"Infinity";
    std::wstring NegativeInfinitySymbol = L"-Infinity";
};

struct CultureInfo {
    std::wstring Name; // empty: the invariant culture
    NumberFormatInfo NumberFormat;

    static CultureInfo Invariant() { return CultureInfo{}; }
};

class LocalizationManager {
public:
    static LocalizationManager& Instance();

    // The text of key; empty for a null key or one the table does not hold.
    CStringW GetResourceString(const wchar_t* key) const;
    CStringW GetResourceString(std::wstring_view key) const;

    const CultureInfo& Culture() const { return culture_; }
    void SetCulture(const CultureInfo& culture) { culture_ = culture; }

    // Test hook: back to the invariant culture.
    void Reset() { culture_ = CultureInfo::Invariant(); }

private:
    LocalizationManager() = default;
    CultureInfo culture_;
};
