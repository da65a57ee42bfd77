/*
 * Builds files of 0, 5 and 300 bytes in a temporary folder, packs them into one container, splits
 * that into new files, then copies a larger file with progress reporting. Sizes are printed for
 * comparison; only the copy's result can call tour::fail.
 */
#include "examples/tour/tour.h"
#include "foundation/QVSystem.h"
#include "platform/TextConvert.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("12 files", "combine files into a container, split it again, copy with progress")
{
    std::random_device seed;
    // The random suffix keeps overlapping runs from sharing a folder, which matters because
    // remove_all deletes it whole at the end.
    const auto folder = std::filesystem::temp_directory_path() / ("strakon-tour-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    auto wide = [&](const std::string& name) { return CStringW(platform::Utf8ToWide((folder / name).string()).c_str()); };
    auto write = [&](const std::string& name, size_t size) {
        std::ofstream out(folder / name, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(char('a' + i % 26));
    };

    // The empty first table is the edge case: it must keep its place, so that part0 has 0 bytes
    // and the later parts do not shift.
    write("table0.xml", 0);
    write("table1.xml", 5);
    write("table2.xml", 300);
    const std::vector<CStringW> tables = {wide("table0.xml"), wide("table1.xml"), wide("table2.xml")};
    QVSystem::CombineFiles(tables, wide("tables.box"));
    tour::say("combined 3 files of 0, 5 and 300 bytes into a container of %ju bytes",
              uintmax_t(std::filesystem::file_size(folder / "tables.box")));

    const std::vector<CStringW> parts = {wide("part0.xml"), wide("part1.xml"), wide("part2.xml")};
    QVSystem::SplitFile(wide("tables.box"), parts);
    for (int i = 0; i < 3; ++i) {
        auto size = std::filesystem::file_size(folder / ("part" + std::to_string(i) + ".xml"));
        tour::say("split part %d: %ju bytes", i, uintmax_t(size));
    }

    // 300000 bytes make four full 64 KiB chunks (262144) and a last one of 37856, so the copy ends
    // on a partial chunk.
    write("big.bin", 300000);
    bool stop = false;
    double progress = -1;
    CStringA task;
    if (!QVSystem::CopyFile(wide("big.bin"), wide("big-copy.bin"), false, &stop, &progress, &task))
        tour::fail("CopyFile failed");
    tour::say("copied %s (%ju bytes) in 64 KiB chunks; last progress %.0f%%", task.GetString(),
              uintmax_t(std::filesystem::file_size(folder / "big-copy.bin")), progress);

    uint64_t freeSpace = 0;
    if (QVSystem::GetFreeDiskSpace(wide("big-copy.bin"), freeSpace))
        tour::say("free space beside the copy: %ju MiB", uintmax_t(freeSpace >> 20));
    std::filesystem::remove_all(folder);
}
