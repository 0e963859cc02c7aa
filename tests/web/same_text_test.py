#!/usr/bin/python3
"""The web page's text is the converter's, byte for byte: the golden cases
(and their preview documents) and photographs as JPEG and PNG under several
option sets, each picture given through the file input with the options in
the URL query, as a link carries them. For the golden cases of a format the
browser decodes its own way (GIF), the page must say its text may differ.

    same_text_test.py PAGE.html CONVERTER TESTS_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import urllib.parse

from chromium_page import Chromium

# Option sets over the photographs: sizes, tones, counting rules, fill
# characters, line breaks, the sliders and modes.
OPTION_SETS = [
    "",
    "--columns 80 --threshold auto",
    "--columns 60 --dither --invert",
    "--columns 50 --threshold 100 --no-border --block",
    "--rows 12 --fill nbsp --tint 30 --line-breaks newline",
    "--max-length 3000 --count clusters",
    "--max-length 2500 --count utf16 --fill comma",
    "--no-speed --width 120 --height 100 --blur",
    "--columns 70 --invert --split 2000",
]

DONE_JS = ("(() => { const s = document.getElementById('status');"
           " return s.classList.contains('error') || / in \\d+ ms/.test(s.textContent) ? s.textContent : ''; })()")


def query_of(options):
    """The converter's options as the page's URL query."""
    words = options.split()
    pairs = []
    i = 0
    while i < len(words):
        name = words[i][2:]
        if i + 1 < len(words) and not words[i + 1].startswith("--"):
            pairs.append((name, words[i + 1]))
            i += 2
        else:
            pairs.append((name, ""))
            i += 1
    return "&".join(urllib.parse.quote(k) + ("=" + urllib.parse.quote(v) if v else "") for k, v in pairs)


class Page:
    def __init__(self, browser, page):
        self.browser, self.page = browser, page

    def convert(self, picture, options):
        """The page's text and preview document for `picture`, or its error."""
        browser = self.browser
        browser.navigate(f"file://{self.page}?{query_of(options)}")
        browser.set_input_files("#file", [picture])
        status = browser.wait_for(DONE_JS, timeout=120)
        error = browser.evaluate("document.getElementById('status').classList.contains('error')")
        text = browser.evaluate("document.getElementById('text').textContent")
        preview = browser.evaluate("document.getElementById('preview').srcdoc")
        note = browser.evaluate("document.getElementById('exactness').textContent")
        return status if error else None, text, preview, note


def converter(cli, picture, options, work, preview=False):
    args = [cli, "-q", *options.split(), "-o", os.path.join(work, "text")]
    if preview:
        args += ["--preview", os.path.join(work, "preview")]
    done = subprocess.run(args + [picture], capture_output=True)
    # 3: a row was longer than --split; the text is still written.
    if done.returncode not in (0, 3):
        raise AssertionError(f"the converter failed on {picture} {options}: {done.stderr.decode()}")
    # Read as bytes: the preview document's line ends are CR LF.
    with open(os.path.join(work, "text"), "rb") as f:
        text = f.read().decode("utf-8")
    if not preview:
        return text, None
    with open(os.path.join(work, "preview"), "rb") as f:
        return text, f.read().decode("utf-8")


def with_orientation(jpeg, orientation):
    """The JPEG with an Exif segment (little-endian) giving `orientation`."""
    tiff = (b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1)
            + struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0))
    body = b"Exif\x00\x00" + tiff
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:]


def main():
    page, cli, tests = sys.argv[1:4]
    page = os.path.abspath(page)
    fixtures = os.path.join(tests, "fixtures")
    work = tempfile.mkdtemp(prefix="web-same-text-")
    failures = []
    browser = Chromium()
    browser_page = Page(browser, page)
    try:
        # The golden cases, with the fixtures and options they name.
        with open(os.path.join(tests, "golden", "cases.txt"), encoding="utf-8") as f:
            cases = [line.split("|") for line in f if line.strip() and not line.startswith("#")]
        for name, fixture, options in cases:
            name, fixture = name.strip(), fixture.strip()
            with_preview = "--preview" in options
            options = options.replace("--preview", "").strip()
            picture = os.path.normpath(os.path.join(fixtures, fixture))
            error, text, preview, note = browser_page.convert(picture, options)
            if fixture.endswith(".gif"):
                if "GIF" not in note:
                    failures.append(f"{name}: the page does not say a GIF's text may differ")
                continue
            want, want_preview = converter(cli, picture, options, work, with_preview)
            if text != want:
                failures.append(f"{name}: the page's text differs from the converter's ({len(text)} against "
                                f"{len(want)} characters; status {error!r})")
            if with_preview and preview != want_preview:
                failures.append(f"{name}: the page's preview document differs from the converter's")
            print(f"{name}: {'same' if text == want else 'DIFFERENT'}", flush=True)

        # Photographs: the fixture's photograph enlarged as a camera's JPEG
        # (4:2:0) and as a PNG, and a progressive JPEG of odd size.
        photo_ppm = os.path.join(work, "photo.ppm")
        subprocess.run(["convert", os.path.join(fixtures, "photo.png"), "-resize", "640x480!", photo_ppm], check=True)
        pictures = []
        for name, args, size in [("camera.jpg", ["-quality", "88"], None),
                                 ("progressive.jpg", ["-progressive", "-sample", "2x1"], "517x389")]:
            source = photo_ppm
            if size:
                source = os.path.join(work, "sized.ppm")
                subprocess.run(["convert", photo_ppm, "-resize", size + "!", source], check=True)
            path = os.path.join(work, name)
            with open(path, "wb") as out:
                subprocess.run(["cjpeg", *args, source], stdout=out, check=True)
            pictures.append(path)
        png = os.path.join(work, "photo.png")
        subprocess.run(["convert", photo_ppm, png], check=True)
        pictures.append(png)
        for picture in pictures:
            for options in OPTION_SETS:
                error, text, _, note = browser_page.convert(picture, options)
                want, _ = converter(cli, picture, options, work)
                label = f"{os.path.basename(picture)} [{options}]"
                if text != want:
                    failures.append(f"{label}: the page's text differs from the converter's ({len(text)} against "
                                    f"{len(want)} characters; status {error!r})")
                if note:
                    failures.append(f"{label}: the page warns of a difference it does not have: {note}")
                print(f"{label}: {'same' if text == want else 'DIFFERENT'}", flush=True)

        # A photograph stored turned, with each Exif orientation: turned
        # upright, and kept as stored with --no-orient.
        plain = open(pictures[1], "rb").read()
        for orientation in range(1, 9):
            path = os.path.join(work, f"orientation-{orientation}.jpg")
            with open(path, "wb") as f:
                f.write(with_orientation(plain, orientation))
            for options in ("--columns 40", "--columns 40 --no-orient"):
                error, text, _, _ = browser_page.convert(path, options)
                want, _ = converter(cli, path, options, work)
                label = f"orientation {orientation} [{options}]"
                if text != want:
                    failures.append(f"{label}: the page's text differs from the converter's (status {error!r})")
                print(f"{label}: {'same' if text == want else 'DIFFERENT'}", flush=True)
    finally:
        browser.close()
        subprocess.run(["rm", "-rf", work])
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
