// The two descriptor readers over outside bytes. The first byte chooses the
// reader and whether the bytes come from memory or a temporary file; a record
// that loads must save and load back to the same record.
#include "platform/File.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

std::vector<uint8_t> Saved(GeoCoorSys& g)
{
    CMemFile out;
    uint64_t offset;
    uint32_t size;
    g.Save(&out, offset, size);
    std::vector<uint8_t> bytes(size);
    out.SeekToBegin();
    if (size)
        out.Read(bytes.data(), size);
    return bytes;
}

std::vector<uint8_t> Saved(PrjCoorSys& p)
{
    CMemFile out;
    uint64_t offset;
    uint32_t size;
    p.Save(&out, offset, size);
    std::vector<uint8_t> bytes(size);
    out.SeekToBegin();
    if (size)
        out.Read(bytes.data(), size);
    return bytes;
}

template <typename Descriptor>
void LoadAndCheck(CFile& file)
{
    Descriptor d;
    d.Load(&file);
    // What was read saves and reads back to itself.
    std::vector<uint8_t> once = Saved(d);
    CMemFile again;
    again.Write(once.data(), UINT(once.size()));
    again.SeekToBegin();
    Descriptor back;
    back.Load(&again);
    if (Saved(back) != once)
        std::abort();
}

template <typename Descriptor>
void FromMemory(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size)
        file.Write(data, UINT(size));
    file.SeekToBegin();
    LoadAndCheck<Descriptor>(file);
}

template <typename Descriptor>
void FromTempFile(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/strakon-descriptor-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return;
    if (size && write(fd, data, size) != ssize_t(size)) {
        close(fd);
        unlink(path);
        return;
    }
    close(fd);
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        LoadAndCheck<Descriptor>(file);
    } catch (CException* ex) {
        ex->Delete();
    }
    unlink(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode & 3) {
    case 0: FromMemory<GeoCoorSys>(data, size); break;
    case 1: FromMemory<PrjCoorSys>(data, size); break;
    case 2: FromTempFile<GeoCoorSys>(data, size); break;
    default: FromTempFile<PrjCoorSys>(data, size); break;
    }
    return 0;
}
