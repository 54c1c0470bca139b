#!/usr/bin/python3
"""Writes the seed inputs of the text import, configuration file and parameter expression fuzz
targets that hold control bytes or are built by a rule, into config_file/ and param_expression/
beside this script and the text import's data/formats/text/fuzz_seeds/ (the plain-text seeds of
those folders and of script_runner/
and step_record/, and inputs that found a fault, named for it, are kept as they are). Run by hand: /usr/bin/python3 fuzz/corpus/gen_command_seeds.py

text_import: the first byte chooses the source type (low two bits: 1, 14, 15, 16) and, with bit 2,
a new data set; the rest is the table file.
config_file: the first byte chooses the write (low three bits: 121, 123, 138, 145, else none), the
host's name (bit 3), no file (bit 4) and the source type (bits 5-7); then the write's argument, the
marker "\\n#~\\n" and the configuration file.
param_expression: lines of parameter items.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The seeds of a file format's target stand beside its reader.
FOLDERS = {"text_import": os.path.join(HERE, "..", "..", "data", "formats", "text", "fuzz_seeds")}


def write(folder, name, data):
    path = FOLDERS.get(folder, os.path.join(HERE, folder))
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# ---- text_import ----
SIGNAL, CURVE, VF, VT = 0, 1, 2, 3
NEW = 0x4
TEXT_IMPORT = {
    "signal.txt": (SIGNAL, b"// t re im\n1e-5, 10, 1\n1.2e-5, 8, 0.5\n1.4e-5\t6\t0.25\n"),
    "curve_new_crlf.txt": (CURVE | NEW, b"  // header\n\n0.001 -800\r\n0.01 -300\r\n0.1 500\r\n1, 990\r\n\r\n5 5\n"),
    "curve_eof_mark.txt": (CURVE, b"\x1a0.5 1\n"),
    "curve_unordered.txt": (CURVE, b" 1 10\n0.5 20\n2 5\n"),
    "vf_profile_no_end.txt": (VF, b"  0.01,12.5\n0.1,8\n1,4\n10,1.5"),
    "vt_profile.txt": (VT, b"280 0.5\n300 0.75\n320 1.0\n"),
    "comments_only.txt": (SIGNAL, b"// only comments\n   \n\t\n"),
    "headings.txt": (CURVE, b"time value\n1 2\n"),
    "blank_before_comma.txt": (SIGNAL, b" 1 , 5\n2;6\n"),
    "non_finite.txt": (SIGNAL, b" 1 nan 0\n2 inf 1\n"),
    "overflow.txt": (SIGNAL | NEW, b" 1e999 1\n"),
    "falling_signal.txt": (SIGNAL, b" 2 1\n1 2\n"),
    "one_sample.txt": (SIGNAL, b" 3 4 5\n"),
    "zero_bytes.txt": (VT | NEW, b"\x00\x00 1 2\n"),
    "grow_257.txt": (CURVE | NEW, b"".join(b"%d %d\n" % (i, i * i) for i in range(300))),
}

# ---- config_file ----
ADD, SCRIPT, SETUP, CLEAR, READ_ONLY = 0, 1, 2, 3, 7
NAMED, NO_FILE = 0x8, 0x10


def source_type(t):
    return t << 5


MARKER = b"\n#~\n"
FIRST = b"ZqApp Configuration\r\n\r\n"
FULL = (FIRST + b'Recent files:\r\n"/d/a.sdf"5\r\n"/d/b.sdf"6\r\n\r\n'
        b'User\'s script:\r\n"# QArray, 1, 0, 1\r\n# Fit, 3, 0, 1"\r\n'
        b"\r\nSetup:\r\nline one\r\nline two\r\n")
CONFIG = {
    "add_fresh.seed": (ADD | source_type(5), b"/d/a.sdf", b""),
    "add_absent.seed": (ADD | source_type(5) | NO_FILE | NAMED, b"C:\\d\\a.sdf", None),
    "add_existing.seed": (ADD | source_type(5), b"/d/b.sdf", FULL),
    "add_quote.seed": (ADD | source_type(1), b'/d/"x', FULL),
    "script_write.seed": (SCRIPT, b"# Window, 1, 0, 0\n# Fourier, 1, 0, 0", FULL),
    "script_quote.seed": (SCRIPT, b'say "hi"', FULL),
    "script_unclosed.seed": (SCRIPT, b"new", FIRST + b'User\'s script:\r\n"open block\r\nSetup:\r\nx\r\n'),
    "setup_write.seed": (SETUP, b"a=1\r\nb=2\n\nignored", FULL),
    "setup_first_empty.seed": (SETUP | NAMED, b"\nrest", FIRST),
    "clear.seed": (CLEAR, b"", FULL),
    "clear_foreign.seed": (CLEAR, b"", b"not a configuration\r\n"),
    "foreign_kept.seed": (SETUP, b"setup", b"  some other program's file\r\n"),
    "headers_inside.seed": (ADD, b"/e/c.sdf",
                            FIRST + b"Setup:\r\nRecent files:\r\nUser's script:\r\n\r\nRecent files:\r\n\"/x\"1\r\n"),
    "read_only.seed": (READ_ONLY, b"", FULL),
    "many_recent.seed": (ADD | source_type(5), b"/new.sdf",
                         FIRST + b"Recent files:\r\n" + b"".join(b'"/f%d"5\r\n' % i for i in range(25))),
    "blank_lead.seed": (SETUP, b"x", b" \t\r\nZqApp Configuration\n\nSetup:\nold\n"),
    "no_line_end.seed": (SCRIPT, b"s", FIRST + b"Setup:\r\nlast"),
    # Script sections whose blocks all lost their closing quotes, three kinds in turn.
    "many_unclosed.seed": (ADD | source_type(5), b"/n.sdf",
                           FIRST + b"".join((b'User\'s script:\r\n"F%d\r\n',
                                             b'User\'s script:\r\n"F "%d\r\n',
                                             b'User\'s script:\r\n"F%d\r\nI\r\n\r\n')[i % 3] % i
                                            for i in range(150)) + b"\r\nSetup:\r\nK 1\r\n"),
}

# ---- param_expression ----
PARAMS = {
    "deep_chain.txt": "".join("C%d=(C%d*2)\n" % (i, i + 1) for i in range(40)) + "C40=1\n",
    "fan_out.txt": "".join("P%d=(P%d+P%d)\n" % (i, i + 1, i + 1) for i in range(20)) + "P20=1\n",
    "parentheses.txt": "X=" + "(" * 70 + "1" + ")" * 70 + "\n",
    "long_indexed.txt": "".join("NAME%02d=%d=unit\n" % (i, i) for i in range(30))
    + "NAME05=dup\nSUM=(NAME01+NAME29)\n",
}
HOSTILE_PARAMS = (b'A\r=1\nB=\x01(\t1 +\x0b2 )\n\xffC=\x80(3)\n"str"=("q\\"+1)\nD=(0x1F+1)\n'
                  b"E=nan(1234)\nF=(E+1)\nG=1e999\nH=(G-G)\n")


def main():
    for name, (choice, table) in TEXT_IMPORT.items():
        write("text_import", name, bytes([choice]) + table)
    for name, (choice, argument, config) in CONFIG.items():
        write("config_file", name, bytes([choice]) + argument + MARKER + (config or b""))
    for name, text in PARAMS.items():
        write("param_expression", name, text.encode())
    write("param_expression", "hostile.txt", HOSTILE_PARAMS)


if __name__ == "__main__":
    main()
