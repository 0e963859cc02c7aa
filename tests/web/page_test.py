#!/usr/bin/python3
"""How the web page behaves in a real browser: a picture from the query's
`src`, a drop or a paste, options changed in the controls start a new run
that replaces the one under way, Copy gives the text and Download saves the
text and the preview document, bad pictures and bad options get a clear
message while the last text stays, and the page asks the network for
nothing but itself and the picture it was told to read.

    page_test.py PAGE.html CONVERTER FIXTURES_DIR
"""
import base64
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse

from chromium_page import Chromium
from same_text_test import with_orientation

DONE_JS = ("(() => { const s = document.getElementById('status');"
           " return s.classList.contains('error') || / in \\d+ ms/.test(s.textContent) ? s.textContent : ''; })()")
TEXT_JS = "document.getElementById('text').textContent"
ERROR_JS = "document.getElementById('status').classList.contains('error')"


def damaged_png(good, work):
    """The PNG with one byte of its pixel data changed: its chunk check fails."""
    data = bytearray(open(good, "rb").read())
    at = data.index(b"IDAT") + 20
    data[at] ^= 0xFF
    return write(work, "changed.png", bytes(data))


def write(work, name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


class Checks:
    def __init__(self, browser, page, cli, fixtures, work):
        self.browser, self.page, self.cli, self.fixtures, self.work = browser, page, cli, fixtures, work
        self.failures = []

    def fail(self, message):
        self.failures.append(message)

    def converter(self, picture, *options):
        return subprocess.run([self.cli, "-q", *options, picture], capture_output=True, check=True).stdout.decode()

    def open(self, query=""):
        self.browser.requests = []
        self.browser.navigate(f"file://{self.page}" + (f"?{query}" if query else ""))

    def load(self, picture):
        self.browser.evaluate("document.getElementById('status').textContent = ''")
        self.browser.set_input_files("#file", [picture])
        return self.browser.wait_for(DONE_JS)

    def set_option(self, name, value):
        """Changes a control as a reader would, which starts a run."""
        self.browser.evaluate(
            f"(() => {{ const c = document.getElementById('option-{name}');"
            f" if (c.type === 'checkbox') c.checked = {str(bool(value)).lower()}; else c.value = '{value}';"
            " c.dispatchEvent(new Event('input', {bubbles: true})); })()")

    def only_own_requests(self, label, allowed=()):
        own = f"file://{self.page}"
        for url in self.browser.requests:
            if url.startswith(own) or url.startswith("blob:") or url in allowed:
                continue
            self.fail(f"{label}: the page asked for {url}")

    def picture_from_query(self):
        photo = os.path.join(self.fixtures, "photo.png")
        source = "file://" + photo
        self.open(urllib.parse.urlencode({"columns": "40", "src": source}) + "&dither")
        status = self.browser.wait_for(DONE_JS)
        want = self.converter(photo, "--columns", "40", "--dither")
        if self.browser.evaluate(TEXT_JS) != want:
            self.fail(f"src: the text of the picture at the query's address is not the converter's ({status})")
        self.only_own_requests("src", allowed=(source,))

    def options_start_runs(self):
        photo = os.path.join(self.fixtures, "photo.png")
        self.open()
        self.load(photo)
        # A change while the last run still goes: only the newest run's
        # text is shown.
        self.set_option("columns", "90")
        self.set_option("columns", "30")
        self.set_option("threshold", "auto")
        time.sleep(0.2)
        self.browser.wait_for(DONE_JS)
        want = self.converter(photo, "--columns", "30", "--threshold", "auto")
        end = time.monotonic() + 30
        while self.browser.evaluate(TEXT_JS) != want and time.monotonic() < end:
            time.sleep(0.05)
        if self.browser.evaluate(TEXT_JS) != want:
            self.fail("options: after three changes the text is not the newest options' text")
        self.set_option("no-border", True)
        self.browser.wait_for(f"{TEXT_JS} !== {repr(want)}")
        if self.browser.evaluate(TEXT_JS) != self.converter(photo, "--columns", "30", "--threshold", "auto",
                                                            "--no-border"):
            self.fail("options: ticking No border does not give the converter's --no-border text")
        # Keeping the stored orientation reads the picture again.
        ppm = os.path.join(self.work, "wide.ppm")
        subprocess.run(["convert", photo, ppm], check=True)
        turned = os.path.join(self.work, "turned.jpg")
        jpeg = subprocess.run(["cjpeg", ppm], capture_output=True, check=True).stdout
        write(self.work, "turned.jpg", with_orientation(jpeg, 6))
        self.open("columns=30")
        self.load(turned)
        upright = self.browser.evaluate(TEXT_JS)
        self.set_option("no-orient", True)
        self.browser.wait_for(f"{TEXT_JS} !== {repr(upright)}")
        if self.browser.evaluate(TEXT_JS) != self.converter(turned, "--columns", "30", "--no-orient"):
            self.fail("options: ticking Keep the stored orientation does not give the converter's --no-orient text")
        self.only_own_requests("options")

    def hand_over(self, way, picture):
        """Gives the page `picture` as a reader would `way`: a drop on the
        drop zone or a paste, each carrying the file in a DataTransfer."""
        data = base64.b64encode(open(picture, "rb").read()).decode("ascii")
        self.browser.evaluate("document.getElementById('status').textContent = ''")
        self.browser.evaluate(f"""(() => {{
          const bytes = Uint8Array.from(atob('{data}'), (c) => c.charCodeAt(0));
          const carried = new DataTransfer();
          carried.items.add(new File([bytes], '{os.path.basename(picture)}', {{ type: 'image/png' }}));
          if ('{way}' === 'drop')
            document.getElementById('drop').dispatchEvent(
              new DragEvent('drop', {{ dataTransfer: carried, bubbles: true, cancelable: true }}));
          else
            document.dispatchEvent(new ClipboardEvent('paste', {{ clipboardData: carried, bubbles: true }}));
        }})()""")
        return self.browser.wait_for(DONE_JS)

    def drop_and_paste(self):
        # Each way in replaces the picture shown before it.
        cases = [("drop", "photo.png"), ("paste", "thin-lines.png"), ("paste", "photo.png"), ("drop", "thin-lines.png")]
        self.open("columns=30")
        for way, name in cases:
            picture = os.path.join(self.fixtures, name)
            status = self.hand_over(way, picture)
            if self.browser.evaluate(ERROR_JS):
                self.fail(f"{way} of {name}: the page says {status!r}")
            elif self.browser.evaluate(TEXT_JS) != self.converter(picture, "--columns", "30"):
                self.fail(f"{way} of {name}: the text is not the converter's")
        self.only_own_requests("drop and paste")

    def copy_and_download(self):
        photo = os.path.join(self.fixtures, "thin-lines.png")
        self.open("line-breaks=newline")
        self.load(photo)
        want = self.converter(photo, "--line-breaks", "newline")
        self.browser.evaluate("document.getElementById('copy').click()")
        copied = self.browser.evaluate("navigator.clipboard.readText()")
        if copied != want:
            self.fail("copy: the clipboard does not hold the text")
        preview = os.path.join(self.work, "want.xhtml")
        subprocess.run([self.cli, "-q", "--line-breaks", "newline", "--preview", preview, "-o", os.devnull, photo],
                       check=True)
        folder = tempfile.mkdtemp(prefix="downloads-", dir=self.work)
        self.browser.call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        # button, the file it saves, the bytes it must hold
        for button, saved, bytes_wanted in [("download-text", "thin-lines.txt", want.encode("utf-8")),
                                            ("download-preview", "thin-lines.xhtml", open(preview, "rb").read())]:
            self.browser.evaluate(f"document.getElementById('{button}').click()")
            path = os.path.join(folder, saved)
            end = time.monotonic() + 20
            while not os.path.exists(path) and time.monotonic() < end:
                time.sleep(0.05)
            time.sleep(0.2)  # the download's last write
            if not os.path.exists(path):
                self.fail(f"download: no {saved} was saved ({sorted(os.listdir(folder))})")
            elif open(path, "rb").read() != bytes_wanted:
                self.fail(f"download: {saved} does not hold the converter's bytes")
        self.only_own_requests("copy and download")

    def bad_input_keeps_the_text(self):
        photo = os.path.join(self.fixtures, "photo.png")
        jpeg = os.path.join(self.work, "photo.jpg")
        ppm = os.path.join(self.work, "photo.ppm")
        subprocess.run(["convert", photo, ppm], check=True)
        with open(jpeg, "wb") as out:
            subprocess.run(["cjpeg", ppm], stdout=out, check=True)
        jpeg_bytes = open(jpeg, "rb").read()
        png_bytes = open(photo, "rb").read()
        cases = [
            # name, the file, what the message must say
            ("not a picture", write(self.work, "notes.txt", b"just some words\n"), "not a picture"),
            ("empty file", write(self.work, "empty.png", b""), "not a picture"),
            ("changed PNG", damaged_png(photo, self.work), "damaged"),
            ("cut PNG", write(self.work, "cut.png", png_bytes[:len(png_bytes) // 2]), "damaged"),
            ("cut JPEG", write(self.work, "cut.jpg", jpeg_bytes[:len(jpeg_bytes) // 2]), "damaged"),
        ]
        self.open("columns=40")
        self.load(photo)
        want = self.browser.evaluate(TEXT_JS)
        if want != self.converter(photo, "--columns", "40"):
            self.fail("bad input: the first picture's text is not the converter's")
        for name, path, says in cases:
            status = self.load(path)
            if not self.browser.evaluate(ERROR_JS) or says not in status:
                self.fail(f"bad input, {name}: the status says {status!r}, not an error saying {says!r}")
            if self.browser.evaluate(TEXT_JS) != want:
                self.fail(f"bad input, {name}: the last text is gone")
        self.only_own_requests("bad input")

        # Over the pixel limit, and options the converter refuses.
        self.open("max-pixels=1000")
        status = self.load(photo)
        if not self.browser.evaluate(ERROR_JS) or "more than the limit of 1000 pixels" not in status:
            self.fail(f"over the limit: the status says {status!r}")
        for query, says in [("columns=0", "--columns must be a whole number from 1 to 4000"),
                            ("threshold=300", "--threshold must be auto or a whole number from 1 to 255"),
                            ("fill=star", "--fill must be one of dot, nbsp, minus, comma (got 'star')"),
                            ("line-breaks=crlf", "--line-breaks must be br or newline (got 'crlf')"),
                            ("colour=red", "no option --colour"),
                            ("dither&threshold=9", "--threshold and --dither both make the picture black and")]:
            self.open(query)
            status = self.browser.evaluate("document.getElementById('status').textContent")
            if not self.browser.evaluate(ERROR_JS) or says not in status:
                self.fail(f"query {query}: the status says {status!r}, not {says!r}")
        # A length no column count reaches: the converter's message, no text.
        self.open("max-length=5")
        status = self.load(photo)
        if not self.browser.evaluate(ERROR_JS) or "more than --max-length 5" not in status:
            self.fail(f"max-length: the status says {status!r}")


def main():
    page, cli, fixtures = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="web-page-")
    browser = Chromium()
    checks = Checks(browser, os.path.abspath(page), cli, fixtures, work)
    try:
        for check in (checks.picture_from_query, checks.options_start_runs, checks.drop_and_paste,
                      checks.copy_and_download,
                      checks.bad_input_keeps_the_text):
            before = len(checks.failures)
            check()
            print(f"{check.__name__}: {'ok' if len(checks.failures) == before else 'FAILED'}", flush=True)
    finally:
        browser.close()
        subprocess.run(["rm", "-rf", work])
    for failure in checks.failures:
        print("FAIL:", failure)
    sys.exit(1 if checks.failures else 0)


if __name__ == "__main__":
    main()
