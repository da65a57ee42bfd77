/*
 * Implements buffered binary files over POSIX descriptors, a counterpart held in memory, and the
 * exception that carries the errors of both. A CFile has one buffer that holds either read-ahead
 * or pending writes, and mode_ says which. While reading, the descriptor's offset runs ahead of
 * the caller's position; while writing, it lags behind. Code that moves or relies on that offset
 * therefore flushes or drops the buffer first. CMemFile overrides the virtual operations and keeps
 * its own position and block, so CopyTo can work between the two kinds.
 */
#include "platform/File.h"
#include "platform/TextConvert.h"
#include "platform/WinFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Also the size at which a request bypasses the buffer: Read and Write pass 65536 bytes or more
// straight to the descriptor.
constexpr size_t kBufferSize = 64 * 1024;

} // namespace

// ---------------------------------------------------------------- exception

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Several errno values share one cause, so the mapping cannot be reversed; the exact value stays
// in m_lOsError. Values not listed become genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: case ENXIO: case ENODEV: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ENOTEMPTY: return removeCurrentDir;
    case EMLINK: return directoryFull;
    case ESPIPE: case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case EBUSY: return sharingViolation;
    case EAGAIN: case EDEADLK: case ENOLCK: return lockViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, const char* fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

const char* CFileException::CauseText(int cause)
{
    switch (cause) {
    case none: return "No error occurred";
    case fileNotFound: return "The file could not be found";
    case badPath: return "All or part of the path is invalid";
    case tooManyOpenFiles: return "Too many files are open";
    case accessDenied: return "Access to the file was denied";
    case invalidFile: return "The file handle is invalid";
    case removeCurrentDir: return "The directory could not be removed";
    case directoryFull: return "The directory is full";
    case badSeek: return "The file position could not be set";
    case hardIO: return "A hardware input-output error occurred";
    case sharingViolation: return "The file is in use";
    case lockViolation: return "The file region is locked";
    case diskFull: return "The disk is full";
    case endOfFile: return "The end of the file was reached";
    default: return "An unspecified file error occurred";
    }
}

BOOL CFileException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Cause 2 with the name a.txt reads "The file could not be found: a.txt".
    CStringA message(CauseText(m_cause));
    if (!m_strFileName.IsEmpty())
        message += CStringA(": ") + m_strFileName;
    return platform::CopyErrorText(message, text, maxLength);
}

// ---------------------------------------------------------------- CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE handle) : m_hFile(handle), m_bCloseOnDelete(FALSE) {}

// The delegated constructor has completed by the time Open runs, so the destructor also runs when
// this one throws. m_hFile is still hFileNull then, and nothing gets closed.
CFile::CFile(const char* fileName, UINT openFlags) : CFile()
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error);
}

CFile::~CFile()
{
    // Passing false keeps errors inside, because an exception leaving a destructor would end the
    // program.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseDescriptor(false);
}

void CFile::ThrowLastError(int errnoValue) const
{
    // An errno of 0 is replaced by EIO, so that a failure is not reported as "No error occurred".
    CFileException::ThrowOsError(errnoValue ? errnoValue : EIO, m_strFileName);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // Close() may throw when pending bytes of the previous file cannot be written. Reusing an open
    // object can therefore throw, although a failure to open the new file only returns FALSE.
    if (m_hFile != hFileNull)
        Close();
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode. For example, modeCreate | modeWrite is 0x1001: the
    // low bits give 1, hence O_WRONLY, and O_CREAT and O_TRUNC are added below.
    switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (openFlags & modeCreate)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    // Each system write then waits for the device, but small Write calls still gather in the
    // buffer first.
    if (openFlags & osWriteThrough)
        flags |= O_DSYNC;

    int err = 0;
    int fd = platform::OpenFile(platform::HostPath(std::string_view(fileName ? fileName : "")), flags, err);
    if (fd < 0) {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(err);
            error->m_lOsError = err;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    AttachOpened(fd, fileName);
    return TRUE;
}

// Overwrites the handle and buffer state without closing or flushing, so the object must be closed
// when this is called. Open closes first, and Duplicate uses a new object. An already allocated
// buffer block is kept for reuse.
void CFile::AttachOpened(HANDLE handle, const char* fileName)
{
    m_hFile = handle;
    m_bCloseOnDelete = TRUE;
    m_strFileName = fileName;
    bufferPos_ = bufferLen_ = 0;
    mode_ = BufferMode::None;
}

CStringA CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(const char* newName) { m_strFileName = newName; }

CStringA CFile::GetFileName() const
{
    // The stored name keeps the caller's spelling, so both separators count and the later one
    // wins. In a\b/c.txt they lie at 1 and 3, and Mid(4) gives c.txt. With no separator the cut is
    // -1 and the whole name is returned.
    int cut = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
    return m_strFileName.Mid(cut + 1);
}

CStringA CFile::GetFileTitle() const
{
    CStringA name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last extension goes: a.tar.gz becomes a.tar, and a name whose only dot comes first
    // has an empty title.
    return dot < 0 ? name : name.Left(dot);
}

// Allocates on first use, so a file that sees only large transfers never needs the block.
void CFile::EnsureBuffer() const
{
    if (!buffer_)
        buffer_.reset(new uint8_t[kBufferSize]);
}

// Loops because the system may accept only part of the data. The cap of 1 GiB per call keeps each
// result well within ssize_t. An interrupted call is repeated with the same pointer and count.
void CFile::WriteDirect(const void* data, size_t count) const
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        ssize_t n = ::write(m_hFile, p, std::min(count, size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError(errno);
        }
        // Zero bytes accepted for a non-empty request counts as a full disk; otherwise the loop
        // could spin forever.
        if (n == 0)
            ThrowLastError(ENOSPC);
        p += n;
        count -= size_t(n);
    }
}

// Goes on after a short read, since pipes and similar files may deliver less than asked before
// their end. A result below count therefore means that the end was reached.
UINT CFile::ReadDirect(void* data, UINT count) const
{
    auto* p = static_cast<uint8_t*>(data);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError(errno);
        }
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::FlushWrites() const
{
    if (mode_ != BufferMode::Writing)
        return;
    // The state is reset before the write. If WriteDirect throws, the file is back in mode None
    // and a later flush does not send the same bytes again.
    size_t pending = bufferLen_;
    bufferPos_ = bufferLen_ = 0;
    mode_ = BufferMode::None;
    WriteDirect(buffer_.get(), pending);
}

void CFile::DropReadAhead() const
{
    if (mode_ != BufferMode::Reading)
        return;
    // Bytes read ahead but not handed out are given back by moving the descriptor backwards. With
    // 65536 bytes buffered and 100 consumed, it moves back 65436.
    off_t unread = off_t(bufferLen_ - bufferPos_);
    bufferPos_ = bufferLen_ = 0;
    mode_ = BufferMode::None;
    if (unread > 0 && ::lseek(m_hFile, -unread, SEEK_CUR) < 0)
        ThrowLastError(errno);
}

void CFile::SyncPosition() const
{
    FlushWrites();
    DropReadAhead();
}

// Computes the logical position without disturbing the buffer. After reading 100 of 65536 buffered
// bytes from the start, the offset is 65536 and the answer is 65536 - 65436 = 100. With 300 bytes
// pending at offset 0 the answer is 300.
ULONGLONG CFile::GetPosition() const
{
    off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    if (at < 0)
        ThrowLastError(errno);
    if (mode_ == BufferMode::Reading)
        return ULONGLONG(at) - (bufferLen_ - bufferPos_);
    if (mode_ == BufferMode::Writing)
        return ULONGLONG(at) + bufferLen_;
    return ULONGLONG(at);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // Needed before a seek relative to the current position, which the system measures from the
    // descriptor's offset. It also writes pending bytes at the old place before the offset moves.
    SyncPosition();
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
    if (whence < 0)
        throw new CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    off_t at = ::lseek(m_hFile, off_t(offset), whence);
    if (at < 0) {
        int err = errno;
        // A position before the start of the file is a bad seek.
        throw new CFileException(err == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(err),
                                 err, m_strFileName);
    }
    return ULONGLONG(at);
}

ULONGLONG CFile::GetLength() const
{
    // Pending writes may extend the file, so they must reach the system before fstat. Read-ahead
    // does not affect the size and can stay.
    FlushWrites();
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        ThrowLastError(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    // Read-ahead could hold bytes beyond the new end, so it is dropped too. The position itself is
    // unchanged by ftruncate, unlike CMemFile::SetLength, which pulls it back to the new end.
    SyncPosition();
    // A larger value would turn negative when cast to off_t.
    if (newLength > ULONGLONG(std::numeric_limits<off_t>::max()))
        ThrowLastError(EFBIG);
    int rc;
    do {
        rc = ::ftruncate(m_hFile, off_t(newLength));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        ThrowLastError(errno);
}

// Serves what the buffer holds, then gets the rest directly or through a refill. Once the buffered
// part has run out, the mode is None and the descriptor's offset equals the logical position,
// which both ways of going on rely on.
UINT CFile::Read(void* data, UINT count)
{
    if (count == 0)
        return 0;
    if (!data)
        throw new CFileException(CFileException::genericException, EINVAL, m_strFileName);
    // Sends pending writes out first, because the buffer is about to be used for reading and the
    // read must start after them.
    FlushWrites();
    auto* out = static_cast<uint8_t*>(data);
    UINT done = 0;
    if (mode_ == BufferMode::Reading) {
        size_t take = std::min(size_t(count), bufferLen_ - bufferPos_);
        std::memcpy(out, buffer_.get() + bufferPos_, take);
        bufferPos_ += take;
        done = UINT(take);
        if (bufferPos_ == bufferLen_) {
            bufferPos_ = bufferLen_ = 0;
            mode_ = BufferMode::None;
        }
    }
    if (done == count)
        return done;
    UINT rest = count - done;
    if (rest >= kBufferSize)
        return done + ReadDirect(out + done, rest);
    EnsureBuffer();
    // Fills the whole block even for a small request. Reading 100 bytes of a 250-byte file gets
    // 250, hands out 100 and leaves bufferPos_ 100 and bufferLen_ 250 for the next call.
    UINT got = ReadDirect(buffer_.get(), UINT(kBufferSize));
    UINT take = std::min(got, rest);
    std::memcpy(out + done, buffer_.get(), take);
    // When nothing is left over, the mode stays None, so Reading always means that unread bytes
    // exist.
    if (got > take) {
        bufferPos_ = take;
        bufferLen_ = got;
        mode_ = BufferMode::Reading;
    }
    return done + take;
}

void CFile::Write(const void* data, UINT count)
{
    if (count == 0)
        return;
    if (!data)
        throw new CFileException(CFileException::genericException, EINVAL, m_strFileName);
    // Moves the descriptor back to the logical position; otherwise the new bytes would land after
    // the read-ahead.
    DropReadAhead();
    // An exact fit is still buffered: 65000 pending bytes plus 536 make 65536, while 537 more
    // would cause a flush first.
    if (mode_ == BufferMode::Writing && bufferLen_ + count <= kBufferSize) {
        std::memcpy(buffer_.get() + bufferLen_, data, count);
        bufferLen_ += count;
        return;
    }
    // Earlier bytes must go out before a large direct write, or the file would receive them in the
    // wrong order.
    FlushWrites();
    if (count >= kBufferSize) {
        WriteDirect(data, count);
        return;
    }
    EnsureBuffer();
    std::memcpy(buffer_.get(), data, count);
    bufferLen_ = count;
    bufferPos_ = 0;
    mode_ = BufferMode::Writing;
}

// Uses the virtual Read and Write, so either side may be a CMemFile. The position of each file
// advances by what was copied, and a zero count returns 0.
ULONGLONG CFile::CopyThroughMemory(CFile& target, ULONGLONG count)
{
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[size_t(std::min<ULONGLONG>(count, kBufferSize))]);
    ULONGLONG done = 0;
    while (done < count) {
        UINT got = Read(scratch.get(), UINT(std::min<ULONGLONG>(count - done, kBufferSize)));
        if (got == 0)
            break;
        target.Write(scratch.get(), got);
        done += got;
    }
    return done;
}

ULONGLONG CFile::CopyTo(CFile& target, ULONGLONG count)
{
    if (count == 0)
        return 0;
    // A CMemFile never has a descriptor, so copies from or to one take this path.
    if (m_hFile == hFileNull || target.m_hFile == hFileNull)
        return CopyThroughMemory(target, count);
    // The system copies whole pages of the target fastest: bring the target
    // to a page boundary through memory first.
    constexpr ULONGLONG kPage = 4096;
    ULONGLONG done = 0;
    // Distance to the next page boundary. At target position 5000, 5000 % 4096 is 904, so head is
    // 3192 and the copy reaches 8192. On a boundary the outer modulo turns 4096 into 0.
    ULONGLONG head = (kPage - target.GetPosition() % kPage) % kPage;
    if (head > 0 && count > head) {
        done = CopyThroughMemory(target, head);
        if (done < head)
            return done;
    }
    // copy_file_range gets null offsets, so it uses and advances the descriptors' own. Both must
    // match the logical positions before the first call.
    SyncPosition();
    target.SyncPosition();
    while (done < count) {
        ssize_t n = ::copy_file_range(m_hFile, nullptr, target.m_hFile, nullptr,
                                      size_t(std::min<ULONGLONG>(count - done, 1u << 30)), 0);
        if (n > 0) {
            done += ULONGLONG(n);
            continue;
        }
        if (n == 0)
            return done; // end of this file
        int err = errno;
        if (err == EINTR)
            continue;
        // File systems or file kinds that cannot copy inside the system.
        if (err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ETXTBSY)
            break;
        // These errors concern the file being written, so the exception carries the target's name.
        if (err == ENOSPC || err == EDQUOT || err == EFBIG)
            target.ThrowLastError(err);
        ThrowLastError(err);
    }
    // After a break the descriptors stand just behind the bytes already copied, so the memory copy
    // continues from there. When the loop finished normally, the remaining count is 0.
    return done + CopyThroughMemory(target, count - done);
}

namespace {

// Sets (F_WRLCK) or clears (F_UNLCK) an advisory lock on a byte range;
// answers errno, 0 on success.
int SetRangeLock(int fd, short type, ULONGLONG position, ULONGLONG count)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(position);
    lock.l_len = off_t(count);
    // F_SETLK does not wait: a conflicting lock fails at once. A count of 0 covers everything from
    // position to the end of the file, however far it grows.
    return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : errno;
}

} // namespace

// POSIX record locks belong to the process, and closing any of its descriptors for the same file
// releases them, including one made by Duplicate.
void CFile::LockRange(ULONGLONG position, ULONGLONG count)
{
    // Drops bytes read before the lock was held, so later reads fetch current contents.
    SyncPosition();
    // Here EACCES means that another process holds the range. The general mapping would call it
    // accessDenied, hence the special case.
    if (int err = SetRangeLock(m_hFile, F_WRLCK, position, count))
        throw new CFileException(err == EACCES || err == EAGAIN ? CFileException::lockViolation
                                                                : CFileException::OsErrorToException(err),
                                 err, m_strFileName);
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count)
{
    // Pending writes must reach the system while the range is still locked.
    SyncPosition();
    if (int err = SetRangeLock(m_hFile, F_UNLCK, position, count))
        ThrowLastError(err);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    FlushWrites();
    // EINVAL is what fsync answers for kinds of file that cannot be synchronized, such as pipes,
    // so it does not count as a failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowLastError(errno);
}

CFile* CFile::Duplicate() const
{
    // Both descriptors will share one file offset, while each object has its own buffer.
    // Synchronizing makes the copy start at the logical position; afterwards, moving one moves the
    // other. The caller owns the returned object.
    SyncPosition();
    int fd = ::fcntl(m_hFile, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        ThrowLastError(errno);
    auto* copy = new CFile();
    copy->AttachOpened(fd, m_strFileName);
    return copy;
}

// Closes the descriptor whatever the flush did, and throws only at the end and only with report
// set. The first error wins, so a failed flush is not hidden by a later failure of close.
void CFile::CloseDescriptor(bool report)
{
    int firstError = 0;
    if (report) {
        try {
            FlushWrites();
        } catch (CFileException* e) {
            firstError = e->m_lOsError;
            e->Delete();
        }
    } else {
        // Best effort: the pending bytes are written when the disk lets us.
        try {
            FlushWrites();
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    bufferPos_ = bufferLen_ = 0;
    mode_ = BufferMode::None;
    int fd = m_hFile;
    // Cleared before close and before any throw, so the destructor cannot close the same number
    // again, which might belong to another file by then.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // On Linux the descriptor is released even when close is interrupted, so EINTR is neither an
    // error nor a reason to retry.
    if (::close(fd) != 0 && firstError == 0 && errno != EINTR)
        firstError = errno;
    if (report && firstError != 0)
        CFileException::ThrowOsError(firstError, m_strFileName);
}

void CFile::Close()
{
    if (m_hFile != hFileNull)
        CloseDescriptor(true);
    m_strFileName.Empty();
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseDescriptor(false);
    m_strFileName.Empty();
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT growBytes) : growBytes_(growBytes ? growBytes : 1024), owned_(true) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    // Attach begins with Release, which is harmless here: the member initializers leave data_ null
    // and owned_ false.
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() { Release(); }

// A borrowed block is only forgotten, since its caller remains responsible for it.
void CMemFile::Release()
{
    if (owned_)
        std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = position_ = 0;
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    Release();
    data_ = buffer;
    // The whole block counts as existing content, so GetLength answers bufferSize at once and
    // writing starts by overwriting from position 0.
    size_ = capacity_ = buffer ? bufferSize : 0;
    position_ = 0;
    growBytes_ = growBytes;
    owned_ = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* block = data_;
    data_ = nullptr;
    size_ = capacity_ = position_ = 0;
    // Leaves an empty file that can grow again. Without the nonzero step set below, a file that
    // had a fixed block would throw diskFull on its next write.
    owned_ = true;
    if (growBytes_ == 0)
        growBytes_ = 1024;
    return block;
}

// Ensures capacity only; size_ is left to the callers. Growth is by at least half, rounded up to a
// multiple of growBytes_: with capacity 1024, step 1024 and 1100 needed, the larger of 1100 and
// 1536 rounds up to 2048.
void CMemFile::Grow(size_t needed)
{
    if (needed <= capacity_)
        return;
    if (growBytes_ == 0)
        throw new CFileException(CFileException::diskFull, ENOSPC);
    size_t step = growBytes_;
    size_t capacity = std::max(needed, capacity_ + capacity_ / 2);
    capacity = (capacity + step - 1) / step * step;
    // A borrowed block must not go to realloc, so its contents are copied into a new one and the
    // caller's block gets no further writes. When realloc fails, the old block stays valid and
    // data_ still points to it.
    BYTE* block = static_cast<BYTE*>(owned_ ? std::realloc(data_, capacity) : std::malloc(capacity));
    if (!block)
        throw std::bad_alloc();
    if (!owned_ && size_ > 0)
        std::memcpy(block, data_, size_);
    data_ = block;
    capacity_ = capacity;
    owned_ = true;
}

ULONGLONG CMemFile::GetPosition() const { return position_; }

BOOL CMemFile::Open(const char*, UINT, CFileException* error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = ENOTSUP;
    }
    return FALSE;
}

CFile* CMemFile::Duplicate() const { throw new CNotSupportedException(); }

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    // An unknown origin gives -1 and is rejected below. Positions past the end are allowed: Read
    // answers 0 there, and Write fills the gap.
    LONGLONG base = from == begin ? 0 : from == current ? LONGLONG(position_) : from == end ? LONGLONG(size_) : -1;
    if (base < 0 || (offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base))
        throw new CFileException(CFileException::badSeek, EINVAL);
    position_ = size_t(base + offset);
    return position_;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > size_) {
        Grow(size_t(newLength));
        // Shrinking keeps the block, so the bytes past size_ may be old contents or uninitialized
        // memory and must be cleared.
        std::memset(data_ + size_, 0, size_t(newLength) - size_);
    }
    size_ = size_t(newLength);
    position_ = std::min(position_, size_);
}

ULONGLONG CMemFile::GetLength() const { return size_; }

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (count == 0 || position_ >= size_)
        return 0;
    if (!buffer)
        throw new CFileException(CFileException::genericException, EINVAL);
    size_t take = std::min(size_t(count), size_ - position_);
    std::memcpy(buffer, data_ + position_, take);
    position_ += take;
    return UINT(take);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (!buffer)
        throw new CFileException(CFileException::genericException, EINVAL);
    size_t endAt = position_ + count;
    // Comes before any change to position or size, so a failure to grow leaves the file as it was.
    Grow(endAt);
    // Clears the gap left by a seek past the end. With size 10, position 15 and 5 bytes to write,
    // bytes 10 to 14 become zero and the size becomes 20.
    if (position_ > size_)
        std::memset(data_ + size_, 0, position_ - size_);
    std::memcpy(data_ + position_, buffer, count);
    position_ = endAt;
    size_ = std::max(size_, endAt);
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { throw new CNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { throw new CNotSupportedException(); }
void CMemFile::Abort() { Close(); }
void CMemFile::Flush() {}
// Closing discards the contents; call Detach first to keep the block.
void CMemFile::Close() { Release(); }
