/*
 * Saves three spheroid records as an XML table through a declared layout, reads them back and
 * compares them, then makes the same round trip with a folder tree. One layout object serves both
 * directions, so saving and loading agree on node names and members. The files share one temporary
 * directory, created before the first save and removed last.
 */
#include "examples/tour/tour.h"
#include "xml/HierarchyTree.h"
#include "xml/Serializer.h"
#include "xml/XmlStorage.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;

namespace {

// A record type is declared once: its stored members, node names and
// defaults, in storage order.
struct Spheroid {
    // The rows below are brace-initialised by position, so the order of these members decides what
    // each value in a row means.
    int id = -1;
    CStringA name;
    double equatorialRadius = 0;
    double reverseFlattening = 0;
    bool isCustom = false;

    class LayoutDefault : public S::Layout<Spheroid> {
    public:
        LayoutDefault()
        {
            // Each default repeats the member's initialiser above; change the two together.
            Simple("id", &Spheroid::id, -1);
            Simple("name", &Spheroid::name, CStringA());
            Simple("equatorialradius", &Spheroid::equatorialRadius, 0.0);
            Simple("reverseflattening", &Spheroid::reverseFlattening, 0.0);
            Simple("isCustom", &Spheroid::isCustom, false);
        }
    };
};

} // namespace

TOUR_STEP("50 xml", "write a table of records as XML and read it back")
{
    // The process id keeps simultaneous runs out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("strakon-tour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::wstring table = (dir / "spheroid.xml").wstring();

    std::vector<Spheroid> rows = {
        {1, "WGS 84", 6378137.0, 298.257223563, false},
        {2, "International 1924", 6378388.0, 297.0, false},
        {3, "Sphere", 6370997.0, 0.0, true},
    };
    const auto& meta = S::DefaultVectorMetaClass<Spheroid>("spheroid");
    Q::Xml::Save(table, "dataroot", rows, meta);

    std::ifstream in(dir / "spheroid.xml");
    std::string line;
    std::getline(in, line);
    tour::say("saved %zu records; the file starts: %s", rows.size(), line.c_str());
    // The count is tested before getline, so at most seven lines follow the one already printed.
    for (int i = 0; i < 7 && std::getline(in, line); ++i)
        tour::say("  %s", line.c_str());

    std::vector<Spheroid> back;
    Q::Xml::Load(table, "dataroot", &back, meta);
    if (back.size() != rows.size())
        tour::fail("the table did not read back");
    for (size_t i = 0; i < back.size(); ++i) {
        // The doubles are compared exactly: 298.257223563 must be stored with enough digits to
        // parse to the same value.
        if (back[i].reverseFlattening != rows[i].reverseFlattening || back[i].name != rows[i].name)
            tour::fail("a record changed on the way");
        tour::say("read back %d %-16s a = %s m, 1/f = %s", back[i].id, back[i].name.GetString(),
                  Q::FtoT(back[i].equatorialRadius).c_str(), Q::FtoT(back[i].reverseFlattening).c_str());
    }

    // The table was saved under "dataroot", so asking for "system" is expected to throw. Nothing
    // reads back after this.
    try {
        Q::Xml::Load(table, "system", &back, meta);
    } catch (const Q::Xml::XmlStorageException& e) {
        tour::say("reading it as another table: \"%s\"", e.what());
    }

    // Folders of a tree, kept the same way.
    Q::HierarchyTree tree;
    int baltic = tree.AddFolder("World\\Europe\\Baltic");
    tree.AddFolder("World\\Asia");
    const CStringW treeFile((dir / "gcstree.xml").wstring().c_str());
    tree.SaveToXml(treeFile, "dataroot", "gcstree");
    Q::HierarchyTree loaded;
    loaded.LoadFromXml(treeFile, "dataroot", "gcstree");
    std::unique_ptr<std::vector<CStringA>> paths(loaded.GetAllPathes());
    for (const CStringA& path : *paths)
        tour::say("folder %-22s id %d", path.GetString(), loaded.GetFolderID(path));
    // Looking up the first tree's id in the loaded tree checks that ids survive storage, not just
    // paths.
    if (loaded.GetFolderPath(baltic) != CStringA("World\\Europe\\Baltic"))
        tour::fail("the folder tree did not read back");
    std::filesystem::remove_all(dir);
}
