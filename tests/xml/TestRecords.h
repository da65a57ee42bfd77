// Record types and file helpers shared by the serializer and backend tests.
#pragma once

#include "platform/CString.h"
#include "xml/Serializer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace xmltest {

namespace S = Quorvane::Telvix::Core::Strakon::Serializer;

// One field of every stored type.
struct Sample {
    int id = 0;
    short code = 0;
    CStringA name;
    double value = 0;
    bool isCustom = false;
    CStringA note;

    bool operator==(const Sample& o) const
    {
        // The double is compared exactly, without a tolerance.
        return id == o.id && code == o.code && name == o.name && value == o.value && isCustom == o.isCustom &&
               note == o.note;
    }

    class LayoutDefault : public S::Layout<Sample> {
    public:
        // Apart from note, each default differs from the member's initialiser, such as 7 against 0
        // for code, so a test can tell a default that was applied from a field left alone. The
        // order here is also the order in which missing fields are written.
        LayoutDefault()
        {
            Simple("id", &Sample::id, -1);
            Simple("code", &Sample::code, 7);
            Simple("name", &Sample::name, CStringA("unnamed"));
            Simple("value", &Sample::value, 0.5);
            Simple("isCustom", &Sample::isCustom, true);
            Simple("note", &Sample::note, CStringA());
        }
    };
};

inline std::filesystem::path TempDir()
{
    // The process id keeps test programs running side by side out of each other's folder.
    return std::filesystem::temp_directory_path() / ("strakon-xml-" + std::to_string(::getpid()));
}

// The test program's scratch folder goes when the program ends.
inline const struct TempDirRemover {
    ~TempDirRemover()
    {
        // With an error code remove_all does not throw on a file system error, which in a
        // destructor would end the program. A folder that was never made is no error.
        std::error_code ignored;
        std::filesystem::remove_all(TempDir(), ignored);
    }
} kTempDirRemover;

inline std::filesystem::path TempPath(const std::string& name)
{
    // Does nothing when the folder exists. The file itself is not made or emptied, so a name used
    // twice gives the same file.
    std::filesystem::create_directories(TempDir());
    return TempDir() / name;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as stored; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::filesystem::path DataPath(const std::string& name)
{
    return std::filesystem::path(STRAKON_TEST_DATA) / "xml" / name;
}

} // namespace xmltest
