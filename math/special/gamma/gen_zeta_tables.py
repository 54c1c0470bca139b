#!/usr/bin/env python3
"""Writes zeta_tables.inc beside this script: the constant tables of the Riemann zeta functions
(zeta.cpp), computed with mpmath at 60 digits and written as the nearest doubles.

1. The kernel A(s) = (s - 1)(zeta(s) - 1), an entire function, as seven Taylor expansions of 40
   terms, each about the centre of one interval of s:
       A(s0 + h) = sum_k a_k h^k,   a_k = A^(k)(s0)/k!,
   from the derivatives zeta^(k)(s0):  a_0 = (s0 - 1)(zeta(s0) - 1),
   a_k = (s0 - 1) zeta^(k)(s0)/k! + zeta^(k-1)(s0)/(k-1)!.
2. The scaled kernel G(s) = 2^s A(s), also entire, as four expansions of 24 terms over the upper
   halves of the last four intervals. Towards larger s the kernel falls like 2^-s, so its own
   expansion sums terms of alternating sign that are up to 1e5 times the value; G is close to
   s - 1 there and its expansion sums without loss, and A = 2^-s G.
3. zeta(n) - 1 for n = 0 ... 59 (the pole at n = 1 written as +infinity).

The script checks the first two entries of every kernel expansion and the zeta table entries
against the values the library documents, and that the terms each expansion leaves out sum, at
the far end of its interval, to less than 2^-53 (the kernel) or 2^-60 (the scaled kernel) of the
magnitudes of the terms it keeps: below the rounding of the kept sum.

Run from the repository root:  python3 math/special/gamma/gen_zeta_tables.py
"""

import os

import mpmath

mp = mpmath
mp.mp.dps = 60
COMMAND = "python3 math/special/gamma/gen_zeta_tables.py"

KERNEL_TERMS = 40
SCALED_TERMS = 24
ZETA_TABLE_SIZE = 60

# (from, to, centre, documented A(centre), documented A'(centre))
KERNEL_PIECES = [
    (-22.5, -16.5, -19.0, -509.1242424242424, 624.7668087490591),
    (-16.5, -9.5, -13.0, 15.166666666666666, -1.9758315657574097),
    (-9.5, 0.0, -5.0, 6.023809523809524, -1.0005303380870623),
    (0.0, 13.0, 7.0, 0.05009566429153696, -0.027851824383331),
    (13.0, 29.0, 22.0, 5.007460557282393e-06, -3.232728834589257e-06),
    (29.0, 48.0, 40.0, 3.5470296577029167e-11, -2.3676642582661167e-11),
    (48.0, 68.5, 60.0, 5.1174342542707606e-17, -3.4603989513038974e-17),
]
# The upper halves of the last four kernel intervals, (from, to, centre).
SCALED_PIECES = [(7.0, 13.0, 10.0), (22.0, 29.0, 25.5), (40.0, 48.0, 44.0), (60.0, 68.5, 64.25)]
DOCUMENTED_ZETA_MINUS_ONE = {0: -1.5, 2: 0.6449340668482264, 3: 0.2020569031595943,
                             59: 1.7347234760475765e-18}


def kernel_coefficients(centre, n):
    """zeta(s) - 1 is taken as the Hurwitz zeta function zeta(s, 2) = sum_{n >= 2} n^-s, which
    keeps its digits where zeta(s) is close to 1; its derivatives are those of zeta."""
    s0 = mp.mpf(centre)
    z = [mp.zeta(s0, 2, k) / mp.factorial(k) for k in range(n)]
    return [(s0 - 1) * z[0]] + [(s0 - 1) * z[k] + z[k - 1] for k in range(1, n)]


def scaled_coefficients(centre, n):
    """Taylor coefficients of 2^s A(s) about the centre: the product of the series of 2^s and
    of A."""
    a = kernel_coefficients(centre, n)
    ln2 = mp.log(2)
    scale = mp.power(2, mp.mpf(centre))
    return [scale * mp.fsum(ln2 ** i / mp.factorial(i) * a[k - i] for i in range(k + 1))
            for k in range(n)]


def tail_is_below(coefficients, kept, reach, bound):
    """The terms from index kept on, at |h| = reach, sum in magnitude to less than bound times
    the kept terms' magnitudes (a tail below the rounding of the kept sum)."""
    magnitudes = [abs(c) * mp.mpf(reach) ** k for k, c in enumerate(coefficients)]
    return mp.fsum(magnitudes[kept:]) < bound * mp.fsum(magnitudes[:kept])


def kernel_tables():
    tables = []
    for lo, hi, centre, first, second in KERNEL_PIECES:
        c = kernel_coefficients(centre, KERNEL_TERMS + 20)
        assert float(c[0]) == first and float(c[1]) == second, (centre, c[0], c[1])
        reach = max(centre - lo, hi - centre)
        assert tail_is_below(c, KERNEL_TERMS, reach, mp.mpf(2) ** -53), centre
        tables.append(c[:KERNEL_TERMS])
    return tables


def scaled_tables():
    tables = []
    for lo, hi, centre in SCALED_PIECES:
        c = scaled_coefficients(centre, SCALED_TERMS + 12)
        reach = max(centre - lo, hi - centre)
        assert tail_is_below(c, SCALED_TERMS, reach, mp.mpf(2) ** -60), centre
        tables.append(c[:SCALED_TERMS])
    return tables


def zeta_minus_one_table():
    values = [mp.zeta(n, 2) if n != 1 else mp.inf for n in range(ZETA_TABLE_SIZE)]
    for n, documented in DOCUMENTED_ZETA_MINUS_ONE.items():
        assert float(values[n]) == documented, (n, values[n])
    return values


def double_text(x):
    if mp.isinf(x):
        return "std::numeric_limits<real>::infinity()"
    return repr(float(x))


def array_lines(name, rows, width):
    lines = ["constexpr real %s[%d][%d] = {" % (name, len(rows), width)]
    for row in rows:
        lines.append("    {")
        lines.extend("        %s," % double_text(x) for x in row)
        lines.append("    },")
    lines.append("};")
    return lines


def pieces_lines(name, pieces):
    lines = ["constexpr ZetaPiece %s[%d] = {" % (name, len(pieces))]
    lines.extend("    {%r, %r, %r}," % (float(p[0]), float(p[1]), float(p[2])) for p in pieces)
    lines.append("};")
    return lines


def main():
    lines = [
        "// Generated by gen_zeta_tables.py; do not edit.",
        "// Remake with: " + COMMAND,
        "",
        "// A(s) = (s - 1)(zeta(s) - 1) on [from, to) is sum_k kKernelTaylor[i][k] (s - centre)^k,",
        "// the coefficients being A^(k)(centre)/k!.",
        "constexpr int kKernelTerms = %d;" % KERNEL_TERMS,
    ]
    lines += pieces_lines("kKernelPieces", KERNEL_PIECES)
    lines += array_lines("kKernelTaylor", kernel_tables(), KERNEL_TERMS)
    lines += [
        "",
        "// G(s) = 2^s A(s) on [from, to) is sum_k kScaledKernelTaylor[i][k] (s - centre)^k.",
        "constexpr int kScaledKernelTerms = %d;" % SCALED_TERMS,
    ]
    lines += pieces_lines("kScaledKernelPieces", SCALED_PIECES)
    lines += array_lines("kScaledKernelTaylor", scaled_tables(), SCALED_TERMS)
    lines += [
        "",
        "// zeta(n) - 1 for n = 0 ... %d; +infinity at the pole n = 1." % (ZETA_TABLE_SIZE - 1),
        "constexpr real kZetaMinusOne[%d] = {" % ZETA_TABLE_SIZE,
    ]
    lines.extend("    %s," % double_text(x) for x in zeta_minus_one_table())
    lines.append("};")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zeta_tables.inc")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
