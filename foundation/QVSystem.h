// QVSystem: the static-only class of object type codes, value type codes and
// the small enumerations around them, with the predicates and tables that
// answer questions about them, plus the scrambler and file services that are
// static members of the same class. Callers use the enumerations and call the
// static members; the class is never constructed.
//
// Enumerator names. The codes are values in the stored records; their C++
// names are ours and are chosen so that every value can be named:
//  - ObjectsEnum: the display key of the code (QVSystem::Point is 0x10002,
//    QVSystem::PolylineZA 0x10042, QVSystem::Junctions 0x1000001). Two keys
//    name two codes each: 0x10003 is PointZ and 0x10001 PointZAlias;
//    0x10023 is Region and 0x10013 RegionZL (the name of its class).
//    ObjectNone (0) is the "no element kind" answer of the sub-table lookups.
//  - SpatialDataEnum: Spatial + the family (SpatialFeatures2D 0x10000,
//    SpatialTopology3D 0x20200, SpatialGridAttribute 0x40200, ...).
//  - TypesEnum: Type + the name of TypeToString (TypeInt32 2, TypeSingle 6).
//  - GroupEnum: Group + its group text (GroupSemantic 16).
//  - ComparisonOperation: Compare + the relation (CompareLessOrEqual 3).
//  - Normal: Normal + the plane projected onto (NormalXY 3), NormalNone 0.
//  - TableType: Table + the table (TableObjects 0, TableNodes 1, TableArcs 2,
//    TablePolygons 3 - junctions, edges and facets use the same numbers),
//    TableNone -1.
//  - SpatialAPIType: API + the kind (APINone, APIObject, APIComposite).
// All enumerations are unscoped with a 32-bit signed underlying type, so the
// names are members of QVSystem and values mix freely with masks.
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

class QVFieldDescriptionList;
class AttributeDescriptionList;

class QVSystem {
public:
    QVSystem() = delete;

    // Object type code, bit-structured: its family is found by masks.
    enum ObjectsEnum : int32_t {
        ObjectNone = 0,
        Vertices = 0x1,
        PointZAlias = 0x10001,
        Point = 0x10002,
        PointZ = 0x10003,
        PointZA = 0x10004,
        MultipointZ = 0x10011,
        LineZ = 0x10012,
        RegionZL = 0x10013,
        MultipointZA = 0x10021,
        PolyLine = 0x10022,
        Region = 0x10023,
        Multipoint = 0x10031,
        PolyLineZ = 0x10032,
        PolylineZA = 0x10042,
        Line = 0x10052,
        PointZStruct = 0x11000,
        PointLAS = 0x11001,
        PointZAttr = 0x12000,
        Node = 0x20001,
        Arc = 0x20002,
        Polygon = 0x20003,
        Node3D = 0x20011,
        Arc3D = 0x20012,
        NodeSet = 0x20101,
        Net = 0x20201,
        Net3D = 0x20203,
        Cover = 0x20401,
        Node3DSet = 0x21203,
        SemanticByte = 0x40101,
        SemanticWord = 0x40102,
        AttributeByte = 0x40201,
        AttributeWord = 0x40202,
        AttributeFloat = 0x40203,
        AttributeDouble = 0x40204,
        AttributeShInt = 0x40205,
        AttributeSgChar = 0x40206,
        ImageRGBA = 0x40401,
        ImageGrayScale = 0x40402,
        Raster3DSemByte = 0x80101,
        Raster3DAttrFloat = 0x80203,
        Unmapped = 0x100000,
        TIN = 0x1000000,
        Junctions = 0x1000001,
        Edges = 0x1000002,
        Facets = 0x1000003,
        Shell = 0x2000000,
        Junctions3D = 0x2000011,
        Edges3D = 0x2000012,
        Facets3D = 0x2000013,
        Graph3D = 0x4000000,
        GNode3D = 0x4000011,
        GArc3D = 0x4000012,
        Fence = 0x40000001,
        UCSOSemByte = 0x40000101,
        UCSOAttrFloat = 0x40000203,
        UCSORGBA = 0x40000401,
        UCSOGrayScale = 0x40000402,
    };

    // Object family, the answer of SpatialData. No named code falls in
    // SpatialGrid3DOther or SpatialGridOther; codes carrying their bits do.
    enum SpatialDataEnum : int32_t {
        SpatialNone = 0,
        SpatialFeatures2D = 0x10000,
        SpatialTopology2D = 0x20000,
        SpatialTopology3D = 0x20200,
        SpatialGridClass = 0x40100,
        SpatialGridAttribute = 0x40200,
        SpatialGridImage = 0x40400,
        SpatialGrid3DClass = 0x80100,
        SpatialGrid3DAttribute = 0x80200,
        SpatialGrid3DOther = 0x80800,
        SpatialGridOther = 0x20040000,
        SpatialUnmapped = 0x100000,
        SpatialTIN = 0x1000000,
        SpatialShell = 0x2000000,
        SpatialGraph3D = 0x4000000,
        SpatialCompositeLow = 0x10000000,
        SpatialImage3D = 0x40000000,
        SpatialCompositeHigh = INT32_MIN, // the bit 0x80000000
    };

    // Which table of an object holds a kind of element.
    enum TableType : int32_t {
        TableNone = -1,
        TableObjects = 0,
        TableNodes = 1,
        TableArcs = 2,
        TablePolygons = 3,
    };

    enum SpatialAPIType : int32_t {
        APINone = 0,
        APIObject = 1,
        APIComposite = 2,
    };

    // Value type of an attribute field or grid cell.
    enum TypesEnum : int32_t {
        TypeNoData = 0,
        TypeByte = 1,
        TypeInt32 = 2,
        TypeInt16 = 3,
        TypeDouble = 4,
        TypeString = 5,
        TypeSingle = 6,
        TypeInt64 = 7,
        TypeBoolean = 8,
        TypeDateTime = 9,
        TypeArray = 10,
        TypeBitmap = 11,
    };

    // Group of an attribute field, a bit value.
    enum GroupEnum : int32_t {
        GroupUnknown = 0,
        GroupID = 1,
        GroupSpatial = 2,
        GroupSpatialCoordinates = 4,
        GroupSpatialSemantic = 8,
        GroupSemantic = 16,
        GroupStyle = 32,
    };

    // Relational operator of a condition.
    enum ComparisonOperation : int32_t {
        CompareEqual = 0,
        CompareNotEqual = 1,
        CompareLess = 2,
        CompareLessOrEqual = 3,
        CompareGreater = 4,
        CompareGreaterOrEqual = 5,
    };

    // Plane onto which a 3-D point is projected for a plane test; any value
    // other than 1 to 3 means no projection.
    enum Normal : int32_t {
        NormalNone = 0,
        NormalYZ = 1,
        NormalXZ = 2,
        NormalXY = 3,
    };

    // Display shape code stored by 3-D nodes and arcs; only "none" is fixed.
    enum Shape : int32_t {
        ShapeNone = 0,
    };

    // Bit i of a null mask is BitMask[i % 8] in byte i / 8.
    static constexpr uint8_t BitMask[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    // Exported limits for callers; nothing in the library reads them.
    static constexpr int32_t LimitObjects = 50000;
    static constexpr int32_t SizeObjectsBlock = 5000;

    // Sub-table number that stands for the object itself.
    static constexpr uint32_t SelfTable = 0xFFFFFFFFu;

    // ---- Type codes and value types (QVSystem.cpp) ----
    static SpatialDataEnum SpatialData(ObjectsEnum type);
    static bool IsObject2D(ObjectsEnum type);
    static bool IsObject2D(SpatialDataEnum family);
    static bool IsObject3D(ObjectsEnum type);
    static bool IsObject3D(SpatialDataEnum family);
    static bool IsFeatureObject(SpatialDataEnum family);
    static bool IsFeatureObject(ObjectsEnum type);
    static bool IsRasterObject(ObjectsEnum type);
    static bool IsRasterObject(SpatialDataEnum family);
    static bool IsRaster3DObject(ObjectsEnum type);
    static bool IsRaster3DObject(SpatialDataEnum family);
    static bool IsGridObject(SpatialDataEnum family);
    static bool IsGridObject(ObjectsEnum type);
    static bool IsCompositeObject(SpatialDataEnum family);
    static bool IsPointObject(ObjectsEnum type);
    static bool IsPointZStructure(ObjectsEnum type);
    static uint16_t GetPointZStructureSize(ObjectsEnum type);
    static uint8_t GetPointZStructureCountAttributes(ObjectsEnum type);

    // Element kinds of a container's sub-tables; sub-table SelfTable is the
    // object itself.
    static ObjectsEnum GetTypeSubObject(ObjectsEnum type, uint32_t subTable);
    static TableType GetTableTypeSubObject(ObjectsEnum type, uint32_t subTable);
    static uint32_t GetNumberSubTable(ObjectsEnum container, ObjectsEnum element);
    static ObjectsEnum GetObjectType(ObjectsEnum type, TableType table);
    static bool IsSubObject(ObjectsEnum element);
    static bool IsSubObject(ObjectsEnum container, ObjectsEnum element);

    // Localized display name of a code; empty for a code without a key.
    static CStringA ObjectTypeToString(ObjectsEnum type);

    static ComparisonOperation ReverseComparisonOperation(ComparisonOperation op);

    // Bytes of a value of the type: 0 for NoData and String, 32 for Array,
    // 255 for Bitmap and unknown types.
    static uint8_t GetTypeSize(TypesEnum type);
    static CStringA TypeToString(TypesEnum type);
    // Reads the (possibly unaligned) value at `value` as a double; false and
    // `result` untouched for a null pointer or a type that does not convert.
    static bool ConvertValueToDouble(TypesEnum type, const void* value, double& result);

    static SpatialAPIType TELVIX_APIType(SpatialDataEnum family);
    static bool IS_TELVIX_API(SpatialAPIType kind);

    // Adds 1 to the process-wide counter and answers the new value (1 on the
    // first call). Past INT32_MAX it wraps to INT32_MIN. Atomic.
    static int32_t GlobalCounter();
    // Test hook: sets the counter so that the next GlobalCounter answers
    // value + 1.
    static void ResetGlobalCounter(int32_t value = 0);

    // ---- Keyed byte scrambler (QVSystemScrambler.cpp) ----
    // An obfuscation of stored bytes, its own inverse; a key of 0 stores bytes
    // plain. Pass the offset as an unsigned value (0u) or leave it out: a
    // plain 0 would also match the masked form.
    static void Encrypt(void* buffer, int32_t size, int64_t key, uint32_t offset = 0);
    static void Encrypt(void* buffer, int32_t size, int64_t key, const void* mask);
    static void ReadEncrypt(const void* pointer, void* buffer, int32_t size, int64_t key);
    static void ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key);
    static void ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key, uint32_t offset);
    static void WriteEncrypt(void* pointer, const void* buffer, int32_t size, int64_t key);
    static void WriteEncrypt(CFile* file, const void* buffer, int32_t size, int64_t key);
    static int64_t MakeRandomKey();
    static void EncryptFileA(const wchar_t* sourceFile, const wchar_t* destinationFile,
                             const unsigned char* key);
    // The bytes EncryptFileA would write for sourceFile, answered in memory
    // (no file is written); fails as EncryptFileA fails to read.
    static std::string EncryptFileToMemory(const wchar_t* sourceFile, const unsigned char* key);

    // ---- File services (QVSystemFiles.cpp) ----
    static bool CopyFile(const wchar_t* sourceName, const wchar_t* destName, bool rename,
                         bool* terminate, double* progress, CStringA* taskDescription);
    static void SplitFile(const wchar_t* sourceFile, const std::vector<CStringW>& destinationFileNames);
    // The same split of a container held in memory into exactly partCount
    // parts, answered as views into `container`; it fails as SplitFile would
    // on a file of these bytes (a short read names sourceName), and then
    // answers no part.
    static std::vector<std::string_view> SplitBuffer(std::string_view container, size_t partCount,
                                                     const wchar_t* sourceName);
    static void CombineFiles(const std::vector<CStringW>& sourceFileNames, const wchar_t* destinationFiles);
    static void DeleteFiles(const wchar_t* filePathMask);
    static bool GetFreeDiskSpace(const wchar_t* fileName, uint64_t& rdwFreeSpace);
    static uint64_t ForecastSize(ObjectsEnum type, uint32_t width, uint32_t height);
    static uint64_t ForecastSize(ObjectsEnum type, uint32_t width, uint32_t height, uint32_t depth);
    static CStringW GetFilePath(const wchar_t* fullPath, unsigned int fileNameLength);
    static bool GetFileModificationTime(const CFile* file, uint64_t& mtime);

    // ---- Attribute schema conversions (QVSystemAttributes.cpp) ----
    static void ConvertFDLtoADL(const QVFieldDescriptionList& fdl, AttributeDescriptionList& adl);
    static void ConvertADLtoFDL(const AttributeDescriptionList& adl, QVFieldDescriptionList& fdl);
};

} // namespace Quorvane::Telvix::Core::Strakon
