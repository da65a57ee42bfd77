/*
 * Both structures append fields through AddOrderedField, which derives a field's order, id and
 * offset from what the list already holds, so the order of the calls fixes the layout.
 * QVTableStructure passes sizes on as given and copies its fields one by one.
 * ObjectTypeBaseStructure normalises sizes first, copies its list whole and its nested structures
 * recursively. In both, an addition that is refused answers -1.
 */
#include "foundation/TableStructure.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Adds a field at the end of the list with order and id = count modulo 256.
int32_t AddOrderedField(QVFieldDescriptionList& fields, QVSystem::TypesEnum type, const char* name,
                        QVSystem::GroupEnum group, FieldDescription::EditEnum editabled, bool queries,
                        uint16_t size)
{
    if (type == QVSystem::TypeString && size > FieldDescription::MaxStringSize)
        return -1;
    // An empty list asks for index -1 and needs null back, which puts the first field at offset 0.
    // Later fields follow the last without padding: after one at offset 4 of size 8, the next
    // starts at 12.
    const FieldDescription* last = fields.GetField(fields.GetCount() - 1);
    uint32_t offset = last ? uint32_t(last->getOffset()) + last->getSize() : 0;
    // With 256 fields present, the next gets number 0 again.
    return fields.AddField(FieldDescription(type, name, (unsigned char)(fields.GetCount() % 256), size,
                                            uint16_t(offset), group, editabled, queries));
}

} // namespace

// ---------------------------------------------------------------------------
// QVTableStructure

QVTableStructure::QVTableStructure() = default;
QVTableStructure::QVTableStructure(const CStringA& caption) : caption_(caption) {}
QVTableStructure::QVTableStructure(const QVTableStructure& other) { CopyFrom(other); }

QVTableStructure& QVTableStructure::operator=(const QVTableStructure& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so a copy that throws leaves this
        // object as it was; the old content goes with the temporary.
        QVTableStructure copy(other);
        std::swap(caption_, copy.caption_);
        std::swap(type_, copy.type_);
        std::swap(fields_, copy.fields_);
        std::swap(children_, copy.children_);
        std::swap(requested_, copy.requested_);
        std::swap(addSemanticFields_, copy.addSemanticFields_);
    }
    return *this;
}

QVTableStructure::~QVTableStructure() = default;

// Fields are appended, not replaced, so the target must start with none, as it does in the copy
// constructor. Offsets and orders are worked out anew by position, while ids are kept.
void QVTableStructure::CopyFrom(const QVTableStructure& other)
{
    caption_ = other.caption_;
    requested_ = other.requested_;
    type_ = other.type_;
    addSemanticFields_ = other.addSemanticFields_;
    children_ = other.children_;
    for (int32_t i = 0; i < other.GetFieldsCount(); ++i)
        AddFieldClone(other.GetField(i));
}

void QVTableStructure::Clear()
{
    fields_.Clear();
    children_.clear();
}

int32_t QVTableStructure::AddField(QVSystem::TypesEnum type, const char* name, QVSystem::GroupEnum group,
                                   FieldDescription::EditEnum editabled, bool queries, uint16_t size)
{
    return AddOrderedField(fields_, type, name, group, editabled, queries, size);
}

int32_t QVTableStructure::AddFieldClone(const FieldDescription* field)
{
    return field ? AddFieldClone(field, field->getQueries()) : -1;
}

int32_t QVTableStructure::AddFieldClone(const FieldDescription* field, bool queries)
{
    if (!field)
        return -1;
    int32_t index = AddField(field->getType(), field->GetName(), field->getGroup(), field->getEditMode(), queries,
                             field->getSize());
    // AddField numbered the new field by its position; the source's own id replaces that number.
    if (index >= 0)
        fields_.GetField(index)->putID(field->getID());
    return index;
}

int32_t QVTableStructure::AddChildrenID(const QXTSID& id)
{
    children_.push_back(id);
    return int32_t(children_.size() - 1);
}

// The pointer leads into the vector, so a later AddChildrenID, Clear or assignment can leave it
// dangling.
QXTSID* QVTableStructure::GetChildrenID(int32_t index)
{
    return index >= 0 && size_t(index) < children_.size() ? &children_[size_t(index)] : nullptr;
}

const QXTSID* QVTableStructure::GetChildrenID(int32_t index) const
{
    return const_cast<QVTableStructure*>(this)->GetChildrenID(index);
}

QVTableStructure* QVTableStructure::Clone() const { return new QVTableStructure(*this); }

// ---------------------------------------------------------------------------
// ObjectTypeBaseStructure

ObjectTypeBaseStructure::ObjectTypeBaseStructure() = default;
ObjectTypeBaseStructure::ObjectTypeBaseStructure(QVSystem::ObjectsEnum type) : type_(type) {}

ObjectTypeBaseStructure::ObjectTypeBaseStructure(const ObjectTypeBaseStructure& other)
    : type_(other.type_), fields_(other.fields_), addSemanticFields_(other.addSemanticFields_)
{
    if (other.subStructures_) {
        subStructures_ = std::make_unique<SubStructures>();
        // Each nested structure is copied with its own subtree, so the two trees share nothing.
        // Entries can be dereferenced because AddSubObjectStructure refuses null.
        for (const auto& sub : *other.subStructures_)
            subStructures_->push_back(std::make_unique<ObjectTypeBaseStructure>(*sub));
    }
}

ObjectTypeBaseStructure& ObjectTypeBaseStructure::operator=(const ObjectTypeBaseStructure& other)
{
    if (this != &other) {
        // Copying first also allows assignment from one of this object's own sub-structures: the
        // old tree is destroyed only when the temporary goes, after the reading is done.
        ObjectTypeBaseStructure copy(other);
        std::swap(type_, copy.type_);
        std::swap(fields_, copy.fields_);
        std::swap(addSemanticFields_, copy.addSemanticFields_);
        std::swap(subStructures_, copy.subStructures_);
    }
    return *this;
}

ObjectTypeBaseStructure::~ObjectTypeBaseStructure() = default;

ObjectTypeBaseStructure* ObjectTypeBaseStructure::NewObjectTypeBaseStructure(QVSystem::ObjectsEnum type)
{
    return new ObjectTypeBaseStructure(type);
}

// Only for structures not handed to AddSubObjectStructure, since a parent deletes those itself.
// Null is accepted.
void ObjectTypeBaseStructure::ReleaseObjectTypeBaseStructure(ObjectTypeBaseStructure* structure)
{
    delete structure;
}

void ObjectTypeBaseStructure::Clear()
{
    fields_.Clear();
    subStructures_.reset();
}

int32_t ObjectTypeBaseStructure::AddField(QVSystem::TypesEnum type, const char* name, QVSystem::GroupEnum group,
                                          FieldDescription::EditEnum editabled, bool queries, uint16_t size)
{
    // The caller's size counts only for strings. One above MaxStringSize passes through here
    // unchanged and is refused by AddOrderedField.
    if (type != QVSystem::TypeString)
        size = QVSystem::GetTypeSize(type);
    else if (size == 0)
        size = FieldDescription::MaxStringSize;
    return AddOrderedField(fields_, type, name, group, editabled, queries, size);
}

int32_t ObjectTypeBaseStructure::AddSubObjectStructure(ObjectTypeBaseStructure* structure)
{
    if (!structure)
        return -1;
    if (!subStructures_)
        subStructures_ = std::make_unique<SubStructures>();
    // From here on the parent deletes the structure, so a pointer may be added only once and to
    // one parent.
    subStructures_->emplace_back(structure);
    return int32_t(subStructures_->size() - 1);
}

ObjectTypeBaseStructure* ObjectTypeBaseStructure::GetSubObjectStructure(int32_t index)
{
    if (!subStructures_ || index < 0 || size_t(index) >= subStructures_->size())
        return nullptr;
    return (*subStructures_)[size_t(index)].get();
}

const ObjectTypeBaseStructure* ObjectTypeBaseStructure::GetSubObjectStructure(int32_t index) const
{
    return const_cast<ObjectTypeBaseStructure*>(this)->GetSubObjectStructure(index);
}

} // namespace Quorvane::Telvix::Core::Strakon
