#!/usr/bin/env python3
"""A second, deliberately plain implementation of the conversion, written
from the rules rather than from the C++ engine, to hold the converter to
them: it decodes PNG fixtures itself, prepares the picture pixel by pixel,
walks its own copy of the stamp texts, and compares its text with
murgleimg-cli's, byte for byte, over a matrix of options, and with the
golden files of every PNG case.

    reference_converter.py CLI [FIXTURE.png ...]
"""
import itertools
import os
import re
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GOLDEN = os.path.join(ROOT, "tests", "golden")


# The glyph stamps, copied here from the description of the table (not
# from the engine, so that a wrong stamp cannot be wrong on both sides):
# each mark with its pixel list, entries x-y:g, row 68 the cell's top row.
STAMPS = [
    ("0315", "10-68:250,11-68:232,10-69:183,11-69:12,10-70:115,11-70:62,10-71:34,11-71:208,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("031B", "10-73:236,11-73:24,8-74:239,9-74:190,10-74:224,11-74:20,8-75:249,9-75:80,10-75:2,11-75:91,10-76:228,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0340", "6-72:47,7-72:109,6-73:243,7-73:108,8-73:89,8-74:218,9-74:190,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0341", "8-72:254,9-72:138,10-72:31,7-73:253,8-73:118,9-73:91,10-73:232,7-74:221,8-74:199,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0358", "9-69:182,10-69:15,11-69:244,9-70:185,10-70:28,11-70:246,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0321", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:222,8-81:0,9-81:0,7-82:243,8-82:0,9-82:131,4-83:206,5-83:236,7-83:241,8-83:0,9-83:152,4-84:158,5-84:113,7-84:196,8-84:6,9-84:244,4-85:200,5-85:36,6-85:44,7-85:34,8-85:165"),
    ("0322", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,4-81:239,5-81:0,6-81:164,7-81:234,8-81:17,9-81:100,4-82:239,5-82:0,6-82:164,4-83:241,5-83:0,6-83:149,8-83:252,9-83:138,4-84:253,5-84:39,6-84:59,8-84:226,9-84:21,5-85:234,6-85:66,7-85:42,8-85:25,9-85:101"),
    ("0327", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100,6-82:252,7-82:138,7-83:134,8-83:152,5-84:233,6-84:253,7-84:144,8-84:54,5-85:157,6-85:4,7-85:20,8-85:178"),
    ("0328", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100,5-83:253,6-83:91,7-83:213,5-84:230,6-84:15,7-84:249,8-84:243,5-85:247,6-85:60,7-85:4,8-85:63"),
    ("0334", "1-75:253,2-75:223,8-75:239,9-75:116,0-76:45,1-76:0,2-76:0,3-76:9,4-76:87,5-76:170,6-76:219,7-76:214,8-76:96,9-76:108,0-77:0,1-77:75,2-77:97,3-77:20,4-77:40,5-77:0,6-77:0,7-77:0,8-77:81,9-77:254,0-78:205,5-78:225,6-78:184,7-78:215,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0335", "6-77:188,7-77:30,8-77:30,9-77:30,10-77:71,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0336", "1-77:96,2-77:30,3-77:30,4-77:30,5-77:30,6-77:30,7-77:30,8-77:30,9-77:30,10-77:86,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("034F", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("035C", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100,6-82:246,7-82:252,15-82:218,6-83:249,7-83:101,8-83:133,9-83:202,10-83:237,11-83:244,12-83:223,13-83:170,14-83:91,15-83:204,7-84:254,8-84:162,9-84:62,10-84:14,11-84:6,12-84:35,13-84:116,14-84:240"),
    ("035D", "6-71:251,15-71:240,6-72:244,7-72:104,8-72:161,9-72:230,12-72:250,13-72:198,14-72:111,15-72:184,7-73:250,8-73:135,9-73:34,10-73:8,11-73:15,12-73:11,13-73:89,14-73:221,10-74:243,11-74:235,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("035E", "6-73:214,7-73:86,8-73:86,9-73:86,10-73:86,11-73:86,12-73:86,13-73:86,14-73:86,15-73:110,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("035F", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100,6-83:214,7-83:86,8-83:86,9-83:86,10-83:86,11-83:86,12-83:86,13-83:86,14-83:86,15-83:110"),
    ("0360", "15-71:241,7-72:219,8-72:51,9-72:15,10-72:35,11-72:142,12-72:242,13-72:251,14-72:162,15-72:161,6-73:240,7-73:109,8-73:243,10-73:198,11-73:82,12-73:16,13-73:32,14-73:142,6-74:252,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
    ("0362", "8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100,14-82:254,13-83:252,14-83:119,15-83:254,6-84:229,7-84:147,8-84:147,9-84:147,10-84:147,11-84:147,12-84:147,13-84:147,14-84:128,15-84:102,13-85:252,14-85:118,15-85:254"),
    ("0338", "9-69:152,10-69:233,8-70:182,9-70:43,7-71:213,8-71:24,9-71:246,6-72:233,7-72:23,8-72:224,5-73:244,6-73:39,7-73:195,4-74:250,5-74:67,6-74:161,3-75:254,4-75:100,5-75:122,3-76:140,4-76:83,2-77:180,3-77:49,1-78:212,2-78:27,3-78:249,0-79:232,1-79:24,2-79:231,8-79:223,9-79:253,0-80:38,1-80:202,7-80:226,8-80:0,9-80:60,0-81:168,7-81:234,8-81:17,9-81:100"),
    ("0337", "9-72:240,10-72:210,8-73:250,9-73:62,10-73:197,8-74:112,9-74:142,7-75:173,8-75:80,6-76:219,7-76:35,5-77:240,6-77:32,7-77:235,4-78:251,5-78:66,6-78:189,4-79:118,5-79:134,8-79:223,9-79:253,3-80:179,4-80:72,7-80:226,8-80:0,9-80:60,2-81:223,3-81:32,4-81:254,7-81:234,8-81:17,9-81:100,2-82:166,3-82:230"),
    ("0361", "5-67:247,6-67:149,7-67:79,8-67:39,9-67:17,10-67:10,11-67:10,12-67:11,13-67:19,14-67:39,15-67:80,16-67:172,4-68:203,5-68:61,6-68:146,7-68:211,8-68:239,9-68:253,13-68:247,14-68:225,15-68:178,16-68:93,17-68:84,3-69:254,4-69:165,17-69:216,18-69:245,8-79:223,9-79:253,7-80:226,8-80:0,9-80:60,7-81:234,8-81:17,9-81:100"),
]
# Per record: its entries, and those a 20 x 20 cell tests (x >= 1, y >= 69),
# as the description counts them; they catch a slip in the copy above.
COUNTS = [(16, 14), (19, 19), (15, 15), (17, 17), (14, 14), (26, 26), (29, 29), (20, 20), (19, 19), (36, 33),
          (13, 13), (18, 18), (8, 8), (29, 29), (28, 28), (18, 18), (18, 18), (27, 27), (25, 25), (40, 37),
          (34, 34), (35, 12)]


def stamp_records():
    """The stamp texts: the root ".", the mark, "," and the pixel list."""
    records = []
    for (mark, pixels), (entries, tested) in zip(STAMPS, COUNTS):
        points = [tuple(int(v) for v in re.split("[-:]", entry)) for entry in pixels.split(",")]
        assert len(points) == entries, (mark, len(points), entries)
        assert sum(1 for x, y, _ in points if x >= 1 and y >= 69) == tested, mark
        records.append("." + chr(int(mark, 16)) + "," + pixels)
    assert len(records) == 22, len(records)
    return records


RECORDS = stamp_records()


def read_png(path):
    """8- or 16-bit, non-interlaced PNG (grey, RGB, grey+alpha, RGBA) to rows of
    (r, g, b, a); of 16-bit samples the high byte, as the toolkit keeps it."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    assert depth in (8, 16) and interlace == 0 and colour in (0, 2, 4, 6), (depth, colour, interlace)
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    step = depth // 8  # bytes a sample
    raw = zlib.decompress(idat)
    stride = width * channels * step
    bpp = channels * step  # the filters' "left" is one pixel back
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            upleft = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + pred) & 255
        previous = line
        row = []
        samples = line[::step]
        for x in range(width):
            px = samples[x * channels:(x + 1) * channels]
            if channels == 1:
                row.append((px[0], px[0], px[0], 255))
            elif channels == 2:
                row.append((px[0], px[0], px[0], px[1]))
            elif channels == 3:
                row.append((px[0], px[1], px[2], 255))
            else:
                row.append(tuple(px))
        rows.append(row)
    has_alpha = colour in (4, 6)
    return rows, has_alpha


def prepare(rows, has_alpha, border, blur):
    if border:
        w, h = len(rows[0]) + 20, len(rows) + 10
        out = [[(255, 255, 255, 255)] * w for _ in range(h)]
        for y, row in enumerate(rows):
            out[y][10:10 + len(row)] = row
        rows = out
    if blur:
        def box(line):
            n = len(line)
            res = []
            for x in range(n):
                total = [0, 0, 0, 0]
                for k in range(-5, 6):
                    p = line[min(max(x + k, 0), n - 1)]
                    for c in range(4):
                        total[c] += p[c]
                res.append(tuple(t // 11 for t in total))
            return res
        rows = [box(r) for r in rows]
        columns = [box([r[x] for r in rows]) for x in range(len(rows[0]))]
        rows = [[columns[x][y] for x in range(len(columns))] for y in range(len(rows))]
    if has_alpha:
        rows = [[p if p[3] == 255 else (255, 255, 255, 255) for p in r] for r in rows]
    return rows


def stack(cell, fill, threshold):
    """The stamp walk, character by character, twice over the growing list."""
    height = len(cell)
    width = len(cell[0]) if height else 0
    result = fill

    def walk(record):
        accumulator, x, hits = "", 0, 0
        for ch in record[3:]:
            if ch.isalnum():
                accumulator += ch
            elif ch == "-":
                x, accumulator = int(accumulator or "0"), ""
            elif ch == ":":
                row, accumulator = int(accumulator or "0") - 68, ""
                if x > 0 and row > 0 and x < width and row < height:
                    r, g, b, _ = cell[row][x]
                    if r < 255 and g < 255 and b < 255:
                        hits += 1
            elif ch == ",":
                accumulator = ""
        return hits > threshold

    work = list(RECORDS)
    marks = [r[1] for r in work if walk(r)]
    work += RECORDS[:20]
    marks += [r[1] for r in work if walk(r)]
    return result + "".join(marks)


def classify(cell):
    height = len(cell)
    width = len(cell[0]) if height else 0
    limit = width * height - 50
    dark = light = 0
    for row in cell:
        for p in row:
            if p[0] == 255:
                light += 1
            else:
                dark += 1
            if dark > limit:
                return "solid"
            if light > limit:
                return "blank"
            if dark > 5 and light > 5:
                return "mixed"
    return "mixed"


def convert(rows, has_alpha, fill=".", threshold=20, width_slider=180, height_slider=180, border=True,
            blur=False, speed=True, block=False, split=None):
    image = prepare(rows, has_alpha, border, blur)
    H, W = len(image), len(image[0])
    step_x = abs(180 - width_slider) // 10 + 6
    step_y = int(abs(180 - height_slider) // 10 * 3.5 + 20.0)
    overlines = "\u033f\u033f"
    text, solid_text, error = "", None, None
    for y in range(0, H, step_y):
        row_start = len(text)
        for x in range(0, W, step_x):
            inside = x + 20 <= W and y + 20 <= H
            cell = [r[x:x + 20] for r in image[y:y + 20]] if inside else []
            kind = classify(cell) if speed else "mixed"
            if kind == "mixed":
                s = stack(cell, fill, threshold)
                top = sum(1 for p in cell[0] if p[0] < 255) if cell else 0
                text += s + overlines if top > (len(cell[0]) if cell else 0) / 2.3 else s
            elif kind == "blank":
                text += fill
            else:
                if solid_text is None:
                    solid_text = stack([[(0, 0, 0, 255)] * 20] * 20, fill, threshold) + overlines
                text += solid_text
        if not block:
            while len(text) > 1 and text[-1] == fill:
                text = text[:-1]
        row = text[row_start:]
        if split is not None and len(row) > split:
            error = (split, len(row), len(row) - split)
            break
        text += "<br/>"
    if split is not None and error is None:
        lines = text.split("<br/>")[:-1]
        text, box, running = "", 1, 0
        text += "Profile InputBox %d:<br/>" % box
        for i, line in enumerate(lines):
            if i > 0 and running + len(line) >= split:
                box += 1
                text += "Profile InputBox %d:<br/>" % box
                running = 0
            text += line + "<br/>"
            running += len(line)
    return text, error


CASES = [
    {},
    {"speed": False, "fill": "\u00a0", "threshold": 25},
    {"border": False, "blur": True, "width_slider": 150, "height_slider": 120},
    {"block": True, "fill": ",", "threshold": 30, "width_slider": 90, "height_slider": 90},
    {"split": 400, "width_slider": 135, "fill": "-"},
    {"split": 40},
    {"blur": True, "speed": False, "threshold": 21},
]


def cli_args(case):
    names = {".": "dot", "\u00a0": "nbsp", "-": "minus", ",": "comma"}
    args = ["--fill", names[case.get("fill", ".")]]
    if "threshold" in case:
        args += ["--tint", str(55 - case["threshold"])]
    args += ["--width", str(case.get("width_slider", 180)), "--height", str(case.get("height_slider", 180))]
    if not case.get("border", True):
        args.append("--no-border")
    if case.get("blur"):
        args.append("--blur")
    if not case.get("speed", True):
        args.append("--no-speed")
    if case.get("block"):
        args.append("--block")
    if case.get("split") is not None:
        args += ["--split", str(case["split"])]
    return args


def golden_cases():
    """The golden files' cases whose picture is a PNG (the only format read
    here), each as its name, its picture and the options of convert()."""
    switches = {"--no-border": ("border", False), "--blur": ("blur", True), "--no-speed": ("speed", False),
                "--block": ("block", True), "--preview": (None, None)}
    values = {"--tint": ("threshold", lambda v: 55 - int(v)), "--width": ("width_slider", int),
              "--height": ("height_slider", int), "--split": ("split", int),
              "--fill": ("fill", {"dot": ".", "nbsp": "\u00a0", "minus": "-", "comma": ","}.__getitem__)}
    for line in open(os.path.join(GOLDEN, "cases.txt"), encoding="utf-8"):
        if not line.strip() or line.startswith("#"):
            continue
        name, fixture, options = (field.strip() for field in line.split("|"))
        if not fixture.endswith(".png"):
            continue
        case, args = {}, options.split()
        while args:
            option = args.pop(0)
            if option in switches:
                key, value = switches[option]
                if key:
                    case[key] = value
            else:
                key, parse = values[option]  # an option this reference does not know fails here
                case[key] = parse(args.pop(0))
        yield name, os.path.join(ROOT, "tests", "fixtures", fixture), case


def main():
    cli = sys.argv[1]
    fixtures = sys.argv[2:] or [os.path.join(ROOT, "assets", "sample.png"),
                                os.path.join(ROOT, "tests", "fixtures", "alpha.png"),
                                os.path.join(ROOT, "tests", "fixtures", "photo.png")]
    passed = failed = 0
    for path, case in itertools.product(fixtures, CASES):
        rows, has_alpha = read_png(path)
        expected, error = convert(rows, has_alpha, **case)
        run = subprocess.run([cli, "-q"] + cli_args(case) + [path], capture_output=True)
        want_status = 3 if error else 0
        ok = run.returncode == want_status and run.stdout == expected.encode("utf-8")
        if error and ok:
            ok = ("every %d chars\n" % error[0]) in run.stderr.decode() and \
                 ("line is %d long" % error[1]) in run.stderr.decode() and \
                 ("save %d chars" % error[2]) in run.stderr.decode()
        if ok:
            passed += 1
        else:
            failed += 1
            print("FAIL %s %s: exit %d (expected %d), %d bytes (expected %d)" % (
                os.path.basename(path), cli_args(case), run.returncode, want_status, len(run.stdout),
                len(expected.encode("utf-8"))))
    # The golden files hold the converter's text as it was reviewed; the
    # reference must give the same bytes.
    golden = 0
    for name, path, case in golden_cases():
        rows, has_alpha = read_png(path)
        expected, _ = convert(rows, has_alpha, **case)
        with open(os.path.join(GOLDEN, name + ".txt"), "rb") as f:
            kept = f.read()
        golden += 1
        if expected.encode("utf-8") == kept:
            passed += 1
        else:
            failed += 1
            print("FAIL golden %s: the reference gives %d bytes, the golden file holds %d" % (
                name, len(expected.encode("utf-8")), len(kept)))
    if golden < 10:
        failed += 1
        print("FAIL: only %d golden cases compared" % golden)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
