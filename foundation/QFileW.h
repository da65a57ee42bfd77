// QFileW: a CFile opened by a wide path that reports every failure as a
// QFileExceptionW* (thrown by pointer; the catcher calls Delete()) carrying
// that path. Read answers the full count or throws. The narrow-name parts of
// CFile are refused. Static helpers copy, move, delete and test names.
#pragma once

#include "platform/CString.h"
#include "platform/File.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class QFileExceptionW : public CFileException {
public:
    // Cause none, OS error -1, the given message (null pointers read as empty).
    QFileExceptionW(const char* msg, const wchar_t* fileName);
    // The message is the text of the cause.
    QFileExceptionW(int cause, LONG lOsError, const wchar_t* fileName);
    QFileExceptionW(const CFileException& ex, const wchar_t* fileName);
    QFileExceptionW(const QFileExceptionW&) = default;
    ~QFileExceptionW() override;

    CStringA message;
    CStringW fileName;

private:
    void SetMessageFromCause();
};

class QFileW : public CFile {
public:
    QFileW();
    ~QFileW() override;

    // Opens with a desired access (GENERIC_READ, GENERIC_WRITE), a share mode
    // (no effect on this system) and a creation disposition (OPEN_EXISTING,
    // CREATE_ALWAYS, ...). On failure throws a QFileExceptionW* when asked,
    // else answers false.
    bool OpenW(const wchar_t* fileName, uint32_t desiredAccess, uint32_t shareMode, uint32_t creationDisposition,
               bool throwException);

    // Answers nCount or throws: fewer bytes than asked is an error here.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    // Does nothing when no file is open.
    void Close() override;

    CStringW GetFilePathW() const { return path_; }
    // After the last separator ('\' or '/'); the whole path when there is none.
    CStringW GetFileNameW() const;
    // The file name up to its last dot; the whole name when there is none.
    CStringW GetFileTitleW() const;

    // Refused: each throws a QFileExceptionW* naming the wide form to use.
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    CFile* Duplicate() const override;
    CStringA GetFileName() const override;
    CStringA GetFileTitle() const override;
    CStringA GetFilePath() const override;
    void SetFilePath(const char* newName) override;

    static bool Copy(const wchar_t* existingName, const wchar_t* newName);
    static bool Rename(const wchar_t* oldName, const wchar_t* newName);
    static bool Remove(const wchar_t* fileName);
    static bool Exists(const wchar_t* fileName);

private:
    CStringW path_;
};

} // namespace Quorvane::Telvix::Core::Strakon
