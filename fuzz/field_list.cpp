// Field-list reader: the first two bytes are the field count the caller
// would pass, the rest is the file. A list that loads must hold sound
// fields and survive a save and reload unchanged.
#include "foundation/AttributeDescription.h"
#include "foundation/FieldDescription.h"
#include "platform/File.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<uint8_t> Saved(const QVFieldDescriptionList& list)
{
    CMemFile file;
    list.Save(&file);
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int16_t count;
    std::memcpy(&count, data, 2);
    std::vector<uint8_t> bytes(data + 2, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    QVFieldDescriptionList list;
    // Damage is refused, never thrown: an exception here ends the run.
    if (!list.Load(&file, count)) {
        Check(list.GetCount() == 0);
        return 0;
    }
    uint32_t offset = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const FieldDescription* field = list.GetField(i);
        Check(field->getOffset() == offset);
        Check(std::strlen(field->GetName()) < 64);
        Check(field->getType() == QVSystem::TypeString || field->getSize() == QVSystem::GetTypeSize(field->getType()));
        Check((field->getValueSize() == 0) == (field->getNoValue() == nullptr));
        offset += field->getSize();
    }
    Check(list.GetSize() == offset);

    std::vector<uint8_t> first = Saved(list);
    CMemFile again(first.data(), UINT(first.size()));
    QVFieldDescriptionList reloaded;
    Check(reloaded.Load(&again, list.GetCount()));
    Check(Saved(reloaded) == first);

    AttributeDescriptionList adl;
    QVSystem::ConvertFDLtoADL(list, adl);
    Check(adl.getCount() == list.GetCount());
    QVFieldDescriptionList converted;
    QVSystem::ConvertADLtoFDL(adl, converted);
    return 0;
}
