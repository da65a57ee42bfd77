#!/usr/bin/env python3
"""Writes the golden descriptor records the projection tests compare with.

The layouts are written out here independently of the library: packed,
little-endian, texts as a u16 length and the bytes without a terminator.
Run from the repository root: python3 tests/projections/make_descriptor_records.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "projections")


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<H", len(b)) + b


def geo_record(name, type_, datum, ellipsoid, spheroid_type, a, rf, shift, rotate, scale, simple,
               pm_name, pm, unit_name, unit):
    return (text(name) + struct.pack("<i", type_) + text(datum) + text(ellipsoid) +
            struct.pack("<i", spheroid_type) + struct.pack("<dd", a, rf) + struct.pack("<3d", *shift) +
            struct.pack("<3d", *rotate) + struct.pack("<d", scale) + struct.pack("<3d", *simple) +
            text(pm_name) + struct.pack("<d", pm) + text(unit_name) + struct.pack("<d", unit))


def prj_record(name, type_, unit_name, unit, params):
    return (text(name) + struct.pack("<i", type_) + text(unit_name) + struct.pack("<d", unit) +
            struct.pack("<H", len(params)) + b"".join(struct.pack("<d", p) for p in params))


def main():
    os.makedirs(OUT, exist_ok=True)
    records = {
        "geo_pulkovo.bin": geo_record("Pulkovo 1942", 17, "Pulkovo_1942", "Krassovsky 1940", 12, 6378245.0,
                                      298.3, (23.92, -141.27, -80.9), (0.0, -0.35, -0.82), -0.12,
                                      (28.0, -130.0, -95.0), "Greenwich", 0.0, "Degree", 0.0174532925199433),
        "prj_utm.bin": prj_record("UTM zone 33N", 0, "Meter", 1.0, [15.0, 0.0, 0.9996, 500000.0, 0.0]),
    }
    for name, data in records.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
