// BaseObject, the root of every spatial object: type code, identifier,
// address (QXID), style index and the attribute record with its null mask and
// array values; its virtual operations in their documented slot order; the
// factory by type code (NewEmptyObject / ReleaseObject), copying, and the
// extent accessors that work on any object without knowing its class.
#pragma once

#include "foundation/Box.h"
#include "foundation/FieldDescription.h"
#include "foundation/Locator.h"
#include "foundation/QVSystem.h"
#include "foundation/SemanticArrayHeader.h"
#include "platform/CString.h"

#include <cstdint>
#include <map>
#include <memory>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

class QVObjectCollection;
class ReprojectionPoints;

// The address of an object in the caller's data; every field -1 when unset.
struct QXID {
    int32_t layerID = -1;
    int32_t mapID = -1;
    int32_t collectID = -1;
    uint64_t objectID = UINT64_MAX;
    uint32_t subID = UINT32_MAX;
};

// The item buffer of one array field (C heap, owned by the object).
struct TDataArraysItem {
    void* data = nullptr;
    uint32_t size = 0;
};

class BaseObject {
public:
    // Bytes of a stored attribute block before its null mask.
    static const uint32_t SemanticHeaderSize;

    explicit BaseObject(QVSystem::ObjectsEnum type);
    BaseObject(const BaseObject& other);
    BaseObject& operator=(const BaseObject& other);

    // ---- Virtual operations, in slot order ----
    /* 0 */ virtual ~BaseObject();
    /* 1 */ virtual void ClearSpatial() = 0;
    /* 2 */ virtual BaseObject* GetGeoClone() const = 0;
    /* 3 */ virtual QVObjectCollection* GetGeoCloneForMapView(const QXBox* extent, int32_t* refStyles,
                                                              int32_t countStyles) const;
    /* 4 */ virtual BaseObject* GetGeoCloneForMapView(const QXBox* extent, double cell) const;
    /* 5 */ virtual void CopyBaseData(const BaseObject* object);
    /* 6 */ virtual void CopySpatialData(const BaseObject* object) = 0;
    /* 7 */ virtual void CopySemanticData(const BaseObject* object);
    /* 8 */ virtual void Load(const void* pointer, int64_t key, bool optimization) = 0;
    /* 9 */ virtual void Load(CFile* file, int64_t key, bool optimization) = 0;
    /* 10 */ virtual uint32_t Save(void* pointer, int64_t key, bool optimization) = 0;
    /* 11 */ virtual uint32_t Save(CFile* file, int64_t key, bool optimization) = 0;
    /* 12 */ virtual bool ResetStyles(int32_t* refStyles, int countStyles);
    /* 13 */ virtual void RecalcExtent() = 0;
    /* 14 */ virtual double GetArea() const = 0;
    /* 15 */ virtual double GetPerimeter() const = 0;
    /* 16 */ virtual LocatorZ GetCenterOfMass() const = 0;
    /* 17 */ virtual double Distance(const Locator* locator) const = 0;
    /* 18 */ virtual double DistanceToVertex(const Locator* locator, Locator* position) const = 0;
    /* 19 */ virtual double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                                              Locator* minVert) const = 0;
    /* 20 */ virtual bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const = 0;
    /* 21 */ virtual bool Intersect(const Box2D* box) const = 0;

    // ---- Factory ----
    // A new empty object of the class of the code, or null when the code has
    // no class (yet). The caller owns it and gives it back to ReleaseObject.
    static BaseObject* NewEmptyObject(QVSystem::ObjectsEnum type);
    // Destroys an object made by NewEmptyObject or a clone; null is allowed.
    static void ReleaseObject(BaseObject* object);

    // ---- Identity and address ----
    QVSystem::ObjectsEnum getType() const { return type_; }
    QVSystem::SpatialDataEnum getSpatialType() const { return QVSystem::SpatialData(type_); }
    uint64_t getID() const { return id_; }
    void putID(uint64_t id) { id_ = id; }
    int32_t getStyleIndex() const { return styleIndex_; }
    void putStyleIndex(int32_t index) { styleIndex_ = index; }
    int32_t getLayerID() const { return address_.layerID; }
    void putLayerID(int32_t id) { address_.layerID = id; }
    int32_t getMapID() const { return address_.mapID; }
    void putMapID(int32_t id) { address_.mapID = id; }
    int32_t getCollectID() const { return address_.collectID; }
    void putCollectID(int32_t id) { address_.collectID = id; }
    uint64_t getObjectID() const { return address_.objectID; }
    void putObjectID(uint64_t id) { address_.objectID = id; }
    uint32_t getSubID() const { return address_.subID; }
    void putSubID(uint32_t id) { address_.subID = id; }
    // The address member itself, to read and write in place.
    QXID* GetID() { return &address_; }
    const QXID* GetID() const { return &address_; }

    // ---- Copying ----
    // Bits of flag: 0x01 geometry, 0x02 attribute record, 0x04 address, id
    // and style index. Nothing for null, this object or another type code.
    void CopyObject(const BaseObject* object, unsigned char flag);
    // ClearSpatial, then ClearSemantic.
    void Clear();

    // ---- Extents of any object ----
    // The 2-D forms read or write a 2-D object's extent, and only the x-y
    // extent of a 3-D object; the QXBox forms the whole extent of a 3-D
    // object and the x-y extent of a 2-D one (its z range is left alone).
    // False for a null pointer or a kind without an extent.
    bool GetObjectExtent(Box2D* extent) const;
    bool GetObjectExtent(QXBox2d4* extent) const;
    bool GetObjectExtent(QXBox* extent) const;
    bool GetObjectExtent(QXBox4* extent) const;
    bool SetObjectExtent(const Box2D* extent);
    bool SetObjectExtent(const QXBox2d4* extent);
    bool SetObjectExtent(const QXBox* extent);
    bool SetObjectExtent(const QXBox4* extent);
    // The extent, then the height range where the kind has one; the z range
    // of the caller's box stays as it was for a kind without heights.
    bool GetObjectFullExtent(QXBox* extent) const;
    bool GetObjectExtentZ(double& minZ, double& maxZ) const;
    bool SetObjectExtentZ(double minZ, double maxZ);
    bool GetObjectExtentZ(float& minZ, float& maxZ) const;
    bool SetObjectExtentZ(float minZ, float maxZ);
    bool GetObjectExtentA(double& minA, double& maxA) const;
    bool SetObjectExtentA(double minA, double maxA);
    bool GetObjectExtentA(float& minA, float& maxA) const;
    bool SetObjectExtentA(float minA, float maxA);

    // Slot 22 of a 2-D object and its answer; -1 for any other object.
    int ReprojectObject(ReprojectionPoints* reprojectionForward);

    // ---- Attribute record ----
    // A record matches a schema when it exists and has the schema's field
    // count and size; most operations refuse a record that does not.
    static uint32_t DataCheckSize(uint16_t count) { return count > 0 ? (uint32_t(count) - 1) / 8 + 1 : 0; }
    uint32_t DataCheckSize() const { return DataCheckSize(dataCount); }
    static uint32_t GetTotalDataSize(uint32_t dataSize, uint16_t dataCount);
    static uint32_t GetTotalDataSize(const QVFieldDescriptionList& fdl);
    uint32_t getTotalDataSize() const { return GetTotalDataSize(dataSize, dataCount); }
    uint32_t getDataSize() const { return dataSize; }
    uint16_t getDataCount() const { return dataCount; }
    void* getData() { return data.get(); }
    const void* getData() const { return data.get(); }
    const unsigned char* getDataCheck() const { return dataCheck.get(); }

    // A set bit means "no value".
    static bool DataCheckGet(const unsigned char* dataCheck, int32_t index)
    {
        return !dataCheck || index < 0 || (dataCheck[index / 8] & QVSystem::BitMask[index % 8]) != 0;
    }
    static void DataCheckPut(unsigned char* dataCheck, int32_t index, bool check)
    {
        if (!dataCheck || index < 0)
            return;
        if (check)
            dataCheck[index / 8] |= QVSystem::BitMask[index % 8];
        else
            dataCheck[index / 8] &= (unsigned char)~QVSystem::BitMask[index % 8];
    }
    bool DataCheckGet(int32_t index) const
    {
        return index >= 0 && index < dataCount && DataCheckGet(dataCheck.get(), index);
    }
    void DataCheckPut(int32_t index, bool check)
    {
        if (index >= 0 && index < dataCount)
            DataCheckPut(dataCheck.get(), index, check);
    }

    // A fresh record for the layout; false, the record as it was, when its
    // stored block would pass 4 GiB (its length is reported in 32 bits).
    bool InitData(uint32_t dataSize, uint16_t dataCount);
    bool InitData(const QVFieldDescriptionList* fdl);
    void ClearSemantic();

    bool GetField(const QVFieldDescriptionList* fdl, int32_t index, const void*& data) const;
    bool GetField(const QVFieldDescriptionList* fdl, int32_t index, SemanticArrayHeader& header) const;
    bool AddField(const QVFieldDescriptionList* fdl, int32_t index, const void* data);
    bool AddField(const QVFieldDescriptionList* fdl, int32_t index, const SemanticArrayHeader& header);
    bool AddNoData(const QVFieldDescriptionList* fdl, int32_t index);
    // Values inside a stored attribute block in memory (plain blocks only).
    static bool GetField(const void* dataSemantic, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                         void*& data);
    static bool SetField(void* dataSemantic, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                         const void* data);
    // The objectID as text (id true), or the text at the start of the record.
    CStringA GetLabel(bool id) const;

    // ---- Array values ----
    bool ExistArray(int32_t index) const;
    const void* GetArray(int32_t index) const;
    bool AddArray(int32_t index, const void* data, uint32_t size);
    void ReleaseArray(int32_t index);
    void ReleaseArrays();
    bool LoadArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index);
    bool LoadArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                   SemanticArrayHeader& header);
    static bool LoadArray(CFile* file, int64_t key, const SemanticArrayHeader& header, void* data);
    bool LoadArrays(CFile* file, int64_t key, const QVFieldDescriptionList* fdl);
    bool SaveArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index, bool saveToEndFile);
    bool SaveArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                   SemanticArrayHeader& header, bool saveToEndFile);
    static bool SaveArray(CFile* file, int64_t key, SemanticArrayHeader& header, const void* data,
                          bool saveToEndFile);
    // Saves every array field that holds a header; false when one of them
    // could not be written (for example blocks larger than its items need),
    // and SaveSemantic with saveArrays then writes no block.
    bool SaveArrays(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, bool saveToEndFile);

    // ---- Stored record ----
    // Position 0 of a file cannot hold a block or an array chain (0 means
    // "append" and "nothing stored"): a save that would land there answers
    // false and writes nothing, so a caller starts its file with a header.
    bool SaveSemantic(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, uint64_t& fieldsOffset,
                      bool saveArrays, bool saveArraysToEndFile);
    bool LoadSemantic(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, uint64_t fieldsOffset,
                      bool loadArrays);
    bool SaveSemantic(void* pointer, int64_t key) const;
    bool LoadSemantic(const void* pointer, int64_t key);

protected:
    using DataArrays = std::map<int32_t, TDataArraysItem>;

    // The header of the array field at index of a record that matches the
    // field's schema; false for a field of another type, one without a
    // value or one beyond the record.
    bool ArrayHeader(const FieldDescription& field, int32_t index, SemanticArrayHeader& header) const;
    bool Matches(const QVFieldDescriptionList* fdl) const
    {
        return fdl && data && dataCount != 0 && dataSize != 0 && dataCount == fdl->GetCount() &&
               dataSize == fdl->GetSize();
    }
    // Creates the record for the schema when there is none; then true when
    // it matches and index names one of its fields.
    bool WritableField(const QVFieldDescriptionList* fdl, int32_t index);

    QVSystem::ObjectsEnum type_;
    uint64_t id_ = UINT64_MAX;
    QXID address_;
    int32_t styleIndex_ = -1;
    uint32_t dataSize = 0;
    uint16_t dataCount = 0;
    std::unique_ptr<uint8_t[]> data;
    std::unique_ptr<unsigned char[]> dataCheck;
    std::unique_ptr<DataArrays> dataArrays;

private:
    void CopySemanticFrom(const BaseObject& other);
    void SetArray(int32_t index, void* buffer, uint32_t size);
};

} // namespace Quorvane::Telvix::Core::Strakon
