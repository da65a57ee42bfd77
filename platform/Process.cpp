#include "platform/Process.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace platform {

std::string LibraryFile()
{
    // Any symbol of the library names the object it lives in; this function
    // is one.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&LibraryFile), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string() : file.lexically_normal().string();
}

std::string ProgramArgument0()
{
    // The arguments, each ending with a zero byte; the first is argv[0].
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first, '\0'))
        return {};
    return first;
}

} // namespace platform
