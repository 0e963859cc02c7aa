#!/usr/bin/env python3
"""A second, deliberately plain implementation of the conversion, written
from the rules rather than from the C++ engine, to hold the converter to
them: it decodes PNG fixtures itself, prepares the picture pixel by pixel,
walks the stamp texts, and compares its text with murgleimg-cli's, byte for
byte, over a matrix of options.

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


def stamp_records():
    """The stamp texts, read from the engine's table (their one home)."""
    source = open(os.path.join(ROOT, "engine", "glyph_stamps.cpp"), encoding="utf-8").read()
    records = []
    for head, body in re.findall(r'L"(\.\\u[0-9a-f]{4},)" L"([0-9:,-]+)"', source):
        records.append(head.encode().decode("unicode_escape") + body)
    assert len(records) == 22, len(records)
    return records


RECORDS = stamp_records()


def read_png(path):
    """8-bit, non-interlaced PNG (grey, RGB, grey+alpha, RGBA) to rows of (r, g, b, a)."""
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
    assert depth == 8 and interlace == 0 and colour in (0, 2, 4, 6), (depth, colour, interlace)
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upleft = previous[i - channels] if i >= channels else 0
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
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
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
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
