// For rows that write files: the written bytes are put on the device and
// dropped from the page cache outside the timing, so that the writeback of
// one row (or repetition) is not paid inside the timing of the next.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace bench_support {

// Syncs the file at path and drops its pages from the cache; a missing file
// is left alone.
inline void SettleFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace bench_support
