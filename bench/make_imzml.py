#!/usr/bin/python3
"""Seeded generator of a large synthetic imaging file in the imzML format, for the binning
benchmark: NAME.imzML (a small mzML 1.1 XML) beside NAME.ibd (the binary spectra).

Every pixel's spectrum counts Poisson noise over a flat background plus sixty peaks (Gaussian,
resolving power 5000) whose heights follow three smooth spatial patterns, as a sample of a
few chemical phases would. Continuous mode shares one m/z axis (square-root spaced, as a
time-of-flight axis is) between all spectra; processed mode gives every spectrum its own: the
shared axis shifted by a calibration error of a few ppm, with about a tenth of the points
dropped at random, so that the lengths differ too. The image is as square as the count of
spectra allows, its last row cut short (those pixels are missing). The spectra are written in
raster order, uncompressed, little-endian, with the SHA-1 of the .ibd in the XML; the true peak
masses go to NAME.peaks.txt, one m/z a line, for `--peaks FILE`; with --channel-peaks
(continuous mode) NAME.channels.txt holds one peak per point of the shared axis, for a table of
as many variables as channels (`--peaks NAME.channels.txt --tolerance 0.05Da` keeps one point a
window while the spacing is above 0.1 Da, as it is from 1000 points down). Memory holds 256 spectra
being made and the XML's text (17 MiB for 1 GiB of f32 spectra), whatever the size of the
.ibd. The output is fully determined by the arguments.

    /usr/bin/python3 bench/make_imzml.py --mode continuous --dtype f32 -o /tmp/bench-cf32
    /usr/bin/python3 bench/make_imzml.py --mode processed --dtype f64 --size-mb 64 -o build/pf64

Needs numpy (Debian's python3-numpy: scripts/install-deps.sh bench).
"""

import argparse
import hashlib
import math
import uuid

import numpy as np

MZ_LOW, MZ_HIGH = 10.0, 1000.0
RESOLVING_POWER = 5000.0
PEAKS = 60
PATTERNS = 3
CHUNK = 256  # spectra generated at once
DTYPES = {"f32": (np.float32, "MS:1000521", "32-bit float"),
          "f64": (np.float64, "MS:1000523", "64-bit float")}


def peak_masses(rng):
    """Nominal masses spread over the range, each with a mass defect of organic ions."""
    nominal = np.sort(rng.choice(np.arange(12, 990), size=PEAKS, replace=False))
    return nominal + 0.0005 * nominal + rng.uniform(-0.02, 0.03, size=PEAKS)


def spatial_patterns(width, height, rng):
    """PATTERNS smooth maps over the pixels (Gaussian blobs), each in [0, 1]."""
    ys, xs = np.mgrid[0:height, 0:width]
    maps = []
    for _ in range(PATTERNS):
        cx, cy = rng.uniform(0, width), rng.uniform(0, height)
        radius = rng.uniform(0.15, 0.4) * max(width, height)
        maps.append(np.exp(-((xs - cx) ** 2 + (ys - cy) ** 2) / (2 * radius ** 2)).ravel())
    return np.stack(maps, axis=1)  # pixels x patterns


def cv(accession, name, value=None, ref=None):
    ref = ref or accession.split(":")[0]
    text = '<cvParam cvRef="%s" accession="%s" name="%s"' % (ref, accession, name)
    if value is not None:
        text += ' value="%s"' % value
    return text + "/>"


class Ibd:
    """The .ibd being written: its running offset and SHA-1."""

    def __init__(self, path, file_uuid):
        self.file = open(path, "wb")
        self.sha1 = hashlib.sha1()
        self.offset = 0
        self.write(file_uuid.bytes)

    def write(self, data):
        self.file.write(data)
        self.sha1.update(data)
        offset = self.offset
        self.offset += len(data)
        return offset

    def array(self, values):
        """Writes an array; its offset, length and encoded length."""
        data = values.astype(values.dtype.newbyteorder("<"), copy=False).tobytes()
        return self.write(data), values.size, len(data)


def array_xml(group, where):
    offset, length, encoded = where
    return ('<binaryDataArray encodedLength="0"><referenceableParamGroupRef ref="%s"/>%s%s%s'
            '<binary/></binaryDataArray>'
            % (group, cv("IMS:1000103", "external array length", length),
               cv("IMS:1000102", "external offset", offset),
               cv("IMS:1000104", "external encoded length", encoded)))


def spectrum_xml(index, x, y, tic, mz_where, intensity_where):
    return ('<spectrum id="Scan=%d" defaultArrayLength="0" index="%d">'
            '<referenceableParamGroupRef ref="spectrum"/>%s'
            '<scanList count="1">%s<scan instrumentConfigurationRef="ic">%s%s</scan></scanList>'
            '<binaryDataArrayList count="2">%s%s</binaryDataArrayList></spectrum>\n'
            % (index + 1, index, cv("MS:1000285", "total ion current", repr(tic)),
               cv("MS:1000795", "no combination"), cv("IMS:1000050", "position x", x),
               cv("IMS:1000051", "position y", y), array_xml("mzArray", mz_where),
               array_xml("intensityArray", intensity_where)))


def header_xml(args, file_uuid, sha1, width, height, count, accession, type_name):
    mode = (cv("IMS:1000030", "continuous") if args.mode == "continuous"
            else cv("IMS:1000031", "processed"))

    def group(group_id, kind):
        return ('<referenceableParamGroup id="%s">%s%s%s%s</referenceableParamGroup>\n'
                % (group_id, cv("MS:1000576", "no compression"), kind,
                   cv("IMS:1000101", "external data", "true"), cv(accession, type_name)))

    return "".join([
        '<?xml version="1.0" encoding="ISO-8859-1"?>\n',
        '<mzML xmlns="http://psi.hupo.org/ms/mzml" version="1.1">\n',
        '<cvList count="3">'
        '<cv id="MS" fullName="Proteomics Standards Initiative Mass Spectrometry Ontology" '
        'URI="https://raw.githubusercontent.com/hupo-psi/psi-ms-cv/master/psi-ms.obo"/>'
        '<cv id="UO" fullName="Units of Measurement Ontology" '
        'URI="http://ontologies.berkeleybop.org/uo.obo"/>'
        '<cv id="IMS" fullName="Mass Spectrometry Imaging Ontology" '
        'URI="https://raw.githubusercontent.com/imzML/imzML/master/imagingMS.obo"/></cvList>\n',
        '<fileDescription><fileContent>%s%s%s%s</fileContent></fileDescription>\n'
        % (cv("MS:1000579", "MS1 spectrum"),
           cv("IMS:1000080", "universally unique identifier", file_uuid.hex),
           cv("IMS:1000091", "ibd SHA-1", sha1), mode),
        '<referenceableParamGroupList count="3">\n',
        group("mzArray", cv("MS:1000514", "m/z array")),
        group("intensityArray", cv("MS:1000515", "intensity array")),
        '<referenceableParamGroup id="spectrum">%s%s</referenceableParamGroup>\n'
        % (cv("MS:1000579", "MS1 spectrum"), cv("MS:1000128", "profile spectrum")),
        '</referenceableParamGroupList>\n',
        '<softwareList count="1"><software id="make_imzml" version="1">%s</software>'
        '</softwareList>\n' % cv("MS:1000799", "custom unreleased software tool", ""),
        '<scanSettingsList count="1"><scanSettings id="ss">%s%s%s%s</scanSettings>'
        '</scanSettingsList>\n'
        % (cv("IMS:1000042", "max count of pixels x", width),
           cv("IMS:1000043", "max count of pixels y", height),
           cv("IMS:1000046", "pixel size (x)", "10.0"), cv("IMS:1000047", "pixel size y", "10.0")),
        '<instrumentConfigurationList count="1"><instrumentConfiguration id="ic"/>'
        '</instrumentConfigurationList>\n',
        '<dataProcessingList count="1"><dataProcessing id="dp"><processingMethod '
        'softwareRef="make_imzml" order="1">%s</processingMethod></dataProcessing>'
        '</dataProcessingList>\n' % cv("MS:1000544", "Conversion to mzML"),
        '<run defaultInstrumentConfigurationRef="ic" id="bench">\n',
        '<spectrumList count="%d" defaultDataProcessingRef="dp">\n' % count,
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--mode", choices=["continuous", "processed"], default="continuous")
    parser.add_argument("--dtype", choices=sorted(DTYPES), default="f32")
    parser.add_argument("--size-mb", type=float, default=1024.0,
                        help="about this many MiB of spectra in the .ibd")
    parser.add_argument("--points", type=int, default=20000, help="points of the m/z axis")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=0,
                        help="this many spectra (instead of --size-mb)")
    parser.add_argument("--channel-peaks", action="store_true",
                        help="also write NAME.channels.txt, one peak per channel")
    parser.add_argument("-o", "--output", required=True, help="NAME of NAME.imzML and NAME.ibd")
    args = parser.parse_args()

    dtype, accession, type_name = DTYPES[args.dtype]
    itemsize = np.dtype(dtype).itemsize
    rng = np.random.default_rng(args.seed)
    file_uuid = uuid.UUID(bytes=rng.bytes(16), version=4)
    keep = 0.9  # the share of the axis a processed spectrum keeps, on average
    per_spectrum = (args.points * itemsize if args.mode == "continuous"
                    else 2 * keep * args.points * itemsize)
    count = args.count if args.count > 0 else max(1, int(args.size_mb * 2 ** 20 / per_spectrum))
    width = max(1, math.ceil(math.sqrt(count)))
    height = math.ceil(count / width)

    axis = np.linspace(math.sqrt(MZ_LOW), math.sqrt(MZ_HIGH), args.points) ** 2
    masses = peak_masses(rng)
    sigma = masses / RESOLVING_POWER / 2.3548
    # Each peak's shape over the axis, kept sparse: the points within 5 sigma.
    profiles = np.exp(-0.5 * ((axis[None, :] - masses[:, None]) / sigma[:, None]) ** 2)
    profiles[profiles < 1e-6] = 0.0
    heights = rng.lognormal(3.0, 1.2, size=PEAKS) * 1000.0
    loadings = rng.random((PEAKS, PATTERNS)) ** 2
    maps = spatial_patterns(width, height, rng)
    background = 0.3

    with open(args.output + ".peaks.txt", "w") as f:
        f.write("# the peaks of make_imzml.py --seed %d\n" % args.seed)
        for m in masses:
            f.write("%.4f\n" % m)

    if args.channel_peaks:
        with open(args.output + ".channels.txt", "w") as f:
            f.write("# one peak per channel of make_imzml.py --points %d\n" % args.points)
            for m in axis.astype(dtype):
                f.write("%.6f\n" % m)

    ibd = Ibd(args.output + ".ibd", file_uuid)
    shared = ibd.array(axis.astype(dtype)) if args.mode == "continuous" else None
    spectra = []
    for start in range(0, count, CHUNK):
        pixels = np.arange(start, min(count, start + CHUNK))
        amplitude = (maps[pixels] @ loadings.T) * heights  # pixels x peaks
        expected = amplitude @ profiles + background
        counts = rng.poisson(expected).astype(dtype)
        for row, pixel in enumerate(pixels):
            x, y = pixel % width + 1, pixel // width + 1
            if args.mode == "continuous":
                intensity = counts[row]
                mz_where = shared
            else:
                kept = rng.random(args.points) < rng.uniform(keep - 0.05, keep + 0.05)
                intensity = counts[row][kept]
                shift = 1.0 + rng.normal(0.0, 3e-6)
                mz_where = ibd.array((axis[kept] * shift).astype(dtype))
            tic = float(intensity.sum(dtype=np.float64))
            spectra.append(spectrum_xml(int(pixel), x, y, tic, mz_where, ibd.array(intensity)))
    ibd.file.close()

    with open(args.output + ".imzML", "w", encoding="iso-8859-1") as f:
        f.write(header_xml(args, file_uuid, ibd.sha1.hexdigest(), width, height, count,
                           accession, type_name))
        f.writelines(spectra)
        f.write("</spectrumList>\n</run>\n</mzML>\n")
    print("%s.imzML: %d spectra, %d x %d pixels, %s %s, %.1f MiB of spectra"
          % (args.output, count, width, height, args.mode, args.dtype, ibd.offset / 2 ** 20))


if __name__ == "__main__":
    main()
