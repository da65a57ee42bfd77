// The wide-name file calls of the Windows API that the library relies on,
// over POSIX: opening by desired access and creation disposition, copying,
// moving, deleting and asking whether a name exists. Wide paths are converted
// to UTF-8, and '\' and '/' both separate components. Each helper answers 0
// on success or the errno of the failure.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// Desired access.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;
// Share modes. Linux has no mandatory sharing rules between opens of one file,
// so these are accepted and have no effect.
constexpr DWORD FILE_SHARE_READ = 0x1u;
constexpr DWORD FILE_SHARE_WRITE = 0x2u;
constexpr DWORD FILE_SHARE_DELETE = 0x4u;
// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
// Flags of a move.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1u;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2u;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8u;

namespace platform {

// open(2) flags for an access mask and a creation disposition; -1 for a
// disposition the system does not know. Descriptors are close-on-exec.
int OpenFlagsFor(DWORD desiredAccess, DWORD creationDisposition);

// Opens a file (never a directory: that is EISDIR); answers the descriptor,
// or -1 with err set.
int OpenFile(const std::string& hostPath, int flags, int& err);
int OpenFileW(const wchar_t* path, DWORD desiredAccess, DWORD creationDisposition, int& err);

// Copies a file over an existing target, keeping the source's permission
// bits. A source and target that are one file (by device and inode, however
// spelled) are refused with EINVAL before anything is touched.
int CopyFileW(const wchar_t* existingName, const wchar_t* newName);
// Moves a file. With MOVEFILE_REPLACE_EXISTING an existing target is
// replaced (else EEXIST); with MOVEFILE_COPY_ALLOWED a move to another file
// system copies and deletes; MOVEFILE_WRITE_THROUGH commits the target to
// the device before answering.
int MoveFileExW(const wchar_t* existingName, const wchar_t* newName, DWORD flags);
int DeleteFileW(const wchar_t* fileName);
// The same for a host path, its bytes as they stand (a name listed from a
// folder need not be UTF-8).
int DeleteHostFile(const std::string& hostPath);
// True when the name exists (a file or a directory).
bool PathExistsW(const wchar_t* name);

// Copies every byte of an open descriptor to another from their current
// offsets; answers 0 or errno.
int CopyDescriptor(int from, int to);

} // namespace platform
