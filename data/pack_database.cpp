// Packs the 13 tables of the coordinate-system database (the readable XML
// files of data/reprojection/) into the database file the library ships,
// with the library's own container and scrambler code:
//     pack_database TABLE_FOLDER DATABASE_FILE
#include "platform/CString.h"
#include "platform/File.h"
#include "platform/SystemException.h"
#include "platform/TextConvert.h"
#include "projections/PrjBase.h"

#include <cstdio>

using Quorvane::Telvix::Core::Strakon::PrjBase;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE_FOLDER DATABASE_FILE\n", argv[0]);
        return 2;
    }
    try {
        PrjBase::PackTables(CStringW(platform::Utf8ToWide(argv[1])), CStringW(platform::Utf8ToWide(argv[2])));
        return 0;
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        std::fprintf(stderr, "pack_database: %s\n", text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_database: %s\n", e.what());
    }
    return 1;
}
