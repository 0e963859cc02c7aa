#!/usr/bin/env python3
"""A 24-megapixel photograph through the converter with --progress.

    large_image_test.py CONVERTER

The bar ends at 100% on the last row and never leaves 0..100 (the run's
own percentage passes 32 bits times 100 above about 21 megapixels); the
finished line's totals are those of the text written; and the peak memory
stays below the decoded picture plus a fixed allowance, so that a second
copy of the picture anywhere in the converter fails the test. Under the
sanitizers, whose shadow memory has its own cost, the memory is not judged.
"""
import os
import re
import subprocess
import sys
import tempfile

cli = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
photo = os.path.join(here, "..", "fixtures", "photo.png")
WIDTH, HEIGHT = 6000, 4000
ALLOWANCE = 80 * 1024 * 1024  # the toolkit, the text and the rest
passed, failed = [], []


def check(what, ok):
    print(("ok: " if ok else "FAIL: ") + what)
    (passed if ok else failed).append(what)


with tempfile.TemporaryDirectory() as work:
    big = os.path.join(work, "big.jpg")
    subprocess.run(["convert", photo, "-resize", f"{WIDTH}x{HEIGHT}!", "-quality", "90", big], check=True)
    out = os.path.join(work, "out.txt")
    with open(os.path.join(work, "err.txt"), "w+b") as err_file:
        child = subprocess.Popen([cli, "--progress", "-o", out, big], stderr=err_file, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        err_file.seek(0)
        err = err_file.read().decode()
    peak = usage.ru_maxrss * 1024
    code = os.waitstatus_to_exitcode(status)
    check(f"exit status 0 (got {code}: {err[-300:]})", code == 0)

    bars = re.findall(r"\] +(-?\d+)%  row (\d+)/(\d+)", err)
    percents = [int(p) for p, _, _ in bars]
    check("the bar is drawn", len(bars) > 0)
    check(f"every percentage lies in 0..100 and none goes back: {percents}",
          all(0 <= p <= 100 for p in percents) and percents == sorted(percents))
    check(f"the last bar shows 100% on the last row: {bars[-1] if bars else None}",
          bool(bars) and bars[-1][0] == "100" and bars[-1][1] == bars[-1][2])

    text = open(out, encoding="utf-8").read()
    body = text.replace("<br/>", "")
    marks = sum(1 for c in body if 0x300 <= ord(c) <= 0x36F)
    chars = len(body)
    expected = "Finished: 100%% - %d of %d Chars are Murgles. %d Root-Characters." % (marks, chars, chars - marks)
    finished = [line for line in err.replace("\r", "\n").splitlines() if line.startswith("Finished:")]
    check(f"the finished line gives the text's totals: {finished} vs {expected}", finished == [expected])
    check("the picture made many rows of text", text.count("<br/>") > 100)

    if "ASAN_OPTIONS" not in os.environ:
        limit = WIDTH * HEIGHT * 3 + ALLOWANCE
        check(f"peak memory {peak // 2**20} MiB stays below {limit // 2**20} MiB", peak < limit)

print(f"{len(passed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
