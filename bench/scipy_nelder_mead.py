"""scipy's Nelder-Mead on the problems of fits_bench.cpp, from the same starts and simplex.

Writes scipy_nelder_mead.txt beside this script:

    /usr/bin/python3 bench/scipy_nelder_mead.py

The initial simplex is the library's: the start and the start plus 0.2 along each coordinate
(absolute steps). Lanczos2 is searched as MultiExpFit searches it: offset held at 0, amplitudes
and natural logarithms of the rates (A1 A2 A3 lnR1 lnR2 lnR3), from NIST's second start. Two
settings: scipy's defaults (xatol = fatol = 1e-4) and a tight one (1e-10); maxfev 100000.
Misra1a and Lanczos2 data: NIST StRD (public domain), as tests/fixtures/nist/strd.txt holds them.
"""

import math
import os

import numpy as np
import scipy
from scipy.optimize import minimize

MISRA_X = np.array([77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8,
                    593.1, 689.1, 760.0])
MISRA_Y = np.array([10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01,
                    66.40, 75.47, 81.78])


def lanczos2_data():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "tests", "fixtures", "nist", "strd.txt")
    fields = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "lanczos2":
                fields[parts[1]] = np.array([float(v) for v in parts[2:]])
    return fields["x"], fields["y"]


LX, LY = lanczos2_data()


def rosenbrock(p):
    return sum(100 * (p[i + 1] - p[i] ** 2) ** 2 + (1 - p[i]) ** 2 for i in range(len(p) - 1))


def misra(b):
    r = MISRA_Y - b[0] * (1 - np.exp(-b[1] * MISRA_X))
    return float(r @ r)


def lanczos2(p):
    a, lr = p[:3], p[3:]
    model = sum(a[k] * np.exp(-math.exp(lr[k]) * LX) for k in range(3))
    r = LY - model
    return float(r @ r)


PROBLEMS = [
    ("rosenbrock2", rosenbrock, [-1.2, 1.0]),
    ("rosenbrock5", rosenbrock, [-1.2, 1.0, -1.2, 1.0, -1.2]),
    ("misra1a", misra, [500.0, 1e-4]),
    ("lanczos2", lanczos2, [0.5, 3.6, 4.0, math.log(0.7), math.log(4.2), math.log(6.3)]),
]


def main():
    lines = [f"# scipy {scipy.__version__} Nelder-Mead, start simplex x0 and x0 + 0.2 e_i.",
             "# Remade by: /usr/bin/python3 bench/scipy_nelder_mead.py",
             "# problem setting nfev nit final_value parameters"]
    for name, f, x0 in PROBLEMS:
        x0 = np.array(x0)
        simplex = np.vstack([x0] + [x0 + 0.2 * np.eye(len(x0))[i] for i in range(len(x0))])
        for setting, tol in (("default", 1e-4), ("tight", 1e-10)):
            res = minimize(f, x0, method="Nelder-Mead",
                           options={"initial_simplex": simplex, "xatol": tol, "fatol": tol,
                                    "maxfev": 100000, "maxiter": 100000})
            params = " ".join(f"{v:.10g}" for v in res.x)
            lines.append(f"{name} {setting} {res.nfev} {res.nit} {res.fun:.10g} {params}")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scipy_nelder_mead.txt")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
