#!/usr/bin/env python3
"""The method run "total normalisation, Poisson scaling, precise decomposition"
scripted the way a user would with numpy: read a tabbed export, divide each
spectrum by its total, scale every count by sqrt(row mean x column mean) as
Keenan and Kotula define it, centre, decompose the covariance (divisor n) with
numpy.linalg.eigh, project, and write the eigenvalues, loadings and scores as
full-precision tables.
Usage: pca_poisson_numpy.py DATAFILE OUTDIR
"""
import os
import sys

import numpy as np


def main():
    data_path, out = sys.argv[1], sys.argv[2]
    with open(data_path, "rb") as f:
        header = f.readline().rstrip(b"\r\n").split(b"\t")
    names = [h.decode("latin-1") for h in header[13:]]
    desc = np.loadtxt(data_path, dtype=str, delimiter="\t", skiprows=1, usecols=range(4),
                      encoding="latin-1", comments=None, ndmin=2)
    x = np.loadtxt(data_path, delimiter="\t", skiprows=1, usecols=range(13, 13 + len(names)),
                   encoding="latin-1", comments=None, ndmin=2)
    x = x / x.sum(axis=1, keepdims=True)
    keep = x.std(axis=0) > 0
    x = x[:, keep]
    names = [n for n, k in zip(names, keep) if k]
    z = x / np.sqrt(np.outer(x.mean(axis=1), x.mean(axis=0)))
    z -= z.mean(axis=0)
    n = z.shape[0]
    values, vectors = np.linalg.eigh(z.T @ z / n)
    values, vectors = values[::-1], vectors[:, ::-1]
    vectors *= np.where(vectors[0] < 0, -1.0, 1.0)
    scores = z @ vectors
    share = 100 * values / values.sum()
    with open(os.path.join(out, "eigenvalues.tsv"), "w") as f:
        f.write("Factor\tEigenvalue\t% of variance\tCumulative %\r\n")
        for i, (v, p, c) in enumerate(zip(values, share, np.cumsum(share)), 1):
            f.write(f"F{i}\t{v!r}\t{p!r}\t{c!r}\r\n")
    with open(os.path.join(out, "loadings.tsv"), "w") as f:
        f.write("Variable\t" + "\t".join(f"F{i}" for i in range(1, len(values) + 1)) + "\r\n")
        for name, row in zip(names, vectors):
            f.write(name + "\t" + "\t".join(repr(v) for v in row) + "\r\n")
    with open(os.path.join(out, "scores.tsv"), "w") as f:
        f.write("Filename\tIon\tSample\tComment\t"
                + "\t".join(f"F{i}" for i in range(1, len(values) + 1)) + "\r\n")
        for d, row in zip(desc, scores):
            f.write("\t".join(d) + "\t" + "\t".join(repr(v) for v in row) + "\r\n")


if __name__ == "__main__":
    main()
