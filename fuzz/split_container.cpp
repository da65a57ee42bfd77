// The split-file container reader: outside bytes as a container, split into
// as many parts as the first byte says (0..7). Any outcome but a crash, a
// leak or a part larger than the input is fine: a mismatched count throws
// System::Exception, a short or cut file the QFileExceptionW*. The split of
// the same bytes in memory must answer as the file split does: the same
// parts, or the same failure.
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
#include <string_view>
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

// How a split ended: "" when it succeeded, else the kind and text of what
// it threw (a file exception's cause and OS error included).
template <class Split>
std::string Outcome(Split split)
{
    try {
        split();
        return "";
    } catch (const System::Exception& e) {
        return "System::Exception " + platform::WideToUtf8(e.Message());
    } catch (QFileExceptionW* e) {
        std::string text = "QFileExceptionW " + std::to_string(e->m_cause) + " " + std::to_string(e->m_lOsError) +
                           " " + e->message.str() + " " + platform::WideToUtf8(e->fileName.view());
        e->Delete();
        return text;
    } catch (CFileException* e) {
        e->Delete();
        return "CFileException";
    }
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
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
    const std::wstring source = platform::Utf8ToWide(box);
    const std::string fileOutcome = Outcome([&] { QVSystem::SplitFile(source.c_str(), names); });
    std::vector<std::string_view> inMemory;
    const std::string memoryOutcome = Outcome([&] {
        inMemory = QVSystem::SplitBuffer({reinterpret_cast<const char*>(data + 1), size - 1}, names.size(),
                                         source.c_str());
    });
    if (fileOutcome != memoryOutcome || (fileOutcome.empty() && inMemory.size() != names.size()))
        std::abort();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string part = platform::WideToUtf8(names[i].view());
        std::error_code ec;
        auto bytes = std::filesystem::file_size(part, ec);
        if (!ec && bytes > size)
            std::abort(); // a part can only hold bytes of the input
        if (fileOutcome.empty() && ReadAll(part) != inMemory[i])
            std::abort();
        std::filesystem::remove(part, ec);
    }
    OpenAsDatabase(box);
    return 0;
}
