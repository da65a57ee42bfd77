/*
 * Provides file-system helpers: time conversion, free space, path tests and joining, temporary and
 * replacement files, and directory listing with wildcards. CreateFileBeside, SyncFile and
 * ReplaceFile are steps of one sequence: the caller fills the new file, forces it to the device
 * and renames it over the target. Failures are reported in different ways: FreeSpaceAvailable,
 * SyncFile and ReplaceFile answer an errno value with 0 for success, the yes-or-no queries answer
 * false, and creating or listing throws.
 */
#include "platform/FileSystem.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

// Counts 100-nanosecond ticks from 1601. One second and 500 ns after the Unix epoch gives
// 11644473601 * 10000000 + 5 = 116444736010000005.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    // 1601 lies 11644473600 seconds before 1970.
    constexpr int64_t kEpochSeconds = 11644473600;
    // Earlier times would wrap to huge values in the unsigned result, so they become 0.
    if (seconds < -kEpochSeconds)
        return 0;
    return uint64_t(seconds + kEpochSeconds) * 10000000ull + uint64_t(nanoseconds / 100);
}

bool LastWriteFileTime(int fd, uint64_t& fileTime)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    fileTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

// The path need not exist yet: the nearest existing ancestor answers for it. If only /data exists,
// /data/new/x is tried first, then /data/new, then /data. bytes is set only on success.
int FreeSpaceAvailable(const std::string& path, uint64_t& bytes)
{
    std::string probe = path.empty() ? std::string(".") : path;
    struct statvfs vfs;
    for (;;) {
        if (::statvfs(probe.c_str(), &vfs) == 0) {
            // f_bavail counts the blocks open to unprivileged users, which can be fewer than all
            // free blocks.
            bytes = uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
            return 0;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            return errno;
        // Climb to the parent: strip trailing separators, then the last name.
        while (probe.size() > 1 && probe.back() == '/')
            probe.pop_back();
        size_t cut = probe.rfind('/');
        if (cut == std::string::npos)
            probe.assign(1, '.');
        else if (cut == 0)
            probe.assign(1, '/');
        else
            probe.resize(cut);
    }
}

// Compares device and inode, so different spellings, hard links and symbolic links to one file
// match. If either path cannot be examined, the answer is false.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRootedPath(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // A rooted name replaces the folder altogether. Handling an empty folder here also keeps a
    // relative name from turning into one under the root.
    if (IsRootedPath(name) || folder.empty())
        return HostPath(name);
    std::string joined = HostPath(folder);
    if (joined.back() != '/')
        joined += '/';
    return joined + HostPath(name);
}

namespace {

[[noreturn]] void ThrowIO(const std::string& what, const std::string& path, int err)
{
    throw System::IO::IOException(Utf8ToWide(what + " '" + path + "': " + std::strerror(err)));
}

} // namespace

PrivateDirectory::PrivateDirectory()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / "strakon-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the directory with access for the
    // owner only.
    if (!::mkdtemp(pattern.data()))
        ThrowIO("Cannot make a private directory like", pattern, errno);
    path_ = std::move(pattern);
}

// rmdir removes only an empty directory, so a file inside that was not registered through File()
// stays, and the directory with it.
PrivateDirectory::~PrivateDirectory()
{
    // unlink removes a link itself, never what it points to.
    for (const std::string& file : files_)
        ::unlink(file.c_str());
    ::rmdir(path_.c_str());
}

// Registers the path for removal but does not create the file. Asking again for the same name
// returns the same path without a second entry.
std::string PrivateDirectory::File(std::string_view name)
{
    std::string file = path_ + '/' + std::string(name);
    if (std::find(files_.begin(), files_.end(), file) == files_.end())
        files_.push_back(file);
    return file;
}

std::string CreateFileBeside(const std::string& target)
{
    // Staying in the target's directory normally keeps both names on one file system, which the
    // later rename requires.
    std::string pattern = target + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        ThrowIO("Cannot make a file beside", target, errno);
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        // mkstemp creates the file with mode 0600, so the target's permission bits are carried
        // over to keep a replacement from changing them.
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. fchmod ignores the
        // mask, hence the manual step: 0666 with mask 022 gives 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    return pattern;
}

int SyncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before close, which may change it.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// rename swaps the name in one step, so anyone opening the target finds either the old file or the
// new one. Across file systems it fails with EXDEV.
int ReplaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

// Simple lower-case folding of the letters of the Latin, Greek and Cyrillic
// blocks, independent of the C locale (which folds ASCII only by default).
wchar_t Fold(wchar_t c)
{
    auto u = uint32_t(c);
    if (u >= 'A' && u <= 'Z')
        return wchar_t(u + 32);
    if (u < 0xC0)
        return c;
    // In these ranges lower case lies 32 above upper case. U+00D7 is the multiplication sign and
    // U+03A2 is unassigned, so both are left out.
    if ((u <= 0xDE && u != 0xD7) || (u >= 0x391 && u <= 0x3AB && u != 0x3A2) || (u >= 0x410 && u <= 0x42F))
        return wchar_t(u + 32);
    if (u >= 0x400 && u <= 0x40F)
        return wchar_t(u + 80);
    if (u == 0x178)
        return wchar_t(0xFF);
    bool evenUpper = (u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177);
    bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
    // In these ranges upper and lower case alternate, but the upper-case letter is even in some
    // and odd in others: U+0100 folds to U+0101, U+0139 to U+013A.
    if ((evenUpper && u % 2 == 0) || (oddUpper && u % 2 == 1))
        return wchar_t(u + 1);
    return c;
}

} // namespace

bool WildcardMatch(std::wstring_view name, std::wstring_view pattern)
{
    // By the DOS convention *.* matches every name, even one without a dot, which the general
    // matching below would refuse.
    if (pattern == L"*.*" || pattern == L"*")
        return true;
    // Greedy matching with one backtrack point: the last '*' seen.
    size_t n = 0, p = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (starP != std::wstring_view::npos) {
            // The last star takes one more character and matching resumes behind it. For the name
            // abab and the pattern *ab, the first ab uses up the pattern too early; the star then
            // grows to cover it and the second ab matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over can match nothing, so they do not prevent a match.
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& directory, std::wstring_view pattern)
{
    std::string dir = directory.empty() ? std::string(".") : directory;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), &::closedir);
    if (!listing) {
        // errno is saved before the conversion below can overwrite it.
        int err = errno;
        std::wstring path = Utf8ToWide(dir);
        if (err == ENOENT || err == ENOTDIR)
            throw System::IO::DirectoryNotFoundException(L"Could not find a part of the path '" + path + L"'.");
        throw System::IO::IOException(L"The directory '" + path + L"' cannot be read.");
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        std::string full;
        full.reserve(dir.size() + 1 + name.size());
        full.append(dir).append(1, '/').append(name);
        // stat follows links, so a link to a directory is skipped as well. An entry that stat
        // cannot examine, such as a dangling link, is still listed if its name matches.
        if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (WildcardMatch(Utf8ToWide(name), pattern))
            names.push_back(std::move(name));
    }
    // Names come without the directory and in the order the system lists them, which is not
    // sorted.
    return names;
}

} // namespace platform
