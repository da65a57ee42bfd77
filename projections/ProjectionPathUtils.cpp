/*
 * Finds the reprojection folder and remembers it for the life of the process. The first request
 * takes the library's folder, looks there for an XML file naming another folder, and falls back to
 * a default path when any step fails. Later requests return the stored answer, so a changed
 * configuration file goes unnoticed until the state is reset.
 */
#include "projections/ProjectionPathUtils.h"

#include "platform/FileSystem.h"
#include "platform/MsxmlDocument.h"
#include "platform/Process.h"
#include "platform/TextConvert.h"
#include "platform/WinFile.h"

#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

const wchar_t* const ProjectionPathUtils::defaultPath = L"..\\reprojection\\";
const wchar_t* const ProjectionPathUtils::xmlFileName = L"ReprojectionPath.xml";
const char* const ProjectionPathUtils::xmlNodeName = "reprojection-path";
const char* const ProjectionPathUtils::xmlAttributeName = "path";

namespace {

// The process-wide state: the cached answer and, for tests, the library
// location to assume.
struct PathState {
    // Empty means not looked up yet; anything else is returned without a new search.
    std::wstring path;
    std::optional<std::string> libraryFile;
};

PathState& State()
{
    static PathState state;
    return state;
}

std::string DirectoryOf(const std::string& file)
{
    // The slash is kept: "/opt/app/lib.so" gives "/opt/app/", and a bare file name gives an empty
    // string.
    size_t cut = file.find_last_of('/');
    return cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
}

// The folder the configuration file names, or the default below `folder`.
std::string Discover(const std::string& folder)
{
    const std::string fallback = platform::JoinPath(folder, platform::HostPath(ProjectionPathUtils::defaultPath));
    const std::string config = platform::JoinPath(folder, platform::WideToUtf8(ProjectionPathUtils::xmlFileName));
    if (!platform::PathExistsW(platform::Utf8ToWide(config).c_str()))
        return fallback;
    platform::msxml::Document document;
    bool loaded = false;
    // A file that cannot be read or is not well-formed leaves the default,
    // under the library's folder: the working directory never chooses.
    if (FAILED(document.Load(platform::Utf8ToWide(config), &loaded)) || !loaded)
        return fallback;
    std::vector<platform::msxml::Node> elements;
    // Exactly one such element is accepted; with two, neither is preferred and the default
    // applies.
    if (FAILED(document.AsNode().SelectDescendantElements(ProjectionPathUtils::xmlNodeName, &elements)) ||
        elements.size() != 1)
        return fallback;
    std::string value;
    if (!elements.front().GetAttribute(ProjectionPathUtils::xmlAttributeName, &value))
        return fallback;
    std::string named = platform::IsRootedPath(value) ? platform::HostPath(value) : platform::JoinPath(folder, value);
    // A named folder must exist to be used, whereas the default is returned unchecked.
    return platform::IsDirectory(named) ? named : fallback;
}

} // namespace

CStringW ProjectionPathUtils::Path()
{
    PathState& state = State();
    if (!state.path.empty())
        return CStringW(state.path);
    std::string library = state.libraryFile ? *state.libraryFile : platform::LibraryFile();
    std::string folder = DirectoryOf(library);
    std::string found;
    // With no folder to search, no configuration file is read and the default stays a relative
    // path.
    if (folder.empty()) {
        found = platform::HostPath(defaultPath);
    } else {
        // An exception during the search also ends in the default, so a result is still stored
        // below.
        try {
            found = Discover(folder);
        } catch (...) {
            found = platform::JoinPath(folder, platform::HostPath(defaultPath));
        }
    }
    state.path = platform::Utf8ToWide(found);
    return CStringW(state.path);
}

void ProjectionPathUtils::ResetForTests(std::optional<std::string> libraryFile)
{
    // Replacing the whole state drops the cached path too, so the next request searches from the
    // given library file, or from the real one if none is given.
    State() = PathState{std::wstring(), std::move(libraryFile)};
}

// The path is taken without any check, and an empty one makes the next request search again.
void ProjectionPathUtils::SetPathForTests(const CStringW& path) { State().path = path.str(); }

} // namespace Quorvane::Telvix::Core::Strakon
