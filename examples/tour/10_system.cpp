/*
 * Queries what the library knows about a type code, reads a raw value through its type, and sends
 * three doubles through a keyed scramble in a memory file. The Int16 must read as -1234 and the 24
 * bytes must return bit for bit, or the step fails.
 */
#include "examples/tour/tour.h"
#include "foundation/QVSystem.h"
#include "platform/File.h"

#include <cstring>

using Quorvane::Telvix::Core::Strakon::QVSystem;

TOUR_STEP("10 system", "ask about a type code and scramble a record")
{
    const QVSystem::ObjectsEnum code = QVSystem::Net3D;
    tour::say("code 0x%X is \"%s\": family 0x%X, 3-D %s, nodes in sub-table %u, arcs are \"%s\"",
              unsigned(code), QVSystem::ObjectTypeToString(code).GetString(), unsigned(QVSystem::SpatialData(code)),
              QVSystem::IsObject3D(code) ? "yes" : "no", QVSystem::GetNumberSubTable(code, QVSystem::Node3D),
              QVSystem::ObjectTypeToString(QVSystem::GetTypeSubObject(code, 1)).GetString());

    double stored = 0;
    const int16_t height = -1234;
    // The value is passed by address, so the type code has to tell how many bytes to read and that
    // they are signed.
    if (!QVSystem::ConvertValueToDouble(QVSystem::TypeInt16, &height, stored) || stored != -1234.0)
        tour::fail("an Int16 value did not read as -1234");
    tour::say("an %s value of %u bytes reads as %.1f", QVSystem::TypeToString(QVSystem::TypeInt16).GetString(),
              unsigned(QVSystem::GetTypeSize(QVSystem::TypeInt16)), stored);

    const int64_t key = QVSystem::MakeRandomKey();
    const double plain[3] = {512345.25, 6123456.5, 87.125};
    CMemFile file;
    QVSystem::WriteEncrypt(&file, plain, sizeof plain, key);
    unsigned char raw[sizeof plain];
    // Writing left the position at the end; the raw read and the later ReadEncrypt each need their
    // own rewind.
    file.SeekToBegin();
    file.Read(raw, sizeof raw);
    // A scrambled byte may equal the plain one by chance, so the count is printed and not tested.
    int changed = 0;
    for (size_t i = 0; i < sizeof raw; ++i)
        changed += raw[i] != reinterpret_cast<const unsigned char*>(plain)[i];

    double back[3] = {};
    file.SeekToBegin();
    QVSystem::ReadEncrypt(&file, back, sizeof back, key);
    if (std::memcmp(back, plain, sizeof plain) != 0)
        tour::fail("the scrambled record did not come back");
    tour::say("a %zu-byte record written with a fresh key: %d bytes differ on file; read back %.3f %.3f %.3f",
              sizeof plain, changed, back[0], back[1], back[2]);
}
