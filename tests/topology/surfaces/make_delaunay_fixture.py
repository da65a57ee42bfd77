#!/usr/bin/env python3
"""Writes tests/data/surfaces/delaunay.txt: a Delaunay triangulation of random
points computed by qhull (qdelaunay, Debian's qhull-bin), and query points
with the triangle that holds each and the height of the triangle's plane
there, found independently of the library: by brute force over the
triangles with exact rational orientation, and by barycentric weights in
exact rational arithmetic, rounded once to a double.

Run from the repository root: python3 tests/topology/surfaces/make_delaunay_fixture.py

File layout (one record per line, numbers as Python writes them, which
read back to the same doubles):
  points N            then N lines "x y z"
  triangles T         then T lines "i j k" (qhull's vertex indices)
  queries Q           then Q lines "x y t h": t the triangle index, -1
                      outside every triangle, and h the height (nan outside)
"""
import random
import subprocess
from fractions import Fraction
from pathlib import Path

POINTS = 200
INSIDE_QUERIES = 200
OUTSIDE_QUERIES = 20
SIDE = 1000.0


def orientation(a, b, c):
    """The exact side of c against a -> b: 1 left, -1 right, 0 on it."""
    ax, ay = Fraction(a[0]), Fraction(a[1])
    bx, by = Fraction(b[0]), Fraction(b[1])
    cx, cy = Fraction(c[0]), Fraction(c[1])
    d = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    return (d > 0) - (d < 0)


def strictly_inside(p, tri):
    s = [orientation(tri[0], tri[1], p), orientation(tri[1], tri[2], p), orientation(tri[2], tri[0], p)]
    return all(v == s[0] for v in s) and s[0] != 0


def on_border_or_inside(p, tri):
    s = [orientation(tri[0], tri[1], p), orientation(tri[1], tri[2], p), orientation(tri[2], tri[0], p)]
    own = orientation(tri[0], tri[1], tri[2])
    return all(v == 0 or v == own for v in s)


def plane_height(p, tri):
    """The height at p of the plane through the triangle, by barycentric
    weights in exact arithmetic."""
    (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = [[Fraction(v) for v in c] for c in tri]
    x, y = Fraction(p[0]), Fraction(p[1])
    det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    w1 = ((x - x0) * (y2 - y0) - (x2 - x0) * (y - y0)) / det
    w2 = ((x1 - x0) * (y - y0) - (x - x0) * (y1 - y0)) / det
    w0 = 1 - w1 - w2
    return float(w0 * z0 + w1 * z1 + w2 * z2)


def main():
    rng = random.Random(20260412)
    points = []
    seen = set()
    while len(points) < POINTS:
        p = (round(rng.uniform(0, SIDE), 3), round(rng.uniform(0, SIDE), 3))
        if p not in seen:
            seen.add(p)
            points.append((p[0], p[1], round(rng.uniform(-50, 250), 3)))

    qhull_input = "2\n%d\n" % len(points) + "".join("%r %r\n" % (x, y) for x, y, _ in points)
    out = subprocess.run(["qdelaunay", "Qt", "i"], input=qhull_input, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    count = int(out[0])
    triangles = [tuple(int(v) for v in line.split()) for line in out[1:1 + count]]
    assert len(triangles) == count and all(len(t) == 3 for t in triangles)

    corners = [[points[i] for i in t] for t in triangles]
    queries = []
    while len(queries) < INSIDE_QUERIES:
        tri = corners[rng.randrange(len(corners))]
        a, b = rng.uniform(0.05, 0.9), rng.uniform(0.05, 0.9)
        if a + b > 0.95:
            a, b = 1 - a, 1 - b
        p = tuple(round(tri[0][k] + a * (tri[1][k] - tri[0][k]) + b * (tri[2][k] - tri[0][k]), 3) for k in (0, 1))
        holding = [i for i, t in enumerate(corners) if strictly_inside(p, t)]
        # Rounding can move the point onto a side: such points hold no
        # single answer and are left out.
        if len(holding) != 1 or any(on_border_or_inside(p, t) for i, t in enumerate(corners) if i != holding[0]):
            continue
        queries.append((p[0], p[1], holding[0], plane_height(p, corners[holding[0]])))
    while len(queries) < INSIDE_QUERIES + OUTSIDE_QUERIES:
        side = rng.randrange(4)
        t = rng.uniform(0, SIDE)
        far = rng.uniform(1, 100)
        p = [(-far, t), (SIDE + far, t), (t, -far), (t, SIDE + far)][side]
        p = (round(p[0], 3), round(p[1], 3))
        assert not any(on_border_or_inside(p, c) for c in corners)
        queries.append((p[0], p[1], -1, float("nan")))

    lines = ["points %d" % len(points)]
    lines += ["%r %r %r" % p for p in points]
    lines += ["triangles %d" % len(triangles)]
    lines += ["%d %d %d" % t for t in triangles]
    lines += ["queries %d" % len(queries)]
    lines += ["%r %r %d %r" % q for q in queries]
    target = Path("tests/data/surfaces/delaunay.txt")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
