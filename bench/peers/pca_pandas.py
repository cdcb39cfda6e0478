#!/usr/bin/env python3
"""The large-table work of `vantor-pca --report compact --components K --tables DIR`
with pandas and numpy (OpenBLAS): read the tabbed table, drop variables whose
population S.D. is below 0.01, scale to unit variance, decompose the covariance
(or the Gram matrix when there are more variables than samples) with eigh, and
write the eigenvalues, the first K loadings and the first K scores as tables.

    python3 bench/peers/pca_pandas.py DATAFILE OUTDIR [K]
"""

import os
import sys

import numpy as np
import pandas as pd

LEADING = 13  # descriptor columns ahead of the values


def main():
    path, out = sys.argv[1], sys.argv[2]
    k = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    table = pd.read_csv(path, sep="\t", dtype={c: str for c in range(LEADING)},
                        header=0, engine="c")
    names = table.columns[LEADING:]
    x = table[names].to_numpy(dtype=np.float64)
    n, _ = x.shape
    sd = x.std(axis=0)
    keep = sd >= 0.01
    x = x[:, keep]
    names = names[keep]
    x -= x.mean(axis=0)
    x /= sd[keep]
    p = x.shape[1]
    if p <= n:
        values, vectors = np.linalg.eigh(x.T @ x / n)
        order = np.argsort(values)[::-1][:k]
        values, vectors = values[order], vectors[:, order]
    else:
        gram_values, u = np.linalg.eigh(x @ x.T / n)
        order = np.argsort(gram_values)[::-1][:k]
        values, u = gram_values[order], u[:, order]
        vectors = x.T @ u / np.sqrt(n * values)
    vectors *= np.where(vectors[0] < 0, -1.0, 1.0)
    scores = x @ vectors
    factors = ["F%d" % (i + 1) for i in range(len(values))]
    os.makedirs(out, exist_ok=True)
    pd.DataFrame({"Factor": factors, "Eigenvalue": values}).to_csv(
        os.path.join(out, "eigenvalues.tsv"), sep="\t", index=False)
    pd.DataFrame(vectors, index=names, columns=factors).to_csv(
        os.path.join(out, "loadings.tsv"), sep="\t", index_label="Variable")
    descriptors = table.iloc[:, :4]
    pd.concat([descriptors, pd.DataFrame(scores, columns=factors)], axis=1).to_csv(
        os.path.join(out, "scores.tsv"), sep="\t", index=False)


if __name__ == "__main__":
    main()
