/*
 * Buffers one record's bytes up front, at most MaxRecordSize; a null file leaves the count
 * unchanged.
 */
#include "styles/StyleRecord.h"

namespace Quorvane::Telvix::Core::Strakon::StyleRecord {

Reader::Reader(CFile* f, size_t recordSize)
{
    if (!f)
        return;
    const size_t want = recordSize < MaxRecordSize ? recordSize : MaxRecordSize;
    while (got_ < want) {
        const UINT n = f->Read(bytes_.data() + got_, UINT(want - got_));
        // Zero bytes means end of file; without this exit a truncated record would loop forever.
        if (n == 0)
            break;
        got_ += n;
    }
}

} // namespace Quorvane::Telvix::Core::Strakon::StyleRecord
