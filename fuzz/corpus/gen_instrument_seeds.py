#!/usr/bin/python3
"""Writes the seed inputs of the Oxford and Varian reader fuzz targets into the fuzz_seeds/ folders
of their formats (data/formats/oxford/ and data/formats/varian/), from the formats' descriptions (run by hand: /usr/bin/python3 gen_instrument_seeds.py).

Oxford: a little-endian .RiDat file (header of section offsets, parameter, acquisition and
two-dimensional sections, 16-byte sample records); an input starting with 'S' is a series whose
files are separated by "#NEXT#".
Varian: two little-endian bytes giving the length of procpar, procpar, then the big-endian fid.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FORMATS = os.path.join(HERE, "..", "..", "data", "formats")


def ridat(name=b"FID", bs=4, nech=0, a=40, b=64, c=832, d=200, records=None, t0=40.0):
    acq, two = a + b, a + b + c
    samples = two + d
    out = bytearray(samples)
    out[0:8] = b"RIDATv01"
    struct.pack_into("<4I", out, 8, a, b, c, d)
    struct.pack_into("<4f2d", out, a, 7.5e-6, 2.25e-6, 3e-6, 6e-6, 19.95e6, 1250.5)
    struct.pack_into("<If", out, acq, bs, 2e-6)
    struct.pack_into("<ff", out, acq + 28, 0.5, 1.5e-3)
    struct.pack_into("<If", out, acq + 56, 16, 250000.0)
    struct.pack_into("<fId", out, acq + 724, 12.5, nech, 500000.0)
    out[acq + 760:acq + 796] = name[:36].ljust(36, b"\0")
    struct.pack_into("<fd", out, two + 96, 0.25, 19.95e6)
    n = (nech if b"CPMG" in name else bs) if records is None else records
    for j in range(n):
        out += struct.pack("<ffd", 1000.0 - 12.5 * j, 3.0 - 0.25 * j, t0 + 2.0 * j)
    return bytes(out)


def fid(blocks=2, np_=8, kind=0, headers=1, traces=1, statuses=(1, 3)):
    size = 2 if kind == 0 else 4
    tbytes = np_ * size
    bbytes = 28 * headers + traces * tbytes
    out = struct.pack(">6i2hi", blocks, traces, np_, size, tbytes, bbytes, 0, kind | 1, headers)
    fmt = {0: ">h", 4: ">i", 8: ">f"}[kind]
    for blk in range(blocks):
        status = statuses[blk % len(statuses)]
        for _ in range(headers):
            out += struct.pack(">4hi", 1, status, blk + 1, 0, np_) + bytes(16)
        for t in range(traces):
            for i in range(np_):
                out += struct.pack(fmt, 100 * (blk + 1) - 3 * i + 1000 * t)
    return out


def procpar(sw=b"5000"):
    lines = []
    for name, values, text in ((b"xsw", b"1 777", False), (b"pw90", b"1 12.5", False),
                               (b"sw", b"1 " + sw, False), (b"temp", b"1 25", False),
                               (b"tn", b'1 "H1"', True)):
        lines.append(name + (b" 1 2 8 0 0 2 1 0 1 64" if text else b" 1 1 1e+09 0 0 2 1 0 1 64"))
        lines += [values, b"0"]
    return b"\n".join(lines) + b"\n"


def varian(pp, data):
    return struct.pack("<H", len(pp)) + pp + data


def write(folder, name, data):
    path = os.path.join(FORMATS, folder, "fuzz_seeds")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


write("oxford", "single.RiDat", ridat())
write("oxford", "cpmg.RiDat", ridat(name=b"T2_CPMG", nech=12))
write("oxford", "cut_samples.RiDat", ridat(records=2))
write("oxford", "huge_bs.RiDat", ridat(bs=0xFFFFFFFF, records=1))
write("oxford", "series.bin", b"S" + ridat() + b"#NEXT#" + ridat(name=b"SE") + b"#NEXT#" +
      ridat(t0=80.0))
write("varian", "shorts.bin", varian(procpar(), fid()))
write("varian", "floats_two_headers.bin", varian(procpar(b"3000"), fid(kind=8, headers=2, traces=2)))
write("varian", "longs_cut.bin", varian(procpar(), fid(blocks=3, kind=4)[:-5]))
write("varian", "many_blocks.bin", varian(procpar(), struct.pack(">i", 0x7FFFFFFF) + fid()[4:]))
