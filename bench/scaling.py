#!/usr/bin/env python3
"""How vantor-pca's wall time and peak memory grow with the samples n and the
variables p: tables cut from the tall and wide benchmark tables at doubling
sizes, each run a few times, medians printed as a Markdown table.

    python3 bench/scaling.py --runs 3 build/release/cli/vantor-pca /tmp/tall.dat /tmp/wide.dat
"""

import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from large_compare import measure  # noqa: E402

LEADING = 13


def cut(source, target, samples, variables):
    """The first `samples` data lines and the first `variables` value columns."""
    with open(source, newline="") as src, open(target, "w", newline="") as out:
        for number, line in enumerate(src):
            if number > samples:
                break
            fields = line.rstrip("\r\n").split("\t")[:LEADING + variables]
            out.write("\t".join(fields) + "\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("program")
    parser.add_argument("tall")
    parser.add_argument("wide")
    args = parser.parse_args()
    shapes = [(args.tall, n, 500) for n in (8192, 16384, 32768, 65536)]
    shapes += [(args.tall, 16384, p) for p in (63, 125, 250)]
    shapes += [(args.wide, 100, p) for p in (625, 1250, 2500, 5000)]
    print("| samples n | variables p | wall s | peak MiB | 8np MiB |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for source, n, p in shapes:
            table = os.path.join(folder, "t.dat")
            cut(source, table, n, p)
            runs = [measure([args.program, "--quiet", "--report", "compact", "--components", "10",
                             "--tables", folder, "-o", os.path.join(folder, "t.out"), table])
                    for _ in range(args.runs)]
            print("| %d | %d | %.2f | %.0f | %.0f |"
                  % (n, p, statistics.median(w for w, _ in runs),
                     statistics.median(m for _, m in runs), 8.0 * n * p / 2**20))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
