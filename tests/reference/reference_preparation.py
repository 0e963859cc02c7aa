#!/usr/bin/env python3
"""The picture preparation (size in characters, black and white, invert,
plain line breaks, fit to a length) written again from its rules, plainly,
and held against murgleimg-cli byte for byte on small pictures this script
draws itself, over a table of options and their combinations.

    reference_preparation.py CLI
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_converter import ROOT, cli_args, convert, read_png  # noqa: E402


def write_png(path, rows):
    """8-bit RGBA PNG of rows of (r, g, b, a)."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def fixtures(folder):
    """Small pictures that each show a rule at work."""
    pictures = {
        # Colours under partial transparency: laid over white before scaling.
        "fading.png": [[(x * 7 % 256, y * 11 % 256, (x * y) % 256, min(255, (x + y) * 9)) for x in range(37)]
                       for y in range(23)],
        # Two grey levels: every threshold between them ties.
        "two-level.png": [[(40, 40, 40, 255) if (x // 5 + y // 4) % 2 else (200, 200, 200, 255) for x in range(30)]
                          for y in range(26)],
        # A ramp: dithering shows its levels as densities.
        "ramp.png": [[(x * 4, x * 4, x * 4, 255) for x in range(64)] for y in range(22)],
        # One grey level.
        "flat.png": [[(90, 90, 90, 255)] * 9 for _ in range(7)],
    }
    paths = []
    for name, rows in pictures.items():
        path = os.path.join(folder, name)
        write_png(path, rows)
        paths.append(path)
    return paths + [os.path.join(ROOT, "tests", "fixtures", "photo.png"), os.path.join(ROOT, "assets", "sample.png")]


def steps(case):
    step_x = abs(180 - case.get("width_slider", 180)) // 10 + 6
    step_y = int(abs(180 - case.get("height_slider", 180)) // 10 * 3.5 + 20.0)
    return step_x, step_y


def prepared_size(width, height, columns, rows, case):
    border = case.get("border", True)
    step_x, step_y = steps(case)
    widest = columns * step_x - (20 if border else 0) if columns else 0
    highest = rows * step_y - (10 if border else 0) if rows else 0
    if widest <= 0 and highest <= 0:
        return width, height
    if highest <= 0 or (widest > 0 and widest * height <= highest * width):
        return max(1, widest), max(1, (2 * height * widest + width) // (2 * width))
    return max(1, (2 * width * highest + height) // (2 * height)), max(1, highest)


def over_white(p):
    a = p[3]
    return tuple((c * a + 255 * (255 - a) + 127) // 255 for c in p[:3])


def covers(source, target, j):
    """Source pixels under new pixel j and their overlaps, in 1/target pixels."""
    lo, hi = j * source, (j + 1) * source
    i, result = lo // target, []
    while i * target < hi:
        result.append((i, min(hi, (i + 1) * target) - max(lo, i * target)))
        i += 1
    return result


def scale(pixels, width, height):
    """Each new pixel: the area-weighted mean of the source, rounded half up."""
    src_h, src_w = len(pixels), len(pixels[0])
    area = src_w * src_h
    across = [covers(src_w, width, j) for j in range(width)]
    result = []
    for k in range(height):
        row = []
        for j in range(width):
            total = [0, 0, 0]
            for y, wy in covers(src_h, height, k):
                for x, wx in across[j]:
                    for c in range(3):
                        total[c] += wy * wx * pixels[y][x][c]
            row.append(tuple((t + area // 2) // area for t in total))
        result.append(row)
    return result


def luma(p):
    return (19595 * p[0] + 38470 * p[1] + 7471 * p[2] + 32768) >> 16


def otsu(histogram):
    total = float(sum(histogram))
    total_sum = float(sum(v * n for v, n in enumerate(histogram)))
    below = below_sum = 0.0
    best, best_k = -1.0, -1
    for k in range(255):
        below += float(histogram[k])
        below_sum += float(histogram[k]) * k
        above = total - below
        if below == 0 or above == 0:
            continue
        gap = below_sum / below - (total_sum - below_sum) / above
        variance = below * above * gap * gap
        if variance > best:
            best, best_k = variance, k
    return 128 if best_k < 0 else best_k + 1


def toward_zero(value, sixteenths):
    product = value * sixteenths
    return product // 16 if product >= 0 else -((-product) // 16)


def dither(grey):
    height, width = len(grey), len(grey[0])
    value = [list(row) for row in grey]
    black = [[False] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            v = value[y][x]
            black[y][x] = v < 128
            error = v - (0 if v < 128 else 255)
            right, down_left, down = toward_zero(error, 7), toward_zero(error, 3), toward_zero(error, 5)
            for dx, dy, share in ((1, 0, right), (-1, 1, down_left), (0, 1, down),
                                  (1, 1, error - right - down_left - down)):
                if 0 <= x + dx < width and y + dy < height:
                    value[y + dy][x + dx] += share
    return black


def prepare(rows, prep, case):
    pixels = [[over_white(p) for p in row] for row in rows]
    width, height = prepared_size(len(rows[0]), len(rows), prep.get("columns", 0), prep.get("rows", 0), case)
    if (width, height) != (len(rows[0]), len(rows)):
        pixels = scale(pixels, width, height)
    tone, invert = prep.get("tone"), prep.get("invert", False)
    if tone is None:
        if invert:
            pixels = [[tuple(255 - c for c in p) for p in row] for row in pixels]
        return [[p + (255,) for p in row] for row in pixels]
    grey = [[luma(p) for p in row] for row in pixels]
    if tone == "dither":
        black = dither(grey)
    else:
        level = tone
        if tone == "auto":
            histogram = [0] * 256
            for row in grey:
                for v in row:
                    histogram[v] += 1
            level = otsu(histogram)
        black = [[v < level for v in row] for row in grey]
    return [[(0, 0, 0, 255) if b != invert else (255, 255, 255, 255) for b in row] for row in black]


def prep_args(prep):
    args = []
    if prep.get("columns"):
        args += ["--columns", str(prep["columns"])]
    if prep.get("rows"):
        args += ["--rows", str(prep["rows"])]
    tone = prep.get("tone")
    if tone == "dither":
        args.append("--dither")
    elif tone is not None:
        args += ["--threshold", str(tone)]
    if prep.get("invert"):
        args.append("--invert")
    if prep.get("newline"):
        args += ["--line-breaks", "newline"]
    return args


# (conversion options as in reference_converter, preparation options)
CASES = [
    ({}, {"columns": 12}),
    ({}, {"columns": 40}),
    ({}, {"rows": 4}),
    ({"block": True}, {"columns": 20, "rows": 3}),
    ({}, {"tone": 100}),
    ({}, {"tone": "auto"}),
    ({"block": True}, {"tone": "dither", "columns": 24}),
    ({}, {"invert": True, "columns": 9}),
    ({"speed": False}, {"columns": 16, "tone": "auto", "invert": True}),
    ({"border": False, "width_slider": 120, "height_slider": 150}, {"columns": 25, "tone": "dither", "invert": True}),
    ({"blur": True, "block": True, "fill": ","}, {"columns": 10, "tone": 128}),
    ({"split": 60}, {"columns": 14, "newline": True}),
    ({"fill": "\u00a0"}, {"rows": 5, "tone": "auto", "newline": True}),
    ({"border": False}, {"columns": 1, "tone": 200}),
]


def main():
    cli = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for path in fixtures(folder):
            rows, has_alpha = read_png(path)
            for case, prep in CASES:
                expected, error = convert(prepare(rows, prep, case), False, **case)
                if prep.get("newline"):
                    expected = expected.replace("<br/>", "\n")
                args = cli_args(case) + prep_args(prep)
                run = subprocess.run([cli, "-q"] + args + [path], capture_output=True)
                want_status = 3 if error else 0
                if run.returncode == want_status and run.stdout == expected.encode("utf-8"):
                    passed += 1
                else:
                    failed += 1
                    print("FAIL %s %s: exit %d (expected %d), %d bytes (expected %d)" % (
                        os.path.basename(path), args, run.returncode, want_status, len(run.stdout),
                        len(expected.encode("utf-8"))))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
