#!/usr/bin/python3
"""Writes the seed inputs of the Bruker reader's fuzz target into data/formats/bruker/fuzz_seeds/.

Each seed is one synthetic acquisition folder cut into parts at the marker "\\n#~\\n":
acqus, acqu2s, difflist and the data file ser. Run by hand: /usr/bin/python3 fuzz/corpus/gen_bruker_seeds.py
"""
import os
import struct

MARKER = b"\n#~\n"
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "formats",
                    "bruker", "fuzz_seeds")


def array(values, per_line):
    lines = [" ".join(repr(v) for v in values[i:i + per_line]) for i in range(0, len(values), per_line)]
    return "(0..%d)\n%s" % (len(values) - 1, "\n".join(lines))


def acqus(td, dtypa=0, bytorda=0, grpdly="67.98", pulprog="stebpgp1s", per_line=10):
    keys = [
        ("BF1", "400.13"), ("BYTORDA", str(bytorda)), ("CNST", array([k + 0.5 for k in range(64)], per_line)),
        ("D", array([k / 1000 for k in range(64)], per_line)), ("DECIM", "16"), ("DSPFVS", "10"),
        ("DTYPA", str(dtypa)), ("GRPDLY", grpdly), ("NUC1", "<1H>"), ("O1", "1000"),
        ("P", array([1.5 * k for k in range(64)], per_line)), ("PULPROG", "<%s>" % pulprog),
        ("SFO1", "400.131"), ("SW_h", "5000"), ("TD", str(td)),
    ]
    text = "##TITLE= seed\n" + "".join("##$%s= %s\n" % kv for kv in keys) + "##END=\n"
    return text.encode()


def data(points, fids, dtypa=0, bytorda=0, pad=True):
    fmt = (">" if bytorda == 1 else "<") + ("d" if dtypa == 2 else "i")
    out = bytearray()
    for b in range(fids):
        for j in range(points):
            out += struct.pack(fmt, (1000 - 7 * j + b) * (1 if dtypa == 0 else 0.25))
            out += struct.pack(fmt, (-500 + 3 * j - b) * (1 if dtypa == 0 else 0.25))
        while pad and len(out) % 1024:
            out.append(0)
    return bytes(out)


def seed(name, parts):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(MARKER.join(parts))


os.makedirs(HERE, exist_ok=True)
seed("integers_le.seed", [acqus(16), b"##$TD= 3\n", b"1.5\n3.0\n4.5\n", data(8, 3)])
seed("doubles_be.seed", [acqus(16, 2, 1, "-1", "Doneshot_2D"), b"##$TD= 2\n", b"2\n", data(8, 2, 2, 1)])
seed("truncated.seed", [acqus(200), b"##$TD= 5\n", b"", data(100, 5)[:3000]])
seed("hostile_counts.seed", [acqus(2 ** 31), b"##$TD= 1000000000000\n", b"", data(4, 1)])
seed("short_array.seed", [acqus(16, per_line=1)[:700], b"##$TD= 1\n"])
