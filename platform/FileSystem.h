// File-system queries the library needs beyond opening files: file times as
// Windows file times, free space, file identity, and directory listings
// matched against Windows-style wildcards. Paths are host paths (UTF-8,
// '/'); callers convert wide paths with platform::HostPath.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 100-nanosecond steps from 1 January 1601 UTC to the Unix epoch.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

// A Windows file time (100 ns steps since 1601 UTC) of a Unix time; times
// before 1601 give 0.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
// The last-write time of an open descriptor; false when the system cannot
// tell it.
bool LastWriteFileTime(int fd, uint64_t& fileTime);

// Bytes available to the calling user on the file system holding `path`,
// asked of the nearest ancestor of `path` that exists (a file to be created
// counts against its folder's file system). Answers 0 or errno.
int FreeSpaceAvailable(const std::string& path, uint64_t& bytes);

// True when both names exist and are one file (same device and inode),
// however they are spelled or linked.
bool SameFile(const std::string& a, const std::string& b);

// Windows wildcard match: '*' any run of characters, '?' exactly one,
// letters compared without case; "*.*" matches every name, also one without
// a dot.
bool WildcardMatch(std::wstring_view name, std::wstring_view pattern);

// Names of the entries of `directory` that are not directories and match
// `pattern`, in the order the system lists them. Throws
// System::IO::DirectoryNotFoundException when the directory is missing and
// System::IO::IOException when it cannot be read.
std::vector<std::string> ListFiles(const std::string& directory, std::wstring_view pattern);

} // namespace platform
