// Loads a vector of records of every stored type from arbitrary bytes, and
// the same records through the node interface's own answers (GenericNode.h):
// both read the same records or fail alike. A file that loads is saved and
// loaded again: the second save writes the bytes of the first, and the first
// writes what saving step by step writes (or fails as it does).
#include "tests/xml/GenericNode.h"
#include "tests/xml/SaveStepByStep.h"
#include "xml/Serializer.h"
#include "xml/XmlStorage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;

namespace {

struct Row {
    int id = -1;
    short code = 0;
    CStringA name;
    double value = 0;
    bool flag = false;
    class LayoutDefault : public S::Layout<Row> {
    public:
        LayoutDefault()
        {
            Simple("id", &Row::id, -1);
            Simple("code", &Row::code, 0);
            Simple("name", &Row::name, CStringA());
            Simple("value", &Row::value, 0.0);
            Simple("flag", &Row::flag, false);
        }
    };
};

// The scratch files go when the process ends.
struct ScratchFiles {
    std::vector<std::string> paths;
    ~ScratchFiles()
    {
        for (const auto& path : paths)
            std::remove(path.c_str());
    }
};

bool Same(const Row& a, const Row& b)
{
    return a.id == b.id && a.code == b.code && a.name == b.name && std::memcmp(&a.value, &b.value, sizeof a.value) == 0 &&
           a.flag == b.flag;
}

std::string TempName(const char* suffix)
{
    return "/tmp/strakon-fuzz-records-" + std::to_string(::getpid()) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = TempName(".in"), first = TempName(".1"), second = TempName(".2"),
                             literal = TempName(".3");
    static const ScratchFiles cleanup{{input, first, second, literal}};
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const auto& meta = S::DefaultVectorMetaClass<Row>("row");
    std::vector<Row> rows, generic;
    std::string failure, genericFailure;
    try {
        Q::Xml::Load(platform::Utf8ToWide(input), "dataroot", &rows, meta);
    } catch (const Q::Exception& e) {
        failure = std::string("failed: ") + e.what();
    }
    const bool genericLoaded = xmltest::LoadGeneric(platform::Utf8ToWide(input), "dataroot", S::DefaultMetaClass<Row>(),
                                                    "row", &generic, &genericFailure);
    if (genericLoaded != failure.empty() || failure != genericFailure || rows.size() != generic.size())
        std::abort();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!Same(rows[i], generic[i]))
            std::abort();
    if (!failure.empty())
        return 0;
    std::string saved = xmltest::SaveAtOnce(first, "dataroot", rows, meta);
    if (saved != xmltest::SaveStepByStep(literal, "dataroot", rows, meta))
        std::abort();
    if (saved.rfind("failed: ", 0) == 0)
        return 0;  // a value XML cannot hold (a control character)
    std::vector<Row> again;
    Q::Xml::Load(platform::Utf8ToWide(first), "dataroot", &again, meta);
    Q::Xml::Save(platform::Utf8ToWide(second), "dataroot", again, meta);
    if (again.size() != rows.size() || xmltest::FileBytes(first) != xmltest::FileBytes(second))
        std::abort();
    return 0;
}
