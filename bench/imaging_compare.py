#!/usr/bin/env python3
"""Wall time and peak memory of vantor-pca's binning of imaging files against the numpy peer,
run alternately from the page cache, medians and ratios side by side.

    /usr/bin/python3 bench/make_imzml.py --mode continuous --dtype f32 -o /tmp/img-continuous-f32
    python3 bench/imaging_compare.py --runs 5 --program build/release/cli/vantor-pca /tmp/img-*.imzML
    python3 bench/imaging_compare.py /tmp/img-*.imzML   # the peer alone

Each image is binned into unit masses and, when NAME.peaks.txt is beside it, into its listed
peaks: `vantor-pca --peaks P --peak-table OUT IMAGE.imzML` against
`bench/peers/bin_imzml_numpy.py IMAGE.imzML --peaks P`. Each run goes through /usr/bin/time -v
("Maximum resident set size"); the .ibd is read once before, so that both read it from the
page cache. The peer gets OpenBLAS's fastest kernels: OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE
are unset in its command only.
"""

import argparse
import os
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from large_compare import measure  # noqa: E402

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers", "bin_imzml_numpy.py")


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the interpreter that has the Debian numpy")
    parser.add_argument("--program", help="vantor-pca; without it the peer runs alone")
    parser.add_argument("images", nargs="+")
    args = parser.parse_args()
    print("| image | peaks | vantor wall s | peer wall s | wall ratio | vantor peak MiB "
          "| peer peak MiB | peak ratio |")
    print("|---|---|---|---|---|---|---|---|")
    for image in args.images:
        stem = os.path.splitext(image)[0]
        choices = ["unit"] + ([stem + ".peaks.txt"] if os.path.exists(stem + ".peaks.txt") else [])
        warm(stem + ".ibd")
        for peaks in choices:
            ours, peer = [], []
            with tempfile.TemporaryDirectory() as out:
                for _ in range(args.runs):
                    if args.program:
                        ours.append(measure([args.program, "--quiet", "--peaks", peaks,
                                             "--peak-table", os.path.join(out, "table.tsv"),
                                             "-o", os.path.join(out, "report.out"), image]))
                    peer.append(measure(["env", "-u", "OPENBLAS_CORETYPE", "-u",
                                         "OPENBLAS_L2_SIZE", args.python, PEER, image,
                                         "--peaks", peaks]))
            pw = statistics.median(w for w, _ in peer)
            pm = statistics.median(m for _, m in peer)
            label = "unit" if peaks == "unit" else os.path.basename(peaks)
            if not args.program:
                print("| %s | %s | | %.2f | | | %.0f | |"
                      % (os.path.basename(image), label, pw, pm))
            else:
                ow = statistics.median(w for w, _ in ours)
                om = statistics.median(m for _, m in ours)
                print("| %s | %s | %.2f | %.2f | %.2f | %.0f | %.0f | %.2f |"
                      % (os.path.basename(image), label, ow, pw, ow / pw, om, pm, om / pm))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
