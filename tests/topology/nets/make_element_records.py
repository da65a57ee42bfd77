#!/usr/bin/env python3
"""Writes the golden element records the topology tests compare with.

The layouts are written out here independently of the library: a node is its
location (x, y, z as little-endian doubles) in one scrambled run; an arc is a
plain little-endian 32-bit count n, then its n interior vertices (x, y, z
doubles each) in one scrambled run. The 3-D net's node and arc records are
the same; a graph arc is its interior vertices in one scrambled run without a
count. The record scrambler: byte i of a run is
kept when it is 0 or equal to key byte (i mod 8), the key's bytes taken least
significant first; otherwise it becomes byte XOR key byte. Key 0 stores plain.
Run from the repository root: python3 tests/topology/nets/make_element_records.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "topology")

# A key with a zero byte (position 5 passes unchanged) and, for the node
# below, a plain byte equal to its key byte.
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


def vertices(points):
    return b"".join(struct.pack("<3d", *p) for p in points)


def node(location, key):
    return scramble(vertices([location]), key)


def arc(points, key):
    return struct.pack("<i", len(points)) + scramble(vertices(points), key)


def graph_arc(points, key):
    return scramble(vertices(points), key)


RECORDS = {
    "node_plain.bin": node((1.5, -2.25, 104.0), 0),
    "node_keyed.bin": node((1.5, -2.25, 104.0), KEY),
    "arc_straight.bin": arc([], KEY),
    "arc_plain.bin": arc([(10.0, 20.0, 0.5), (-3.0, 4.0, -0.0)], 0),
    "arc_keyed.bin": arc([(10.0, 20.0, 0.5), (-3.0, 4.0, -0.0), (1e300, -1e-300, 7.0)], KEY),
    "graph_arc_keyed.bin": graph_arc([(10.0, 20.0, 0.5), (-3.0, 4.0, -0.0), (1e300, -1e-300, 7.0)], KEY),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in RECORDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
