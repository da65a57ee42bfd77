/*
 * Looks up display texts by key in a table fixed at compile time, so a lookup needs no loading
 * step. A key passes through a binary search and an exact comparison, and a miss comes back as an
 * empty string rather than an error. The lookups read only the table, so the culture held by the
 * shared instance does not change their answers.
 */
#include "platform/Localization.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Entry = std::pair<std::wstring_view, std::wstring_view>;

// The library's own string table, sorted by key. The object type names are
// their own keys; the other texts are the messages and labels the library
// shows.
constexpr std::array kTable = std::to_array<Entry>({
    {L"Arc", L"Arc"},
    {L"Arc3D", L"Arc3D"},
    {L"AttributeByte", L"AttributeByte"},
    {L"AttributeDouble", L"AttributeDouble"},
    {L"AttributeFloat", L"AttributeFloat"},
    {L"AttributeSgChar", L"AttributeSgChar"},
    {L"AttributeShInt", L"AttributeShInt"},
    {L"AttributeWord", L"AttributeWord"},
    {L"Cover", L"Cover"},
    {L"Edges", L"Edges"},
    {L"Edges3D", L"Edges3D"},
    {L"Facets", L"Facets"},
    {L"Facets3D", L"Facets3D"},
    {L"Fence", L"Fence"},
    {L"GArc3D", L"GArc3D"},
    {L"GNode3D", L"GNode3D"},
    {L"Graph3D", L"Graph3D"},
    {L"ImageGrayScale", L"ImageGrayScale"},
    {L"ImageRGBA", L"ImageRGBA"},
    {L"InvalidSplitFilesArguments", L"Invalid splitting parameters"},
    {L"Junctions", L"Junctions"},
    {L"Junctions3D", L"Junctions3D"},
    {L"Line", L"Line"},
    {L"LineZ", L"LineZ"},
    {L"Multipoint", L"Multipoint"},
    {L"MultipointZ", L"MultipointZ"},
    {L"MultipointZA", L"MultipointZA"},
    {L"Net", L"Net"},
    {L"Net3D", L"Net3D"},
    {L"Node", L"Node"},
    {L"Node3D", L"Node3D"},
    {L"Node3DSet", L"Node3DSet"},
    {L"NodeSet", L"NodeSet"},
    {L"Point", L"Point"},
    {L"PointLAS", L"PointLAS"},
    {L"PointZ", L"PointZ"},
    {L"PointZA", L"PointZA"},
    {L"PointZAttr", L"PointZAttr"},
    {L"PointZStruct", L"PointZStruct"},
    {L"PolyLine", L"PolyLine"},
    {L"PolyLineZ", L"PolyLineZ"},
    {L"Polygon", L"Polygon"},
    {L"PolylineZA", L"PolylineZA"},
    {L"Raster3DAttrFloat", L"Raster3DAttrFloat"},
    {L"Raster3DSemByte", L"Raster3DSemByte"},
    {L"Region", L"Region"},
    {L"SemanticByte", L"SemanticByte"},
    {L"SemanticWord", L"SemanticWord"},
    {L"Shell", L"Shell"},
    {L"TIN", L"TIN"},
    {L"UCSOAttrFloat", L"UCSOAttrFloat"},
    {L"UCSOGrayScale", L"UCSOGrayScale"},
    {L"UCSORGBA", L"UCSORGBA"},
    {L"UCSOSemByte", L"UCSOSemByte"},
    {L"Unmapped", L"Unmapped"},
    {L"Vertices", L"Vertices"},
    {L"noData", L"NoData"},
    {L"no_data", L"No Data"},
});

// The binary search below relies on this order, so a misplaced entry stops the build. Order goes
// by character code, capitals before small letters: "PolyLineZ", "Polygon", "PolylineZA", since L
// < g < l.
static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }),
              "the string table must stay sorted by key");

} // namespace

// The instance is built on the first call and the same one is answered afterwards, so a culture
// set through one caller is seen by the others.
LocalizationManager& LocalizationManager::Instance()
{
    static LocalizationManager instance;
    return instance;
}

CStringW LocalizationManager::GetResourceString(std::wstring_view key) const
{
    // Finds the first entry whose key is not less than the one asked for, which need not be a
    // match: "Lines" sorts after "LineZ" and lands on "Multipoint".
    auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                               [](const Entry& e, std::wstring_view k) { return e.first < k; });
    // The end test must come first, as a key past "no_data" leaves no entry to compare.
    if (it == kTable.end() || it->first != key)
        return CStringW();
    return CStringW(it->second);
}

CStringW LocalizationManager::GetResourceString(const wchar_t* key) const
{
    // A string_view must not be built from a null pointer, so null is answered before the
    // conversion, which reads up to the terminating zero.
    return key ? GetResourceString(std::wstring_view(key)) : CStringW();
}
