// The file-name masks of QVSystem::DeleteFiles. The first line of the input
// is a mask, the next ones (up to eight) the names of files made in a
// scratch folder before the files the mask matches there are deleted. What
// is deleted is exactly what the wildcard match answers, and for names and
// masks in ASCII what a plain matcher written here answers: '*' any run of
// characters, '?' exactly one, letters without case, "*.*" every name.
// Separators are taken out of the mask and the names, so nothing outside
// the scratch folder is ever matched.
#include "foundation/QVSystem.h"
#include "platform/FileSystem.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "tests/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A line of the input as a name: no separators and no zero bytes, at most
// 64 bytes, otherwise as it stands (a folder may hold names that are not
// UTF-8; the mask matches them as their text decodes).
std::string Clean(std::string_view line)
{
    std::string kept;
    for (char c : line.substr(0, 64))
        if (c != '/' && c != '\\' && c != '\0' && c != '\r')
            kept += c;
    return kept;
}

bool Ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The match as a table over the prefixes of name and mask.
bool PlainMatch(std::string_view name, std::string_view mask)
{
    if (mask == "*.*")
        return true;
    std::vector<std::vector<bool>> m(name.size() + 1, std::vector<bool>(mask.size() + 1, false));
    m[0][0] = true;
    for (size_t j = 1; j <= mask.size(); ++j)
        m[0][j] = m[0][j - 1] && mask[j - 1] == '*';
    for (size_t i = 1; i <= name.size(); ++i)
        for (size_t j = 1; j <= mask.size(); ++j) {
            char p = mask[j - 1];
            if (p == '*')
                m[i][j] = m[i - 1][j] || m[i][j - 1];
            else
                m[i][j] = m[i - 1][j - 1] && (p == '?' || Lower(p) == Lower(name[i - 1]));
        }
    return m[name.size()][mask.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const testing_support::TempDir scratch;  // removed when the process ends
    std::vector<std::string> lines;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= input.size() && lines.size() < 9;) {
        size_t end = std::min(input.find('\n', at), input.size());
        lines.push_back(Clean(input.substr(at, end - at)));
        at = end + 1;
    }
    const std::string mask = lines[0];
    std::vector<std::string> names;
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i] != "." && lines[i] != ".." &&
            std::find(names.begin(), names.end(), lines[i]) == names.end())
            names.push_back(lines[i]);

    const std::filesystem::path folder = scratch.path() / "case";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    for (const std::string& name : names)
        if (std::FILE* f = std::fopen((folder / name).c_str(), "wb"))
            std::fclose(f);
    const std::wstring wideMask = platform::Utf8ToWide(mask);
    try {
        QVSystem::DeleteFiles(platform::Utf8ToWide((folder / "").string() + mask).c_str());
    } catch (const System::Exception&) {
        Check(false);  // every file here may be deleted
    }
    for (const std::string& name : names) {
        const bool kept = std::filesystem::exists(folder / name);
        const bool matched = platform::WildcardMatch(platform::Utf8ToWide(name), wideMask);
        Check(kept != matched);
        if (Ascii(name) && Ascii(mask))
            Check(matched == PlainMatch(name, mask));
    }
    return 0;
}
