// Attribute-description reader: the first two bytes are the item count the
// caller would pass, the rest is the file. A list that loads must convert
// to fields and survive a save and reload unchanged.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint16_t count;
    std::memcpy(&count, data, 2);
    std::vector<uint8_t> bytes(data + 2, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    AttributeDescriptionList list;
    // Damage is refused, never thrown: an exception here ends the run.
    if (!list.Load(&file, count)) {
        Check(list.getIsEmpty());
        return 0;
    }
    Check(list.getCount() == count);

    CMemFile saved;
    uint64_t at = list.Save(&saved);
    Check(at == 0);
    saved.SeekToBegin();
    AttributeDescriptionList reloaded;
    Check(reloaded.Load(&saved, count));
    Check(reloaded == list);

    QVFieldDescriptionList fdl;
    QVSystem::ConvertADLtoFDL(list, fdl);
    Check(fdl.GetCount() <= list.getCount());
    AttributeDescriptionList back;
    QVSystem::ConvertFDLtoADL(fdl, back);
    Check(back.getCount() == fdl.GetCount());
    return 0;
}
