/*
 * Describes the fields of a record and keeps them in an ordered list that can be loaded from and
 * saved to a file. A field owns two buffers of valueSize_ bytes, its no-value marker and its
 * default value. The list lays the fields end to end by offset, numbers those without an
 * identifier and caches their total size; a field drops that cache through owner_ when its size
 * changes. Reading and writing share one Record template, so both follow the same layout. Whenever
 * fields land in new storage, Adopt has to set their owner_ again.
 */
#include "foundation/FieldDescription.h"

#include "foundation/BinaryRecord.h"
#include "foundation/PackedBytes.h"

#include <algorithm>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Bytes of the no-value marker of a type (0: the type has none).
uint16_t MarkerSize(QVSystem::TypesEnum type, uint16_t size)
{
    // A String marker is as long as the field itself, so a size of 10 gives 10 bytes. The fixed
    // types ignore size.
    switch (type) {
    case QVSystem::TypeByte: return 1;
    case QVSystem::TypeInt16: return 2;
    case QVSystem::TypeInt32:
    case QVSystem::TypeSingle: return 4;
    case QVSystem::TypeDouble:
    case QVSystem::TypeInt64:
    case QVSystem::TypeDateTime:
    case QVSystem::TypeArray: return 8;
    case QVSystem::TypeString: return size;
    default: return 0;
    }
}

// Bytes of the default value of a type after SetDefaultValue(null): String
// and Array take their marker size, the other types with a default keep the
// current valueSize, the types without one have none.
uint16_t DefaultSize(QVSystem::TypesEnum type, uint16_t size, uint16_t valueSize)
{
    // The fixed types depend on the valueSize that SetNoValue(nullptr) has set just before. A
    // result of 0 makes ResizeValues release both buffers.
    switch (type) {
    case QVSystem::TypeString:
    case QVSystem::TypeArray: return MarkerSize(type, size);
    case QVSystem::TypeByte:
    case QVSystem::TypeInt16:
    case QVSystem::TypeInt32:
    case QVSystem::TypeSingle:
    case QVSystem::TypeDouble:
    case QVSystem::TypeInt64:
    case QVSystem::TypeDateTime: return valueSize;
    default: return 0;
    }
}

// Fills count bytes with the no-value marker of the type, zero beyond it.
void FillMarker(QVSystem::TypesEnum type, uint8_t* out, uint16_t count)
{
    uint8_t image[8] = {};
    switch (type) {
    case QVSystem::TypeByte: image[0] = 0x80; break;
    case QVSystem::TypeInt16: packed::Put<int16_t>(image, INT16_MIN); break;
    case QVSystem::TypeInt32: packed::Put<int32_t>(image, INT32_MIN); break;
    case QVSystem::TypeSingle: packed::Put<float>(image, -1000000.0f); break;
    case QVSystem::TypeDouble:
    case QVSystem::TypeArray: packed::Put<double>(image, -1000000.0); break;
    case QVSystem::TypeInt64: packed::Put<int64_t>(image, INT64_MIN); break;
    default: break; // DateTime 0, String zero bytes
    }
    // The image holds 8 bytes at most, so a longer String marker needs the zero fill: for 20
    // bytes, the last 12 come from here alone. A count below the type's width takes only the first
    // bytes of the image.
    std::memset(out, 0, count);
    std::memcpy(out, image, std::min<size_t>(count, sizeof image));
}

// A missing or zero-length source yields null, so a copied field without values has no buffers
// either.
std::unique_ptr<uint8_t[]> CopyBuffer(const uint8_t* source, uint16_t count)
{
    if (!source || count == 0)
        return nullptr;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[count]);
    std::memcpy(copy.get(), source, count);
    return copy;
}

// Offsets are stored in 16 bits. They are summed in 32 bits and tested against this limit before
// the cast, which would otherwise wrap.
constexpr uint32_t MaxOffset = 0xFFFF;
constexpr size_t MaxFields = 0xFFFF;

} // namespace

// ---------------------------------------------------------------------------
// FieldDescription

FieldDescription::FieldDescription() = default;

// The order also serves as the identifier, and AddField keeps it because idAssigned_ is set. The
// offset given here lasts only until AddField replaces it.
FieldDescription::FieldDescription(QVSystem::TypesEnum type, const char* name, unsigned char order,
                                   uint16_t size, uint16_t offset, QVSystem::GroupEnum group,
                                   EditEnum editabled, bool queries)
    : idAssigned_(true), id_(order), group_(group), order_(order), queries_(queries), offset_(offset),
      editMode_(editabled)
{
    Init(type, name, size);
}

// No identifier is set here; AddField numbers such a field by its position in the list.
FieldDescription::FieldDescription(QVSystem::TypesEnum type, const char* name, EditEnum editabled,
                                   uint16_t size)
    : group_(QVSystem::GroupSemantic), editMode_(editabled)
{
    Init(type, name, size);
}

FieldDescription::FieldDescription(QVSystem::TypesEnum type, const char* name, uint16_t size)
    : FieldDescription(type, name, Editable, size)
{
}

FieldDescription::FieldDescription(int32_t id, QVSystem::TypesEnum type, QVSystem::GroupEnum group,
                                   const char* name, uint16_t size)
    : idAssigned_(true), id_(id), group_(group), editMode_(Editable)
{
    Init(type, name, size);
}

void FieldDescription::Init(QVSystem::TypesEnum type, const char* name, uint16_t size)
{
    // The order matters: SetSize reads the type, SetNoValue reads type and size, and
    // SetDefaultValue keeps the valueSize_ that SetNoValue set for the fixed types. A String of
    // size 10 ends with two buffers of 10 bytes, a Double with two of 8.
    type_ = type;
    SetName(name);
    SetSize(size);
    SetNoValue(nullptr);
    SetDefaultValue(nullptr);
}

// The buffers are duplicated, so the two fields share no memory. owner_ is not copied: a copy does
// not belong to the list of its source.
FieldDescription::FieldDescription(const FieldDescription& other)
    : idAssigned_(other.idAssigned_), id_(other.id_), type_(other.type_), group_(other.group_),
      order_(other.order_), size_(other.size_), nameLength_(other.nameLength_), queries_(other.queries_),
      offset_(other.offset_), editMode_(other.editMode_), valueSize_(other.valueSize_),
      storedValueSize_(other.storedValueSize_), noValue_(CopyBuffer(other.noValue_.get(), other.valueSize_)),
      defaultValue_(CopyBuffer(other.defaultValue_.get(), other.valueSize_))
{
    std::memcpy(name_, other.name_, sizeof name_);
}

// Being noexcept lets std::vector move fields when it reallocates, not copy them. owner_ is not
// carried over, which is why AddField calls Adopt after a reallocation.
FieldDescription::FieldDescription(FieldDescription&& other) noexcept
    : idAssigned_(other.idAssigned_), id_(other.id_), type_(other.type_), group_(other.group_),
      order_(other.order_), size_(other.size_), nameLength_(other.nameLength_), queries_(other.queries_),
      offset_(other.offset_), editMode_(other.editMode_), valueSize_(other.valueSize_),
      storedValueSize_(other.storedValueSize_), noValue_(std::move(other.noValue_)),
      defaultValue_(std::move(other.defaultValue_))
{
    std::memcpy(name_, other.name_, sizeof name_);
    // A valueSize_ above 0 promises that both buffers exist. The source has just lost them, so a
    // later SetNoValue with a value would otherwise write through null.
    other.valueSize_ = 0;
}

FieldDescription& FieldDescription::operator=(const FieldDescription& other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this field unchanged.
        FieldDescription copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Assignment keeps the list that holds this field and tells it of the change.
FieldDescription& FieldDescription::operator=(FieldDescription&& other) noexcept
{
    // Without this test a self-move would set the field's own valueSize_ to 0 below.
    if (this == &other)
        return *this;
    idAssigned_ = other.idAssigned_;
    id_ = other.id_;
    type_ = other.type_;
    group_ = other.group_;
    order_ = other.order_;
    size_ = other.size_;
    nameLength_ = other.nameLength_;
    queries_ = other.queries_;
    std::memcpy(name_, other.name_, sizeof name_);
    offset_ = other.offset_;
    editMode_ = other.editMode_;
    valueSize_ = other.valueSize_;
    storedValueSize_ = other.storedValueSize_;
    noValue_ = std::move(other.noValue_);
    defaultValue_ = std::move(other.defaultValue_);
    other.valueSize_ = 0;
    SizeChanged();
    return *this;
}

FieldDescription::~FieldDescription() = default;

void FieldDescription::SetName(const char* name)
{
    std::memset(name_, 0, sizeof name_);
    if (!name)
        return;
    // At most 63 of the 64 bytes are used, so the name stays zero-terminated and its length fits
    // one byte.
    size_t length = strnlen(name, sizeof name_ - 1);
    std::memcpy(name_, name, length);
    nameLength_ = uint8_t(length);
}

void FieldDescription::SetSize(uint16_t size)
{
    if (type_ == QVSystem::TypeString) {
        // An oversized String is refused silently and the former size stays. The list's AddField
        // therefore tests the size before it builds a field.
        if (size > MaxStringSize)
            return;
        // The value buffers keep their length until SetNoValue or SetDefaultValue is called with
        // null.
        size_ = size;
    } else {
        // The argument is ignored for the other types, whose size follows from the type.
        size_ = QVSystem::GetTypeSize(type_);
    }
    SizeChanged();
}

void FieldDescription::SizeChanged()
{
    // A field outside a list has nobody to tell. The list adds up the sizes again in
    // RecomputeSize.
    if (owner_)
        owner_->sizeValid_ = false;
}

void FieldDescription::ResizeValues(uint16_t valueSize)
{
    // An equal size is enough only if both buffers exist; otherwise they are built below.
    if (valueSize == valueSize_ && (valueSize == 0 || (noValue_ && defaultValue_)))
        return;
    if (valueSize == 0) {
        noValue_.reset();
        defaultValue_.reset();
        valueSize_ = 0;
        return;
    }
    // Both buffers are allocated before a member changes, so a failure leaves the old pair and its
    // size together.
    std::unique_ptr<uint8_t[]> noValue(new uint8_t[valueSize]);
    std::unique_ptr<uint8_t[]> defaultValue(new uint8_t[valueSize]());
    FillMarker(type_, noValue.get(), valueSize);
    // The common prefix survives. Growing from 4 to 8 bytes keeps bytes 0 to 3 and takes bytes 4
    // to 7 from the type's marker, or zero for the default value.
    uint16_t keep = std::min(valueSize, valueSize_);
    if (noValue_)
        std::memcpy(noValue.get(), noValue_.get(), keep);
    if (defaultValue_)
        std::memcpy(defaultValue.get(), defaultValue_.get(), keep);
    noValue_ = std::move(noValue);
    defaultValue_ = std::move(defaultValue);
    valueSize_ = valueSize;
}

void FieldDescription::SetNoValue(const void* val)
{
    // The value must supply at least valueSize_ bytes; its length is not passed and the buffer is
    // not resized. With a valueSize_ of 0 the call does nothing.
    if (val) {
        if (valueSize_ > 0)
            std::memcpy(noValue_.get(), val, valueSize_);
        return;
    }
    // This resizes the default value as well, since the two buffers share one length.
    ResizeValues(MarkerSize(type_, size_));
    if (valueSize_ > 0)
        FillMarker(type_, noValue_.get(), valueSize_);
}

void FieldDescription::SetDefaultValue(const void* val)
{
    if (val) {
        if (valueSize_ > 0)
            std::memcpy(defaultValue_.get(), val, valueSize_);
        return;
    }
    // For the fixed types this keeps the current length, so a field without values gains none
    // here; SetNoValue(nullptr) has to come first.
    ResizeValues(DefaultSize(type_, size_, valueSize_));
    if (valueSize_ > 0)
        std::memset(defaultValue_.get(), 0, valueSize_);
}

// The field record: type u8, valueSize u8, order u16, size u8, nameLength
// u8, the 64 name bytes, then, when the field has values, the no-value marker
// and the default value of valueSize bytes each. Type, valueSize and size
// keep only their low 8 bits.
template <class IO, class Self>
void FieldDescription::Record(IO& io, Self& f)
{
    // The order of these calls is the file layout. With a valueSize of 8 the marker starts at byte
    // 70, the default value at 78, and the record is 86 bytes long.
    io.template As<uint8_t>(f.type_);      // 0
    io.template As<uint8_t>(f.valueSize_); // 1
    io.Field(f.order_);                    // 2
    io.template As<uint8_t>(f.size_);      // 4
    io.Field(f.nameLength_);               // 5
    io.Field(f.name_);                     // 6
    // The buffer test is for writing. When reading, the size has only just arrived, and the
    // buffers still are those of the field before the read.
    if (IO::Reading || (f.valueSize_ > 0 && f.noValue_ && f.defaultValue_)) {
        io.Block(f.noValue_, f.valueSize_);      // 70
        io.Block(f.defaultValue_, f.valueSize_); // 70 + valueSize
    }
}

bool FieldDescription::Read(record::Reader& in)
{
    // Work is done on a copy, so a failed read leaves this field as it was. The copy has no owner,
    // and the final move assignment keeps the one of this field.
    FieldDescription r(*this); // identifier, offset and queries are not in the record
    Record(in, r);
    if (!in.Ok())
        return false;
    // Only String fields have a size of their own; the other types take
    // their fixed size whatever the byte says.
    if (r.type_ != QVSystem::TypeString)
        r.size_ = QVSystem::GetTypeSize(r.type_);
    // The name is the bytes before the first zero, at most 63, whatever
    // the stored length byte claims.
    const size_t nameLength = strnlen(r.name_, sizeof r.name_ - 1);
    // Bytes after the terminator are cleared, so leftovers in the stored name are not written back
    // by Save.
    std::memset(r.name_ + nameLength, 0, sizeof r.name_ - nameLength);
    r.nameLength_ = uint8_t(nameLength);
    // Remembers the length in the file before the values may be filled in below. An Int32 record
    // without values has 0 here but a valueSize_ of 4 afterwards, so its record grows from 70 to
    // 78 bytes; the list's Save looks for this.
    r.storedValueSize_ = r.valueSize_;
    if (r.valueSize_ == 0) {
        r.SetNoValue(nullptr);
        r.SetDefaultValue(nullptr);
    }
    // The record holds neither group nor edit mode, so a loaded field gets these fixed ones.
    r.group_ = QVSystem::GroupSemantic;
    r.editMode_ = Editable;
    *this = std::move(r);
    return true;
}

void FieldDescription::Load(CFile* file)
{
    record::Reader in(file);
    // The exception is thrown by pointer in the MFC manner, so whoever catches it has to call
    // Delete on it. The field is unchanged then.
    if (!Read(in))
        throw new CFileException(CFileException::endOfFile, -1, file ? file->GetFilePath() : CStringA());
}

void FieldDescription::Save(CFile* file) const
{
    // The whole record is composed first and then handed to the file in one call.
    record::Writer out;
    Record(out, *this);
    out.WriteTo(file);
}

CStringA FieldDescription::GroupToString(QVSystem::GroupEnum group)
{
    switch (group) {
    case QVSystem::GroupUnknown: return "Unknown";
    case QVSystem::GroupID: return "ID";
    case QVSystem::GroupSpatial: return "Spatial";
    case QVSystem::GroupSpatialCoordinates: return "SpatialCoordinates";
    case QVSystem::GroupSpatialSemantic: return "SpatialSemantic";
    case QVSystem::GroupSemantic: return "Semantic";
    case QVSystem::GroupStyle: return "Style";
    default: return "";
    }
}

// ---------------------------------------------------------------------------
// QVFieldDescriptionList

QVFieldDescriptionList::QVFieldDescriptionList() : fields_(std::make_unique<std::vector<FieldDescription>>()) {}

QVFieldDescriptionList::QVFieldDescriptionList(const QVFieldDescriptionList& other)
    : fields_(std::make_unique<std::vector<FieldDescription>>(*other.fields_)), loadedCount_(other.loadedCount_)
{
    // The copied fields have no owner yet; without this their size changes would not reach the new
    // list.
    Adopt();
}

QVFieldDescriptionList& QVFieldDescriptionList::operator=(const QVFieldDescriptionList& other)
{
    if (this != &other) {
        // The copy is complete before the old fields go, so a failed allocation leaves the list
        // intact.
        auto fields = std::make_unique<std::vector<FieldDescription>>(*other.fields_);
        fields_ = std::move(fields);
        loadedCount_ = other.loadedCount_;
        Adopt();
    }
    return *this;
}

QVFieldDescriptionList::~QVFieldDescriptionList() = default;

void QVFieldDescriptionList::Adopt()
{
    for (FieldDescription& field : *fields_)
        field.owner_ = this;
    sizeValid_ = false;
}

void QVFieldDescriptionList::Clear()
{
    fields_->clear();
    // With nothing counted as loaded, fields added later make Save write at the end of the file.
    loadedCount_ = 0;
    sizeValid_ = false;
}

// Searches in list order and returns the first match, or null. The pointer goes into the vector,
// so adding or deleting fields can invalidate it.
FieldDescription* QVFieldDescriptionList::GetFieldByID(int32_t id)
{
    for (FieldDescription& field : *fields_)
        if (field.id_ == id)
            return &field;
    return nullptr;
}

const FieldDescription* QVFieldDescriptionList::GetFieldByID(int32_t id) const
{
    return const_cast<QVFieldDescriptionList*>(this)->GetFieldByID(id);
}

uint32_t QVFieldDescriptionList::RecomputeSize() const
{
    uint32_t size = 0;
    // The indexes of the Array fields are collected in the same pass, so they too are current only
    // while sizeValid_ holds.
    arrayFields_.clear();
    for (const FieldDescription& field : *fields_) {
        if (field.type_ == QVSystem::TypeArray)
            arrayFields_.push_back(int32_t(&field - fields_->data()));
        size += field.size_;
    }
    size_ = size;
    sizeValid_ = true;
    return size_;
}

uint32_t QVFieldDescriptionList::EndOffset() const
{
    if (fields_->empty())
        return 0;
    const FieldDescription& last = fields_->back();
    // Added in 32 bits: an offset of 65530 and a size of 10 give 65540, which AddField can then
    // recognise as too large.
    return uint32_t(last.offset_) + last.size_;
}

int32_t QVFieldDescriptionList::AddField(FieldDescription field)
{
    uint32_t offset = EndOffset();
    // Only the start of the new field has to fit 16 bits; its end may lie beyond, and then the
    // next field is refused.
    if (fields_->size() >= MaxFields || offset > MaxOffset ||
        (field.type_ == QVSystem::TypeString && field.size_ > FieldDescription::MaxStringSize))
        return -1;
    field.offset_ = uint16_t(offset);
    if (!field.idAssigned_) {
        // The identifier is the position at the time of adding and does not follow later
        // deletions.
        field.id_ = int32_t(fields_->size());
        field.idAssigned_ = true;
    }
    size_t capacity = fields_->capacity();
    fields_->push_back(std::move(field));
    // A changed capacity means the fields were moved to new storage and lost their owner_.
    // Otherwise only the new field needs it, set below.
    if (fields_->capacity() != capacity)
        Adopt();
    fields_->back().owner_ = this;
    sizeValid_ = false;
    return int32_t(fields_->size() - 1);
}

int32_t QVFieldDescriptionList::AddField(QVSystem::TypesEnum type, const char* name,
                                         FieldDescription::EditEnum editabled, uint16_t size)
{
    // This has to be tested before construction, because SetSize drops an oversized value and the
    // field would then pass the check in the other AddField.
    if (type == QVSystem::TypeString && size > FieldDescription::MaxStringSize)
        return -1;
    return AddField(FieldDescription(type, name, editabled, size));
}

int32_t QVFieldDescriptionList::AddField(QVSystem::TypesEnum type, const char* name, uint16_t size)
{
    return AddField(type, name, FieldDescription::Editable, size);
}

int32_t QVFieldDescriptionList::Append(const QVFieldDescriptionList* other)
{
    if (other) {
        // Copies first: appending a list to itself appends each field once.
        std::vector<FieldDescription> copies(*other->fields_);
        // Fields with an assigned identifier keep it, the others are numbered anew. One that
        // AddField refuses is left out, and the returned count is the total of the list, not the
        // number added.
        for (FieldDescription& field : copies)
            AddField(std::move(field));
    }
    return GetCount();
}

void QVFieldDescriptionList::RecomputeOffsets(size_t from)
{
    std::vector<FieldDescription>& fields = *fields_;
    // Each offset needs only the field before it, so one forward pass is enough. Sizes 4, 8, 2 at
    // 0, 4, 12 become 4, 2 at 0, 4 when the middle one is deleted.
    for (size_t i = from; i < fields.size(); ++i)
        fields[i].offset_ = i == 0 ? 0 : uint16_t(fields[i - 1].offset_ + fields[i - 1].size_);
}

bool QVFieldDescriptionList::DeleteField(int32_t index)
{
    if (index < 0 || size_t(index) >= fields_->size())
        return false;
    // The later fields shift down by move assignment, which keeps the owner_ of each slot, so
    // Adopt is not needed.
    fields_->erase(fields_->begin() + index);
    RecomputeOffsets(size_t(index));
    // Deleting one of five loaded fields lowers the count to 4. If another is then added, the five
    // fields exceed it and Save moves to the end of the file.
    loadedCount_ = std::min(loadedCount_, fields_->size());
    sizeValid_ = false;
    return true;
}

void QVFieldDescriptionList::SetClone(QVFieldDescriptionList* target) const
{
    if (!target)
        return;
    // Copied before the target is cleared, so a list may be cloned into itself. AddField then lays
    // out the offsets again from 0.
    std::vector<FieldDescription> copies(*fields_);
    target->Clear();
    for (FieldDescription& field : copies)
        target->AddField(std::move(field));
}

bool QVFieldDescriptionList::Load(CFile* file, int32_t count)
{
    // Every record is at least a head: a count the file cannot hold is
    // refused before anything is made for it. The value bytes are checked
    // record by record, as their sizes arrive.
    record::Reader in(file);
    // The sign is tested first, since a negative count would turn into a huge one in the casts
    // that follow.
    if (count < 0 || fields_->size() + size_t(count) > MaxFields ||
        !in.Holds(uint64_t(count), FieldDescription::ThisSize))
        return false;
    // Records are gathered apart from the list, so a bad record leaves the existing fields
    // untouched.
    std::vector<FieldDescription> loaded(static_cast<size_t>(count));
    uint32_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        FieldDescription& field = loaded[size_t(i)];
        if (!field.Read(in) || offset > MaxOffset)
            return false;
        field.offset_ = uint16_t(offset);
        // Identifiers and offsets are counted from 0 within this batch. The identifier stays
        // unassigned, so AddField numbers the field anew when it is copied to another list.
        field.id_ = i;
        field.idAssigned_ = false;
        offset += field.size_;
    }
    for (FieldDescription& field : loaded)
        fields_->push_back(std::move(field));
    // Called once after the last insertion, because the moved fields have no owner and an
    // insertion may relocate the earlier ones.
    Adopt();
    loadedCount_ = fields_->size();
    return true;
}

uint64_t QVFieldDescriptionList::Save(CFile* file) const
{
    uint64_t position = file->GetPosition();
    // Records can go back to the current file position only if they need no more room than before.
    // More fields than were loaded, or values longer than the stored ones, would run over what
    // follows them.
    bool grown = fields_->size() > loadedCount_;
    for (const FieldDescription& field : *fields_)
        grown = grown || field.storedValueSize_ < field.valueSize_;
    // Grown records go to the end of the file, and the returned position tells the caller where
    // they now start.
    if (grown)
        position = file->SeekToEnd();
    for (const FieldDescription& field : *fields_)
        field.Save(file);
    return position;
}

} // namespace Quorvane::Telvix::Core::Strakon
