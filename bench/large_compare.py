#!/usr/bin/env python3
"""Wall time and peak memory of vantor-pca against the pandas + numpy peer on the
tall and wide tables, run alternately, medians and ratios side by side.

    python3 bench/make_data.py --shape tall -o /tmp/tall.dat
    python3 bench/make_data.py --shape wide -o /tmp/wide.dat
    python3 bench/large_compare.py --runs 5 build/release/cli/vantor-pca /tmp/tall.dat /tmp/wide.dat

Each run goes through /usr/bin/time -v ("Maximum resident set size"). The peer
gets OpenBLAS's fastest kernels: OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE are
unset in its command only.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers", "pca_pandas.py")


def measure(command):
    done = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr[-2000:]))
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", done.stderr)
    hours, minutes, seconds = wall.groups()
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return int(hours or 0) * 3600 + int(minutes) * 60 + float(seconds), rss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--components", type=int, default=10)
    parser.add_argument("--python", default="/usr/bin/python3",
                        help="the interpreter that has the Debian numpy and pandas")
    parser.add_argument("program")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    print("| table | vantor wall s | peer wall s | wall ratio | vantor peak MiB | peer peak MiB "
          "| peak ratio |")
    print("|---|---|---|---|---|---|---|")
    for table in args.tables:
        ours, peer = [], []
        with tempfile.TemporaryDirectory() as out:
            for _ in range(args.runs):
                ours.append(measure([args.program, "--quiet", "--report", "compact",
                                     "--components", str(args.components), "--tables", out,
                                     "-o", os.path.join(out, "report.out"), table]))
                peer.append(measure(["env", "-u", "OPENBLAS_CORETYPE", "-u", "OPENBLAS_L2_SIZE",
                                     args.python, PEER, table, out, str(args.components)]))
        ow = statistics.median(w for w, _ in ours)
        pw = statistics.median(w for w, _ in peer)
        om = statistics.median(m for _, m in ours)
        pm = statistics.median(m for _, m in peer)
        print("| %s | %.2f | %.2f | %.2f | %.0f | %.0f | %.2f |"
              % (os.path.basename(table), ow, pw, ow / pw, om, pm, om / pm))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
