/*
 * Answers questions about object codes and value types from constant tables, bit masks and short
 * switches. A code is either looked up exactly, in kCodes for its name and dimension or in
 * kSubTables for its element kinds, or reduced by SpatialData to a family that further predicates
 * test. The exact and the masked route can differ: Junctions has dimension 0, yet its family
 * SpatialTIN counts as 2-D. The single piece of mutable state is the atomic counter at the end, so
 * the lookups need no call order.
 */
#include "foundation/QVSystem.h"

#include "platform/Localization.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

using S = QVSystem;

// One named object code: its display key and whether it is a 2-D or a 3-D
// object (grids, elements and vertex lists are neither).
struct CodeInfo {
    S::ObjectsEnum code;
    const wchar_t* key;
    int dimension; // 2, 3 or 0
};

// Sorted by code for the binary search in findCode.
constexpr CodeInfo kCodes[] = {
    {S::Vertices, L"Vertices", 0},
    {S::PointZAlias, L"PointZ", 2},
    {S::Point, L"Point", 2},
    {S::PointZ, L"PointZ", 2},
    {S::PointZA, L"PointZA", 2},
    {S::MultipointZ, L"MultipointZ", 2},
    {S::LineZ, L"LineZ", 2},
    {S::RegionZL, L"Region", 2},
    {S::MultipointZA, L"MultipointZA", 2},
    {S::PolyLine, L"PolyLine", 2},
    {S::Region, L"Region", 2},
    {S::Multipoint, L"Multipoint", 2},
    {S::PolyLineZ, L"PolyLineZ", 2},
    {S::PolylineZA, L"PolylineZA", 2},
    {S::Line, L"Line", 2},
    {S::PointZStruct, L"PointZStruct", 2},
    {S::PointLAS, L"PointLAS", 2},
    {S::PointZAttr, L"PointZAttr", 2},
    {S::Node, L"Node", 2},
    {S::Arc, L"Arc", 2},
    {S::Polygon, L"Polygon", 2},
    {S::Node3D, L"Node3D", 3},
    {S::Arc3D, L"Arc3D", 3},
    {S::NodeSet, L"NodeSet", 2},
    {S::Net, L"Net", 2},
    {S::Net3D, L"Net3D", 3},
    {S::Cover, L"Cover", 2},
    {S::Node3DSet, L"Node3DSet", 3},
    {S::SemanticByte, L"SemanticByte", 0},
    {S::SemanticWord, L"SemanticWord", 0},
    {S::AttributeByte, L"AttributeByte", 0},
    {S::AttributeWord, L"AttributeWord", 0},
    {S::AttributeFloat, L"AttributeFloat", 0},
    {S::AttributeDouble, L"AttributeDouble", 0},
    {S::AttributeShInt, L"AttributeShInt", 0},
    {S::AttributeSgChar, L"AttributeSgChar", 0},
    {S::ImageRGBA, L"ImageRGBA", 0},
    {S::ImageGrayScale, L"ImageGrayScale", 0},
    {S::Raster3DSemByte, L"Raster3DSemByte", 0},
    {S::Raster3DAttrFloat, L"Raster3DAttrFloat", 0},
    {S::Unmapped, L"Unmapped", 0},
    {S::TIN, L"TIN", 2},
    {S::Junctions, L"Junctions", 0},
    {S::Edges, L"Edges", 0},
    {S::Facets, L"Facets", 0},
    {S::Shell, L"Shell", 3},
    {S::Junctions3D, L"Junctions3D", 0},
    {S::Edges3D, L"Edges3D", 0},
    {S::Facets3D, L"Facets3D", 0},
    {S::Graph3D, L"Graph3D", 3},
    {S::GNode3D, L"GNode3D", 3},
    {S::GArc3D, L"GArc3D", 3},
    {S::Fence, L"Fence", 0},
    {S::UCSOSemByte, L"UCSOSemByte", 3},
    {S::UCSOAttrFloat, L"UCSOAttrFloat", 3},
    {S::UCSORGBA, L"UCSORGBA", 3},
    {S::UCSOGrayScale, L"UCSOGrayScale", 3},
};

// A new row must go in at its numeric place or the build stops here. Equal neighbours pass this
// check, and findCode would then reach just the first of them.
static_assert(std::is_sorted(std::begin(kCodes), std::end(kCodes),
                             [](const CodeInfo& a, const CodeInfo& b) { return a.code < b.code; }));

const CodeInfo* findCode(S::ObjectsEnum code)
{
    auto it = std::lower_bound(std::begin(kCodes), std::end(kCodes), code,
                               [](const CodeInfo& e, S::ObjectsEnum c) { return e.code < c; });
    // lower_bound stops at the first code not below the wanted one, so equality must still be
    // tested: 0x20202 lands on Net3D (0x20203) and answers null. The end test comes first because
    // the end may not be dereferenced.
    return it != std::end(kCodes) && it->code == code ? it : nullptr;
}

// The element kinds in the sub-tables 0 to 2 of a container or vertex list.
// `tabled`: the sub-tables are tables of their own (table types 1 to 3);
// `typed`: GetObjectType and IsSubObject know them (the topology containers).
struct SubTables {
    S::ObjectsEnum container;
    // Slots a row leaves out are zero-initialized to ObjectNone, which the lookups below rely on
    // as the mark of an unused sub-table.
    S::ObjectsEnum sub[3];
    bool tabled;
    bool typed;
};

// Searched from the top, so rows may stand in any order, but a container needs a single row: a
// second one would not be reached.
constexpr SubTables kSubTables[] = {
    {S::Multipoint, {S::Point}, false, false},
    {S::Line, {S::Point}, false, false},
    {S::PolyLine, {S::Point}, false, false},
    {S::Region, {S::Point}, false, false},
    {S::RegionZL, {S::Point}, false, false},
    {S::MultipointZ, {S::PointZ}, false, false},
    {S::LineZ, {S::PointZ}, false, false},
    {S::PolyLineZ, {S::PointZ}, false, false},
    {S::MultipointZA, {S::PointZA}, false, false},
    {S::PolylineZA, {S::PointZA}, false, false},
    {S::Arc, {S::Vertices}, false, false},
    {S::Arc3D, {S::Vertices}, false, false},
    {S::GArc3D, {S::Vertices}, false, false},
    {S::NodeSet, {S::Node}, true, true},
    {S::Net, {S::Node, S::Arc}, true, true},
    {S::Cover, {S::Node, S::Arc, S::Polygon}, true, true},
    {S::Node3DSet, {S::Node3D}, true, true},
    {S::Net3D, {S::Node3D, S::Arc3D}, true, true},
    {S::TIN, {S::Junctions, S::Edges, S::Facets}, true, false},
    {S::Shell, {S::Junctions3D, S::Edges3D, S::Facets3D}, true, false},
    {S::Graph3D, {S::GNode3D, S::GArc3D}, true, true},
    {S::UCSOSemByte, {S::Fence}, false, false},
    {S::UCSOAttrFloat, {S::Fence}, false, false},
    {S::UCSORGBA, {S::Fence}, false, false},
    {S::UCSOGrayScale, {S::Fence}, false, false},
};

const SubTables* findSubTables(S::ObjectsEnum container)
{
    for (const SubTables& row : kSubTables)
        if (row.container == container)
            return &row;
    return nullptr;
}

// Every bit of the mask must be present, not just one: 0x40203 matches 0x40200, while 0x40101 does
// not. A zero mask would match any value.
constexpr bool hasAll(uint32_t value, uint32_t mask)
{
    return (value & mask) == mask;
}

struct TypeInfo {
    const char* name;
    uint8_t size;
};

// Indexed directly by the TypesEnum value, so row n must describe type n; inserting a row in the
// middle would shift the name and size of the types after it.
constexpr TypeInfo kTypes[] = {
    {"NoData", 0}, {"Byte", 1},   {"Int32", 4},   {"Int16", 2},    {"Double", 8},  {"String", 0},
    {"Single", 4}, {"Int64", 8},  {"Boolean", 1}, {"DateTime", 8}, {"Array", 32}, {"Bitmap", 255},
};

const TypeInfo* findType(S::TypesEnum type)
{
    // The enumeration is signed: the test for negative values must precede the cast, and together
    // the two tests keep the index inside the table.
    return type >= 0 && size_t(type) < std::size(kTypes) ? &kTypes[type] : nullptr;
}

template <typename T>
double readAs(const void* value)
{
    T v;
    // Copying the bytes, rather than casting the pointer, permits a value at any address, such as
    // a field inside a packed record.
    std::memcpy(&v, value, sizeof v);
    return static_cast<double>(v);
}

std::atomic<int32_t> globalCounter{0};

} // namespace

// The first matching mask wins, so the order of the tests is part of the result. AttributeFloat
// (0x40203) stops at SpatialGridAttribute, Junctions (0x1000001) falls through to SpatialTIN, and
// Vertices (0x1) matches nothing and gives SpatialNone.
QVSystem::SpatialDataEnum QVSystem::SpatialData(ObjectsEnum type)
{
    const uint32_t code = static_cast<uint32_t>(type);
    // Grid and feature masks first: they overlap the broader topology bit.
    for (SpatialDataEnum m : {SpatialGridClass, SpatialGridAttribute, SpatialGridImage, SpatialGrid3DClass,
                              SpatialGrid3DAttribute, SpatialGrid3DOther, SpatialGridOther, SpatialFeatures2D})
        if (hasAll(code, static_cast<uint32_t>(m)))
            return m;
    // The 3-D topology codes also carry the 2-D topology bit.
    if (type == Node3D || type == Arc3D || type == Node3DSet || type == Net3D)
        return SpatialTopology3D;
    for (SpatialDataEnum m : {SpatialTopology2D, SpatialTIN, SpatialShell, SpatialGraph3D, SpatialUnmapped,
                              SpatialCompositeLow, SpatialImage3D, SpatialCompositeHigh})
        if (hasAll(code, static_cast<uint32_t>(m)))
            return m;
    return SpatialNone;
}

bool QVSystem::IsObject2D(ObjectsEnum type)
{
    const CodeInfo* info = findCode(type);
    return info && info->dimension == 2;
}

bool QVSystem::IsObject2D(SpatialDataEnum family)
{
    return family == SpatialFeatures2D || family == SpatialTopology2D || family == SpatialTIN;
}

bool QVSystem::IsObject3D(ObjectsEnum type)
{
    const CodeInfo* info = findCode(type);
    return info && info->dimension == 3;
}

// Grid families answer false here, the 3-D ones included; IsRaster3DObject recognizes those.
bool QVSystem::IsObject3D(SpatialDataEnum family)
{
    switch (family) {
    case SpatialTopology3D:
    case SpatialShell:
    case SpatialGraph3D:
    case SpatialImage3D:
    case SpatialCompositeLow:
    case SpatialCompositeHigh:
        return true;
    default:
        return false;
    }
}

bool QVSystem::IsFeatureObject(SpatialDataEnum family)
{
    switch (family) {
    case SpatialFeatures2D:
    case SpatialTopology2D:
    case SpatialTopology3D:
    case SpatialTIN:
    case SpatialShell:
    case SpatialGraph3D:
    case SpatialImage3D:
    case SpatialUnmapped:
        return true;
    default:
        return false;
    }
}

bool QVSystem::IsFeatureObject(ObjectsEnum type)
{
    return IsFeatureObject(SpatialData(type));
}

bool QVSystem::IsRasterObject(ObjectsEnum type)
{
    // Tests the 2-D raster bit alone. Raster3DSemByte (0x80101) lacks it and answers false.
    return hasAll(static_cast<uint32_t>(type), 0x40000);
}

bool QVSystem::IsRasterObject(SpatialDataEnum family)
{
    return hasAll(static_cast<uint32_t>(family), 0x40000);
}

bool QVSystem::IsRaster3DObject(ObjectsEnum type)
{
    return hasAll(static_cast<uint32_t>(type), 0x80000);
}

bool QVSystem::IsRaster3DObject(SpatialDataEnum family)
{
    return hasAll(static_cast<uint32_t>(family), 0x80000);
}

bool QVSystem::IsGridObject(SpatialDataEnum family)
{
    return IsRasterObject(family) || IsRaster3DObject(family);
}

bool QVSystem::IsGridObject(ObjectsEnum type)
{
    // Goes through the family, so the raster bit is not enough: 0x40001 passes IsRasterObject but
    // matches no family mask and answers false here.
    return IsGridObject(SpatialData(type));
}

bool QVSystem::IsCompositeObject(SpatialDataEnum family)
{
    return family == SpatialCompositeLow || family == SpatialCompositeHigh;
}

bool QVSystem::IsPointObject(ObjectsEnum type)
{
    // PointZAttr (0x12000) has to be named because it lacks the 0x1000 bit that IsPointZStructure
    // requires.
    return type == Point || type == PointZ || type == PointZA || type == PointZAttr || IsPointZStructure(type);
}

bool QVSystem::IsPointZStructure(ObjectsEnum type)
{
    // The mask 0x11000 needs both bits. Node3DSet (0x21203) carries 0x1000 but not 0x10000, so it
    // is not taken for a point structure.
    return hasAll(static_cast<uint32_t>(type), PointZStruct);
}

uint16_t QVSystem::GetPointZStructureSize(ObjectsEnum type)
{
    return type == PointLAS ? 21 : 0;
}

uint8_t QVSystem::GetPointZStructureCountAttributes(ObjectsEnum type)
{
    return type == PointZStruct ? 1 : type == PointLAS ? 11 : 0;
}

QVSystem::ObjectsEnum QVSystem::GetTypeSubObject(ObjectsEnum type, uint32_t subTable)
{
    // Handled before the lookup, so a code without a row still answers itself.
    if (subTable == SelfTable)
        return type;
    const SubTables* row = findSubTables(type);
    return row && subTable < 3 ? row->sub[subTable] : ObjectNone;
}

QVSystem::TableType QVSystem::GetTableTypeSubObject(ObjectsEnum type, uint32_t subTable)
{
    if (subTable == SelfTable)
        return TableObjects;
    const SubTables* row = findSubTables(type);
    if (!row || !row->tabled || subTable >= 3 || row->sub[subTable] == ObjectNone)
        return TableNone;
    // Table types run one ahead of sub-table numbers: sub-table 2 of Cover gives TablePolygons
    // (3). Arc has Vertices in sub-table 0 but is not tabled, so it has left with TableNone above.
    return static_cast<TableType>(subTable + 1);
}

uint32_t QVSystem::GetNumberSubTable(ObjectsEnum container, ObjectsEnum element)
{
    const SubTables* row = findSubTables(container);
    // ObjectNone must be kept out of the search, since it would match the first unused slot, which
    // is 2 for Net.
    if (row && element != ObjectNone)
        for (uint32_t n = 0; n < 3; ++n)
            if (row->sub[n] == element)
                return n;
    // SelfTable also means "not found", so a caller cannot tell an unrelated element from the
    // container itself by this answer.
    return SelfTable;
}

QVSystem::ObjectsEnum QVSystem::GetObjectType(ObjectsEnum type, TableType table)
{
    if (table == TableObjects)
        return type;
    // Keeps table - 1 within 0 to 2; TableNone (-1) would otherwise index before the array.
    if (table < TableNodes || table > TablePolygons)
        return ObjectNone;
    const SubTables* row = findSubTables(type);
    // TIN and Shell are tabled but not typed, so they answer ObjectNone here although
    // GetTableTypeSubObject gives table types for them.
    return row && row->typed ? row->sub[table - 1] : ObjectNone;
}

bool QVSystem::IsSubObject(ObjectsEnum element)
{
    // These are the element kinds found in the typed rows of kSubTables; a new kind there has to
    // be added here as well.
    switch (element) {
    case Node:
    case Node3D:
    case GNode3D:
    case Arc:
    case Arc3D:
    case GArc3D:
    case Polygon:
        return true;
    default:
        return false;
    }
}

bool QVSystem::IsSubObject(ObjectsEnum container, ObjectsEnum element)
{
    const SubTables* row = findSubTables(container);
    return row && row->typed && element != ObjectNone && std::find(row->sub, row->sub + 3, element) != row->sub + 3;
}

CStringA QVSystem::ObjectTypeToString(ObjectsEnum type)
{
    const CodeInfo* info = findCode(type);
    if (!info)
        return CStringA();
    return CStringA(LocalizationManager::Instance().GetResourceString(info->key));
}

// Gives the operator for swapped operands, not the negated one: 5 < x becomes x > 5. Equality and
// inequality are symmetric and come back unchanged.
QVSystem::ComparisonOperation QVSystem::ReverseComparisonOperation(ComparisonOperation op)
{
    switch (op) {
    case CompareLess: return CompareGreater;
    case CompareGreater: return CompareLess;
    case CompareLessOrEqual: return CompareGreaterOrEqual;
    case CompareGreaterOrEqual: return CompareLessOrEqual;
    default: return op;
    }
}

uint8_t QVSystem::GetTypeSize(TypesEnum type)
{
    const TypeInfo* info = findType(type);
    return info ? info->size : 255;
}

CStringA QVSystem::TypeToString(TypesEnum type)
{
    const TypeInfo* info = findType(type);
    return info ? CStringA(info->name) : CStringA();
}

bool QVSystem::ConvertValueToDouble(TypesEnum type, const void* value, double& result)
{
    if (!value)
        return false;
    switch (type) {
    case TypeByte:
    // The byte is converted as it stands, so a Boolean stored as 5 yields 5.0, not 1.0.
    case TypeBoolean: result = readAs<uint8_t>(value); return true;
    case TypeInt32: result = readAs<int32_t>(value); return true;
    case TypeInt16: result = readAs<int16_t>(value); return true;
    case TypeDouble: result = readAs<double>(value); return true;
    case TypeSingle: result = readAs<float>(value); return true;
    case TypeInt64:
    // A double holds integers exactly up to 2^53; larger 64-bit values are rounded.
    case TypeDateTime: result = readAs<int64_t>(value); return true;
    default: return false;
    }
}

QVSystem::SpatialAPIType QVSystem::TELVIX_APIType(SpatialDataEnum family)
{
    if (family == SpatialNone)
        return APINone;
    // Any family other than none and the two composites counts as APIObject, grids included.
    return IsCompositeObject(family) ? APIComposite : APIObject;
}

bool QVSystem::IS_TELVIX_API(SpatialAPIType kind)
{
    return kind == APIObject || kind == APIComposite;
}

int32_t QVSystem::GlobalCounter()
{
    // Unsigned arithmetic: past INT32_MAX the counter wraps to INT32_MIN
    // instead of overflowing.
    const uint32_t previous = static_cast<uint32_t>(globalCounter.fetch_add(1, std::memory_order_relaxed));
    // fetch_add answers the value before the addition, so 1 is added again to get this call's own
    // number. Reading the counter a second time could pick up another thread's increment.
    return static_cast<int32_t>(previous + 1u);
}

void QVSystem::ResetGlobalCounter(int32_t value)
{
    // Setting the counter back makes later calls repeat numbers already given out.
    globalCounter.store(value, std::memory_order_relaxed);
}

} // namespace Quorvane::Telvix::Core::Strakon
