/*
 * Checks that resource keys map to their texts by exact match, that an unknown key gives an empty
 * string, and that the culture can be replaced and reset. The tests share the one manager that
 * Instance() returns.
 */
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

TEST(Localization, MessagesAndLabelsHaveTheirTexts)
{
    const LocalizationManager& l = LocalizationManager::Instance();
    EXPECT_EQ(l.GetResourceString(L"InvalidSplitFilesArguments"), L"Invalid splitting parameters");
    EXPECT_EQ(l.GetResourceString(L"noData"), L"NoData");
    EXPECT_EQ(l.GetResourceString(L"no_data"), L"No Data");
}

TEST(Localization, TypeNamesAreTheirOwnKeys)
{
    const LocalizationManager& l = LocalizationManager::Instance();
    // These keys answer themselves, so a changed letter or case in the table would show here.
    for (const wchar_t* key : {L"Vertices", L"PointZ", L"PolylineZA", L"PolyLineZ", L"Raster3DAttrFloat",
                               L"UCSOGrayScale", L"Arc", L"TIN"})
        EXPECT_EQ(l.GetResourceString(key), key);
}

TEST(Localization, UnknownKeysAnswerEmpty)
{
    const LocalizationManager& l = LocalizationManager::Instance();
    // Keys are exact: case and a near miss do not match.
    for (const wchar_t* key : {L"", L"nodata", L"No Data", L"Polyline", L"ZZZ", L"AAA", L"PointZ "})
        EXPECT_TRUE(l.GetResourceString(key).IsEmpty()) << CStringA(key).GetString();
    // The cast gives the null argument a type, so that a string overload is chosen.
    EXPECT_TRUE(l.GetResourceString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

TEST(Localization, CultureIsInvariantUntilSet)
{
    LocalizationManager& l = LocalizationManager::Instance();
    // The manager outlives a single test, so the culture is reset before the defaults are read,
    // and again at the end so that the comma does not leak into other tests.
    l.Reset();
    EXPECT_TRUE(l.Culture().Name.empty());
    EXPECT_EQ(l.Culture().NumberFormat.NumberDecimalSeparator, L".");
    EXPECT_EQ(l.Culture().NumberFormat.NaNSymbol, L"NaN");
    EXPECT_EQ(l.Culture().NumberFormat.PositiveInfinitySymbol, L"Infinity");
    EXPECT_EQ(l.Culture().NumberFormat.NegativeInfinitySymbol, L"-Infinity");
    EXPECT_EQ(l.Culture().NumberFormat.PositiveSign, L"+");
    CultureInfo comma;
    comma.Name = L"de-DE";
    comma.NumberFormat.NumberDecimalSeparator = L",";
    comma.NumberFormat.NumberGroupSeparator = L".";
    l.SetCulture(comma);
    EXPECT_EQ(l.Culture().NumberFormat.NumberDecimalSeparator, L",");
    EXPECT_EQ(l.Culture().Name, L"de-DE");
    l.Reset();
    EXPECT_EQ(l.Culture().NumberFormat.NumberDecimalSeparator, L".");
}

} // namespace
