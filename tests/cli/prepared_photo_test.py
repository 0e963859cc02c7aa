#!/usr/bin/env python3
"""A photograph converted with --columns N --block in each black-and-white
mode: every row holds exactly N clusters, and the marks per cell follow the
photograph's dark areas (or its light ones, inverted), measured as the
correlation between a cell's marks and the darkness of the same area of the
photograph (ImageMagick's grey average over the grid).

    prepared_photo_test.py CLI
"""
import os
import subprocess
import sys
import unicodedata

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PHOTO = os.path.join(ROOT, "tests", "fixtures", "photo.png")
# The last cells of a row lie past the picture's last full window: always
# fill characters at a cell every 6 pixels.
EMPTY_AT_END = 3


def marks_per_cell(text):
    rows = []
    for line in filter(None, text.split("\n")):
        cells = []
        for c in line:
            if unicodedata.combining(c):
                cells[-1] += 1
            else:
                cells.append(0)
        rows.append(cells)
    return rows


def darkness(columns, rows):
    out = subprocess.run(["convert", PHOTO, "-colorspace", "gray", "-resize", "%dx%d!" % (columns, rows),
                          "-depth", "8", "txt:-"], capture_output=True, check=True).stdout.decode()
    grid = {}
    for line in out.splitlines()[1:]:
        where, rest = line.split(":", 1)
        x, y = map(int, where.split(","))
        grid[x, y] = 255 - int(rest.split("(")[1].split(",")[0].split(")")[0].split(".")[0])
    return grid


def correlation(xs, ys):
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    cov = sum((a - mx) * (b - my) for a, b in zip(xs, ys))
    spread = (sum((a - mx) ** 2 for a in xs) * sum((b - my) ** 2 for b in ys)) ** 0.5
    return cov / spread if spread else 0.0


def main():
    cli = sys.argv[1]
    failures = []
    for columns in (80, 37):
        for mode, inverted in ((["--threshold", "auto"], False), (["--dither"], False),
                               (["--threshold", "110"], False), (["--dither", "--invert"], True)):
            what = "--columns %d %s" % (columns, " ".join(mode))
            text = subprocess.run([cli, "-q", "--columns", str(columns), "--block", "--line-breaks", "newline"] +
                                  mode + [PHOTO], capture_output=True, check=True).stdout.decode()
            cells = marks_per_cell(text)
            widths = {len(r) for r in cells}
            if widths != {columns}:
                failures.append("%s: clusters per row %s" % (what, sorted(widths)))
                continue
            # The last row holds the border below the picture.
            inside = columns - EMPTY_AT_END
            grid = darkness(inside, len(cells) - 1)
            xs = [grid[x, y] for y in range(len(cells) - 1) for x in range(inside)]
            ys = [cells[y][x] for y in range(len(cells) - 1) for x in range(inside)]
            r = correlation(xs, ys)
            if (r > -0.4) if inverted else (r < 0.4):
                failures.append("%s: marks do not follow the %s areas (correlation %.2f)" % (
                    what, "light" if inverted else "dark", r))
    for f in failures:
        print("FAIL", f)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
