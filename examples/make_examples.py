#!/usr/bin/env python3
"""Writes the example data sets ions.dat (tab-delimited) and ions.txt (plain).

Synthetic positive-ion ToF-SIMS spectra of three sample materials, four
positions each, three repeat acquisitions per position: peak counts follow a
few latent sources (hydrocarbon contamination, an amine-rich coating, salts
and metal substrate) plus counting noise, so the principal components have
something to find. Seeded: the same seed writes the same bytes.

    python3 examples/make_examples.py [--seed N] [--out-dir DIR]
"""

import argparse
import math
import os
import random

IONS = [
    "H+", "C+", "CH+", "CH2+", "CH3+", "Na+", "Mg+", "Al+", "Si+", "K+",
    "Ca+", "C2H3+", "C2H5+", "C3H5+", "C3H7+", "CH4N+", "C2H6N+", "C4H7+",
    "C4H9+", "C4H8N+", "Fe+", "C5H9+", "C5H12N+", "C6H5+", "Cu+", "Zn+",
    "C7H7+", "Ag+", "Sn+", "Pt+", "Au+", "Pb+",
]

# Loading of each ion on the sources: hydrocarbon, amine coating, salt, metal.
SOURCES = {
    "H+": (0.6, 0.3, 0.0, 0.1), "C+": (0.5, 0.2, 0.0, 0.1), "CH+": (0.7, 0.2, 0.0, 0.0),
    "CH2+": (0.8, 0.2, 0.0, 0.0), "CH3+": (0.9, 0.3, 0.0, 0.0), "Na+": (0.0, 0.0, 1.0, 0.0),
    "Mg+": (0.0, 0.0, 0.4, 0.2), "Al+": (0.0, 0.0, 0.1, 0.6), "Si+": (0.2, 0.0, 0.1, 0.3),
    "K+": (0.0, 0.0, 0.9, 0.0), "Ca+": (0.0, 0.0, 0.6, 0.1), "C2H3+": (0.9, 0.2, 0.0, 0.0),
    "C2H5+": (1.0, 0.1, 0.0, 0.0), "C3H5+": (0.9, 0.1, 0.0, 0.0), "C3H7+": (1.0, 0.0, 0.0, 0.0),
    "CH4N+": (0.1, 1.0, 0.0, 0.0), "C2H6N+": (0.1, 0.9, 0.0, 0.0), "C4H7+": (0.8, 0.1, 0.0, 0.0),
    "C4H9+": (0.9, 0.0, 0.0, 0.0), "C4H8N+": (0.0, 0.8, 0.0, 0.0), "Fe+": (0.0, 0.0, 0.0, 0.9),
    "C5H9+": (0.7, 0.1, 0.0, 0.0), "C5H12N+": (0.0, 0.7, 0.0, 0.0), "C6H5+": (0.5, 0.2, 0.0, 0.0),
    "Cu+": (0.0, 0.0, 0.0, 0.8), "Zn+": (0.0, 0.0, 0.1, 0.7), "C7H7+": (0.5, 0.1, 0.0, 0.0),
    "Ag+": (0.0, 0.0, 0.0, 0.5), "Sn+": (0.0, 0.0, 0.0, 0.4), "Pt+": (0.0, 0.0, 0.0, 0.3),
    "Au+": (0.0, 0.0, 0.0, 0.05), "Pb+": (0.0, 0.1, 0.0, 0.1),
}

# Typical peak size of each ion in counts.
SCALE = {ion: 200 * 1.35 ** ((7 * i) % 17) for i, ion in enumerate(IONS)}

# Source strengths per material: hydrocarbon, amine, salt, metal.
MATERIALS = {
    "RuPt-A": (1.0, 0.2, 0.3, 1.2),
    "RuPt-B": (0.6, 1.1, 0.2, 0.9),
    "Ref-Si": (1.4, 0.1, 0.8, 0.3),
}

DESCRIPTOR_HEADINGS = [
    "Filename", "Ion", "Sample", "Comment", "Primary ion", "Energy (keV)",
    "Dose (ions/cm2)", "Area (um)", "Scans", "Cycle time (us)", "Mass range",
    "Date", "Operator",
]


def counts(rng, mean):
    """Counting noise: Poisson for small means, its normal limit above."""
    if mean < 30:
        limit, k, p = math.exp(-mean), 0, 1.0
        while True:
            p *= rng.random()
            if p <= limit:
                return k
            k += 1
    return max(0, round(rng.gauss(mean, math.sqrt(mean))))


def make_spectra(rng):
    spectra = []
    for material, strengths in MATERIALS.items():
        for position in range(1, 5):
            # Each position has its own mixture and the instrument drifts a little.
            local = [s * rng.lognormvariate(0.0, 0.25) for s in strengths]
            for repeat in range(1, 4):
                total = rng.lognormvariate(0.0, 0.08)
                values = []
                for ion in IONS:
                    mix = sum(w * s for w, s in zip(SOURCES[ion], local))
                    values.append(counts(rng, SCALE[ion] * mix * total + 0.3))
                name = "%s_p%d_r%d" % (material, position, repeat)
                descriptors = [
                    name + ".ita", "+", material, "position %d" % position, "Bi3+", "30",
                    "%.1e" % (1e12 * total), "200", str(30 + 10 * repeat), "100",
                    "1-900", "2026-03-%02d" % (2 + position), "op%d" % (1 + repeat % 2),
                ]
                spectra.append((descriptors, values))
    return spectra


def write_tabbed(path, spectra):
    with open(path, "w", newline="", encoding="ascii") as out:
        out.write("\t".join(DESCRIPTOR_HEADINGS + IONS) + "\r\n")
        for descriptors, values in spectra:
            out.write("\t".join(descriptors + [str(v) for v in values]) + "\r\n")


def write_plain(path, spectra):
    with open(path, "w", newline="", encoding="ascii") as out:
        out.write("Synthetic positive-ion spectra, three materials\r\n")
        out.write("%d\r\n" % len(IONS))
        for ion in IONS:
            out.write(ion + "\r\n")
        out.write("%d\r\n" % len(spectra))
        for _, values in spectra:
            out.write(" ".join(str(v) for v in values) + "\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=20260301)
    parser.add_argument("--out-dir", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    spectra = make_spectra(rng)
    write_tabbed(os.path.join(args.out_dir, "ions.dat"), spectra)
    write_plain(os.path.join(args.out_dir, "ions.txt"), spectra)


if __name__ == "__main__":
    main()
