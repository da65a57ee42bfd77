#!/usr/bin/env python3
"""Independent values for the Transverse Mercator series far from the central
meridian: the forward series (x, y) and the inverse series (longitude and
latitude from those x, y as printed), evaluated in 40-digit decimal arithmetic
from the defining formulas, with the meridian arc cut after its e^6 terms as
the projection's is. Prints C++ table rows."""
from decimal import Decimal as D, getcontext

getcontext().prec = 40


def pi():
    # The recipe of the decimal module's documentation.
    getcontext().prec += 2
    three = D(3)
    lasts, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
    while s != lasts:
        lasts = s
        n, na = n + na, na + 8
        d, da = d + da, da + 32
        t = (t * n) / d
        s += t
    getcontext().prec -= 2
    return +s


PI = pi()


def alternating_series(x, first):
    # sum over n of (-1)^n x^(2n + first) / (2n + first)!: the sine for
    # first = 1, the cosine for first = 0.
    getcontext().prec += 2
    term = x if first else D(1)
    s, lasts, i = term, 0, first
    while s != lasts:
        lasts = s
        term *= -x * x / ((i + 1) * (i + 2))
        i += 2
        s += term
    getcontext().prec -= 2
    return +s


def sin(x):
    return alternating_series(x, 1)


def cos(x):
    return alternating_series(x, 0)


def tan(x):
    return sin(x) / cos(x)


def rad(deg):
    return D(deg) * PI / 180


A = D("6378137")
RF = D("298.257223563")
F = 1 / RF
ES = 2 * F - F * F
E0 = 1 - ES / 4 * (1 + ES / 16 * (3 + D("1.25") * ES))
E1 = D("0.375") * ES * (1 + D("0.25") * ES * (1 + D("0.46875") * ES))
E2 = D("0.05859375") * ES * ES * (1 + D("0.75") * ES)
E3 = 35 * ES ** 3 / 3072
ESP = ES / (1 - ES)
ROOT = (1 - ES).sqrt()
E1P = (1 - ROOT) / (1 + ROOT)


def arc(phi):
    return E0 * phi - E1 * sin(2 * phi) + E2 * sin(4 * phi) - E3 * sin(6 * phi)


def forward(lon0, lat0, k0, fe, fn, lon, lat):
    phi = rad(lat)
    a_ = (rad(lon) - rad(lon0)) * cos(phi)
    c = ESP * cos(phi) ** 2
    t = tan(phi) ** 2
    n = A / (1 - ES * sin(phi) ** 2).sqrt()
    m0 = A * arc(rad(lat0))
    x = k0 * n * a_ * (1 + a_ ** 2 / 6 * (1 - t + c + a_ ** 2 / 20 * (5 - 18 * t + t * t + 72 * c - 58 * ESP))) + fe
    y = k0 * (A * arc(phi) - m0 + n * tan(phi) * a_ ** 2 *
              (D(1) / 2 + a_ ** 2 / 24 * (5 - t + 9 * c + 4 * c * c +
                                          a_ ** 2 / 30 * (61 - 58 * t + t * t + 600 * c - 330 * ESP)))) + fn
    return x, y


def inverse(lon0, lat0, k0, fe, fn, x, y):
    x, y = x - fe, y - fn
    m0 = A * arc(rad(lat0))
    mu = (m0 + y / k0) / (E0 * A)
    phi1 = (mu + D("1.5") * E1P * (1 - D("0.5625") * E1P ** 2) * sin(2 * mu) +
            (D("1.3125") * E1P ** 2 - D("1.71875") * E1P ** 4) * sin(4 * mu) + 151 * E1P ** 3 / 96 * sin(6 * mu))
    c1 = ESP * cos(phi1) ** 2
    t1 = tan(phi1) ** 2
    w = 1 - ES * sin(phi1) ** 2
    n1 = A / w.sqrt()
    r1 = n1 * (1 - ES) / w
    d = x / (n1 * k0)
    dl = d * (1 - d ** 2 / 6 * (1 + 2 * t1 + c1 - d ** 2 / 20 * (5 - 2 * c1 + 28 * t1 - 3 * c1 ** 2 + 8 * ESP +
                                                                  24 * t1 ** 2))) / cos(phi1)
    dphi = (n1 * tan(phi1) * d ** 2 / r1) * (D(1) / 2 - d ** 2 / 24 * (
        5 + 3 * t1 + 10 * c1 - 4 * c1 ** 2 - 9 * ESP -
        d ** 2 / 30 * (61 + 90 * t1 + 298 * c1 + 45 * t1 ** 2 - 252 * ESP - 3 * c1 ** 2)))
    assert abs(dphi) <= D("0.2") * PI / 2
    return rad(lon0) + dl, phi1 - dphi


CASES = [
    # central meridian, latitude of origin, scale, false easting, false northing; points (lon, lat)
    (("0", "0", "0.9996", "500000", "0"),
     [(10, 30), (20, 30), (10, 0), (20, 5), (-20, -45), (20, 60), (15, 75), (-10, -10)]),
    (("-2", "49", "0.9996012717", "400000", "-100000"),
     [(8, 49), (18, 55), (-22, 40), (-12, 62)]),
]

for params, points in CASES:
    lon0, lat0, k0, fe, fn = (D(v) for v in params)
    print("// parameters", ", ".join(params))
    for lon, lat in points:
        x, y = forward(lon0, lat0, k0, fe, fn, lon, lat)
        xs, ys = f"{x:.6f}", f"{y:.6f}"
        lam, phi = inverse(lon0, lat0, k0, fe, fn, D(xs), D(ys))
        print(f"        {{{lon:.1f}, {lat:.1f}, {xs}, {ys}, {lam:.15f}, {phi:.15f}}},")
