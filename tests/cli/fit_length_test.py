#!/usr/bin/env python3
"""--max-length: the text written is at most the limit as counted, and one
column more would pass it; a limit the picture's own size meets leaves the
picture unscaled.

    fit_length_test.py CLI
"""
import os
import subprocess
import sys
import unicodedata

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PHOTO = os.path.join(ROOT, "tests", "fixtures", "photo.png")
OWN_COLUMNS = 30  # 160 pixels and the border, a cell every 6


def length(text, unit):
    if unit == "utf16":
        return len(text.encode("utf-16-le")) // 2
    if unit == "clusters":
        return sum(1 for i, c in enumerate(text) if i == 0 or not unicodedata.combining(c))
    return len(text)


def run(cli, *args):
    result = subprocess.run([cli, "-q", "--block", "--line-breaks", "newline"] + list(args) + [PHOTO],
                            capture_output=True)
    return result.returncode, result.stdout.decode("utf-8")


def main():
    cli = sys.argv[1]
    failures = []
    # (limit, unit, extra options)
    for limit, unit, extra in [(150, "clusters", []), (2000, "code-points", ["--threshold", "auto"]),
                               (3000, "utf16", ["--dither"]), (100, "clusters", ["--columns", "12"]),
                               (3000, "code-points", ["--columns", "12"])]:
        status, text = run(cli, "--max-length", str(limit), "--count", unit, *extra)
        if status != 0:
            failures.append("%d %s: exit %d" % (limit, unit, status))
            continue
        columns = length(text.split("\n")[0], "clusters")
        cap = int(extra[1]) if "--columns" in extra else OWN_COLUMNS
        _, wider = run(cli, "--columns", str(columns + 1), *extra)
        _, same = run(cli, "--columns", str(columns), *extra)
        checks = {
            "within the limit": length(text, unit) <= limit,
            "the same text as --columns %d" % columns: same == text,
            "one column more is too long": length(wider, unit) > limit or columns == cap,
        }
        failures += ["%d %s %s: not %s" % (limit, unit, extra, what) for what, ok in checks.items() if not ok]
    # The picture's own size fits a large limit: the text is the unscaled one.
    status, text = run(cli, "--max-length", "999999")
    if status != 0 or text != run(cli)[1]:
        failures.append("a limit the picture meets unscaled changes the text")
    for f in failures:
        print("FAIL", f)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
