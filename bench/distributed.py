#!/usr/bin/env python3
"""vantor-pca --distributed under mpirun with 1, 2 and 3 ranks on this machine,
beside the same program alone (the streaming path, --streaming), on one table:
medians of a few runs of the wall time and of the largest process's peak
memory, as a Markdown table.

    python3 bench/make_data.py --samples 400000 --vars 100 -o /tmp/mpi-tall.dat
    python3 bench/distributed.py --runs 5 build/mpi/cli/vantor-pca /tmp/mpi-tall.dat

Open MPI refuses to start as root unless OMPI_ALLOW_RUN_AS_ROOT=1 and
OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 are set; this script sets neither.
"""

import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from large_compare import measure  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--ranks", default="1,2,3")
    parser.add_argument("--mpirun", default="mpirun")
    parser.add_argument("program")
    parser.add_argument("table")
    args = parser.parse_args()
    print("| run | wall s | peak MiB (largest process) |")
    print("|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        common = ["--quiet", "--report", "compact", "--components", "10", "--tables", folder,
                  "-o", os.path.join(folder, "t.out")]
        runs = [("one process, --streaming", [args.program, "--streaming"] + common)]
        for ranks in args.ranks.split(","):
            runs.append(("mpirun -np %s --distributed" % ranks,
                         [args.mpirun, "--oversubscribe", "-np", ranks, args.program,
                          "--distributed"] + common))
        for name, command in runs:
            measured = [measure(command + [args.table]) for _ in range(args.runs)]
            print("| %s | %.2f | %.0f |" % (name, statistics.median(w for w, _ in measured),
                                            statistics.median(m for _, m in measured)))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
