#!/usr/bin/env python3
"""Writes a small imzML phantom for the score images of docs/IMAGING.md.

A 60 x 40 pixel image (pixels 20 x 30 um, so that the figures show unequal
pixel sizes), continuous mode, uncompressed 64-bit floats: a disc rich in
m/z 27.023 and 41.039, a band on the right rich in m/z 55.055 and 69.07, a
common background, Poisson counts throughout, and a corner of pixels never
measured. Standard library only.

Usage: scripts/image-phantom.py OUTPUT_STEM   (writes STEM.imzML and STEM.ibd)
"""
import hashlib
import math
import random
import struct
import sys
import uuid

WIDTH, HEIGHT = 60, 40
PIXEL_X, PIXEL_Y = 20.0, 30.0
PEAKS = [15.0235, 27.0230, 41.0390, 55.0550, 69.0700]
OFFSETS = [-0.05, 0.0, 0.05]
SHARES = [0.25, 0.5, 0.25]


def poisson(rng, mean):
    # Knuth's method for small means, a rounded normal beyond.
    if mean > 60:
        return max(0, round(rng.gauss(mean, math.sqrt(mean))))
    limit, k, p = math.exp(-mean), 0, 1.0
    while True:
        p *= rng.random()
        if p <= limit:
            return k
        k += 1


def rates(x, y):
    disc = (x - 22) ** 2 + ((y - 20) * PIXEL_Y / PIXEL_X) ** 2 <= 13 ** 2
    band = x >= 44
    base = [400, 120, 80, 60, 50]
    if disc:
        base[1] += 900
        base[2] += 500
    if band:
        base[3] += 700
        base[4] += 400
    return base


def cv(accession, name, value=""):
    ref = accession.split(":")[0]
    text = ' value="%s"' % value if value != "" else ""
    return '<cvParam cvRef="%s" accession="%s" name="%s"%s/>' % (ref, accession, name, text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    stem = sys.argv[1]
    rng = random.Random(26)
    ident = uuid.UUID(int=rng.getrandbits(128))
    mz = [p + o for p in PEAKS for o in OFFSETS]
    ibd = bytearray(ident.bytes)
    mz_offset = len(ibd)
    ibd += struct.pack("<%dd" % len(mz), *mz)
    spectra = []
    for y in range(1, HEIGHT + 1):
        for x in range(1, WIDTH + 1):
            if x + y <= 8:  # the corner never measured
                continue
            r = rates(x, y)
            values = [poisson(rng, r[k] * SHARES[o]) for k in range(len(PEAKS)) for o in range(3)]
            offset = len(ibd)
            ibd += struct.pack("<%dd" % len(values), *values)
            spectra.append((x, y, offset, float(sum(values))))
    n = len(mz)
    lines = ['<?xml version="1.0" encoding="ISO-8859-1"?>',
             '<mzML xmlns="http://psi.hupo.org/ms/mzml" version="1.1">',
             "  <fileDescription>", "    <fileContent>",
             "      " + cv("MS:1000579", "MS1 spectrum"),
             "      " + cv("IMS:1000080", "universally unique identifier", "{%s}" % ident),
             "      " + cv("IMS:1000030", "continuous"),
             "      " + cv("IMS:1000091", "ibd SHA-1", hashlib.sha1(ibd).hexdigest()),
             "    </fileContent>", "  </fileDescription>",
             '  <referenceableParamGroupList count="2">',
             '    <referenceableParamGroup id="mzArray">',
             "      " + cv("MS:1000576", "no compression"),
             "      " + cv("MS:1000514", "m/z array"),
             "      " + cv("MS:1000523", "64-bit float"),
             "    </referenceableParamGroup>",
             '    <referenceableParamGroup id="intensityArray">',
             "      " + cv("MS:1000576", "no compression"),
             "      " + cv("MS:1000515", "intensity array"),
             "      " + cv("MS:1000523", "64-bit float"),
             "    </referenceableParamGroup>", "  </referenceableParamGroupList>",
             '  <scanSettingsList count="1">', '    <scanSettings id="s1">',
             "      " + cv("IMS:1000042", "max count of pixels x", WIDTH),
             "      " + cv("IMS:1000043", "max count of pixels y", HEIGHT),
             "      " + cv("IMS:1000046", "pixel size (x)", PIXEL_X),
             "      " + cv("IMS:1000047", "pixel size y", PIXEL_Y),
             "    </scanSettings>", "  </scanSettingsList>",
             '  <run id="phantom">', '    <spectrumList count="%d">' % len(spectra)]
    for i, (x, y, offset, tic) in enumerate(spectra):
        lines += ['      <spectrum id="Scan=%d" index="%d" defaultArrayLength="0">' % (i + 1, i),
                  "        " + cv("MS:1000285", "total ion current", repr(tic)),
                  '        <scanList count="1">', "          <scan>",
                  "            " + cv("IMS:1000050", "position x", x),
                  "            " + cv("IMS:1000051", "position y", y),
                  "          </scan>", "        </scanList>",
                  '        <binaryDataArrayList count="2">']
        for group, at in (("mzArray", mz_offset), ("intensityArray", offset)):
            lines += ['          <binaryDataArray encodedLength="0">',
                      '            <referenceableParamGroupRef ref="%s"/>' % group,
                      "            " + cv("IMS:1000102", "external offset", at),
                      "            " + cv("IMS:1000103", "external array length", n),
                      "            " + cv("IMS:1000104", "external encoded length", n * 8),
                      "            <binary/>", "          </binaryDataArray>"]
        lines += ["        </binaryDataArrayList>", "      </spectrum>"]
    lines += ["    </spectrumList>", "  </run>", "</mzML>", ""]
    with open(stem + ".imzML", "w", encoding="iso-8859-1") as f:
        f.write("\n".join(lines))
    with open(stem + ".ibd", "wb") as f:
        f.write(ibd)


if __name__ == "__main__":
    main()
