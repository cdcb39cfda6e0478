#!/usr/bin/env python3
"""Seeded generator of ion-count tables for the benchmarks, in either data file format.

Each sample mixes a few latent chemical factors (log-normal abundances) into positive
peak counts with Poisson-like counting noise and a little multiplicative scatter.
Most peaks are whole counts, some carry three decimals (as dead-time corrected counts
do); a few columns are nearly constant and a few are all zero, so that preparation
with an S.D. limit of 0.01 has something to drop. Lines end with CR LF. The output is
fully determined by the arguments.

    python3 bench/make_data.py --samples 1000 --vars 300 --seed 1 --format tabbed -o FILE
    python3 bench/make_data.py --shape tall -o FILE   # 65 536 samples x 500 variables
    python3 bench/make_data.py --shape wide -o FILE   # 100 samples x 5000 variables
"""

import argparse
import math
import random

DESCRIPTORS = ["Filename", "Ion", "Sample", "Comment", "Date", "Time", "Operator", "Source",
               "Polarity", "Primary", "Replicate", "Scans", "Note"]
KNOWN_PEAKS = ["H", "C", "CH", "CH2", "CH3", "O", "OH", "Na", "Mg", "Al", "Si", "K", "Ca",
               "C2H3", "C2H5", "Cr", "Fe", "Ni", "Cu", "Zn", "C3H5", "C3H7", "Ru", "Pd",
               "Ag", "In", "Sn", "Pt", "Au", "Ru2", "RuPt", "RuPd"]
PRIMARIES = ["Bi1", "Bi3", "Bi5", "Bi3++"]
# The tables beyond what the classic analysis holds (300 variables, 1000 samples):
# an image stack of many pixels, and a few spectra of many peaks.
SHAPES = {"tall": (65536, 500), "wide": (100, 5000)}


def peak_names(count):
    names = KNOWN_PEAKS[:count]
    mass = 12.0
    while len(names) < count:
        names.append("m%.2f" % mass)
        mass += 0.37
    return names


def poisson(rng, mean):
    """A Poisson draw: exact for small means, normal approximation for large ones."""
    if mean <= 0:
        return 0
    if mean < 30:
        limit, k, product = math.exp(-mean), 0, rng.random()
        while product > limit:
            k += 1
            product *= rng.random()
        return k
    return max(0, int(round(rng.gauss(mean, math.sqrt(mean)))))


def make_table(samples, variables, seed):
    rng = random.Random(seed)
    factors = 4
    # Per variable: its scale (counts span several decades), its loadings on the
    # factors, and how it is written.
    scale = [10 ** rng.uniform(1.0, 5.5) for _ in range(variables)]
    loadings = [[rng.random() ** 3 for _ in range(factors)] for _ in range(variables)]
    kind = []
    for k in range(variables):
        r = rng.random()
        if variables >= 10 and k % 50 == 7:
            kind.append("zero")
        elif variables >= 10 and k % 50 == 23:
            kind.append("flat")
        elif r < 0.25:
            kind.append("decimal")
        else:
            kind.append("count")
    rows = []
    for j in range(samples):
        score = [rng.lognormvariate(0.0, 0.8) for _ in range(factors)]
        row = []
        for k in range(variables):
            if kind[k] == "zero":
                row.append("0")
                continue
            if kind[k] == "flat":
                row.append("%.3f" % (1.0 + 0.001 * rng.randint(0, 2)))
                continue
            mean = scale[k] * sum(l * s for l, s in zip(loadings[k], score)) / factors
            mean *= rng.lognormvariate(0.0, 0.05)
            count = poisson(rng, mean)
            if kind[k] == "decimal":
                row.append("%.3f" % (count * rng.uniform(0.98, 1.02)))
            else:
                row.append(str(count))
        rows.append(row)
    return rows


def descriptors(j, rng):
    primary = PRIMARIES[j % len(PRIMARIES)]
    replicate = j // len(PRIMARIES) % 5 + 1
    alloy = "Ru-Pt" if j % 2 == 0 else "Ru-Pd"
    minutes = j * 67
    return ["%s_%s_r%d_%05d_P.ita" % (alloy.replace("-", ""), primary, replicate, j + 1), "+",
            "%s_%s_r%d" % (alloy, primary, replicate), alloy, "2024-01-15",
            "%02d:%02d:%02d" % (9 + minutes // 3600 % 12, minutes // 60 % 60, minutes % 60),
            "lab", "ToF-SIMS", "positive", primary, str(replicate), str(rng.randint(1, 4)),
            "generated"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--samples", type=int, default=1000)
    parser.add_argument("--vars", type=int, default=300)
    parser.add_argument("--shape", choices=sorted(SHAPES),
                        help="preset sizes; overrides --samples and --vars")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--format", choices=["tabbed", "plain"], default="tabbed")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    if args.shape:
        args.samples, args.vars = SHAPES[args.shape]

    names = peak_names(args.vars)
    rows = make_table(args.samples, args.vars, args.seed)
    lines = []
    if args.format == "tabbed":
        lines.append("\t".join(DESCRIPTORS + names))
        rng = random.Random(args.seed + 1)
        for j, row in enumerate(rows):
            lines.append("\t".join(descriptors(j, rng) + row))
    else:
        lines.append("Generated ToF-SIMS peak counts, seed %d: %d samples x %d peaks"
                     % (args.seed, args.samples, args.vars))
        lines.append(str(args.vars))
        lines.extend(names)
        lines.append(str(args.samples))
        lines.extend(" ".join(row) for row in rows)
    with open(args.output, "w", encoding="ascii", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
