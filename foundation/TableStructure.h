// Descriptive structures over the attribute schema for the host application:
// QVTableStructure (a captioned table of fields with child table
// identifiers), ObjectTypeBaseStructure (the fields of one object type with
// nested structures for its sub-object tables), and the identification
// records QXTSID, QXTSRecord and ObjectsWhereabouts, which the library only
// constructs and copies (their fields have no meaning here, hence the plain
// names).
#pragma once

#include "foundation/FieldDescription.h"
#include "foundation/QVSystem.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

struct QXTSID {
    int32_t id0 = -1;
    int32_t id1 = -1;
    int32_t id2 = -1;
    int32_t id3 = -1;
};

struct QXTSRecord {
    int32_t value0 = -1;
    int32_t value1 = -1;
    int64_t value2 = -1;
    int32_t value3 = -1;
    int32_t value4 = -1;
    uint16_t value5 = 0xFFFF;
    int32_t value6 = 0;
};

struct ObjectsWhereabouts {
    int32_t value0 = -1;
    int32_t value1 = -1;
    int64_t value2 = -1;
    int32_t value3 = -1;
    int32_t value4 = -1;
    int32_t value5 = -1;
    uint16_t value6 = 0xFFFF;
    int32_t value7 = 0;
};

class QVTableStructure {
public:
    QVTableStructure();
    explicit QVTableStructure(const CStringA& caption);
    QVTableStructure(const QVTableStructure& other);
    QVTableStructure& operator=(const QVTableStructure& other);
    ~QVTableStructure();

    // Empties the fields and the children; caption, type and flags stay.
    void Clear();

    QVSystem::ObjectsEnum getType() const { return type_; }
    void putType(QVSystem::ObjectsEnum type) { type_ = type; }
    bool getRequested() const { return requested_; }
    void putRequested(bool requested) { requested_ = requested; }
    bool getAddSemanticFields() const { return addSemanticFields_; }
    void putAddSemanticFields(bool add) { addSemanticFields_ = add; }
    CStringA& GetCaption() { return caption_; }
    const CStringA& GetCaption() const { return caption_; }
    void SetCaption(const CStringA& caption) { caption_ = caption; }

    FieldDescription* GetField(int32_t index) { return fields_.GetField(index); }
    const FieldDescription* GetField(int32_t index) const { return fields_.GetField(index); }
    int32_t GetFieldsCount() const { return fields_.GetCount(); }
    QVFieldDescriptionList* GetFieldDescriptions() { return &fields_; }
    const QVFieldDescriptionList* GetFieldDescriptions() const { return &fields_; }

    // The new field's order and id are the count modulo 256; answers its
    // index, -1 when the list refuses it.
    int32_t AddField(QVSystem::TypesEnum type, const char* name, QVSystem::GroupEnum group,
                     FieldDescription::EditEnum editabled, bool queries, uint16_t size);
    int32_t AddFieldClone(const FieldDescription* field);
    int32_t AddFieldClone(const FieldDescription* field, bool queries);

    int32_t AddChildrenID(const QXTSID& id);
    QXTSID* GetChildrenID(int32_t index);
    const QXTSID* GetChildrenID(int32_t index) const;
    int32_t GetChildrenCount() const { return int32_t(children_.size()); }

    // A new structure with the same content; the caller owns it.
    QVTableStructure* Clone() const;

private:
    void CopyFrom(const QVTableStructure& other);

    CStringA caption_;
    QVSystem::ObjectsEnum type_ = QVSystem::ObjectNone;
    QVFieldDescriptionList fields_;
    std::vector<QXTSID> children_;
    bool requested_ = false;
    bool addSemanticFields_ = false;
};

class ObjectTypeBaseStructure {
public:
    ObjectTypeBaseStructure();
    explicit ObjectTypeBaseStructure(QVSystem::ObjectsEnum type);
    ObjectTypeBaseStructure(const ObjectTypeBaseStructure& other);
    ObjectTypeBaseStructure& operator=(const ObjectTypeBaseStructure& other);
    ~ObjectTypeBaseStructure();

    static ObjectTypeBaseStructure* NewObjectTypeBaseStructure(QVSystem::ObjectsEnum type);
    static void ReleaseObjectTypeBaseStructure(ObjectTypeBaseStructure* structure);

    // Empties the fields and destroys every sub-structure.
    void Clear();

    QVSystem::ObjectsEnum getType() const { return type_; }
    bool getAddSemanticFields() const { return addSemanticFields_; }
    void putAddSemanticFields(bool add) { addSemanticFields_ = add; }

    // As QVTableStructure::AddField, with the size normalised first: a String
    // of size 0 gets 255, every other type its fixed size.
    int32_t AddField(QVSystem::TypesEnum type, const char* name, QVSystem::GroupEnum group,
                     FieldDescription::EditEnum editabled, bool queries, uint16_t size);
    FieldDescription* GetField(int32_t index) { return fields_.GetField(index); }
    const FieldDescription* GetField(int32_t index) const { return fields_.GetField(index); }
    int32_t GetFieldsCount() const { return fields_.GetCount(); }

    // Takes ownership and answers the index; -1 (nothing taken) for null.
    int32_t AddSubObjectStructure(ObjectTypeBaseStructure* structure);
    ObjectTypeBaseStructure* GetSubObjectStructure(int32_t index);
    const ObjectTypeBaseStructure* GetSubObjectStructure(int32_t index) const;
    int32_t GetSubObjectCount() const { return subStructures_ ? int32_t(subStructures_->size()) : 0; }

private:
    using SubStructures = std::vector<std::unique_ptr<ObjectTypeBaseStructure>>;

    QVSystem::ObjectsEnum type_ = QVSystem::ObjectNone;
    QVFieldDescriptionList fields_;
    bool addSemanticFields_ = false;
    // Created on the first AddSubObjectStructure.
    std::unique_ptr<SubStructures> subStructures_;
};

} // namespace Quorvane::Telvix::Core::Strakon
