// File services of QVSystem: copying with progress and cancellation, the
// split-file container, deleting by pattern, free space, grid size
// forecasts, path cutting and modification times.
#include "foundation/QVSystem.h"

#include "foundation/QFileW.h"
#include "foundation/QVException.h"
#include "platform/FileSystem.h"
#include "platform/Localization.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "platform/WinFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include <sys/stat.h>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr UINT kCopyChunk = 65536;
constexpr uint32_t kReadShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr uint32_t kWriteShare = FILE_SHARE_READ | FILE_SHARE_DELETE;

std::wstring_view View(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

std::string Host(const wchar_t* path) { return platform::HostPath(View(path)); }

// The text after the last separator, the whole text when there is none.
std::wstring_view FileNamePart(std::wstring_view path)
{
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

void OpenForReading(QFileW& file, const wchar_t* name)
{
    file.OpenW(name, GENERIC_READ, kReadShare, OPEN_EXISTING, true);
}

void OpenForWriting(QFileW& file, const wchar_t* name)
{
    file.OpenW(name, GENERIC_WRITE, kWriteShare, CREATE_ALWAYS, true);
}

// Refuses to write `target` when it is the file `source` (by identity, not by
// spelling): writing would truncate the bytes about to be read.
void RefuseSameFile(const wchar_t* source, const wchar_t* target)
{
    if (platform::SameFile(Host(source), Host(target)))
        throw new QFileExceptionW(CFileException::sharingViolation, -1, target);
}

// Copies `count` bytes from one file to another through the file layer,
// which moves them in large blocks, so that the 200-byte chunks of the
// container format cost no system call each. A source that ends early is a
// short read; errors become QFileExceptionW* with the path concerned.
void Transfer(QFileW& from, QFileW& to, uint64_t count)
{
    uint64_t moved;
    try {
        moved = from.CopyTo(to, count);
    } catch (QFileExceptionW*) {
        throw;
    } catch (CFileException* e) {
        CStringW path = e->m_cause == CFileException::diskFull ? to.GetFilePathW() : from.GetFilePathW();
        auto* replacement = new QFileExceptionW(*e, path);
        e->Delete();
        throw replacement;
    }
    if (moved < count)
        throw new QFileExceptionW("Read fewer bytes than requested", from.GetFilePathW());
}

// Copies one chunk of CopyFile through its buffer; a source that ends early
// is a short read.
void CopyChunk(QFileW& from, QFileW& to, unsigned char* buffer, UINT count)
{
    for (UINT got = 0; got < count;) {
        const UINT n = from.Read(buffer + got, count - got);
        if (n == 0)
            throw new QFileExceptionW("Read fewer bytes than requested", from.GetFilePathW());
        got += n;
    }
    to.Write(buffer, count);
}

void PutLE32(unsigned char* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutLE64(unsigned char* at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t GetLE(const unsigned char* at, int size)
{
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

// Streams `count` little-endian 64-bit values (the container's part sizes).
void WriteSizes(QFileW& file, const std::vector<uint64_t>& sizes)
{
    unsigned char record[8];
    for (uint64_t size : sizes) {
        PutLE64(record, size);
        file.Write(record, 8);
    }
}

const char kCopyFunction[] = "Quorvane::Telvix::Core::Strakon::QVSystem::CopyFile";

} // namespace

bool QVSystem::CopyFile(const wchar_t* sourceName, const wchar_t* destName, bool rename, bool* terminate,
                        double* progress, CStringA* taskDescription)
{
    if (progress)
        *progress = 0.0;
    if (taskDescription)
        *taskDescription = CStringA(platform::WideToUtf8(FileNamePart(View(sourceName))));
    if (!sourceName || !destName)
        return false;
    // One file under two names: copying would truncate it, a move would then
    // delete it. Refused before anything is opened.
    if (platform::SameFile(Host(sourceName), Host(destName)))
        return false;

    if (!terminate && !progress)
        return rename ? QFileW::Rename(sourceName, destName) : QFileW::Copy(sourceName, destName);

    bool destOpened = false;
    bool copied = false;
    try {
        QFileW source;
        OpenForReading(source, sourceName);
        QFileW dest;
        OpenForWriting(dest, destName);
        // Creating or truncating makes the destination ours; a name that
        // leads to a device or a pipe was neither, and stays.
        struct stat opened;
        destOpened = ::fstat(dest.GetHandle(), &opened) == 0 && S_ISREG(opened.st_mode);
        uint64_t length = source.GetLength();
        uint64_t chunks = length > 0 ? (length - 1) / kCopyChunk + 1 : 0;
        // One buffer for every chunk. (Out of memory, std::bad_alloc goes
        // to the caller and the destination stays.)
        std::unique_ptr<unsigned char[]> buffer(chunks > 0 ? new unsigned char[kCopyChunk] : nullptr);
        for (uint64_t i = 0; i < chunks; ++i) {
            if (terminate && *terminate) {
                CStringA message;
                message.Format("Copy/rename the file from %s to %s was terminated",
                               platform::WideToUtf8(View(sourceName)).c_str(),
                               platform::WideToUtf8(View(destName)).c_str());
                throw ProcessTerminatedException(message, kCopyFunction);
            }
            CopyChunk(source, dest, buffer.get(), UINT(std::min<uint64_t>(kCopyChunk, length - i * kCopyChunk)));
            if (progress)
                *progress = double(i) * 100.0 / double(chunks);
        }
        dest.Close();
        source.Close();
        copied = true;
    } catch (CFileException* e) {
        e->Delete();
    } catch (const ProcessTerminatedException&) {
        // The files are closed by now (their scope has ended).
        if (destOpened)
            QFileW::Remove(destName);
        throw;
    }
    if (!copied) {
        // Only a destination this call created or truncated is ours to delete.
        if (destOpened)
            QFileW::Remove(destName);
        return false;
    }
    if (rename)
        QFileW::Remove(sourceName);
    return true;
}

void QVSystem::SplitFile(const wchar_t* sourceFile, const std::vector<CStringW>& destinationFileNames)
{
    QFileW source;
    OpenForReading(source, sourceFile);
    unsigned char record[8];
    source.Read(record, 4);
    auto count = int32_t(uint32_t(GetLE(record, 4)));
    if (count < 0 || size_t(count) != destinationFileNames.size())
        throw System::Exception(
            LocalizationManager::Instance().GetResourceString(L"InvalidSplitFilesArguments").str());
    std::vector<uint64_t> sizes(static_cast<size_t>(count));
    for (uint64_t& size : sizes) {
        source.Read(record, 8);
        size = GetLE(record, 8);
    }
    for (const CStringW& name : destinationFileNames)
        RefuseSameFile(sourceFile, name);
    for (size_t i = 0; i < sizes.size(); ++i) {
        QFileW part;
        OpenForWriting(part, destinationFileNames[i]);
        Transfer(source, part, sizes[i]);
        part.Close();
    }
    source.Close();
}

void QVSystem::CombineFiles(const std::vector<CStringW>& sourceFileNames, const wchar_t* destinationFiles)
{
    for (const CStringW& name : sourceFileNames)
        RefuseSameFile(name, destinationFiles);
    QFileW dest;
    OpenForWriting(dest, destinationFiles);
    unsigned char record[4];
    PutLE32(record, uint32_t(sourceFileNames.size()));
    dest.Write(record, 4);
    std::vector<uint64_t> sizes(sourceFileNames.size(), 0);
    WriteSizes(dest, sizes);
    for (size_t i = 0; i < sourceFileNames.size(); ++i) {
        QFileW source;
        OpenForReading(source, sourceFileNames[i]);
        sizes[i] = source.GetLength();
        Transfer(source, dest, sizes[i]);
        source.Close();
    }
    dest.Seek(0, CFile::begin);
    dest.Write(record, 4);
    WriteSizes(dest, sizes);
    dest.Close();
}

void QVSystem::DeleteFiles(const wchar_t* filePathMask)
{
    std::wstring_view mask = View(filePathMask);
    std::wstring_view pattern = FileNamePart(mask);
    std::wstring_view folder = mask.substr(0, mask.size() - pattern.size());
    std::string directory = platform::HostPath(folder);
    if (directory.empty())
        directory.assign(1, '.');
    // Each file by the bytes of its listed name: a name that is not UTF-8
    // would not survive the way through wide text.
    for (const std::string& name : platform::ListFiles(directory, pattern)) {
        std::string path = directory + (directory.back() == '/' ? "" : "/") + name;
        if (int err = platform::DeleteHostFile(path)) {
            std::wstring wide = platform::Utf8ToWide(path);
            if (err == EACCES || err == EPERM || err == EROFS)
                throw System::UnauthorizedAccessException(L"Access to the path '" + wide + L"' is denied.");
            throw System::IO::IOException(L"The file '" + wide + L"' cannot be deleted.");
        }
    }
}

bool QVSystem::GetFreeDiskSpace(const wchar_t* fileName, uint64_t& rdwFreeSpace)
{
    std::wstring_view name = View(fileName);
    // A network name has no local root to ask; its space counts as plenty.
    if (name.size() >= 2 && name[0] == L'\\' && name[1] == L'\\') {
        rdwFreeSpace = 0x0FFFFFFFFFFFFFFFull;
        return true;
    }
    if (name.size() < 2) {
        rdwFreeSpace = 0;
        return false;
    }
    uint64_t bytes = 0;
    if (platform::FreeSpaceAvailable(platform::HostPath(name), bytes) != 0) {
        rdwFreeSpace = 0;
        return false;
    }
    rdwFreeSpace = bytes;
    return true;
}

namespace {

uint64_t ForecastRow(double bytesPerCell, uint32_t width)
{
    return uint64_t(std::trunc((bytesPerCell + 0.1) * 1.5 * double(width)));
}

} // namespace

uint64_t QVSystem::ForecastSize(ObjectsEnum type, uint32_t width, uint32_t height)
{
    double b;
    switch (uint32_t(type)) {
    case 0x40101: case 0x40201: case 0x40206: case 0x40402: b = 1; break;
    case 0x40102: case 0x40202: case 0x40205: b = 2; break;
    case 0x40203: case 0x40401: b = 4; break;
    default: b = 8; break;
    }
    return ForecastRow(b, width) * height;
}

uint64_t QVSystem::ForecastSize(ObjectsEnum type, uint32_t width, uint32_t height, uint32_t depth)
{
    double b;
    switch (uint32_t(type)) {
    case 0x80101: b = 1; break;
    case 0x80203: b = 4; break;
    default: b = 8; break;
    }
    return ForecastRow(b, width) * height * depth;
}

CStringW QVSystem::GetFilePath(const wchar_t* fullPath, unsigned int fileNameLength)
{
    std::wstring_view path = View(fullPath);
    if (fileNameLength > path.size())
        return CStringW();
    return CStringW(std::wstring(path.substr(0, path.size() - fileNameLength)));
}

bool QVSystem::GetFileModificationTime(const CFile* file, uint64_t& mtime)
{
    if (!file)
        return false;
    try {
        // Bytes still in the file's buffer count as written.
        file->CommitBuffer();
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    uint64_t time = 0;
    if (!platform::LastWriteFileTime(file->GetHandle(), time))
        return false;
    mtime = time;
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
