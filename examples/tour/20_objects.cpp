/*
 * Gives an object a four-field record, saves it scrambled to a temporary file and loads it into a
 * second object. Schema, record and file stay separate: field calls pass the schema with a field
 * index, and the load needs the same schema and key plus the offset that the save handed back. The
 * counts array is added apart from the record, whose field takes only the array's header.
 */
#include "examples/tour/tour.h"
#include "foundation/FieldDescription.h"
#include "objects/BaseObject.h"
#include "platform/File.h"

#include <cstring>
#include <filesystem>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("20 objects", "an object with an attribute record, saved and reloaded")
{
    // The schema: the caller keeps it; the object only holds the record.
    QVFieldDescriptionList fdl;
    // Order matters: the positions 0 to 3 set here are the field indexes used in the calls below.
    fdl.AddField(QVSystem::TypeString, "name", 24);
    fdl.AddField(QVSystem::TypeInt32, "population", 0);
    fdl.AddField(QVSystem::TypeDouble, "area", 0);
    fdl.AddField(QVSystem::TypeArray, "counts", 0);
    tour::say("schema of %d fields, record of %u bytes, stored block of %u bytes", fdl.GetCount(), fdl.GetSize(),
              BaseObject::GetTotalDataSize(fdl));

    BaseObject* town = BaseObject::NewEmptyObject(QVSystem::Unmapped);
    if (!town)
        tour::fail("the factory made no Unmapped object");
    town->putObjectID(4711);
    int32_t population = 48200;
    town->AddField(&fdl, 0, "Riverside");
    town->AddField(&fdl, 1, &population);
    town->AddNoData(&fdl, 2);
    const int32_t counts[5] = {3, 1, 4, 1, 5};
    // The header goes in before the data. Five values at 2 per block give blocks of 2, 2 and 1,
    // the chain of 3 reported after the save.
    town->AddField(&fdl, 3, SemanticArrayHeader(QVSystem::TypeInt32, 5, 2));
    town->AddArray(3, counts, sizeof counts);

    const int64_t key = QVSystem::MakeRandomKey();
    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-objects.bin").string();
    uint64_t offset = 0;
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        file.Write("TOUR", 4); // position 0 never holds a block
        // offset goes in as 0 and comes back as the position of the record's block, which
        // LoadSemantic needs later.
        if (!town->SaveSemantic(&file, key, &fdl, offset, true, true))
            tour::fail("SaveSemantic failed");
        tour::say("saved object %s: block at %llu, array chain of 3 blocks before it, file of %llu bytes",
                  town->GetLabel(true).GetString(), (unsigned long long)offset,
                  (unsigned long long)file.GetLength());
    }

    BaseObject* copy = BaseObject::NewEmptyObject(QVSystem::Unmapped);
    {
        CFile file(path.c_str(), CFile::modeRead);
        if (!copy->LoadSemantic(&file, key, &fdl, offset, true))
            tour::fail("LoadSemantic failed");
    }
    const void* value = nullptr;
    copy->GetField(&fdl, 1, value);
    // Copied out at once: a field inside a record need not be aligned for int32_t, and value is
    // reused for field 2 below.
    int32_t loadedPopulation;
    std::memcpy(&loadedPopulation, value, 4);
    const auto* loadedCounts = static_cast<const int32_t*>(copy->GetArray(3));
    tour::say("reloaded: name \"%s\", population %d, area %s, counts %d %d %d %d %d",
              copy->GetLabel(false).GetString(), loadedPopulation,
              copy->GetField(&fdl, 2, value) ? "set" : "has no value", loadedCounts[0], loadedCounts[1],
              loadedCounts[2], loadedCounts[3], loadedCounts[4]);
    if (loadedPopulation != population || std::memcmp(loadedCounts, counts, sizeof counts) != 0)
        tour::fail("the reloaded record differs");

    // Objects made by the factory are given back through ReleaseObject, not deleted directly.
    BaseObject::ReleaseObject(copy);
    BaseObject::ReleaseObject(town);
    std::filesystem::remove(path);
}
