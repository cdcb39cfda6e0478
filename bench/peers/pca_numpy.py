#!/usr/bin/env python3
"""The same analysis as vantor-pca, scripted the way a user would with numpy.

Reads a tabbed export, drops variables with SD < 0.01, decomposes the
correlation matrix with numpy.linalg.eigh and writes a report of the same
layout (4-decimal cells, tab after each cell, CR LF).
Usage: pca_numpy.py DATAFILE REPORT
"""
import sys

import numpy as np


def main():
    data_path, report_path = sys.argv[1], sys.argv[2]
    with open(data_path, "rb") as f:
        header = f.readline().rstrip(b"\r\n").split(b"\t")
    names = [h.decode("latin-1") for h in header[13:]]
    desc = np.loadtxt(data_path, dtype=str, delimiter="\t", skiprows=1, usecols=range(4),
                      encoding="latin-1", comments=None)
    x = np.loadtxt(data_path, delimiter="\t", skiprows=1, usecols=range(13, 13 + len(names)),
                   encoding="latin-1", comments=None, ndmin=2)
    sd = x.std(axis=0)
    keep = sd >= 0.01
    x = x[:, keep]
    names = [n for n, k in zip(names, keep) if k]
    mean = x.mean(axis=0)
    sd = x.std(axis=0)
    scaled = (x - mean) / sd
    corr = np.corrcoef(x, rowvar=False)
    w, v = np.linalg.eigh(corr)
    order = np.argsort(w)[::-1]
    w, v = w[order], v[:, order].T
    v[v[:, 0] < 0] *= -1
    scores = scaled @ v.T
    fnames = ["F%d" % (i + 1) for i in range(len(names))]

    def cells(row):
        return "".join("%10.4f\t" % c for c in row)

    out = []
    def table(title, cols, mat):
        out.append("")
        out.append(title)
        out.append("Filename\tIon\tSample\tComment\t" + "".join(c + "\t" for c in cols))
        for d, row in zip(desc, mat):
            out.append("".join(s + "\t" for s in d) + cells(row))

    def vline(title, vec):
        out.append("")
        out.append(title + "\t \t \t \t" + cells(vec))

    def ftable(title, mat):
        out.append("")
        out.append(title)
        out.append("Factor\t \t \t \t" + "".join(c + "\t" for c in names))
        for n, row in zip(fnames, mat):
            out.append(n + "\t \t \t \t" + cells(row))

    table("Input data", names, x)
    vline("Mean", mean)
    vline("SD", sd)
    table("Scaled data", names, scaled)
    table("Principal factors", fnames, scores)
    vline("Eigenvalues of correlation matrix", w)
    ftable("Eigenvectors in rows", v)
    ftable("Eigenvectors*SD", v * sd)
    with open(report_path, "w", encoding="latin-1", newline="") as f:
        f.write("\r\n".join(out) + "\r\n")


if __name__ == "__main__":
    main()
