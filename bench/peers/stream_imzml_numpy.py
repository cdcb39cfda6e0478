#!/usr/bin/python3
"""The streaming benchmark's peer: the PCA of a continuous-mode f32 imzML file of N spectra x P
channels, one variable per channel, streamed from the .ibd in blocks with np.memmap, as
vantor-pca --streaming does it with one peak per channel: pass 1 the count, means and centred
Gram of each block merged by the pairwise update of Chan, Golub and LeVeque, unit-variance
scaling (the classic choices: variables whose S.D. is below 0.01 dropped), every eigenvalue
(numpy.linalg.eigh), pass 2 each block's scores on K factors, Hotelling's T2 and Q. It reads
the .imzML for nothing but the count (its XML is not parsed: the peer knows the layout
make_imzml.py writes, a UUID, the shared m/z array, then each spectrum's intensities) and
writes nothing, so it does less than the program.

    /usr/bin/python3 bench/peers/stream_imzml_numpy.py /work/bench-data/c1m.ibd 1000000 1000 3
"""

import sys

import numpy as np

BLOCK = 2048


def main():
    ibd, n, p, k = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    data = np.memmap(ibd, dtype="<f4", mode="r", offset=16 + 4 * p, shape=(n, p))
    count, mean, gram = 0, np.zeros(p), np.zeros((p, p))
    for first in range(0, n, BLOCK):
        x = np.asarray(data[first:first + BLOCK], dtype=np.float64)
        b = x.shape[0]
        m = x.mean(axis=0)
        c = x - m
        g = c.T @ c
        d = m - mean
        total = count + b
        gram += g + np.outer(d, d) * (count * b / total)
        mean += d * (b / total)
        count = total
    sd = np.sqrt(np.diag(gram) / count)
    kept = sd >= 0.01
    scale = sd[kept]
    corr = gram[np.ix_(kept, kept)] / count / np.outer(scale, scale)
    values, vectors = np.linalg.eigh(corr)
    values, vectors = values[::-1], vectors[:, ::-1]
    v = vectors[:, :k]
    variances = values[:k] * count / (count - 1)
    t2max = qmax = 0.0
    for first in range(0, n, BLOCK):
        z = (np.asarray(data[first:first + BLOCK], dtype=np.float64)[:, kept] - mean[kept]) / scale
        t = z @ v
        t2 = (t * t / variances).sum(axis=1)
        q = (z * z).sum(axis=1) - (t * t).sum(axis=1)
        t2max, qmax = max(t2max, t2.max()), max(qmax, q.max())
    print("eigenvalues %s; largest T2 %.4g, Q %.4g" % (values[:3], t2max, qmax))


if __name__ == "__main__":
    main()
