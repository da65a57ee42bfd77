// The split-file container reader: outside bytes as a container, split into
// as many parts as the first byte says (0..7). Any outcome but a crash, a
// leak or a part larger than the input is fine: a mismatched count throws
// System::Exception, a short or cut file the QFileExceptionW*.
#include "foundation/QFileW.h"
#include "foundation/QVSystem.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "tests/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

const std::filesystem::path& Folder()
{
    // Removed with its files when the process ends.
    static const testing_support::TempDir folder;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int parts = data[0] % 8;
    const std::string box = (Folder() / "box").string();
    if (FILE* f = std::fopen(box.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    std::vector<CStringW> names;
    for (int i = 0; i < parts; ++i)
        names.emplace_back(platform::Utf8ToWide((Folder() / ("part" + std::to_string(i))).string()).c_str());
    try {
        QVSystem::SplitFile(platform::Utf8ToWide(box).c_str(), names);
    } catch (const System::Exception&) {
    } catch (CFileException* e) {
        e->Delete();
    }
    for (const auto& name : names) {
        std::error_code ec;
        auto bytes = std::filesystem::file_size(platform::WideToUtf8(name.view()), ec);
        if (!ec && bytes > size)
            std::abort(); // a part can only hold bytes of the input
        std::filesystem::remove(platform::WideToUtf8(name.view()), ec);
    }
    return 0;
}
