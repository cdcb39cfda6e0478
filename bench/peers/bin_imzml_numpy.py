#!/usr/bin/python3
"""The binning of an imaging file as a user would script it with numpy: the peer of
`vantor-pca --peaks unit|FILE --peak-table OUT IMAGE.imzML` in bench/README.md.

Parses IMAGE.imzML with xml.etree's iterparse (the parameter groups, each spectrum's position
and its arrays' offsets, lengths and types), then reads every array with np.fromfile at its
offset in IMAGE.ibd (zlib-compressed arrays through zlib.decompress) and bins it:

- unit: bins [n - 0.5, n + 0.5), n = floor(m/z + 0.5), each bin a run of the ascending
  m/z summed by np.add.reduceat;
- a peak list (one m/z a line, '#' comments, a name or tolerance after a TAB ignored):
  windows [m - tol, m + tol], closed at both ends and allowed to overlap, bounded by
  np.searchsorted; the runs between all windows' edges are summed by np.add.reduceat and
  each window is a difference of the runs' running sum.

In continuous mode the bin indices and window bounds are found once for the shared axis.
One row per spectrum, sorted by (y, x). Prints the times of the XML pass and of the read and
binning pass and the rate over the .ibd's size; with -o, writes the table tab-delimited
(x, y, TIC, then the bins), timed apart. Runs on one core, as numpy's element-wise work does.

Usage: bin_imzml_numpy.py IMAGE.imzML [--peaks unit|FILE] [--tolerance DA] [-o TABLE]
"""
import argparse
import os
import time
import xml.etree.ElementTree as ET
import zlib

import numpy as np

TYPES = {"MS:1000521": np.float32, "MS:1000523": np.float64, "MS:1000519": np.int32,
         "MS:1000522": np.int64, "IMS:1000141": np.int32, "IMS:1000142": np.int64}


def local(tag):
    return tag.rpartition("}")[2]


class Array:
    __slots__ = ("kind", "dtype", "zlib", "offset", "length", "encoded")

    def __init__(self):
        self.kind = self.dtype = None
        self.zlib = False
        self.offset = self.length = self.encoded = None

    def take(self, accession, value):
        if accession == "MS:1000514":
            self.kind = "mz"
        elif accession == "MS:1000515":
            self.kind = "intensity"
        elif accession in TYPES:
            self.dtype = np.dtype(TYPES[accession]).newbyteorder("<")
        elif accession == "MS:1000574":
            self.zlib = True
        elif accession == "IMS:1000102":
            self.offset = int(value)
        elif accession == "IMS:1000103":
            self.length = int(value)
        elif accession == "IMS:1000104":
            self.encoded = int(value)


def parse(path):
    """The file's mode and its spectra as (x, y, mz Array, intensity Array)."""
    groups, spectra = {}, []
    continuous = None
    group = array = None
    x = y = None
    arrays = []
    for event, element in ET.iterparse(path, events=("start", "end")):
        tag = local(element.tag)
        if event == "start":
            if tag == "referenceableParamGroup":
                group = groups.setdefault(element.get("id"), [])
            elif tag == "binaryDataArray":
                array = Array()
            elif tag == "spectrum":
                x = y = None
                arrays = []
            continue
        if tag == "cvParam":
            accession, value = element.get("accession"), element.get("value")
            if array is not None:
                array.take(accession, value)
            elif group is not None:
                group.append((accession, value))
            elif accession == "IMS:1000030":
                continuous = True
            elif accession == "IMS:1000031":
                continuous = False
            elif accession == "IMS:1000050":
                x = int(value)
            elif accession == "IMS:1000051":
                y = int(value)
        elif tag == "referenceableParamGroupRef" and array is not None:
            for accession, value in groups[element.get("ref")]:
                array.take(accession, value)
        elif tag == "referenceableParamGroup":
            group = None
        elif tag == "binaryDataArray":
            arrays.append(array)
            array = None
        elif tag == "spectrum":
            by_kind = {a.kind: a for a in arrays}
            spectra.append((x, y, by_kind["mz"], by_kind["intensity"]))
            element.clear()
    if continuous is None:
        raise SystemExit("%s states neither continuous nor processed mode" % path)
    return continuous, spectra


def read(ibd, array):
    if array.zlib:
        ibd.seek(array.offset)
        return np.frombuffer(zlib.decompress(ibd.read(array.encoded)), dtype=array.dtype)
    ibd.seek(array.offset)
    values = np.fromfile(ibd, dtype=array.dtype, count=array.length)
    if values.size != array.length:
        raise SystemExit("the .ibd ends inside the array at offset %d" % array.offset)
    return values


def read_peaks(path):
    peaks = []
    with open(path) as f:
        for line in f:
            field = line.split("#", 1)[0].split("\t", 1)[0].strip()
            if field:
                peaks.append(float(field))
    return np.array(sorted(peaks))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--peaks", default="unit")
    parser.add_argument("--tolerance", type=float, default=0.1, help="half-width in Da")
    parser.add_argument("-o", "--output")
    args = parser.parse_args()
    ibd_path = os.path.splitext(args.image)[0] + ".ibd"

    start = time.perf_counter()
    continuous, spectra = parse(args.image)
    spectra.sort(key=lambda s: (s[1], s[0]))
    parsed = time.perf_counter()

    unit = args.peaks == "unit"
    if not unit:
        peaks = read_peaks(args.peaks)
        low, high = peaks - args.tolerance, peaks + args.tolerance
    rows = len(spectra)
    tic = np.empty(rows)
    table = np.zeros((rows, 0 if unit else len(peaks)))
    axis_read = False
    with open(ibd_path, "rb") as ibd:
        for row, (_, _, mz_array, intensity_array) in enumerate(spectra):
            if not (continuous and axis_read):
                mz = read(ibd, mz_array)
                if unit:
                    # m/z ascends, so each bin is one run of points: summed by reduceat.
                    bins = np.floor(mz + 0.5).astype(np.int64)
                    # (Cut to the spectrum's length, so that an empty one has no run.)
                    change = np.concatenate(([True], bins[1:] != bins[:-1]))
                    starts = np.flatnonzero(change)[:bins.size]
                    columns = bins[starts]
                else:
                    first = np.searchsorted(mz, low, side="left")
                    last = np.searchsorted(mz, high, side="right")
                    # The windows may overlap: sum the runs between all their edges once,
                    # then each window is a difference of the runs' running sum.
                    edges = np.unique(np.concatenate(([0], first, last)))
                    edges = edges[edges < mz.size]
                    first_run = np.searchsorted(edges, first)
                    last_run = np.searchsorted(edges, last)
                axis_read = True
            intensity = read(ibd, intensity_array)
            tic[row] = intensity.sum(dtype=np.float64)
            if intensity.size == 0:
                continue
            if unit:
                if columns[-1] >= table.shape[1]:
                    table = np.pad(table, ((0, 0), (0, columns[-1] + 1 - table.shape[1])))
                table[row, columns] = np.add.reduceat(intensity, starts, dtype=np.float64)
            else:
                runs = np.add.reduceat(intensity, edges, dtype=np.float64)
                running = np.concatenate(([0.0], np.cumsum(runs)))
                table[row] = running[last_run] - running[first_run]
    binned = time.perf_counter()

    names = None
    if unit:
        used = np.flatnonzero(table.any(axis=0))
        lowest = used[0] if used.size else 0
        table = table[:, lowest:]
        names = ["m/z %.4f" % n for n in range(lowest, lowest + table.shape[1])]
    else:
        names = ["m/z %.4f" % m for m in peaks]
    size = os.path.getsize(ibd_path)
    print("%s: %d spectra, %s, %d columns, %.1f MiB .ibd" % (
        args.image, rows, "continuous" if continuous else "processed", len(names), size / 2 ** 20))
    print("xml %.3f s, read and bin %.3f s (%.2f GB/s), total %.3f s" % (
        parsed - start, binned - parsed, size / (binned - parsed) / 1e9, binned - start))
    if args.output:
        with open(args.output, "w") as f:
            f.write("x\ty\tTIC\t" + "\t".join(names) + "\n")
            for (x, y, _, _), t, values in zip(spectra, tic, table):
                f.write("%d\t%d\t%r\t" % (x, y, t) + "\t".join("%r" % v for v in values) + "\n")
        print("write %.3f s" % (time.perf_counter() - binned))


if __name__ == "__main__":
    main()
