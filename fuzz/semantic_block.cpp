// Attribute block reader. The input describes a schema (a field count, then
// a type and a size byte per field), a flags byte (key, arrays) and a
// 32-bit block position; the rest is the file. The block is loaded through
// the file form (with its arrays) and, when the bytes suffice, through the
// memory form; what loads must save and load back to the same record.
#include "foundation/FieldDescription.h"
#include "objects/Unmapped.h"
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

bool SameRecord(const BaseObject& a, const BaseObject& b)
{
    return a.getDataSize() == b.getDataSize() && a.getDataCount() == b.getDataCount() &&
           std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0 &&
           std::memcmp(a.getDataCheck(), b.getDataCheck(), BaseObject::DataCheckSize(a.getDataCount())) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t at = 0;
    const size_t fields = data[at++] % 12 + 1;
    if (size < at + 2 * fields + 5)
        return 0;
    QVFieldDescriptionList fdl;
    for (size_t i = 0; i < fields; ++i, at += 2)
        fdl.AddField(QVSystem::TypesEnum(data[at] % 12), "f", data[at + 1]);
    const uint8_t flags = data[at++];
    const int64_t key = (flags & 1) ? int64_t(0x5A17C3E9013B7D24) : 0;
    const bool arrays = (flags & 2) != 0;
    uint32_t offset;
    std::memcpy(&offset, data + at, 4);
    at += 4;
    std::vector<uint8_t> bytes(data + at, data + size);

    CMemFile file(bytes.data(), UINT(bytes.size()));
    Unmapped object;
    // Damage is refused, never thrown: an exception here ends the run.
    const bool loaded = object.LoadSemantic(&file, key, &fdl, offset, arrays);
    if (loaded && object.getDataSize() > 0) {
        CMemFile out;
        out.Write("HEAD", 4);
        uint64_t position = 0;
        bool withArrays = arrays;
        // An array whose stored blocks are larger than its items is refused
        // on saving, and so is the record with its arrays; it saves without.
        if (!object.SaveSemantic(&out, key, &fdl, position, withArrays, true)) {
            Check(withArrays);
            withArrays = false;
            position = 0;
            Check(object.SaveSemantic(&out, key, &fdl, position, false, true));
        }
        Unmapped back;
        Check(back.LoadSemantic(&out, key, &fdl, position, withArrays));
        Check(SameRecord(object, back));
    }

    // The memory form has no length: only a buffer that holds a whole block.
    if (fdl.GetSize() > 0 && bytes.size() >= BaseObject::GetTotalDataSize(fdl)) {
        Unmapped fromMemory;
        fromMemory.InitData(&fdl);
        if (fromMemory.LoadSemantic(bytes.data(), key)) {
            std::vector<uint8_t> block(BaseObject::GetTotalDataSize(fdl));
            Check(fromMemory.SaveSemantic(block.data(), key));
            Unmapped again;
            again.InitData(&fdl);
            Check(again.LoadSemantic(block.data(), key));
            Check(SameRecord(fromMemory, again));
        }
        for (int32_t i = 0; i < fdl.GetCount(); ++i) {
            void* value = nullptr;
            BaseObject::GetField(bytes.data(), 0, &fdl, i, value);
        }
    }
    return 0;
}
