#include "foundation/QVSystem.h"

#include "platform/Localization.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using S = QVSystem;

S::ObjectsEnum code(uint32_t value)
{
    return static_cast<S::ObjectsEnum>(static_cast<int32_t>(value));
}

S::SpatialDataEnum family(uint32_t value)
{
    return static_cast<S::SpatialDataEnum>(static_cast<int32_t>(value));
}

// The enumerations are 32-bit values stored in records.
static_assert(sizeof(S::ObjectsEnum) == 4 && sizeof(S::TypesEnum) == 4 && sizeof(S::GroupEnum) == 4);
static_assert(sizeof(S::SpatialDataEnum) == 4 && sizeof(S::Normal) == 4 && sizeof(S::Shape) == 4);
static_assert(S::SpatialCompositeHigh == static_cast<int32_t>(0x80000000u));

// Every named code with its display key, family and dimension, written out
// by value so that a wrong enumerator value is caught too.
struct NamedCode {
    uint32_t value;
    S::ObjectsEnum name;
    const char* key;
    uint32_t family;
    bool is2D;
    bool is3D;
};

const NamedCode kNamedCodes[] = {
    {0x1, S::Vertices, "Vertices", 0, false, false},
    {0x10001, S::PointZAlias, "PointZ", 0x10000, true, false},
    {0x10002, S::Point, "Point", 0x10000, true, false},
    {0x10003, S::PointZ, "PointZ", 0x10000, true, false},
    {0x10004, S::PointZA, "PointZA", 0x10000, true, false},
    {0x10011, S::MultipointZ, "MultipointZ", 0x10000, true, false},
    {0x10012, S::LineZ, "LineZ", 0x10000, true, false},
    {0x10013, S::RegionZL, "Region", 0x10000, true, false},
    {0x10021, S::MultipointZA, "MultipointZA", 0x10000, true, false},
    {0x10022, S::PolyLine, "PolyLine", 0x10000, true, false},
    {0x10023, S::Region, "Region", 0x10000, true, false},
    {0x10031, S::Multipoint, "Multipoint", 0x10000, true, false},
    {0x10032, S::PolyLineZ, "PolyLineZ", 0x10000, true, false},
    {0x10042, S::PolylineZA, "PolylineZA", 0x10000, true, false},
    {0x10052, S::Line, "Line", 0x10000, true, false},
    {0x11000, S::PointZStruct, "PointZStruct", 0x10000, true, false},
    {0x11001, S::PointLAS, "PointLAS", 0x10000, true, false},
    {0x12000, S::PointZAttr, "PointZAttr", 0x10000, true, false},
    {0x20001, S::Node, "Node", 0x20000, true, false},
    {0x20002, S::Arc, "Arc", 0x20000, true, false},
    {0x20003, S::Polygon, "Polygon", 0x20000, true, false},
    {0x20011, S::Node3D, "Node3D", 0x20200, false, true},
    {0x20012, S::Arc3D, "Arc3D", 0x20200, false, true},
    {0x20101, S::NodeSet, "NodeSet", 0x20000, true, false},
    {0x20201, S::Net, "Net", 0x20000, true, false},
    {0x20203, S::Net3D, "Net3D", 0x20200, false, true},
    {0x20401, S::Cover, "Cover", 0x20000, true, false},
    {0x21203, S::Node3DSet, "Node3DSet", 0x20200, false, true},
    {0x40101, S::SemanticByte, "SemanticByte", 0x40100, false, false},
    {0x40102, S::SemanticWord, "SemanticWord", 0x40100, false, false},
    {0x40201, S::AttributeByte, "AttributeByte", 0x40200, false, false},
    {0x40202, S::AttributeWord, "AttributeWord", 0x40200, false, false},
    {0x40203, S::AttributeFloat, "AttributeFloat", 0x40200, false, false},
    {0x40204, S::AttributeDouble, "AttributeDouble", 0x40200, false, false},
    {0x40205, S::AttributeShInt, "AttributeShInt", 0x40200, false, false},
    {0x40206, S::AttributeSgChar, "AttributeSgChar", 0x40200, false, false},
    {0x40401, S::ImageRGBA, "ImageRGBA", 0x40400, false, false},
    {0x40402, S::ImageGrayScale, "ImageGrayScale", 0x40400, false, false},
    {0x80101, S::Raster3DSemByte, "Raster3DSemByte", 0x80100, false, false},
    {0x80203, S::Raster3DAttrFloat, "Raster3DAttrFloat", 0x80200, false, false},
    {0x100000, S::Unmapped, "Unmapped", 0x100000, false, false},
    {0x1000000, S::TIN, "TIN", 0x1000000, true, false},
    {0x1000001, S::Junctions, "Junctions", 0x1000000, false, false},
    {0x1000002, S::Edges, "Edges", 0x1000000, false, false},
    {0x1000003, S::Facets, "Facets", 0x1000000, false, false},
    {0x2000000, S::Shell, "Shell", 0x2000000, false, true},
    {0x2000011, S::Junctions3D, "Junctions3D", 0x2000000, false, false},
    {0x2000012, S::Edges3D, "Edges3D", 0x2000000, false, false},
    {0x2000013, S::Facets3D, "Facets3D", 0x2000000, false, false},
    {0x4000000, S::Graph3D, "Graph3D", 0x4000000, false, true},
    {0x4000011, S::GNode3D, "GNode3D", 0x4000000, false, true},
    {0x4000012, S::GArc3D, "GArc3D", 0x4000000, false, true},
    {0x40000001, S::Fence, "Fence", 0x40000000, false, false},
    {0x40000101, S::UCSOSemByte, "UCSOSemByte", 0x40000000, false, true},
    {0x40000203, S::UCSOAttrFloat, "UCSOAttrFloat", 0x40000000, false, true},
    {0x40000401, S::UCSORGBA, "UCSORGBA", 0x40000000, false, true},
    {0x40000402, S::UCSOGrayScale, "UCSOGrayScale", 0x40000000, false, true},
};

TEST(QVSystemCodes, EveryNamedCodeHasItsKeyFamilyAndDimension)
{
    for (const NamedCode& c : kNamedCodes) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(static_cast<uint32_t>(c.name), c.value);
        EXPECT_EQ(S::ObjectTypeToString(code(c.value)), c.key);
        EXPECT_EQ(static_cast<uint32_t>(S::SpatialData(code(c.value))), c.family);
        EXPECT_EQ(S::IsObject2D(code(c.value)), c.is2D);
        EXPECT_EQ(S::IsObject3D(code(c.value)), c.is3D);
        EXPECT_EQ(S::IsRasterObject(code(c.value)), (c.value & 0x40000) == 0x40000);
        EXPECT_EQ(S::IsRaster3DObject(code(c.value)), (c.value & 0x80000) == 0x80000);
    }
}

TEST(QVSystemCodes, UnnamedCodesGiveTheNeutralAnswers)
{
    for (uint32_t value : {0x0u, 0x2u, 0x10005u, 0x20004u, 0x40000400u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(S::ObjectTypeToString(code(value)).IsEmpty());
        EXPECT_FALSE(S::IsObject2D(code(value)));
        EXPECT_FALSE(S::IsObject3D(code(value)));
        EXPECT_FALSE(S::IsSubObject(code(value)));
        EXPECT_EQ(S::GetTypeSubObject(code(value), 0), S::ObjectNone);
        EXPECT_EQ(S::GetTableTypeSubObject(code(value), 0), S::TableNone);
    }
}

TEST(QVSystemCodes, FamilyMasksAreTestedInOrder)
{
    struct Case {
        uint32_t value;
        uint32_t family;
    } cases[] = {
        {0x0, 0},
        {0x80801, 0x80800},          // no named code, still answered
        {0x20040001, 0x20040000},    // before the 0x20000 and 0x40000000 masks fall short
        {0x20040203, 0x40200},       // a grid mask wins over 0x20040000
        {0x10000000, 0x10000000},
        {0x80000000, 0x80000000},
        {0x30000000, 0x10000000},
        {0x20013, 0x20000},          // not one of the four 3-D topology codes
        {0x21203, 0x20200},
        {0x11020003, 0x20000},       // 0x20000 comes before 0x1000000 and 0x10000000
        {0x100001, 0x100000},
        {0x40010000, 0x10000},       // feature mask before 0x40000000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(static_cast<uint32_t>(S::SpatialData(code(c.value))), c.family);
    }
}

TEST(QVSystemCodes, FamilyPredicates)
{
    struct Case {
        uint32_t family;
        bool is2D, is3D, feature, grid, composite;
        S::SpatialAPIType api;
    } cases[] = {
        {0, false, false, false, false, false, S::APINone},
        {0x10000, true, false, true, false, false, S::APIObject},
        {0x20000, true, false, true, false, false, S::APIObject},
        {0x20200, false, true, true, false, false, S::APIObject},
        {0x40100, false, false, false, true, false, S::APIObject},
        {0x40200, false, false, false, true, false, S::APIObject},
        {0x40400, false, false, false, true, false, S::APIObject},
        {0x80100, false, false, false, true, false, S::APIObject},
        {0x80200, false, false, false, true, false, S::APIObject},
        {0x80800, false, false, false, true, false, S::APIObject},
        {0x20040000, false, false, false, true, false, S::APIObject},
        {0x100000, false, false, true, false, false, S::APIObject},
        {0x1000000, true, false, true, false, false, S::APIObject},
        {0x2000000, false, true, true, false, false, S::APIObject},
        {0x4000000, false, true, true, false, false, S::APIObject},
        {0x10000000, false, true, false, false, true, S::APIComposite},
        {0x40000000, false, true, true, false, false, S::APIObject},
        {0x80000000, false, true, false, false, true, S::APIComposite},
        {0x12345, false, false, false, false, false, S::APIObject}, // not a family: still "ordinary"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const S::SpatialDataEnum f = family(c.family);
        EXPECT_EQ(S::IsObject2D(f), c.is2D);
        EXPECT_EQ(S::IsObject3D(f), c.is3D);
        EXPECT_EQ(S::IsFeatureObject(f), c.feature);
        EXPECT_EQ(S::IsGridObject(f), c.grid);
        EXPECT_EQ(S::IsCompositeObject(f), c.composite);
        EXPECT_EQ(S::TELVIX_APIType(f), c.api);
        EXPECT_EQ(S::IS_TELVIX_API(c.api), c.api != S::APINone);
    }
    EXPECT_FALSE(S::IS_TELVIX_API(static_cast<S::SpatialAPIType>(3)));
    EXPECT_FALSE(S::IS_TELVIX_API(static_cast<S::SpatialAPIType>(-1)));
}

TEST(QVSystemCodes, CodePredicatesFollowTheFamily)
{
    // Grids are neither 2-D nor 3-D, but grid and raster objects.
    EXPECT_TRUE(S::IsGridObject(S::AttributeFloat));
    EXPECT_FALSE(S::IsFeatureObject(S::AttributeFloat));
    EXPECT_TRUE(S::IsGridObject(S::Raster3DSemByte));
    EXPECT_TRUE(S::IsRaster3DObject(S::Raster3DSemByte));
    EXPECT_FALSE(S::IsRasterObject(S::Raster3DSemByte));
    // Elements of TINs and shells are features but neither 2-D nor 3-D.
    EXPECT_TRUE(S::IsFeatureObject(S::Junctions));
    EXPECT_FALSE(S::IsObject2D(S::Junctions));
    EXPECT_FALSE(S::IsObject3D(S::Junctions3D));
    EXPECT_TRUE(S::IsObject3D(S::GNode3D));
    EXPECT_FALSE(S::IsObject3D(S::Fence));
    EXPECT_TRUE(S::IsObject3D(S::UCSOSemByte));
    EXPECT_FALSE(S::IsFeatureObject(S::Vertices));
    // The family forms on a raw family value.
    EXPECT_TRUE(S::IsRasterObject(S::SpatialGridImage));
    EXPECT_TRUE(S::IsRaster3DObject(S::SpatialGrid3DOther));
    EXPECT_FALSE(S::IsRaster3DObject(S::SpatialGridImage));
}

TEST(QVSystemCodes, PointPredicates)
{
    std::set<uint32_t> points = {0x10002, 0x10003, 0x10004, 0x11000, 0x11001, 0x12000};
    for (const NamedCode& c : kNamedCodes)
        EXPECT_EQ(S::IsPointObject(c.name), points.count(c.value) == 1) << c.key << " " << c.value;
    // Any code with both structure bits is a structured point.
    EXPECT_TRUE(S::IsPointZStructure(code(0x11003)));
    EXPECT_TRUE(S::IsPointObject(code(0x11003)));
    EXPECT_FALSE(S::IsPointZStructure(code(0x10000)));

    EXPECT_EQ(S::GetPointZStructureSize(S::PointZStruct), 0);
    EXPECT_EQ(S::GetPointZStructureCountAttributes(S::PointZStruct), 1);
    EXPECT_EQ(S::GetPointZStructureSize(S::PointLAS), 21);
    EXPECT_EQ(S::GetPointZStructureCountAttributes(S::PointLAS), 11);
    EXPECT_EQ(S::GetPointZStructureSize(S::PointZ), 0);
    EXPECT_EQ(S::GetPointZStructureCountAttributes(code(0x11003)), 0);
}

// One row of the sub-table layout: the element codes of sub-tables 0 to 2,
// their table types and the answers of GetObjectType for table types 1 to 3.
struct SubTableRow {
    uint32_t container;
    uint32_t sub[3];
    int32_t tableType[3];
    uint32_t objectType[3];
};

const SubTableRow kSubTableRows[] = {
    {0x10031, {0x10002, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10052, {0x10002, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10022, {0x10002, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10023, {0x10002, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10013, {0x10002, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10011, {0x10003, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10012, {0x10003, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10032, {0x10003, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10021, {0x10004, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x10042, {0x10004, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x20002, {0x1, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x20012, {0x1, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x4000012, {0x1, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x20101, {0x20001, 0, 0}, {1, -1, -1}, {0x20001, 0, 0}},
    {0x20201, {0x20001, 0x20002, 0}, {1, 2, -1}, {0x20001, 0x20002, 0}},
    {0x20401, {0x20001, 0x20002, 0x20003}, {1, 2, 3}, {0x20001, 0x20002, 0x20003}},
    {0x21203, {0x20011, 0, 0}, {1, -1, -1}, {0x20011, 0, 0}},
    {0x20203, {0x20011, 0x20012, 0}, {1, 2, -1}, {0x20011, 0x20012, 0}},
    {0x1000000, {0x1000001, 0x1000002, 0x1000003}, {1, 2, 3}, {0, 0, 0}},
    {0x2000000, {0x2000011, 0x2000012, 0x2000013}, {1, 2, 3}, {0, 0, 0}},
    {0x4000000, {0x4000011, 0x4000012, 0}, {1, 2, -1}, {0x4000011, 0x4000012, 0}},
    {0x40000101, {0x40000001, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x40000203, {0x40000001, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x40000401, {0x40000001, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
    {0x40000402, {0x40000001, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
};

const SubTableRow* rowOf(uint32_t container)
{
    for (const SubTableRow& r : kSubTableRows)
        if (r.container == container)
            return &r;
    return nullptr;
}

TEST(QVSystemSubTables, LookupsOfEveryContainer)
{
    for (const SubTableRow& r : kSubTableRows) {
        SCOPED_TRACE(r.container);
        const S::ObjectsEnum c = code(r.container);
        for (uint32_t n = 0; n < 3; ++n) {
            EXPECT_EQ(static_cast<uint32_t>(S::GetTypeSubObject(c, n)), r.sub[n]);
            EXPECT_EQ(S::GetTableTypeSubObject(c, n), r.tableType[n]);
            EXPECT_EQ(static_cast<uint32_t>(S::GetObjectType(c, static_cast<S::TableType>(n + 1))), r.objectType[n]);
            if (r.sub[n] != 0) {
                EXPECT_EQ(S::GetNumberSubTable(c, code(r.sub[n])), n);
            }
        }
        EXPECT_EQ(S::GetTypeSubObject(c, 3), S::ObjectNone);
        EXPECT_EQ(S::GetTableTypeSubObject(c, 3), S::TableNone);
        EXPECT_EQ(S::GetNumberSubTable(c, S::ObjectNone), S::SelfTable);
    }
}

TEST(QVSystemSubTables, SelfAndOutOfRangeNumbers)
{
    for (const NamedCode& c : kNamedCodes) {
        EXPECT_EQ(S::GetTypeSubObject(c.name, 0xFFFFFFFFu), c.name);
        EXPECT_EQ(S::GetTableTypeSubObject(c.name, 0xFFFFFFFFu), S::TableObjects);
        EXPECT_EQ(S::GetObjectType(c.name, S::TableObjects), c.name);
        EXPECT_EQ(S::GetObjectType(c.name, static_cast<S::TableType>(4)), S::ObjectNone);
        EXPECT_EQ(S::GetObjectType(c.name, S::TableNone), S::ObjectNone);
        EXPECT_EQ(S::GetTypeSubObject(c.name, 0xFFFFFFFEu), S::ObjectNone);
        if (!rowOf(c.value)) {
            EXPECT_EQ(S::GetTypeSubObject(c.name, 0), S::ObjectNone) << c.key;
            EXPECT_EQ(S::GetTableTypeSubObject(c.name, 0), S::TableNone) << c.key;
        }
    }
    EXPECT_EQ(S::GetTypeSubObject(code(0x40000400), 0), S::ObjectNone);
    EXPECT_EQ(S::GetNumberSubTable(S::Net, S::Polygon), 0xFFFFFFFFu);
    EXPECT_EQ(S::GetNumberSubTable(S::Cover, S::Polygon), 2u);
    EXPECT_EQ(S::GetNumberSubTable(S::Point, S::Point), 0xFFFFFFFFu);
}

TEST(QVSystemSubTables, SubObjectsOfTopologyContainersOnly)
{
    std::set<std::pair<uint32_t, uint32_t>> pairs = {
        {0x20101, 0x20001}, {0x21203, 0x20011}, {0x20201, 0x20001}, {0x20201, 0x20002},
        {0x20203, 0x20011}, {0x20203, 0x20012}, {0x20401, 0x20001}, {0x20401, 0x20002},
        {0x20401, 0x20003}, {0x4000000, 0x4000011}, {0x4000000, 0x4000012},
    };
    for (const NamedCode& container : kNamedCodes)
        for (const NamedCode& element : kNamedCodes)
            EXPECT_EQ(S::IsSubObject(container.name, element.name),
                      pairs.count({container.value, element.value}) == 1)
                << container.key << " / " << element.key;

    std::set<uint32_t> elements = {0x20001, 0x20011, 0x4000011, 0x20002, 0x20012, 0x4000012, 0x20003};
    for (const NamedCode& c : kNamedCodes)
        EXPECT_EQ(S::IsSubObject(c.name), elements.count(c.value) == 1) << c.key;
}

TEST(QVSystemValues, TypeSizesAndNames)
{
    struct Case {
        int32_t type;
        uint8_t size;
        const char* name;
    } cases[] = {
        {0, 0, "NoData"},   {1, 1, "Byte"},    {2, 4, "Int32"},     {3, 2, "Int16"},
        {4, 8, "Double"},   {5, 0, "String"},  {6, 4, "Single"},    {7, 8, "Int64"},
        {8, 1, "Boolean"},  {9, 8, "DateTime"}, {10, 32, "Array"},  {11, 255, "Bitmap"},
        {12, 255, ""},      {-1, 255, ""},     {INT32_MIN, 255, ""}, {INT32_MAX, 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto t = static_cast<S::TypesEnum>(c.type);
        EXPECT_EQ(S::GetTypeSize(t), c.size);
        EXPECT_EQ(S::TypeToString(t), c.name);
    }
}

template <typename T>
std::vector<unsigned char> bytesOf(T value)
{
    std::vector<unsigned char> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

TEST(QVSystemValues, ConvertValueToDoubleReadsUnalignedValues)
{
    struct Case {
        S::TypesEnum type;
        std::vector<unsigned char> bytes;
        double expected;
    } cases[] = {
        {S::TypeByte, {0xFF}, 255.0},
        {S::TypeBoolean, {0x01}, 1.0},
        {S::TypeBoolean, {0x02}, 2.0}, // read as a byte, not folded to 1
        {S::TypeInt16, {0x00, 0x80}, -32768.0},
        {S::TypeInt32, {0xFE, 0xFF, 0xFF, 0xFF}, -2.0},
        {S::TypeInt32, bytesOf<int32_t>(INT32_MAX), 2147483647.0},
        {S::TypeSingle, bytesOf(0.1f), static_cast<double>(0.1f)},
        {S::TypeDouble, bytesOf(-1.5e300), -1.5e300},
        {S::TypeInt64, bytesOf<int64_t>(-(int64_t(1) << 53)), -9007199254740992.0},
        {S::TypeDateTime, bytesOf<int64_t>(INT64_MAX), 9223372036854775807.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S::TypeToString(c.type).GetString());
        // Place the value at every misalignment of an 8-byte word.
        for (size_t shift = 0; shift < 8; ++shift) {
            std::vector<unsigned char> buffer(shift + c.bytes.size() + 8, 0xCC);
            std::memcpy(buffer.data() + shift, c.bytes.data(), c.bytes.size());
            double result = 42.0;
            EXPECT_TRUE(S::ConvertValueToDouble(c.type, buffer.data() + shift, result));
            EXPECT_EQ(result, c.expected) << "shift " << shift;
        }
    }
}

TEST(QVSystemValues, ConvertValueToDoubleRefusesLeavingTheResult)
{
    const unsigned char bytes[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int32_t t : {0, 5, 10, 11, 12, -1}) {
        double result = 42.0;
        EXPECT_FALSE(S::ConvertValueToDouble(static_cast<S::TypesEnum>(t), bytes, result)) << t;
        EXPECT_EQ(result, 42.0);
    }
    for (int32_t t = 0; t <= 12; ++t) {
        double result = 42.0;
        EXPECT_FALSE(S::ConvertValueToDouble(static_cast<S::TypesEnum>(t), nullptr, result)) << t;
        EXPECT_EQ(result, 42.0);
    }
}

TEST(QVSystemValues, ReverseComparisonSwapsOnlyTheOrderings)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 4}, {4, 2}, {3, 5}, {5, 3}, {6, 6}, {-1, -1}};
    for (auto [op, reversed] : cases)
        EXPECT_EQ(S::ReverseComparisonOperation(static_cast<S::ComparisonOperation>(op)), reversed) << op;
}

class QVSystemCounter : public ::testing::Test {
protected:
    void TearDown() override { S::ResetGlobalCounter(); }
};

TEST_F(QVSystemCounter, CountsFromOne)
{
    S::ResetGlobalCounter();
    EXPECT_EQ(S::GlobalCounter(), 1);
    EXPECT_EQ(S::GlobalCounter(), 2);
    EXPECT_EQ(S::GlobalCounter(), 3);
}

TEST_F(QVSystemCounter, WrapsPastTheLargestValue)
{
    S::ResetGlobalCounter(INT32_MAX - 1);
    EXPECT_EQ(S::GlobalCounter(), INT32_MAX);
    EXPECT_EQ(S::GlobalCounter(), INT32_MIN);
    EXPECT_EQ(S::GlobalCounter(), INT32_MIN + 1);
    S::ResetGlobalCounter(-2);
    EXPECT_EQ(S::GlobalCounter(), -1);
    EXPECT_EQ(S::GlobalCounter(), 0);
}

} // namespace
