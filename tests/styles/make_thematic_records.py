#!/usr/bin/env python3
"""Writes the golden records of the thematic styles that the style tests
compare with, laid out here independently of the library from the record
tables: packed, little-endian; labels as a u8 length and the bytes without a
terminator; captions and comments as an i32 length, then, when it is above
0, the text and its zero.

Run from the repository root: python3 tests/styles/make_thematic_records.py
The styles built in tests/styles/ThematicRecordTest.cpp hold the same
content.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "styles")


def label(s):
    b = s.encode("utf-8")
    return struct.pack("<B", len(b)) + b


def text(s):
    if s is None or s == "":
        return struct.pack("<i", 0)
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b + b"\0"


def texts(caption, comment1, comment2):
    return text(caption) + text(comment1) + text(comment2)


# ---- Classifiers: value (f64), red, green, blue, [alpha, visible], label.

def class_record(c, transparent):
    value, r, g, b, alpha, visible, name = c
    out = struct.pack("<d3B", value, r, g, b)
    if transparent:
        out += struct.pack("<2B", alpha, 1 if visible else 0)
    return out + label(name)


NO_CLASS = (-1.0, 10, 20, 30, 0, True, "none")
CLASS_A = (1.0, 255, 0, 0, 255, True, "red")
CLASS_B = (3.5, 0, 0, 255, 128, False, "blue")


def classifier(transparent):
    slots = [CLASS_A, None, CLASS_B]
    out = struct.pack("<i", len(slots))
    out += bytes(1 if s else 0 for s in slots)
    out += class_record(NO_CLASS, transparent)
    for s in slots:
        if s:
            out += class_record(s, transparent)
    return out + texts("Land use", None, "c2")


# ---- Gradients: settings, no-data stop, stops (f32 value, r, g, b, label).

def stop(value, r, g, b, name):
    return struct.pack("<f3B", value, r, g, b) + label(name)


def gradient():
    out = struct.pack("<ii3f", 0, 1, 2.5, 315.0, 30.0)
    out += stop(-9999.0, 1, 2, 3, "nd")
    out += struct.pack("<i", 2)
    out += stop(0.0, 0, 0, 0, "low") + stop(100.0, 255, 255, 255, "")
    return out + texts("Height", "c1", None)


def transparent_gradient():
    table = bytes([0, 64, 128, 255])
    return gradient() + struct.pack("<i", len(table)) + table + struct.pack("<iB", 1, 7)


# ---- Incremental ranges: f32 min, rgba, f32 max, rgba, [visible], label.

def range_record(rng, transparent):
    lo, c0, hi, c1, visible, name = rng
    out = struct.pack("<f4Bf4B", lo, *c0, hi, *c1)
    if transparent:
        out += struct.pack("<B", 1 if visible else 0)
    return out + label(name)


NO_RANGE = (0.0, (9, 8, 7, 6), 0.0, (9, 8, 7, 6), True, "nd")
RANGES = [
    (0.0, (0, 0, 0, 0), 10.0, (255, 255, 255, 255), True, "a"),
    (10.0, (255, 0, 0, 255), 20.0, (0, 0, 255, 255), False, "b"),
]


def incremental(transparent):
    out = range_record(NO_RANGE, transparent) + struct.pack("<i", len(RANGES))
    for r in RANGES:
        out += range_record(r, transparent)
    return out + texts(None, "x", None)


def main():
    os.makedirs(OUT, exist_ok=True)
    records = {
        "classifier.bin": classifier(False),
        "classifier_transparent.bin": classifier(True),
        "gradient.bin": gradient(),
        "gradient_transparent.bin": transparent_gradient(),
        "incremental.bin": incremental(False),
        "incremental_transparent.bin": incremental(True),
    }
    for name, data in records.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
