#!/usr/bin/env python3
"""Writes the 13 tables of the coordinate-system database, data/reprojection/*.xml,
from the EPSG dataset as Debian's PROJ database holds it (proj.db of the
proj-data package, an SQLite file), and data/epsg_codes.tsv, which says which
EPSG object each row comes from.

Run by hand when the dataset should be refreshed; its output is committed and
the build needs only the XML files:

    tools/make_reprojection_data.py [/usr/share/proj/proj.db]

What it takes, and the rules it follows:

- Geographic systems: every EPSG geographic 2D CRS that is not deprecated,
  whose axes are in degrees or grads, and whose datum has a Helmert
  transformation to WGS 84 (EPSG:4326) that is not deprecated; with it its
  datum, ellipsoid, prime meridian and angular unit.
- Datum transformations: for each datum the transformation whose area of use
  is largest (then the smallest stated accuracy, then the lowest code). The
  three-parameter shift is the translation of the best "geocentric
  translations" transformation (EPSG methods 9603, 1031, 1035), or the
  translation of the best seven-parameter one when the datum has none. The
  seven-parameter fields hold the best seven-parameter transformation (9606,
  1033, 1037 position vector; 9607, 1032, 1038 coordinate frame, whose
  rotations are negated into the position-vector convention), or the
  three-parameter shift with no rotation and no scale when the datum has none.
  Translations are metres, rotations degrees, the scale difference parts per
  million, as the descriptors hold them.
- Fixed ids: WGS 84 is geographic system 118, the sphere system (EPSG:4052,
  the Clarke 1866 authalic sphere of radius 6370997 m, deprecated by EPSG but
  the sphere this library names) is 121 on datum 120 (EPSG datum 6052) and
  ellipsoid 53 (EPSG:7052), NAD27 (EPSG:4267) is 66 with the transformation
  for the conterminous United States (EPSG:1173, "NAD27 to WGS 84 (4)"), 69 is
  NAD27 again on a datum row of its own with the transformation for Canada
  (EPSG:1172, "NAD27 to WGS 84 (3)"), and NAD83 (EPSG:4269) is 76: the NTv2
  grid tables pair 66 and 69 with 76 and 118. Other rows are numbered from 1
  in EPSG code order, skipping the fixed ids. The datums of WGS 84 and of the
  sphere have transformation rows of zeros: WGS 84 is the reference of every
  row, and the sphere has no defined shift.
- Projected systems: the WGS 84 UTM zones north and south (EPSG:32601-32660,
  32701-32760) and a set of national and regional grids (NATIONAL_GRIDS
  below) whose EPSG method one of the library's projections computes. For
  the projection codes EPSG has no projected system for (mostly world maps),
  BUILT_SYSTEMS gives rows from the published definitions of the projections
  (Snyder, J. P., 1987: Map Projections - A Working Manual, U.S. Geological
  Survey Professional Paper 1395): world maps on WGS 84 with central meridian
  0 and no false origin, the azimuthal projections in their polar aspect, and
  the equidistant conic with the origin and standard parallels of Snyder's
  maps of the conterminous United States on NAD27.
- Parameter names are EPSG's (EPSG parameter codes in data/epsg_codes.tsv);
  projection kinds carry EPSG's method names where EPSG has the method.
- Units: the angular and linear units in common use, with EPSG's conversion
  factors to 15 significant digits, the precision of EPSG's own factors (its
  degree is 3.14159265358979 / 180 rad, so a degree is 0.0174532925199433
  rad, the value the descriptors use). Prime meridians: all of EPSG's, in degrees (grads and sexagesimal
  values converted exactly).
- Folders: the geographic systems are grouped by the continent of the centre
  of their area of use (a coarse rule, for display only); the projected ones
  into UTM, national grids, polar and world folders.

The XML is written exactly as the library's own save writes it (declaration,
one element per line, doubles as the shortest text that reads back exactly),
so a database loaded and saved by the library gives these files back.
"""

import math
import os
import sqlite3
import sys
from decimal import Decimal
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "reprojection")
CODES = os.path.join(HERE, "..", "data", "epsg_codes.tsv")

WGS84_GCS, SPHERE_GCS, NAD27_USA_GCS, NAD27_CANADA_GCS, NAD83_GCS = 118, 121, 66, 69, 76
SPHERE_DATUM, SPHERE_SPHEROID = 120, 53
EPSG_WGS84, EPSG_SPHERE, EPSG_NAD27, EPSG_NAD83 = 4326, 4052, 4267, 4269
WGS84_DATUM, SPHERE_DATUM_EPSG, NAD27_DATUM = 6326, 6052, 6267
NAD27_USA_SHIFT, NAD27_CANADA_SHIFT = 1173, 1172

TRANSLATIONS = {9603, 1031, 1035}
POSITION_VECTOR = {9606, 1033, 1037}
COORDINATE_FRAME = {9607, 1032, 1038}

DEGREE_CODES = {9102, 9122, 9108}  # values in degrees (9108 is a display form of them)
ANGLE_UNITS = [9101, 9102, 9103, 9104, 9105, 9109, 9114]
LINEAR_UNITS = [9001, 9036, 9002, 9003, 9005, 9031, 9041, 9080, 9094, 9030, 9093]

# Our projection codes, their EPSG method and parameters in the order of the
# code's parameter list (p0, p1, ...).
EPSG_METHODS = {
    9807: (0, [8802, 8801, 8805, 8806, 8807]),
    9822: (1, [8822, 8821, 8823, 8824, 8826, 8827]),
    9835: (5, [8802, 8823, 8806, 8807]),
    1028: (7, [8802, 8823, 8806, 8807]),
    9820: (14, [8802, 8801, 8806, 8807]),
    9802: (15, [8822, 8821, 8823, 8824, 8826, 8827]),
    9805: (16, [8802, 8823, 8806, 8807]),
    # Mercator (variant A) with scale 1 at latitude 0 is variant B with the
    # equator as its standard parallel: 8801 stands in for 8823 there.
    9804: (16, [8802, 8801, 8806, 8807]),
    9815: (19, [8812, 8811, 8813, 8815, 8816, 8817]),
    9829: (21, [8833, 8832, 8806, 8807]),
    9818: (22, [8802, 8801, 8806, 8807]),
    9809: (28, [8802, 8801, 8805, 8806, 8807]),
}

PARAMETER_NAMES = {
    8801: "Latitude of natural origin", 8802: "Longitude of natural origin",
    8805: "Scale factor at natural origin", 8806: "False easting", 8807: "False northing",
    8811: "Latitude of projection centre", 8812: "Longitude of projection centre",
    8813: "Azimuth of initial line", 8815: "Scale factor on initial line",
    8816: "Easting at projection centre", 8817: "Northing at projection centre",
    8821: "Latitude of false origin", 8822: "Longitude of false origin",
    8823: "Latitude of 1st standard parallel", 8824: "Latitude of 2nd standard parallel",
    8826: "Easting at false origin", 8827: "Northing at false origin",
    8832: "Latitude of standard parallel", 8833: "Longitude of origin",
}

# The projection kinds: code, name (EPSG's method name where EPSG has the
# method), EPSG parameter codes of p0, p1, ...
KINDS = [
    (0, "Transverse Mercator", [8802, 8801, 8805, 8806, 8807]),
    (1, "Albers Equal Area", [8822, 8821, 8823, 8824, 8826, 8827]),
    (2, "Azimuthal Equidistant", [8802, 8801, 8806, 8807]),
    (3, "Eckert IV", [8802, 8806, 8807]),
    (4, "Eckert VI", [8802, 8806, 8807]),
    (5, "Lambert Cylindrical Equal Area", [8802, 8823, 8806, 8807]),
    (6, "Equidistant Conic", [8822, 8821, 8823, 8824, 8826, 8827]),
    (7, "Equidistant Cylindrical", [8802, 8823, 8806, 8807]),
    (8, "Gall Stereographic", [8802, 8806, 8807]),
    (9, "Gnomonic", [8802, 8801, 8806, 8807]),
    (10, "Van der Grinten I", [8802, 8806, 8807]),
    (11, "Hammer-Aitoff", [8802, 8806, 8807]),
    (12, "Goode Homolosine (interrupted)", []),
    (13, "Interrupted Mollweide", []),
    (14, "Lambert Azimuthal Equal Area", [8802, 8801, 8806, 8807]),
    (15, "Lambert Conic Conformal (2SP)", [8822, 8821, 8823, 8824, 8826, 8827]),
    (16, "Mercator (variant B)", [8802, 8823, 8806, 8807]),
    (17, "Miller Cylindrical", [8802, 8806, 8807]),
    (18, "Mollweide", [8802, 8806, 8807]),
    (19, "Hotine Oblique Mercator (variant B)", [8812, 8811, 8813, 8815, 8816, 8817]),
    (20, "Orthographic", [8802, 8801, 8806, 8807]),
    (21, "Polar Stereographic (variant B)", [8833, 8832, 8806, 8807]),
    (22, "American Polyconic", [8802, 8801, 8806, 8807]),
    (23, "Robinson", [8802, 8806, 8807]),
    (24, "Sinusoidal", [8802, 8806, 8807]),
    (25, "Stereographic", [8802, 8801, 8806, 8807]),
    (26, "Wagner IV", [8802, 8806, 8807]),
    (27, "Wagner VII", [8802, 8806, 8807]),
    (28, "Oblique Stereographic", [8802, 8801, 8805, 8806, 8807]),
]

# National and regional grids (EPSG projected CRS codes), folder "National grids".
NATIONAL_GRIDS = [
    2056, 21781,         # Switzerland (Hotine oblique Mercator)
    2154,                # France, Lambert-93
    2193,                # New Zealand Transverse Mercator 2000
    2263,                # NAD83 / New York Long Island (US survey feet)
    3034, 3035,          # Europe, LCC and LAEA
    3577, 28355,         # Australia, Albers and MGA zone 55
    5070,                # United States, Albers
    5641, 5880,          # Brazil, Mercator and polyconic
    25832,               # ETRS89 / UTM zone 32N
    26717, 26917,        # NAD27 and NAD83 / UTM zone 17N
    27700,               # Great Britain, National Grid
    28992,               # Netherlands, RD New (oblique stereographic)
    31370,               # Belgium, Lambert 72
    31467,               # Germany, Gauss-Kruger zone 3
    3844,                # Romania, Stereo 70
    2953,                # New Brunswick stereographic (NAD83(CSRS))
]
POLAR_GRIDS = [3031, 3413, 3976]
WORLD_GRIDS = [3395, 3994, 4087, 6933]

# Rows built from the projections' published definitions (see above): name,
# projection code, geographic system, parameters p0, p1, ...
BUILT_SYSTEMS = [
    ("WGS 84 / North Pole Azimuthal Equidistant", 2, WGS84_GCS, [0.0, 90.0, 0.0, 0.0]),
    ("WGS 84 / World Eckert IV", 3, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Eckert VI", 4, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("NAD27 / Conterminous US Equidistant Conic", 6, NAD27_USA_GCS, [-96.0, 23.0, 29.5, 45.5, 0.0, 0.0]),
    ("WGS 84 / World Gall Stereographic", 8, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / North Pole Gnomonic", 9, WGS84_GCS, [0.0, 90.0, 0.0, 0.0]),
    ("WGS 84 / World Van der Grinten I", 10, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Hammer-Aitoff", 11, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Goode Homolosine", 12, WGS84_GCS, []),
    ("WGS 84 / World Interrupted Mollweide", 13, WGS84_GCS, []),
    ("WGS 84 / World Miller Cylindrical", 17, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Mollweide", 18, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / North Pole Orthographic", 20, WGS84_GCS, [0.0, 90.0, 0.0, 0.0]),
    ("WGS 84 / World Robinson", 23, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Sinusoidal", 24, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / North Pole Stereographic", 25, WGS84_GCS, [0.0, 90.0, 0.0, 0.0]),
    ("WGS 84 / World Wagner IV", 26, WGS84_GCS, [0.0, 0.0, 0.0]),
    ("WGS 84 / World Wagner VII", 27, WGS84_GCS, [0.0, 0.0, 0.0]),
]

REGIONS = ["World", "Africa", "Antarctica", "Asia", "Europe", "North America", "Oceania", "South America"]


# ---- values ---------------------------------------------------------------

def ftot(x):
    """The library's text of a double: the shortest digits that read back
    exactly, fixed for decimal exponents -1 to 6, else d.ddde+XXX."""
    if x != x:
        return "nan"
    if math.isinf(x):
        return "-inf" if x < 0 else "inf"
    sign = "-" if math.copysign(1.0, x) < 0 else ""
    if x == 0:
        return sign + "0."
    t = Decimal(repr(abs(x))).normalize().as_tuple()
    digits = "".join(map(str, t.digits))
    e = t.exponent + len(digits) - 1
    if e < -1 or e > 6:
        return "%s%s.%se%s%03d" % (sign, digits[0], digits[1:], "-" if e < 0 else "+", abs(e))
    whole = e + 1
    if e < 0:
        return sign + "0." + digits
    if len(digits) <= whole:
        return sign + digits + "0" * (whole - len(digits)) + ("." if whole < 7 else "")
    return sign + digits[:whole] + "." + digits[whole:]


def significant15(x):
    """A conversion factor as EPSG gives it: 15 significant digits."""
    return float("%.15g" % x)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\r", "&#13;")


def text_of(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return ftot(value)
    return escape(value)


def write_table(stem, fields, rows):
    """rows: dicts with the fields, in layout order."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>']
    if not rows:
        lines.append("<dataroot/>")
    else:
        lines.append("<dataroot>")
        for row in rows:
            lines.append("<%s>" % stem)
            for f in fields:
                t = text_of(row[f])
                lines.append("<%s/>" % f if t == "" else "<%s>%s</%s>" % (f, t, f))
            lines.append("</%s>" % stem)
        lines.append("</dataroot>")
    with open(os.path.join(OUT, stem + ".xml"), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def dms(value):
    """Degrees of an EPSG sexagesimal DMS value (DDD.MMSSsss), exactly."""
    text = format(Decimal(repr(abs(value))), "f")
    whole, _, fraction = text.partition(".")
    fraction = fraction.ljust(4, "0")
    seconds = Fraction(fraction[2:4] + ("." + fraction[4:] if len(fraction) > 4 else ""))
    degrees = int(whole) + Fraction(int(fraction[0:2]), 60) + seconds / 3600
    return float(-degrees if value < 0 else degrees)


def arc_degrees(value, uom, factor):
    """Degrees of a rotation: arc units divided exactly, radian units through
    their factor."""
    uom = int(uom)
    if uom == 9104:
        return float(Fraction(repr(value)) / 3600)
    if uom == 1031:
        return float(Fraction(repr(value)) / 3600000)
    return math.degrees(value * factor)


class Db:
    def __init__(self, path):
        self.c = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        self.units = {row[0]: (row[1], row[2], row[3]) for row in
                      self.c.execute("select code, name, type, conv_factor from unit_of_measure where auth_name='EPSG'")}

    def q(self, sql, *args):
        return self.c.execute(sql, args).fetchall()

    def factor(self, uom):
        return self.units[int(uom)][2]

    def degrees(self, value, uom):
        uom = int(uom)
        if uom in DEGREE_CODES:
            return float(value)
        if uom == 9110:
            return dms(value)
        if uom == 9105:
            return float(Fraction(repr(value)) * Fraction(9, 10))
        if uom == 9104:
            return float(Fraction(repr(value)) / 3600)
        if uom == 9101:
            return math.degrees(value)
        return value * self.factor(uom) / self.factor(9102)

    def metres(self, value, uom):
        return float(value) if int(uom) == 9001 else value * self.factor(uom)

    def area(self, table, code):
        best = 0.0
        for s, n, w, e in self.q("""select x.south_lat, x.north_lat, x.west_lon, x.east_lon from usage u
                join extent x on x.auth_name = u.extent_auth_name and x.code = u.extent_code
                where u.object_table_name = ? and u.object_auth_name = 'EPSG' and u.object_code = ?""",
                                 table, str(code)):
            width = e - w if e >= w else e - w + 360.0
            height = n - s
            best = max(best, width * height * math.cos(math.radians((n + s) / 2)))
        return best

    def region(self, code):
        best = None
        for s, n, w, e in self.q("""select x.south_lat, x.north_lat, x.west_lon, x.east_lon from usage u
                join extent x on x.auth_name = u.extent_auth_name and x.code = u.extent_code
                where u.object_table_name = 'geodetic_crs' and u.object_auth_name = 'EPSG' and u.object_code = ?""",
                                 str(code)):
            width = e - w if e >= w else e - w + 360.0
            if best is None or width * (n - s) > best[0]:
                best = (width * (n - s), s, n, w, width)
        if best is None:
            return "World"
        _, s, n, w, width = best
        if width > 300 or n - s > 150:
            return "World"
        lat = (s + n) / 2
        lon = w + width / 2
        lon = lon - 360 if lon > 180 else lon
        if lat < -60:
            return "Antarctica"
        if -170 <= lon < -30:
            return "North America" if lat >= 12 else "South America"
        if -30 <= lon < 60:
            if lat >= 35:
                return "Europe"
            return "Asia" if lon >= 35 and lat >= 12 else "Africa"
        return "Oceania" if lat < -10 or (lon > 140 and lat < 0) or lon < -170 else "Asia"


# ---- choosing the transformations -------------------------------------------

def transformations(db):
    """Per datum code: (three-parameter row, seven-parameter row) of EPSG
    Helmert transformations to WGS 84, either None."""
    rows = db.q("""select h.code, h.method_code, g.datum_code, h.tx, h.ty, h.tz, h.translation_uom_code,
            h.rx, h.ry, h.rz, h.rotation_uom_code, h.scale_difference, h.scale_difference_uom_code, h.accuracy
            from helmert_transformation h join geodetic_crs g
              on g.auth_name = h.source_crs_auth_name and g.code = h.source_crs_code
            where h.auth_name = 'EPSG' and h.deprecated = 0 and h.target_crs_auth_name = 'EPSG'
              and h.target_crs_code = '4326' and g.datum_code is not null""")
    best = {}
    for r in rows:
        code, method, datum = int(r[0]), int(r[1]), int(r[2])
        if method in TRANSLATIONS:
            kind = 0
        elif method in POSITION_VECTOR or method in COORDINATE_FRAME:
            kind = 1
        else:
            continue
        rank = (-db.area("helmert_transformation", code), r[13] if r[13] is not None else 1e9, code)
        slot = best.setdefault(datum, [None, None])
        if slot[kind] is None or rank < slot[kind][0]:
            slot[kind] = (rank, r)
    return {d: (v[0][1] if v[0] else None, v[1][1] if v[1] else None) for d, v in best.items()}


def helmert(db, row):
    """The eleven values (simple shift, translation, rotations, scale, nd) of
    one EPSG transformation row (or of none: zeros)."""
    if row is None:
        return [0.0] * 11
    code, method = int(row[0]), int(row[1])
    t = [db.metres(v, row[6]) for v in row[3:6]]
    if method in TRANSLATIONS:
        return t + t + [0.0, 0.0, 0.0, 0.0, 0.0]
    rot = [arc_degrees(v, row[10], db.factor(row[10])) for v in row[7:10]]
    if method in COORDINATE_FRAME:
        rot = [-v for v in rot]
    scale = float(row[11]) if int(row[12]) == 9202 else row[11] * db.factor(row[12]) / 1e-6
    return t + t + rot + [scale, 0.0]


def merge(simple, seven):
    """Simple shift from the three-parameter row (or the seven's translation),
    seven-parameter values from the seven-parameter row (or the three's)."""
    a = simple if simple else seven
    b = seven if seven else simple
    return a[0:3] + b[3:11]


# ---- the tables ---------------------------------------------------------------

def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db"
    db = Db(path)
    os.makedirs(OUT, exist_ok=True)
    codes = []  # (table, id, EPSG code or source, name)

    # Angular and linear units.
    def units(table, field, unit_codes):
        rows, id_of = [], {}
        for i, code in enumerate(unit_codes, 1):
            name, _, factor = db.units[code]
            rows.append({"id": i, "name": name, field: significant15(factor), "isCustom": False})
            id_of[code] = i
            codes.append((table, i, "EPSG:%d" % code, name))
        return rows, id_of

    aunit, aunit_of = units("aunit", "rvalue", ANGLE_UNITS)
    for code in DEGREE_CODES:
        aunit_of[code] = aunit_of[9102]
    lunit, lunit_of = units("lunit", "mvalue", LINEAR_UNITS)

    # Prime meridians.
    primemeridian = []
    pm_of = {}
    for i, (code, name, lon, uom) in enumerate(db.q(
            "select code, name, longitude, uom_code from prime_meridian where auth_name='EPSG' and deprecated=0 "
            "order by cast(code as integer)"), 1):
        primemeridian.append({"id": i, "name": name, "fromgreenwich": db.degrees(lon, uom), "isCustom": False})
        pm_of[int(code)] = i
        codes.append(("primemeridian", i, "EPSG:%s" % code, name))

    # Geographic systems with their datums.
    shifts = transformations(db)
    candidates = db.q("""select g.code, g.name, g.datum_code, d.ellipsoid_code, d.prime_meridian_code, d.name,
            (select uom_code from axis a where a.coordinate_system_auth_name = g.coordinate_system_auth_name
               and a.coordinate_system_code = g.coordinate_system_code order by coordinate_system_order limit 1)
            from geodetic_crs g join geodetic_datum d on d.auth_name = g.datum_auth_name and d.code = g.datum_code
            where g.auth_name = 'EPSG' and g.type = 'geographic 2D'
              and (g.deprecated = 0 or g.code = ?) order by cast(g.code as integer)""", str(EPSG_SPHERE))
    systems = []
    for code, name, datum, ellipsoid, pm, datum_name, uom in candidates:
        code, datum = int(code), int(datum)
        if uom is None or int(uom) not in aunit_of or int(pm) not in pm_of:
            continue
        if code not in (EPSG_WGS84, EPSG_SPHERE) and datum not in shifts:
            continue
        systems.append([code, name, datum, int(ellipsoid), int(pm), datum_name, int(uom)])
    # NAD27 twice: the United States row and the Canadian one.
    nad27 = next(s for s in systems if s[0] == EPSG_NAD27)
    systems.append([EPSG_NAD27, "NAD27 (Canada)", nad27[2], nad27[3], nad27[4], nad27[5] + " (Canada)", nad27[6]])

    fixed_gcs = {EPSG_WGS84: WGS84_GCS, EPSG_SPHERE: SPHERE_GCS, EPSG_NAD83: NAD83_GCS}
    gcs_ids = []
    next_id = 1
    for s in systems:
        if s[1] == "NAD27 (Canada)":
            gcs_ids.append(NAD27_CANADA_GCS)
        elif s[0] == EPSG_NAD27:
            gcs_ids.append(NAD27_USA_GCS)
        elif s[0] in fixed_gcs:
            gcs_ids.append(fixed_gcs[s[0]])
        else:
            while next_id in (WGS84_GCS, SPHERE_GCS, NAD27_USA_GCS, NAD27_CANADA_GCS, NAD83_GCS):
                next_id += 1
            gcs_ids.append(next_id)
            next_id += 1

    # Ellipsoids of those datums.
    spheroid = []
    spheroid_of = {}
    next_id = 1
    for code in sorted({s[3] for s in systems}):
        (name, a, uom, inv_f, b), = db.q("""select name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis
                from ellipsoid where auth_name='EPSG' and code=?""", str(code))
        a_m = db.metres(a, uom)
        if inv_f is None:
            b_m = db.metres(b, uom)
            inv_f = 0.0 if b_m == a_m else a_m / (a_m - b_m)
        if code == 7052:
            sid = SPHERE_SPHEROID
        else:
            if next_id == SPHERE_SPHEROID:
                next_id += 1
            sid = next_id
            next_id += 1
        spheroid_of[code] = sid
        spheroid.append({"id": sid, "name": name, "equatorialradius": a_m, "reverseflattening": float(inv_f),
                         "isCustom": False})
        codes.append(("spheroid", sid, "EPSG:%d" % code, name))
    spheroid.sort(key=lambda r: r["id"])

    # Datums and their transformation rows.
    datum_rows = []
    transformation = []
    datum_of = {}
    next_id = 1
    keys = sorted({(s[2], s[1] == "NAD27 (Canada)") for s in systems})
    for datum, canada in keys:
        s = next(s for s in systems if s[2] == datum and (s[1] == "NAD27 (Canada)") == canada)
        if datum == SPHERE_DATUM_EPSG:
            did = SPHERE_DATUM
        else:
            if next_id == SPHERE_DATUM:
                next_id += 1
            did = next_id
            next_id += 1
        datum_of[(datum, canada)] = did
        datum_rows.append({"id": did, "name": s[5], "spheroid": spheroid_of[s[3]], "isCustom": False})
        if datum == NAD27_DATUM:  # a fixed transformation each
            (row,) = db.q("""select code, method_code, 0, tx, ty, tz, translation_uom_code, rx, ry, rz,
                    rotation_uom_code, scale_difference, scale_difference_uom_code, accuracy
                    from helmert_transformation where auth_name='EPSG' and code=?""",
                          str(NAD27_CANADA_SHIFT if canada else NAD27_USA_SHIFT))
            values, source = helmert(db, row), "EPSG:%s" % row[0]
        elif datum in (WGS84_DATUM, SPHERE_DATUM_EPSG):
            values, source = [0.0] * 11, "zero by definition"
        else:
            simple, seven = shifts[datum]
            values = merge(helmert(db, simple) if simple else None, helmert(db, seven) if seven else None)
            source = "+".join("EPSG:%s" % r[0] for r in (simple, seven) if r)
        transformation.append({"datum1": did, "zone1": 0, "datum2": 0, "zone2": 0,
                               "dx1": values[3], "dy1": values[4], "dz1": values[5],
                               "dx2": values[6], "dy2": values[7], "dz2": values[8],
                               "rx2": values[9], "ry2": values[0], "rz2": values[1], "ds2": values[2],
                               "nd": values[10]})
        codes.append(("datum", did, "EPSG:%d" % datum, s[5]))
        codes.append(("transformation", did, source, s[5]))
    datum_rows.sort(key=lambda r: r["id"])
    transformation.sort(key=lambda r: r["datum1"])

    gcstree = [{"id": i, "name": n, "level": 1, "order": i} for i, n in enumerate(REGIONS, 1)]
    folder_of = {n: i for i, n in enumerate(REGIONS, 1)}
    gcs = []
    for s, gid in zip(systems, gcs_ids):
        region = "World" if s[0] in (EPSG_WGS84, EPSG_SPHERE) else db.region(s[0])
        gcs.append({"id": gid, "name": s[1], "path": folder_of[region],
                    "datum": datum_of[(s[2], s[1] == "NAD27 (Canada)")], "aunit": aunit_of[s[6]],
                    "primemeridian": pm_of[s[4]], "isCustom": False})
        codes.append(("gcs", gid, "EPSG:%d" % s[0], s[1]))
    gcs.sort(key=lambda r: r["id"])
    gcs_of_epsg = {s[0]: gid for s, gid in zip(systems, gcs_ids) if s[1] != "NAD27 (Canada)"}

    # Parameter names and projection kinds.
    used = sorted({p for _, _, params in KINDS for p in params})
    prjparam_of = {p: i for i, p in enumerate(used, 1)}
    prjparam = [{"id": prjparam_of[p], "name": PARAMETER_NAMES[p]} for p in used]
    for p in used:
        codes.append(("prjparam", prjparam_of[p], "EPSG:%d" % p, PARAMETER_NAMES[p]))
    prj = []
    for code, name, params in KINDS:
        row = {"id": code + 1, "code": code, "name": name}
        for slot in range(8):
            row["param%d" % (slot + 1)] = str(prjparam_of[params[slot]]) if slot < len(params) else "0"
        prj.append(row)

    # Projected systems.
    pcstree_names = [("UTM", 1), ("WGS 84", 2), ("Northern hemisphere", 3), ("Southern hemisphere", 3),
                     ("National grids", 1), ("Polar", 1), ("World", 1)]
    pcstree = [{"id": i, "name": n, "level": lv, "order": i} for i, (n, lv) in enumerate(pcstree_names, 1)]
    pcs = []

    def add_epsg(code, folder):
        (name, gcode, method, cs) = db.q("""select p.name, p.geodetic_crs_code, c.method_code,
                p.coordinate_system_code from projected_crs p join conversion c
                on c.auth_name = p.conversion_auth_name and c.code = p.conversion_code
                where p.auth_name = 'EPSG' and p.code = ?""", str(code))[0]
        method = int(method)
        prj_code, order = EPSG_METHODS[method]
        (unit,) = db.q("""select uom_code from axis where coordinate_system_auth_name='EPSG'
                and coordinate_system_code=? order by coordinate_system_order limit 1""", cs)[0]
        values = {}
        params = db.q("select * from conversion where auth_name='EPSG' and code=(select conversion_code from "
                      "projected_crs where auth_name='EPSG' and code=?)", str(code))[0]
        cols = [d[0] for d in db.c.execute("select * from conversion limit 0").description]
        p = dict(zip(cols, params))
        for k in range(1, 8):
            pc = p["param%d_code" % k]
            if pc is None:
                continue
            value, uom = p["param%d_value" % k], int(p["param%d_uom_code" % k])
            kind = db.units[uom][1]
            if kind == "angle":
                value = db.degrees(value, uom)
            elif kind == "length":
                value = db.metres(value, uom) / db.factor(unit) if int(uom) != int(unit) else float(value)
            values[int(pc)] = float(value)
        if method == 9804:
            assert values[8805] == 1.0 and values[8801] == 0.0, code
        if method == 9815:
            assert values[8814] == values[8813], code
        pcs.append({"id": len(pcs) + 1, "name": name, "path": folder, "prj": prj_code + 1,
                    "gcs": gcs_of_epsg[int(gcode)], "params": [values[c] for c in order], "lunit": lunit_of[int(unit)]})
        codes.append(("pcs", len(pcs), "EPSG:%d" % code, name))

    for zone in range(1, 61):
        add_epsg(32600 + zone, 3)
    for zone in range(1, 61):
        add_epsg(32700 + zone, 4)
    for code in NATIONAL_GRIDS:
        add_epsg(code, 5)
    for code in POLAR_GRIDS:
        add_epsg(code, 6)
    for code in WORLD_GRIDS:
        add_epsg(code, 7)
    for name, code, gid, params in BUILT_SYSTEMS:
        folder = 6 if code in (2, 9, 20, 25) else (5 if code == 6 else 7)
        pcs.append({"id": len(pcs) + 1, "name": name, "path": folder, "prj": code + 1, "gcs": gid,
                    "params": [float(v) for v in params], "lunit": lunit_of[9001]})
        codes.append(("pcs", len(pcs), "published definition", name))
    covered = {r["prj"] - 1 for r in pcs}
    assert covered == set(range(29)), sorted(set(range(29)) - covered)
    for r in pcs:
        params = r.pop("params") + [0.0] * 8
        for k in range(8):
            r["param%d" % (k + 1)] = params[k]

    write_table("aunit", ["id", "name", "rvalue", "isCustom"], aunit)
    write_table("datum", ["id", "name", "spheroid", "isCustom"], datum_rows)
    write_table("gcs", ["id", "name", "path", "datum", "aunit", "primemeridian", "isCustom"], gcs)
    write_table("gcstree", ["id", "name", "level", "order"], gcstree)
    write_table("lunit", ["id", "name", "mvalue", "isCustom"], lunit)
    write_table("pcs", ["id", "name", "path", "prj", "gcs"] + ["param%d" % k for k in range(1, 9)] + ["lunit"], pcs)
    write_table("pcstree", ["id", "name", "level", "order"], pcstree)
    write_table("primemeridian", ["id", "name", "fromgreenwich", "isCustom"], primemeridian)
    write_table("prj", ["id", "code", "name"] + ["param%d" % k for k in range(1, 9)], prj)
    write_table("prjparam", ["id", "name"], prjparam)
    write_table("spheroid", ["id", "name", "equatorialradius", "reverseflattening", "isCustom"], spheroid)
    write_table("system", ["id", "name", "value"], [{"id": 1, "name": "version", "value": 1.0}])
    write_table("transformation", ["datum1", "zone1", "datum2", "zone2", "dx1", "dy1", "dz1", "dx2", "dy2", "dz2",
                                   "rx2", "ry2", "rz2", "ds2", "nd"], transformation)
    with open(CODES, "w", encoding="utf-8", newline="\n") as out:
        meta = dict(db.q("select key, value from metadata"))
        out.write("# Where each row of data/reprojection comes from (EPSG dataset %s, %s, through PROJ's database)\n"
                  % (meta.get("EPSG.VERSION", "?"), meta.get("EPSG.DATE", "?")))
        out.write("table\tid\tsource\tname\n")
        for t, i, c, n in sorted(codes, key=lambda r: (r[0], r[1])):
            out.write("%s\t%d\t%s\t%s\n" % (t, i, c, n))


if __name__ == "__main__":
    main()
