/*
 * Carries out Windows-style file calls with POSIX ones, reporting failures as errno values. Wide
 * names pass through Host, flags through OpenFlagsFor, and opens through OpenFile, which retries
 * interrupted calls and turns directories away. A move tries rename first and falls back to
 * CopyHost plus unlink across file systems, and CopyHost leaves the bytes to CopyDescriptor.
 */
#include "platform/WinFile.h"
#include "platform/TextConvert.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Host(const wchar_t* path)
{
    // A null path becomes an empty one, which the callers answer with ENOENT or false.
    return path ? HostPath(std::wstring_view(path)) : std::string();
}

// Closes a descriptor, keeping the first error seen.
void CloseKeeping(int fd, int& err)
{
    // EINTR is not counted or retried: Linux has released the descriptor by then, and its number
    // may already be in use again.
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
}

} // namespace

int OpenFlagsFor(DWORD desiredAccess, DWORD creationDisposition)
{
    bool read = desiredAccess & (GENERIC_READ | GENERIC_ALL);
    // GENERIC_ALL sets both read and write, giving O_RDWR; a mask with none of these bits opens
    // read-only.
    bool write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL);
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (creationDisposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return flags;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    default: return -1;
    }
}

int OpenFile(const std::string& hostPath, int flags, int& err)
{
    if (hostPath.empty()) {
        err = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(hostPath.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st;
    // open() accepts a directory for reading, so the type is checked on the descriptor itself.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        err = EISDIR;
        return -1;
    }
    err = 0;
    return fd;
}

int OpenFileW(const wchar_t* path, DWORD desiredAccess, DWORD creationDisposition, int& err)
{
    int flags = OpenFlagsFor(desiredAccess, creationDisposition);
    if (flags < 0) {
        err = EINVAL;
        return -1;
    }
    return OpenFile(Host(path), flags, err);
}

int CopyDescriptor(int from, int to)
{
    // In-kernel copies first; plain read and write where the file systems
    // do not support them.
    for (;;) {
        // Null offsets make the kernel use and advance the descriptors' own positions, so the
        // plain loop below continues where this one stopped.
        ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // These errors lead to the plain copy; if a descriptor really is unusable, read or write
        // reports it there.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return errno;
        break;
    }
    static constexpr size_t kChunk = 1 << 20;
    std::string buffer(kChunk, '\0');
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), kChunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        // write may take only part of the chunk, so the rest is offered again from done.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // Without progress the loop would never end, so a zero write counts as a full device.
            if (put == 0)
                return ENOSPC;
            done += put;
        }
    }
}

namespace {

// Copies `from` onto `to` (host paths), refusing one file under two names.
// *opened tells whether the target was created or truncated.
int CopyHost(const std::string& from, const std::string& to, bool writeThrough, bool* opened = nullptr)
{
    int err = 0;
    int in = OpenFile(from, O_RDONLY | O_CLOEXEC, err);
    if (in < 0)
        return err;
    struct stat source;
    if (::fstat(in, &source) != 0) {
        err = errno;
        ::close(in);
        return err;
    }
    struct stat target;
    // Must come before the target is opened, since O_TRUNC would empty the source if both names
    // lead to one file.
    if (::stat(to.c_str(), &target) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        ::close(in);
        return EINVAL;
    }
    int out = OpenFile(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, err);
    if (out < 0) {
        ::close(in);
        return err;
    }
    // Only a regular file was created or truncated: a device or a pipe
    // under that name is not the copy's to delete.
    struct stat written;
    // Set before copying starts, so a caller can tell after a failure whether a partial target is
    // left; earlier returns leave *opened as it was.
    if (opened)
        *opened = ::fstat(out, &written) == 0 && S_ISREG(written.st_mode);
    err = CopyDescriptor(in, out);
    // The mode given to open is reduced by the umask and ignored for an existing file, so the bits
    // are set here. A failure does not fail the copy.
    if (err == 0)
        ::fchmod(out, source.st_mode & 07777);
    if (err == 0 && writeThrough && ::fsync(out) != 0)
        err = errno;
    // Closing can report a delayed write error, so the target's close counts towards the result.
    CloseKeeping(out, err);
    ::close(in);
    return err;
}

} // namespace

int CopyFileW(const wchar_t* existingName, const wchar_t* newName)
{
    return CopyHost(Host(existingName), Host(newName), false);
}

int MoveFileExW(const wchar_t* existingName, const wchar_t* newName, DWORD flags)
{
    std::string from = Host(existingName), to = Host(newName);
    if (from.empty() || to.empty())
        return ENOENT;
    struct stat st;
    // lstat looks at a link itself, so a dangling link can be moved, and one at the target counts
    // as existing.
    if (::lstat(from.c_str(), &st) != 0)
        return errno;
    // rename would replace an existing target without asking.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH) {
            int err = 0;
            int fd = OpenFile(to, O_RDONLY | O_CLOEXEC, err);
            if (fd >= 0) {
                if (::fsync(fd) != 0)
                    err = errno;
                CloseKeeping(fd, err);
            }
            // OpenFile refuses a directory with EISDIR, but the rename has already succeeded, so
            // that still answers 0.
            return err == EISDIR ? 0 : err;
        }
        return 0;
    }
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED))
        return errno;
    bool opened = false;
    if (int err = CopyHost(from, to, (flags & MOVEFILE_WRITE_THROUGH) != 0, &opened)) {
        // A target that CopyHost refused or never opened stays; only a partly written regular file
        // is removed.
        if (opened)
            ::unlink(to.c_str());
        return err;
    }
    // The source goes only after a complete copy; if this unlink fails, both files remain.
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

int DeleteFileW(const wchar_t* fileName) { return DeleteHostFile(Host(fileName)); }

int DeleteHostFile(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    struct stat st;
    // Deleting names files only, as on the platform this stands in for.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool PathExistsW(const wchar_t* name)
{
    std::string path = Host(name);
    struct stat st;
    // stat follows links, so a dangling link answers false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

} // namespace platform
