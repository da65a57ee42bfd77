// The split-file container reader: outside bytes as a container, split into
// as many parts as the first byte says (0..7). Any outcome but a crash, a
// leak or a part larger than the input is fine: a mismatched count throws
// System::Exception, a short or cut file the QFileExceptionW*.
#include "foundation/QFileW.h"
#include "foundation/QVSystem.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "projections/PrjBase.h"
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

// The same bytes as the coordinate-system database's container: scrambled
// with a key set for the purpose into a data folder's "project.tpb" and
// opened as the database, which takes exactly 13 parts; any other container
// (split parts that do not match) cannot be opened and says so.
void OpenAsDatabase(const std::string& container)
{
    static const testing_support::TempDir data; // removed with its files at exit
    static const std::wstring database = data.wfile("project.tpb");
    const PrjBase::Key key = {7, 1, 7, 1, 7, 1, 7, 1};
    PrjBase::ResetForTests(CStringW(data.wpath()));
    PrjBase::SetDatabaseKey(key);
    QVSystem::EncryptFileA(platform::Utf8ToWide(container).c_str(), database.c_str(), key.data());
    try {
        PrjBase* db = PrjBase::getInstance();
        db->GetMaxGeoCoorSystemID();
    } catch (const System::Exception& e) {
        if (e.Message().rfind(L"File " + database + L" cannot be opened", 0) != 0)
            std::abort();
    }
    PrjBase::ResetForTests();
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
    OpenAsDatabase(box);
    return 0;
}
