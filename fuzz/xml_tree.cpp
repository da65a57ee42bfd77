// Loads a folder tree from arbitrary bytes and works on it; a saved tree
// loads again. (A listed path need not find its folder: a file may hold
// folders with empty names, which paths cannot tell apart.)
#include "xml/HierarchyTree.h"
#include "xml/XmlStorage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;

namespace {

// The scratch files go when the process ends.
struct ScratchFiles {
    std::vector<std::string> paths;
    ~ScratchFiles()
    {
        for (const auto& path : paths)
            std::remove(path.c_str());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = "/tmp/strakon-fuzz-tree-" + std::to_string(::getpid()) + ".in";
    static const std::string saved = "/tmp/strakon-fuzz-tree-" + std::to_string(::getpid()) + ".out";
    static const ScratchFiles cleanup{{input, saved}};
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Q::HierarchyTree tree;
    try {
        tree.LoadFromXml(CStringW(input.c_str()), "dataroot", "gcstree");
    } catch (const Q::Exception&) {
        return 0;
    }
    std::unique_ptr<std::vector<CStringA>> paths(tree.GetAllPathes());
    for (const CStringA& path : *paths)
        tree.GetFolderID(path);
    if (paths->size() >= 2) {
        tree.MoveFolder((*paths)[1], (*paths)[0], 0);
        tree.RenameFolder((*paths)[0], "renamed");
        tree.AddFolder(Q::HierarchyTree::CombinePath((*paths)[0], "new\\deeper"));
        tree.DeleteFolder((*paths)[1]);
    }
    try {
        tree.SaveToXml(CStringW(saved.c_str()), "dataroot", "gcstree");
    } catch (const Q::Xml::XmlStorageException&) {
        return 0;  // a name XML cannot hold
    }
    Q::HierarchyTree again;
    again.LoadFromXml(CStringW(saved.c_str()), "dataroot", "gcstree");
    return 0;
}
