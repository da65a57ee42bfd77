// NTv2 datum-shift grids. CTransformNTV2 reads one grid file (an overview
// header and a tree of sub-grids of shift nodes) and interpolates the
// latitude and longitude shifts at a point; TransformationTable binds one
// grid to a pair of geographic-system database codes; the
// TransformationsContainer holds the tables of the grid files the library
// knows, read from the data folder.
//
// Latitudes and longitudes are arc-seconds, longitudes positive west. Files
// whose header says the shifts are in minutes or degrees are converted to
// seconds as they are read, and both keyword spellings of the datum names
// ("DATUM_F "/"DATUM_T " and "SYSTEM_F"/"SYSTEM_T") are accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class GeoCoorSys;
namespace record {
class Reader;
}

class CTransformNTV2 {
public:
    // One node: the latitude and longitude shift and their accuracies; only
    // the shifts are used.
    struct lat_lon_values {
        float latitudeShift = 0.0f;
        float longitudeShift = 0.0f;
        float latitudeAccuracy = 0.0f;
        float longitudeAccuracy = 0.0f;
    };

    // One sub-grid: its limits and increments (arc-seconds, longitudes
    // positive west, west > east), its name and its parent's (6 significant
    // characters each), and its nodes row by row from the south, each row
    // from the east end westwards.
    struct GridHdr {
        int32_t nodeCount = 0;
        double south = 0.0, north = 0.0, east = 0.0, west = 0.0;
        double latitudeIncrement = 0.0, longitudeIncrement = 0.0;
        std::string name, parentName;
        std::vector<lat_lon_values> nodes;

        int32_t Rows() const;
        int32_t Columns() const;
    };

    CTransformNTV2();
    CTransformNTV2(const CTransformNTV2& other) = default;
    CTransformNTV2& operator=(const CTransformNTV2& other) = default;
    ~CTransformNTV2() = default;

    // Reads the file whole; false when it cannot be opened (GetFileError
    // then answers true), when the overview header is not one, or when a
    // sub-grid is inconsistent (limits, increments or node count) or cut
    // short. A sub-grid record that is not "SUB_NAME" ends the reading: the
    // sub-grids before it are kept.
    bool ReadGridFile(const char* fileName);
    // Looks the point up (arc-seconds, longitude positive west) and keeps
    // the shifts, the found flag and the position case; a point outside
    // every sub-grid gets shifts of 0.0 and the found flag false.
    void fGrid(double lat, double lon);
    // Bilinear interpolation in sub-grid filen with the current position
    // case (1 inside, 2 on the north edge, 3 on the west edge, 4 on the
    // north-west corner).
    void gridInt(double lat, double lon, int filen);
    void freeGrid();
    CTransformNTV2* Clone() const { return new CTransformNTV2(*this); }

    bool GetFileError() const { return fileError_; }
    // The results of the last lookup.
    bool GetFound() const { return found_; }
    int32_t GetPositionCase() const { return positionCase_; }
    double GetLatitudeShift() const { return latitudeShift_; }
    double GetLongitudeShift() const { return longitudeShift_; }

    // The header as read (texts without their blank padding cut).
    int32_t GetOverviewRecordCount() const { return overviewRecords_; }
    int32_t GetSubGridRecordCount() const { return subGridRecords_; }
    int32_t GetSubGridCount() const { return subGridCount_; }
    const std::string& GetShiftUnits() const { return gsType_; }
    const std::string& GetVersion() const { return version_; }
    const std::string& GetDatumFrom() const { return datumFrom_; }
    const std::string& GetDatumTo() const { return datumTo_; }
    double GetMajorFrom() const { return majorF_; }
    double GetMinorFrom() const { return minorF_; }
    double GetMajorTo() const { return majorT_; }
    double GetMinorTo() const { return minorT_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::vector<GridHdr>& GetSubGrids() const { return grids_; }

    // Reads a grid from bytes in memory, as ReadGridFile does from a file.
    bool ReadGrid(const uint8_t* data, size_t size);

private:
    // The grid from the reader's bytes; the object changes only when the
    // whole grid was read.
    bool Read(record::Reader& in);

    int32_t overviewRecords_ = 0;
    int32_t subGridRecords_ = 0;
    int32_t subGridCount_ = 0;
    std::string gsType_, version_, datumFrom_, datumTo_;
    double majorF_ = 0.0, minorF_ = 0.0, majorT_ = 0.0, minorT_ = 0.0;
    bool fileError_ = false;
    bool found_ = false;
    int32_t positionCase_ = 0;
    double latitudeShift_ = 0.0;
    double longitudeShift_ = 0.0;
    std::string fileName_;
    std::vector<GridHdr> grids_;
    // Scratch of fGrid: the sub-grids its descent has chosen.
    std::vector<char> chosen_;
};

// A grid for one pair of geographic systems (their database codes).
class TransformationTable {
public:
    TransformationTable(int firstSystemCode, int secondSystemCode);
    TransformationTable(const TransformationTable&) = delete;
    TransformationTable& operator=(const TransformationTable&) = delete;

    // Reads the grid; on failure the table keeps none and answers false.
    bool Init(const char* fileName);
    int getFirstProjectionCode() const { return first_; }
    int getSecondProjectionCode() const { return second_; }
    // Borrowed; null until Init succeeds.
    CTransformNTV2* getTransformation() const { return grid_.get(); }

private:
    std::unique_ptr<CTransformNTV2> grid_;
    int first_;
    int second_;
};

// The grids of the data folder: "27Canada_83.tpc" for the pairs (69, 76)
// and (69, 118), "27USA_83.tpc" for (66, 76) and (66, 118); a file that
// cannot be read leaves its two pairs out.
class TransformationsContainer {
public:
    TransformationsContainer();
    TransformationsContainer(const TransformationsContainer&) = delete;
    TransformationsContainer& operator=(const TransformationsContainer&) = delete;

    // The grid of the first table whose codes are (coorSys1, coorSys2)
    // (forward) or else (coorSys2, coorSys1) (backward), by TelvixCode;
    // false, out-arguments untouched, when there is none.
    bool HasTransformation(GeoCoorSys* coorSys1, GeoCoorSys* coorSys2, bool& transformationForward,
                           CTransformNTV2*& transformation);

    const std::vector<std::unique_ptr<TransformationTable>>& GetTables() const { return tables_; }

private:
    void InitializeTransformations();
    std::vector<std::unique_ptr<TransformationTable>> tables_;
};

} // namespace Quorvane::Telvix::Core::Strakon
