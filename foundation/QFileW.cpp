/*
 * Runs CFile operations on one file and turns a CFileException* they throw into a QFileExceptionW*
 * that carries the wide path. OpenW takes a descriptor from the platform layer, hands it to the
 * CFile base and only then records path_; Read, Write, Seek and Close run the base operation
 * inside Translated. Close leaves path_ alone, so the name getters still answer until the next
 * OpenW.
 */
#include "foundation/QFileW.h"

#include "platform/WinFile.h"

namespace Quorvane::Telvix::Core::Strakon {

// ---------------------------------------------------------------- exception

QFileExceptionW::QFileExceptionW(const char* msg, const wchar_t* name)
    : CFileException(none, -1), message(msg), fileName(name)
{
}

QFileExceptionW::QFileExceptionW(int cause, LONG lOsError, const wchar_t* name)
    : CFileException(cause, lOsError), fileName(name)
{
    SetMessageFromCause();
}

QFileExceptionW::QFileExceptionW(const CFileException& ex, const wchar_t* name)
    : CFileException(ex.m_cause, ex.m_lOsError), fileName(name)
{
    SetMessageFromCause();
}

QFileExceptionW::~QFileExceptionW() = default;

void QFileExceptionW::SetMessageFromCause()
{
    char text[255];
    if (CFileException::GetErrorMessage(text, sizeof text))
        message = text;
}

// ---------------------------------------------------------------- file

namespace {

// Runs a CFile operation; a CFileException* it throws is released and
// replaced by a QFileExceptionW* with the same cause and this path.
template <typename F>
auto Translated(const CStringW& path, F operation)
{
    try {
        return operation();
    } catch (QFileExceptionW*) {
        // Already in the wanted form: without this earlier handler the base-class one below would
        // catch it and replace its message with the text of the cause.
        throw;
    } catch (CFileException* e) {
        // The replacement copies the cause and OS error out of e, so it must be built before e is
        // deleted.
        auto* replacement = new QFileExceptionW(*e, path);
        e->Delete();
        throw replacement;
    }
}

// Being noreturn, it lets the refused overrides below have result types without a return
// statement.
[[noreturn]] void Refuse(const char* message) { throw new QFileExceptionW(message, nullptr); }

} // namespace

QFileW::QFileW() = default;
QFileW::~QFileW() = default;

bool QFileW::OpenW(const wchar_t* fileName, uint32_t desiredAccess, uint32_t /*shareMode: no meaning here*/,
                   uint32_t creationDisposition, bool throwException)
{
    if (m_hFile != hFileNull)
        Close();
    // Cleared only after Close, which needs the old path for its own error report; a failed open
    // then leaves the path empty.
    path_.Empty();
    int err = 0;
    int fd = platform::OpenFileW(fileName, desiredAccess, creationDisposition, err);
    if (fd < 0) {
        if (throwException)
            throw new QFileExceptionW(CFileException::OsErrorToException(err), err, fileName);
        return false;
    }
    AttachOpened(fd, nullptr);
    path_ = fileName;
    return true;
}

UINT QFileW::Read(void* lpBuf, UINT nCount)
{
    UINT got = Translated(path_, [&] { return CFile::Read(lpBuf, nCount); });
    // A short read, say 4 bytes of 10, is thrown with cause none rather than endOfFile, so a
    // catcher cannot recognise it by m_cause.
    if (got < nCount)
        throw new QFileExceptionW("Read fewer bytes than requested", path_);
    return nCount;
}

void QFileW::Write(const void* lpBuf, UINT nCount)
{
    Translated(path_, [&] { CFile::Write(lpBuf, nCount); });
}

ULONGLONG QFileW::Seek(LONGLONG lOff, UINT nFrom)
{
    ULONGLONG at = Translated(path_, [&] { return CFile::Seek(lOff, nFrom); });
    if (at != Translated(path_, [&] { return CFile::GetPosition(); }))
        throw new QFileExceptionW("Sought not the same than requested", path_);
    return at;
}

void QFileW::Close()
{
    if (m_hFile != hFileNull)
        Translated(path_, [&] { CFile::Close(); });
}

CStringW QFileW::GetFileNameW() const
{
    // ReverseFind gives -1 for an absent separator, so the later one wins: in a/b\c.txt they stand
    // at 1 and 3 and the name starts at 4. With neither, Mid(0) takes the whole path.
    int cut = std::max(path_.ReverseFind(L'\\'), path_.ReverseFind(L'/'));
    return path_.Mid(cut + 1);
}

CStringW QFileW::GetFileTitleW() const
{
    CStringW name = GetFileNameW();
    // Searching the name alone keeps dots in folder names out: a.tar.gz gives a.tar, and .cfg an
    // empty title.
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

BOOL QFileW::Open(const char*, UINT, CFileException*) { Refuse("Use OpenW function (unicode version)"); }
CFile* QFileW::Duplicate() const { Refuse("Use Duplicate function prohibited"); }
CStringA QFileW::GetFileName() const { Refuse("Use GetFileNameW function (unicode version)"); }
CStringA QFileW::GetFileTitle() const { Refuse("Use GetFileTitleW function (unicode version)"); }
CStringA QFileW::GetFilePath() const { Refuse("Use GetFilePathW function (unicode version)"); }
void QFileW::SetFilePath(const char*) { Refuse("Use SetFilePath function prohibited"); }

bool QFileW::Copy(const wchar_t* existingName, const wchar_t* newName)
{
    return platform::CopyFileW(existingName, newName) == 0;
}

bool QFileW::Rename(const wchar_t* oldName, const wchar_t* newName)
{
    return platform::MoveFileExW(oldName, newName,
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) == 0;
}

bool QFileW::Remove(const wchar_t* fileName) { return platform::DeleteFileW(fileName) == 0; }

bool QFileW::Exists(const wchar_t* fileName) { return platform::PathExistsW(fileName); }

} // namespace Quorvane::Telvix::Core::Strakon
