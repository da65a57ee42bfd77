// ProjectionPathUtils: where the coordinate-system database and the datum
// grids live. Path answers the data folder, found once per process: the
// folder that "ReprojectionPath.xml" beside the library names (one element
// "reprojection-path" at any depth, attribute "path", rooted or relative to
// the library's folder), or "..\reprojection\" joined to the library's folder.
// The answer is a host path and is cached; nothing here ever fails.
#pragma once

#include "platform/CString.h"

#include <optional>
#include <string>

namespace Quorvane::Telvix::Core::Strakon {

class ProjectionPathUtils {
public:
    static const wchar_t* const defaultPath;   // "..\reprojection\"
    static const wchar_t* const xmlFileName;   // "ReprojectionPath.xml"
    static const char* const xmlNodeName;      // "reprojection-path"
    static const char* const xmlAttributeName; // "path"

    ProjectionPathUtils() {}

    // The data folder, with or without a trailing separator as configured.
    static CStringW Path();

    // For tests: forgets the cached answer, so the next Path looks again;
    // with libraryFile given, it looks as if the library were that file (an
    // empty text: as if its location were unknown).
    static void ResetForTests(std::optional<std::string> libraryFile = std::nullopt);
    // For tests: makes path the cached answer.
    static void SetPathForTests(const CStringW& path);
};

} // namespace Quorvane::Telvix::Core::Strakon
