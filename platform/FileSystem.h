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

// True when `path` names a directory (a link to one counts); false for
// files, other kinds and missing names. A test for folders only, where a
// name that merely exists is not enough.
bool IsDirectory(const std::string& path);

// True when a path given to the library is rooted: it begins with a
// separator, '/' or '\', so joining it to a folder leaves it as it is.
bool IsRootedPath(std::string_view path);

// Joins a folder and a name with one separator ('/'), the way path joining
// does: a rooted name answers itself, an empty folder the name, and a folder
// that ends with a separator gets none added. Either separator may appear in
// the parts; the answer is a host path ('/' only).
std::string JoinPath(std::string_view folder, std::string_view name);

// A directory of the caller's own under the system's temporary folder,
// made with mkdtemp (mode 0700, a name nobody else can have chosen), for
// files that must not meet anyone else's. The files put into it are
// registered with File(); the destructor deletes those (never following a
// link) and removes the directory, on every path.
class PrivateDirectory {
public:
    // Throws System::IO::IOException when the directory cannot be made.
    PrivateDirectory();
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& Path() const { return path_; }
    // The host path of `name` inside the directory, registered for deletion.
    std::string File(std::string_view name);

private:
    std::string path_;
    std::vector<std::string> files_;
};

// A new empty file beside `target` (same folder, a unique name made with
// mkstemp), for writing a replacement that is then renamed over `target`;
// it gets the permission bits `target` has, or those a new file would get.
// Answers its host path; throws System::IO::IOException when it cannot be
// made.
std::string CreateFileBeside(const std::string& target);
// Commits a written file's bytes to its device (fsync); answers 0 or errno.
int SyncFile(const std::string& path);
// Renames a file over another (replacing it in one step); answers 0 or errno.
int ReplaceFile(const std::string& from, const std::string& to);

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
