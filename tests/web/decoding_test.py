#!/usr/bin/python3
"""The web page decodes PNG and JPEG pictures into exactly the pixels the
converter reads (its own PNG and JPEG row readers), and says so next to the
result where it cannot: a PNG with transparency loses the colour of its
pixels that are not opaque in the browser.

    decoding_test.py PAGE.html DECODED_ROWS FIXTURES_DIR
"""
import base64
import json
import os
import subprocess
import sys
import tempfile

import numpy

from chromium_page import Chromium

# The JPEG encodings a camera, an editor or a web site gives, each made
# from the same photograph: subsampling, progressive scans, grey, a size
# that is no multiple of the blocks, restart markers, arithmetic coding is
# left out (the browser does not decode it).
JPEG_CASES = [
    ("420", ["-sample", "2x2"], None),
    ("422", ["-sample", "2x1", "-quality", "90"], None),
    ("440", ["-sample", "1x2"], None),
    ("444", ["-sample", "1x1"], None),
    ("progressive", ["-progressive"], None),
    ("grey", ["-grayscale"], None),
    ("odd-size-420", ["-sample", "2x2"], "301x203"),
    ("restarts", ["-restart", "1", "-quality", "97"], None),
]

# Opaque PNGs in the forms the converter's reader turns into 8-bit RGB:
# 16-bit grey (thin-lines.png), 8-bit RGB, palette, 16-bit RGB.
PNG_CASES = [
    ("thin-lines.png", None),
    ("photo.png", None),
    ("photo.png", ["-colors", "64", "PNG8:"]),
    ("photo.png", ["-depth", "16", "PNG48:"]),
]

DECODE_JS = """(async () => {
  const file = document.getElementById('file').files[0];
  const got = await decodedPixels(file);
  if (got.error) return JSON.stringify({error: got.error});
  const bytes = new Uint8Array(got.rgba);
  let s = '';
  for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  return JSON.stringify({width: got.width, height: got.height, alpha: got.alpha,
                         note: got.note, rgba: btoa(s)});
})()"""


def converter_pixels(tool, kind, path):
    out = subprocess.run([tool, kind, path], capture_output=True, check=True).stdout
    head, pixels = out.split(b"\n", 1)
    width, height, alpha = map(int, head.split())
    return width, height, bool(alpha), pixels


def page_pixels(browser, path):
    browser.set_input_files("#file", [path])
    got = json.loads(browser.evaluate(DECODE_JS))
    if "error" in got:
        raise AssertionError(f"{path}: the page refused it: {got['error']}")
    got["rgba"] = base64.b64decode(got["rgba"])
    return got


def differing(width, height, channels, want, rgba, only_opaque=False):
    """How many pixels of the page's RGBA differ from the converter's."""
    want = numpy.frombuffer(want, numpy.uint8).reshape(width * height, channels)
    got = numpy.frombuffer(rgba, numpy.uint8).reshape(width * height, 4)[:, :channels]
    unequal = (want != got).any(axis=1)
    if only_opaque:
        unequal &= want[:, 3] == 255
    return int(unequal.sum())


def main():
    page, tool, fixtures = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="web-decoding-")
    browser = Chromium()
    failures = []
    try:
        browser.navigate("file://" + os.path.abspath(page))
        photo_ppm = os.path.join(work, "photo.ppm")
        subprocess.run(["convert", os.path.join(fixtures, "photo.png"), photo_ppm], check=True)
        cases = []
        for name, args, size in JPEG_CASES:
            source = photo_ppm
            if size:
                source = os.path.join(work, f"{name}.ppm")
                subprocess.run(["convert", photo_ppm, "-resize", size + "!", source], check=True)
            path = os.path.join(work, f"{name}.jpg")
            with open(path, "wb") as out:
                subprocess.run(["cjpeg", *args, source], stdout=out, check=True)
            cases.append(("jpeg", path))
        for i, (fixture, args) in enumerate(PNG_CASES):
            path = os.path.join(fixtures, fixture)
            if args:
                made = os.path.join(work, f"png-{i}.png")
                subprocess.run(["convert", path, *args[:-1], args[-1] + made], check=True)
                path = made
            cases.append(("png", path))

        for kind, path in cases:
            width, height, alpha, want = converter_pixels(tool, kind, path)
            got = page_pixels(browser, path)
            name = os.path.basename(path)
            if (got["width"], got["height"]) != (width, height):
                failures.append(f"{name}: the page reads {got['width']}x{got['height']}, the converter {width}x{height}")
                continue
            bad = differing(width, height, 4 if alpha else 3, want, got["rgba"])
            if bad:
                failures.append(f"{name}: {bad} of {width * height} pixels differ from the converter's")
            if got["note"]:
                failures.append(f"{name}: the page warns of a difference it does not have: {got['note']}")
            print(f"{name}: {width}x{height}, {bad} pixels differ", flush=True)

        # With transparency the opaque pixels and the alpha are exact, and
        # the page says the rest may not be.
        path = os.path.join(fixtures, "alpha.png")
        width, height, alpha, want = converter_pixels(tool, "png", path)
        got = page_pixels(browser, path)
        if not alpha or not got["alpha"]:
            failures.append("alpha.png: read without alpha")
        else:
            bad = differing(width, height, 4, want, got["rgba"], only_opaque=True)
            if bad:
                failures.append(f"alpha.png: {bad} opaque pixels differ from the converter's")
            alpha_bad = int((numpy.frombuffer(want, numpy.uint8)[3::4] !=
                             numpy.frombuffer(got["rgba"], numpy.uint8)[3::4]).sum())
            if alpha_bad:
                failures.append(f"alpha.png: the alpha of {alpha_bad} pixels differs")
        if "transparency" not in got["note"]:
            failures.append(f"alpha.png: the page does not say its text may differ (note: {got['note']!r})")
    finally:
        browser.close()
        subprocess.run(["rm", "-rf", work])
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
