#!/usr/bin/env python3
"""Independent values for the world projection tests: Wagner VII and the
interrupted Mollweide evaluated from their defining formulas, the Mollweide
angle found by bisection. Prints C++ table rows."""
import math

A = 6378137.0


def mollweide_theta(phi):
    # 2θ + sin 2θ = π sin φ, by bisection on θ in [-π/2, π/2].
    target = math.pi * math.sin(phi)
    lo, hi = -math.pi / 2, math.pi / 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if 2 * mid + math.sin(2 * mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def wagner7(lon, lat, lon0=0.0):
    dl, phi = math.radians(lon - lon0), math.radians(lat)
    s = 0.90631 * math.sin(phi)
    c0 = math.sqrt(1 - s * s)
    c1 = math.sqrt(2 / (1 + c0 * math.cos(dl / 3)))
    return 2.66723 * A * c0 * c1 * math.sin(dl / 3), 1.24104 * A * s * c1


# lobe: (central meridian in radians as the table states it, easting in units of a)
LOBES = [(1.0471975512, -2.19988776387), (-2.96705972839, -0.15713484),
         (-0.523598776, 2.04275292359), (1.57079632679, -1.72848324304),
         (-2.44346095279, 0.31426968), (-0.34906585, 2.19988776387)]


def interrupted(lobe, lon, lat):
    m, east = LOBES[lobe]
    dl = math.radians(lon) - m
    dl -= 2 * math.pi * math.ceil((dl - math.pi) / (2 * math.pi))
    theta = mollweide_theta(math.radians(lat))
    return (0.900316316158 * A * dl * math.cos(theta) + A * east,
            math.sqrt(2) * A * math.sin(theta))


print("// Wagner VII, central meridian 0")
for lon, lat in [(90, 45), (-150, -60), (180, 90), (30, 10)]:
    x, y = wagner7(lon, lat)
    print(f"        {{{lon:.1f}, {lat:.1f}, {x:.6f}, {y:.6f}}},")
print("// interrupted Mollweide: lobe, lon, lat, x, y")
for lobe, lon, lat in [(0, 75, 40), (1, 150, 70), (1, -120, 5), (2, -45, 25),
                       (3, 100, -30), (4, 170, -80), (4, -100, -10), (5, -10, -55)]:
    x, y = interrupted(lobe, lon, lat)
    print(f"        {{{lobe}, {lon:.1f}, {lat:.1f}, {x:.6f}, {y:.6f}}},")


def van_der_grinten(dl, phi):
    # The textbook closed form at 60 digits, where its cancellation is harmless.
    import mpmath
    mpmath.mp.dps = 60
    dl, phi = mpmath.mpf(dl), mpmath.mpf(phi)
    pi = mpmath.pi
    theta = mpmath.asin(abs(2 * phi / pi))
    a = abs(pi / dl - dl / pi) / 2
    g = mpmath.cos(theta) / (mpmath.sin(theta) + mpmath.cos(theta) - 1)
    p = g * (2 / mpmath.sin(theta) - 1)
    q = a * a + g
    x = pi * (a * (g - p * p) + mpmath.sqrt(a * a * (g - p * p) ** 2 - (p * p + a * a) * (g * g - p * p))) / (p * p + a * a)
    y = pi * abs(p * q - a * mpmath.sqrt((a * a + 1) * (p * p + a * a) - q * q)) / (p * p + a * a)
    return float(A * x), float(A * y)


print("// Van der Grinten, central meridian 0: dl, phi (radians), x, y")
for dl, phi in [(1e-9, 1e-5), (1e-5, 1e-5), (1e-7, 1e-3), (0.5, 1e-9), (3.0, 1e-7), (2.0, 1.2), (1e-3, 1.5)]:
    x, y = van_der_grinten(dl, phi)
    print(f"        {{{dl!r}, {phi!r}, {x:.9f}, {y:.9f}}},")
