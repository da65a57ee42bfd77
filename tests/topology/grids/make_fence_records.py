#!/usr/bin/env python3
"""Writes the golden fence records the grid tests compare with.

The layouts are written out here independently of the library, little-endian
and packed. Every field goes through the record scrambler by itself, each
starting again at the key's first byte: byte i of a field is kept when it is 0
or equal to key byte (i mod 8), the key's bytes taken least significant
first; otherwise it becomes byte XOR key byte. Key 0 stores plain.

Geometry: precession, nutation and proper rotation angles (doubles, each
scrambled), the origin (x, y, z doubles, one scrambled field), the vertex
count n (signed 32-bit, plain), then the n outline points (u, v doubles) as
one scrambled field.

Image: the image position (x, y doubles, one field), the two scales
(doubles), width and height (unsigned 32-bit), for fences of single bytes or
floats the smallest cell, the largest cell and the no-value (one cell each),
then the width x height cells, row 0 first, as one field.

Run from the repository root: python3 tests/topology/grids/make_fence_records.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "grids")

# A key with a zero byte (position 5 passes unchanged).
KEY = 0x3C5A00E1F00F7B24


def scramble(data, key):
    if key == 0:
        return bytes(data)
    k = struct.pack("<q", key)
    out = bytearray()
    for i, b in enumerate(data):
        kb = k[i % 8]
        out.append(b if b == 0 or b == kb else b ^ kb)
    return bytes(out)


def geometry(angles, origin, outline, key):
    out = b"".join(scramble(struct.pack("<d", a), key) for a in angles)
    out += scramble(struct.pack("<3d", *origin), key)
    out += struct.pack("<i", len(outline))
    out += scramble(b"".join(struct.pack("<2d", *p) for p in outline), key)
    return out


def image(position, scales, size, extremes, cells, cell_format, key):
    out = scramble(struct.pack("<2d", *position), key)
    out += scramble(struct.pack("<d", scales[0]), key)
    out += scramble(struct.pack("<d", scales[1]), key)
    out += scramble(struct.pack("<I", size[0]), key)
    out += scramble(struct.pack("<I", size[1]), key)
    for value in extremes:
        out += scramble(struct.pack("<" + cell_format, value), key)
    out += scramble(b"".join(struct.pack("<" + cell_format, c) for c in cells), key)
    return out


SQUARE = [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]
ANGLES = (0.5, -1.25, 3.0)
ORIGIN = (10.0, 20.0, 30.0)
# A float image of 3 x 2 cells: 1.5, -2, 7.25 / -1000000 (the no-value), 0, 4.
FLOAT_CELLS = [1.5, -2.0, 7.25, -1000000.0, 0.0, 4.0]

RECORDS = {
    "fence_geometry_plain.bin": geometry(ANGLES, ORIGIN, SQUARE, 0),
    "fence_geometry_keyed.bin": geometry(ANGLES, ORIGIN, SQUARE, KEY),
    "fence_geometry_empty.bin": geometry((0.0, 0.0, 0.0), (0.0, 0.0, 0.0), [], KEY),
    "fence_image_float_keyed.bin": image((1.5, -2.0), (0.5, 2.0), (3, 2), (-2.0, 7.25, -1000000.0),
                                         FLOAT_CELLS, "f", KEY),
    "fence_image_rgba_plain.bin": image((0.0, 1.0), (1.0, 1.0), (2, 1), (),
                                        [0x04030201, 0x08070605], "I", 0),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in RECORDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
