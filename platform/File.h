// MFC-style files over POSIX descriptors.
//   CFile           a binary file: Read answers the count (short only at the
//                   end), Write writes all or throws, 64-bit positions.
//   CMemFile        the same interface over a block of memory.
//   CFileException  thrown by pointer (new'd); the catcher calls Delete().
// Paths may use '\' or '/' as separators. Small reads and writes go through a
// 64 KiB buffer inside CFile, so reading or writing a few hundred bytes at a
// time costs no system call each; the buffer is invisible to callers
// (positions, lengths and seeks account for it).
#pragma once

#include "platform/CString.h"
#include "platform/Exception.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

class CFileException : public CException {
public:
    // Cause codes, with MFC's values.
    enum : int {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
    CFileException(const CFileException&) = default;
    CFileException& operator=(const CFileException&) = default;
    ~CFileException() override = default;

    // Cause for an operating-system error (errno here).
    static int OsErrorToException(LONG osError);
    static int ErrnoToException(int errnoValue) { return OsErrorToException(errnoValue); }
    // Throw a new'd exception for the error, naming the file.
    [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr);
    [[noreturn]] static void ThrowErrno(int errnoValue, const char* fileName = nullptr)
    {
        ThrowOsError(errnoValue, fileName);
    }

    // A text for the cause, followed by the file name when one is known.
    BOOL GetErrorMessage(char* text, UINT maxLength, UINT* helpContext = nullptr) const override;
    // The fixed text of a cause (an unknown cause reads as a generic error).
    static const char* CauseText(int cause);

    int m_cause;
    LONG m_lOsError;
    CStringA m_strFileName;
};

class CFile : public CObject {
public:
    // Open flags, with MFC's values. Share modes are accepted and ignored:
    // POSIX files have no mandatory sharing rules.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    using HANDLE = int;
    static constexpr HANDLE hFileNull = -1;

    CFile();
    // Takes over an open descriptor; the file does not close it on delete.
    explicit CFile(HANDLE handle);
    // Opens or throws a CFileException*.
    CFile(const char* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes the file when it owns its descriptor; errors are swallowed
    // (call Close() to see them).
    ~CFile() override;

    virtual ULONGLONG GetPosition() const;
    virtual CStringA GetFileName() const;
    virtual CStringA GetFileTitle() const;
    virtual CStringA GetFilePath() const;
    virtual void SetFilePath(const char* newName);
    // FALSE on failure, filling *error when given. Every descriptor is opened
    // close-on-exec, whether or not modeNoInherit is given.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual CFile* Duplicate() const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);
    // Closes without reporting errors (for cleanup after a failure).
    virtual void Abort();
    // Writes buffered bytes and commits the file to the device.
    virtual void Flush();
    virtual void Close();

    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    // Copies up to `count` bytes from this file's position to the target's,
    // inside the system where both are descriptors on file systems that can
    // (no pass through user memory), else with Read and Write through a
    // transfer buffer of at most 64 KiB. Answers the bytes copied: fewer than
    // `count` only at the end of this file. Errors throw as Read and Write do.
    ULONGLONG CopyTo(CFile& target, ULONGLONG count);
    // Hands bytes waiting in the buffer to the system (no device commit), so
    // queries on the descriptor (times, sizes) see every Write so far.
    void CommitBuffer() const { FlushWrites(); }
    // The native handle (a descriptor), hFileNull when closed.
    HANDLE GetHandle() const { return m_hFile; }

    HANDLE m_hFile;
    BOOL m_bCloseOnDelete;

protected:
    // Hands a freshly opened descriptor to the file, as Open does on success.
    void AttachOpened(HANDLE handle, const char* fileName);
    // Writes pending bytes and forgets read-ahead, so the descriptor's offset
    // is the file's logical position.
    void SyncPosition() const;
    [[noreturn]] void ThrowLastError(int errnoValue) const;

private:
    enum class BufferMode : uint8_t { None, Reading, Writing };
    void FlushWrites() const;
    void DropReadAhead() const;
    void EnsureBuffer() const;
    UINT ReadDirect(void* buffer, UINT count) const;
    void WriteDirect(const void* buffer, size_t count) const;
    void CloseDescriptor(bool report);
    ULONGLONG CopyThroughMemory(CFile& target, ULONGLONG count);

    CStringA m_strFileName;
    // The buffer is a cache of the descriptor's bytes: logically constant.
    mutable std::unique_ptr<uint8_t[]> buffer_;
    mutable size_t bufferPos_ = 0;
    mutable size_t bufferLen_ = 0;
    mutable BufferMode mode_ = BufferMode::None;
};

// A file held in memory. It owns a growable block, or works in a caller's
// block of fixed size (writing beyond it throws diskFull).
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // Starts working in the caller's block (its first bufferSize bytes are
    // the file); with growBytes above 0 the file may grow into a block of its
    // own. Detach hands back the current block (the caller frees an owned one
    // with free()) and empties the file.
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    BYTE* Detach();

    ULONGLONG GetPosition() const override;
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    CFile* Duplicate() const override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetLength() const override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void LockRange(ULONGLONG position, ULONGLONG count) override;
    void UnlockRange(ULONGLONG position, ULONGLONG count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

private:
    void Grow(size_t newCapacity);
    void Release();

    BYTE* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t position_ = 0;
    UINT growBytes_ = 0;
    bool owned_ = false;
};
