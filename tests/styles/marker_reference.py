#!/usr/bin/env python3
"""Reference outlines of the 31 marker shapes and the fallback circle,
written independently of the library from the shapes' point rules, for
tests/data/styles/markers.txt:

    python3 tests/styles/marker_reference.py > tests/data/styles/markers.txt

Each line: shape width scale x y count, then the points as x y pairs.
"""
import math

PI = math.pi


def rnd(v):
    # nearest integer, halves towards minus infinity
    return math.ceil(v - 0.5)


def outline(shape, W, scale, x, y):
    pts = []
    add = lambda px, py: pts.append((int(px), int(py)))

    def ray(a, r):
        add(x + math.trunc(math.cos(a) * r), y + math.trunc(math.sin(a) * r))

    def rays(count, a, step, r):
        for _ in range(count):
            ray(a, r)
            a += step

    def dot():
        for p in ((x - 1, y - 1), (x - 1, y + 1), (x + 1, y + 1), (x + 1, y - 1)):
            add(*p)

    D = W * scale
    m = ((W - 1) // 8 + 1) * 8
    if 1 <= shape <= 28:
        s = rnd(D)
        if s <= 1:
            dot()
            return pts
        h = s // 2
        L = lambda *ps: [add(*p) for p in ps]
        if shape == 1:
            L((x - h, y - h), (x - h, y + h), (x + h, y + h), (x + h, y - h))
        elif shape == 2:
            L((x - h, y), (x, y - h), (x + h, y), (x, y + h))
        elif shape == 3:
            q = h // 2
            L((x - q, y), (x, y - h), (x + q, y), (x, y + h))
        elif shape == 4:
            q = s // 4
            L((x, y - h), (x + q, y + h), (x - q, y + h))
        elif shape == 5:
            q = s // 4
            t = rnd(q * math.sqrt(3))
            L((x, y - t), (x + h, y + t), (x - h, y + t))
        elif shape == 6:
            q = s // 4
            t = rnd(q * math.sqrt(3))
            L((x, y + t), (x + h, y - t), (x - h, y - t))
        elif shape == 7:
            k = h // 3
            L((x - k, y - h), (x + k, y - h), (x + h, y + h), (x - h, y + h))
        elif shape == 8:
            step = 2 * PI / 5
            rays(5, 3 * PI / 2 - step, step, h)
        elif shape == 9:
            step = 2 * PI / 6
            rays(6, step / 2, step, h)
        elif shape == 10:
            step = 2 * PI / 8
            a0 = step / 2
            rays(8, a0, step, math.trunc(h / math.cos(a0)))
        elif shape == 11:
            k = (h * 3) // 4
            L((x + h, y + k), (x + k, y + h), (x - k, y + h), (x - h, y + k),
              (x - h, y - k), (x - k, y - h), (x + k, y - h), (x + h, y - k))
        elif shape == 12:
            q, w = h // 2, (h * 2) // 3
            L((x, y - q), (x + w, y - h), (x + w, y + q), (x, y + h), (x - w, y + q), (x - w, y - h))
        elif shape == 13:
            L((x - h, y), (x, y), (x, y - h), (x, y), (x + h, y), (x, y), (x, y + h), (x, y))
        elif shape == 14:
            t = s // 6
            L((x + h, y + t), (x + t, y + t), (x + t, y + h), (x - t, y + h), (x - t, y + t), (x - h, y + t),
              (x - h, y - t), (x - t, y - t), (x - t, y - h), (x + t, y - h), (x + t, y - t), (x + h, y - t))
        elif shape == 15:
            d = rnd(h / math.sqrt(2))
            L((x + d, y + d), (x, y), (x - d, y - d), (x, y), (x + d, y - d), (x, y), (x - d, y + d), (x, y))
        elif shape == 16:
            d = rnd(h / math.sqrt(2))
            odd = [(x + h, y), (x + d, y + d), (x, y + h), (x - d, y + d),
                   (x - h, y), (x - d, y - d), (x, y - h), (x + d, y - d)]
            for p in odd:
                L((x, y), p)
        elif shape == 17:
            step = 4 * PI / 10
            a_out, a_in = 3 * PI / 2 - step, 3 * PI / 2 - step / 2
            for _ in range(5):
                ray(a_out, h)
                ray(a_in, h // 3)
                a_out += step
                a_in += step
        elif shape == 18:
            rays(m, PI / 2, 2 * PI / m, h)
            L((x, y + h), (x, y - h))
        elif shape == 19:
            L((x, y), (x, y + h), (x, y - h), (x, y), (x - h, y))
            rays(m + 1, 0.0, 2 * PI / m, h)
        elif shape == 20:
            d = rnd(h / math.sqrt(2))
            L((x, y), (x - d, y + d), (x + d, y - d), (x, y), (x - d, y - d))
            rays(m + 1, PI / 4, 2 * PI / m, h)
        elif shape == 21:
            w = (h * 2) // 3
            L((x, y), (x, y + h), (x, y - h), (x, y), (x - h, y), (x + h, y), (x + w, y))
            rays(m + 1, 0.0, 2 * PI / m, w)
        elif shape == 22:
            w = (h * 2) // 3
            e = rnd(w / math.sqrt(2))
            L((x, y), (x - w, y + w), (x + w, y - w), (x, y), (x - w, y - w), (x + w, y + w), (x + e, y + e))
            rays(m + 1, PI / 4, 2 * PI / m, w)
        elif shape == 23:
            L((x - h, y - h), (x - h, y + h), (x + h, y + h), (x + h, y - h), (x - h, y - h), (x, y),
              (x - h, y - h), (x + h, y + h), (x, y), (x - h, y + h), (x, y), (x + h, y - h), (x, y))
        elif shape == 24:
            k = m // 3
            rays(3 * k, 3 * PI / 2, 2 * PI / (3 * k), h)
            v = h * math.sqrt(3) / 2
            b = h // 2
            lx, rx = math.trunc(x - v), math.trunc(x + v)
            L((x, y - h), (lx, y + b), (rx, y + b), (x, y - h), (rx, y + b), (lx, y + b))
        elif shape == 25:
            t, u = s // 3, s // 6
            v = u * math.sqrt(3)
            lx, rx = math.trunc(x - v), math.trunc(x + v)
            L((x, y - h), (rx, y - t), (x, y - u), (x, y - h), (x, y + t), (rx, y + t), (rx, y + h),
              (lx, y + h), (lx, y + t), (x, y + t))
        elif shape == 26:
            q = h // 4
            g = m // 6 + 1
            step = 2 * PI / (6 * g - 6)
            a = 0.0
            for block in range(6):
                r = q if block % 2 == 0 else h
                for _ in range(g):
                    ray(a, r)
                    a += step
                a -= step
        elif shape == 27:
            f = s // 5
            g = f // 2
            L((x, y - h), (x + g, y - h + g), (x + g, y - h + f), (x + h, y - h + f + g),
              (x + h, y - h + 2 * f), (x + g, y - h + 2 * f), (x + g, y + h - f), (x + f + g, y + h - g),
              (x + f + g, y + h), (x + g, y + h - g // 2), (x, y + h), (x - g, y + h - g // 2),
              (x - f - g, y + h), (x - f - g, y + h - g), (x - g, y + h - f), (x - g, y - h + 2 * f),
              (x - h, y - h + 2 * f), (x - h, y - h + f + g), (x - g, y - h + f), (x - g, y - h + g))
        elif shape == 28:
            f, u = h // 5, h // 7
            L((x - h, y), (x - 6 * u, y - u), (x - 3 * u, y - u), (x - u, y - h),
              (x + u, y - h), (x, y - u), (x + 5 * u, y - u), (x + 6 * u, y - 2 * f),
              (x + h, y - 2 * f), (x + h - u // 2, y - u // 2), (x + h, y), (x + h - u // 2, y + u // 2),
              (x + h, y + 2 * f), (x + 6 * u, y + 2 * f), (x + 5 * u, y + u), (x, y + u),
              (x + u, y + h), (x - u, y + h), (x - 3 * u, y + u), (x - 6 * u, y + u))
        return pts
    if shape in (0, 29, 30):
        if D <= 1.0:
            dot()
            return pts
        if shape == 0:
            n = ((W - 1) // 32 + 1) * 32
            step = 2 * PI / n
            r = W * scale * 0.5
            a = step
            for _ in range(n):
                add(math.trunc(x + math.cos(a) * r), math.trunc(y + math.sin(a) * r))
                a += step
            return pts
        R = D / 2
        n = m

        def arc(count, cx, cy, r, a, step):
            for _ in range(count):
                add(rnd(cx + math.cos(a) * r), rnd(cy + math.sin(a) * r))
                a += step

        def mirror():
            k = len(pts) - 1
            for j in range(k + 1, 2 * k):
                px, py = pts[2 * k - j]
                add(2 * x - px, py)

        def asin(v):
            return PI / 2 if v > 1 else -PI / 2 if v < -1 else math.asin(v)

        if shape == 29:
            add(x, rnd(y + R))
            cx, cy, r = x - R / 8, y - R / 6, 9 * R / 8
            a1 = PI / 2 - asin((R / 8) / (9 * R / 8)) - PI / 10
            a2 = -asin((2 * R / 3) / (9 * R / 8))
            arc(n, cx, cy, r, a1, -((a1 - a2) / n))
            add(rnd(cx + math.cos(a2) * r), rnd(cy + math.sin(a2) * r))
            X1, Y1 = pts[-1]
            mx, my = (x + X1) / 2, Y1 + R / 7
            rho = ((x - mx) ** 2 + (Y1 - my) ** 2) / (2 * (my - Y1))
            beta = asin((X1 - mx) / rho)
            arc(n, mx, my - rnd(rho), float(rnd(rho)), PI / 2 - beta, 2 * beta / n)
            add(x, Y1)
            mirror()
            return pts
        A = 4 * R / 5
        B = A / 4
        add(x, rnd(y - A))
        X0, Y0, X1 = x, y - A, x + R - B
        mx, my = (X0 + X1) / 2, Y0 + A / 5
        rho = ((X0 - mx) ** 2 + (Y0 - my) ** 2) / (2 * (my - Y0))
        beta = asin((X1 - mx) / rho)
        arc(n, mx, my - rho, rho, PI / 2 + beta, -(2 * beta / n))
        add(rnd(x + R - B), rnd(y - A))
        add(rnd(x + R), rnd(y - A + B))
        add(rnd(x - B + 3 * R / 2 - math.cos(PI / 10) * R / 2), rnd(y - A + B / 2 + R / 2 - math.sin(PI / 10) * R / 2))
        arc(n, x + R - B + R / 2, y - A + B / 2 + R / 2, R / 2, PI + PI / 10, -((2 * PI / 10) / n))
        add(*pts[-1])
        add(rnd(x + R), rnd(y + A - 2 * B))
        arc(n, x + R - 3 * B / 2, y + A - B / 2 - 3 * B / 2, 3 * B / 2, 0.0, (PI / 2) / n)
        add(*pts[-1])
        add(rnd(x + 2 * B), pts[-1][1])
        add(rnd(x + B), rnd(y + A - B / 3))
        add(x, rnd(y + A))
        mirror()
        return pts
    if D <= 1.0:
        add(x, y)
        return pts
    step = 2 * PI / m
    a = 0.0
    for _ in range(m):
        add(x + math.trunc(math.cos(a) * W * scale * 0.5), y + math.trunc(math.sin(a) * W * scale * 0.5))
        a += step
    return pts


CASES = [(5, 1.0, 0, 0), (9, 1.0, 100, -50), (20, 1.5, -7, 13), (33, 1.0, 0, 0), (64, 0.25, 3, 3)]

for shape in range(33):
    for W, scale, x, y in CASES:
        pts = outline(shape, W, scale, x, y)
        flat = " ".join("%d %d" % p for p in pts)
        print("%d %d %r %d %d %d %s" % (shape, W, scale, x, y, len(pts), flat))
