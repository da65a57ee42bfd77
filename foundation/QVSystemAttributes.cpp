// The two conversions between the field schema and the attribute
// descriptions.
#include "foundation/AttributeDescription.h"
#include "foundation/FieldDescription.h"
#include "foundation/QVSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

void QVSystem::ConvertFDLtoADL(const QVFieldDescriptionList& fdl, AttributeDescriptionList& adl)
{
    adl.Clear();
    for (int32_t i = 0; i < fdl.GetCount(); ++i) {
        const FieldDescription* field = fdl.GetField(i);
        AttributeDescription item(field->GetName(), field->getType(), field->getSize());
        // The field's default, at most the attribute's size; the rest stays zero.
        std::vector<uint8_t> value(item.getSize());
        if (field->getDefaultValue() && !value.empty())
            std::memcpy(value.data(), field->getDefaultValue(), std::min<size_t>(value.size(), field->getValueSize()));
        item.setDefaultValue(value.data());
        adl.Add(item);
    }
}

void QVSystem::ConvertADLtoFDL(const AttributeDescriptionList& adl, QVFieldDescriptionList& fdl)
{
    fdl.Clear();
    for (uint32_t i = 0; i < adl.getCount(); ++i) {
        const AttributeDescription& item = adl[i];
        // A String longer than a field can describe is left out rather than
        // shrunk to another size.
        if (item.getType() == TypeString && item.getSize() > FieldDescription::MaxStringSize)
            continue;
        FieldDescription field(item.getType(), item.getName(), item.getSize());
        // The attribute's buffer may be shorter than the field's values (its
        // size came from a file): copy what it has and zero the rest.
        std::vector<uint8_t> value(field.getValueSize());
        if (item.getDefaultValue() && !value.empty())
            std::memcpy(value.data(), item.getDefaultValue(), std::min<size_t>(value.size(), item.getSize()));
        field.SetDefaultValue(value.data());
        fdl.AddField(field);
    }
}

} // namespace Quorvane::Telvix::Core::Strakon
