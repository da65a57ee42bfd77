// NTv2 grid files made byte by byte from their layout, for the tests: every
// record is an 8-byte keyword and an 8-byte little-endian value.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ntv2_test {

// Callers fill a Grid with SubGrids, and Bytes() turns it into a file image in memory. Limits,
// increments and nodes are written as they stand, unchecked, so an inconsistent description gives
// an inconsistent file. The sub-grid and node counts follow the vectors unless an override is set.
struct SubGrid {
    std::string name, parent;
    double south, north, east, west; // seconds, longitudes positive west
    double latitudeIncrement, longitudeIncrement;
    // Written in vector order. The tests fill them row by row from the south, each row from east
    // to west: with 4 columns, node (1, 1) is at 1 * 4 + 1 = 5.
    std::vector<std::array<float, 4>> nodes; // lat shift, lon shift, accuracies
    std::optional<int32_t> countOverride;    // a node count that is not the nodes'
};

struct Grid {
    std::string first = "NUM_OREC";
    std::string gsType = "SECONDS ";
    std::string datumFrom = "DATUM_F ";
    std::string datumTo = "DATUM_T ";
    std::vector<SubGrid> grids;
    std::optional<int32_t> numFileOverride;
    std::string trailer; // a record after the sub-grids, when not empty

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        auto keyword = [&out](const std::string& k) {
            // Padding before the cut gives exactly eight bytes: "NAD27" gains three spaces, a
            // longer name loses its tail.
            std::string padded = (k + "        ").substr(0, 8);
            out.insert(out.end(), padded.begin(), padded.end());
        };
        auto i32 = [&](const std::string& k, int32_t v) {
            keyword(k);
            // Zeroed because the integer fills only the first four of the eight value bytes.
            uint8_t b[8] = {};
            std::memcpy(b, &v, 4);
            out.insert(out.end(), b, b + 8);
        };
        auto f64 = [&](const std::string& k, double v) {
            keyword(k);
            uint8_t b[8];
            std::memcpy(b, &v, 8);
            out.insert(out.end(), b, b + 8);
        };
        auto text = [&](const std::string& k, const std::string& v) {
            keyword(k);
            keyword(v);
        };
        // Eleven records of 16 bytes, so the first sub-grid starts at byte 176.
        i32(first, 11);
        i32("NUM_SREC", 11);
        i32("NUM_FILE", numFileOverride ? *numFileOverride : int32_t(grids.size()));
        text("GS_TYPE ", gsType);
        text("VERSION ", "NTv2.0");
        text(datumFrom, "NAD27");
        text(datumTo, "NAD83");
        f64("MAJOR_F ", 6378206.4);
        f64("MINOR_F ", 6356583.8);
        f64("MAJOR_T ", 6378137.0);
        f64("MINOR_T ", 6356752.314);
        for (const SubGrid& g : grids) {
            text("SUB_NAME", g.name);
            text("PARENT  ", g.parent);
            text("CREATED ", "01012000");
            text("UPDATED ", "01012000");
            f64("S_LAT   ", g.south);
            f64("N_LAT   ", g.north);
            f64("E_LONG  ", g.east);
            f64("W_LONG  ", g.west);
            f64("LAT_INC ", g.latitudeIncrement);
            f64("LONG_INC", g.longitudeIncrement);
            i32("GS_COUNT", g.countOverride ? *g.countOverride : int32_t(g.nodes.size()));
            // Nodes carry no keyword: four floats, 16 bytes each. All are written even when
            // countOverride claims another number.
            for (const auto& node : g.nodes)
                for (float v : node) {
                    uint8_t b[4];
                    std::memcpy(b, &v, 4);
                    out.insert(out.end(), b, b + 4);
                }
        }
        // Not included in NUM_FILE; it stands where another SUB_NAME would.
        if (!trailer.empty())
            i32(trailer, 0);
        return out;
    }
};

} // namespace ntv2_test
