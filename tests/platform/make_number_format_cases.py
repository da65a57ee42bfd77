#!/usr/bin/env python3
"""Independent texts for the number format tests, and the bound the double
formatter relies on.

The reference writes a double as the runtime's "G" format does: the exact
decimal expansion of the double (Python's decimal module holds it whole)
rounded to 15 significant digits, a tie away from zero; trailing zeros
dropped; fixed notation for a decimal exponent from -4 to 14, otherwise
"d.dddE+XX" with at least two exponent digits; 0 for both zeros.

The cases are 16-digit ties that a double holds exactly (they must round
away from zero), the two doubles next to ties that no double holds, and the
doubles nearest to a 16-digit tie that exist at all (found from the continued
fractions of the ratio between the binade's spacing and the ties' spacing):
their expansions run 17 or more nines or zeros past the 16th digit, so a
formatter that decides the 16th digit from too few correctly rounded digits
rounds them the wrong way.

The bound: no double that is not itself a 16-digit tie lies closer than about
3.3e-35 (relative) to one, so 50 correctly rounded significant digits always
decide the 16th digit as the exact expansion does.

Prints C++ table rows, and the bound on stderr."""
import math
import sys
from decimal import Decimal, ROUND_HALF_UP, Context
from fractions import Fraction


def dotnet_g(x):
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "Infinity" if x > 0 else "-Infinity"
    if x == 0:
        return "0"
    d = Context(prec=15, rounding=ROUND_HALF_UP).plus(Decimal(x))
    sign, digits, _ = d.as_tuple()
    exponent = d.adjusted()
    digits = "".join(map(str, digits)).rstrip("0") or "0"
    out = "-" if sign else ""
    if exponent >= 15 or exponent < -4:
        out += digits[0]
        if len(digits) > 1:
            out += "." + digits[1:]
        out += "E" + ("-" if exponent < 0 else "+") + "%02d" % abs(exponent)
    elif exponent >= 0:
        whole = digits[: exponent + 1].ljust(exponent + 1, "0")
        out += whole
        if len(digits) > exponent + 1:
            out += "." + digits[exponent + 1 :]
    else:
        out += "0." + "0" * (-exponent - 1) + digits
    return out


def convergents(num, den):
    p0, q0, p1, q1 = 0, 1, 1, 0
    while den:
        t = num // den
        num, den = den, num - t * den
        p0, p1 = p1, t * p1 + p0
        q0, q1 = q1, t * q1 + q0
        yield p1, q1


# A 16-digit tie is u * 5 * 10^(s-1) with u odd in [2e14, 2e15); a double of
# binade E is m * 2^(E-52) with m in [2^52, 2^53).
U_LOW, U_HIGH = 2 * 10**14, 2 * 10**15


def closest_to_ties():
    """The relative distance bound over every binade, and the nearest pairs."""
    bound = None
    near = []
    for E in range(-1022, 1024):
        ulp = Fraction(2) ** (E - 52)
        f = math.floor(E * math.log10(2))
        for s in range(f - 16, f - 13):
            alpha = Fraction(5) * Fraction(10) ** (s - 1) / ulp
            for p, q in convergents(alpha.numerator, alpha.denominator):
                if q >= U_HIGH:
                    break
                r = abs(q * alpha - p)
                if r:
                    rel = r * ulp / Fraction(2) ** (E + 1)
                    bound = rel if bound is None or rel < bound else bound
                for k in range(1, 64):
                    u = k * q
                    if u >= U_HIGH:
                        break
                    if u % 2 == 0 or u < U_LOW:
                        continue
                    for m in (math.floor(u * alpha), math.ceil(u * alpha)):
                        if 2**52 <= m < 2**53 and m != u * alpha:
                            tie = u * Fraction(5) * Fraction(10) ** (s - 1)
                            near.append((abs(m * ulp - tie) / tie, math.ldexp(m, E - 52)))
    near.sort()
    return bound, [x for _, x in near[:6]]


def cases():
    out = []
    # Ties held exactly: odd multiples of 2^-15 in [1, 10), of 2^-14 in
    # [10, 100), of 2^-16 in [0.1, 1), and 16-digit integers ending in 5.
    for x in (1 + 2**-15, 9.999969482421875, 10 + 2**-14, 0.5 + 2**-16, 0.1000213623046875,
              1000000000000005.0, 1234567890123455.0):
        out += [x, -x]
    # Ties no double holds: the doubles on either side.
    for text in ("0.1000000000000005", "2.000000000000005", "123456.7890123455", "1.000000000000005E-100"):
        t = float(text)
        out += [t, math.nextafter(t, -math.inf) if Decimal(t) > Decimal(text) else math.nextafter(t, math.inf)]
    return out


def main():
    bound, hardest = closest_to_ties()
    print("smallest relative distance of a double from a 16-digit tie: %.3e" % float(bound), file=sys.stderr)
    assert bound > Fraction(1, 10**49)
    for x in cases() + hardest + [-x for x in hardest[:2]]:
        digits = Decimal(x).as_tuple().digits
        print('    {%s, L"%s"}, // %s...' % (x.hex(), dotnet_g(x), "".join(map(str, digits[:34]))))


if __name__ == "__main__":
    main()
