// A fresh directory under the system's temporary folder for one test,
// removed with everything in it when the test ends.
#pragma once

#include "platform/TextConvert.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        std::mt19937_64 draw(seed());
        path_ = std::filesystem::temp_directory_path() / ("strakon-test-" + std::to_string(draw()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Wide form of file(name); names are UTF-8 (std::filesystem's own wide
    // conversion depends on the C locale, ours does not).
    std::wstring wfile(const std::string& name) const { return platform::Utf8ToWide(file(name)); }
    std::wstring wpath() const { return platform::Utf8ToWide(path_.string()); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes 0, 1, 2, ... wrapping at 251 (a prime, so chunk borders never line up
// with the pattern).
inline std::vector<unsigned char> Pattern(size_t n, unsigned salt = 0)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>((i + salt) % 251);
    return bytes;
}

} // namespace testing_support
