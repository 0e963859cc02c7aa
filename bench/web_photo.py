#!/usr/bin/python3
"""Times the web page on a 12-megapixel photograph at --columns 80 in
headless Chromium, against the converter on the same file in the same run
(turn by turn, so that a busy machine weighs on both alike), gives the
median of each stage the page timed (its status's data-stages: reading the
file, the worker's decoding, the pixels' way into the module, the run),
and the page's size and its module's.

    bench/web_photo.py [--page build/web/murgleimg.html] [--cli build/murgleimg-cli] [--runs 5] [PHOTO]

Without PHOTO, one is made: the test photograph enlarged to 4000 x 3000
with noise, as a JPEG of quality 90 (4:2:0).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium_page import Chromium  # noqa: E402

DONE_JS = ("(() => { const s = document.getElementById('status');"
           " return s.classList.contains('error') || / in \\d+ ms/.test(s.textContent) ? s.textContent : ''; })()")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", default=os.path.join(root, "build", "web", "murgleimg.html"))
    parser.add_argument("--cli", default=os.path.join(root, "build", "murgleimg-cli"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("photo", nargs="?")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    work = tempfile.mkdtemp(prefix="web-bench-")
    photo = args.photo
    if not photo:
        ppm = os.path.join(work, "big.ppm")
        subprocess.run(["convert", os.path.join(root, "tests", "fixtures", "photo.png"), "-resize", "4000x3000!",
                        "-attenuate", "0.3", "+noise", "Gaussian", ppm], check=True)
        photo = os.path.join(work, "big.jpg")
        with open(photo, "wb") as out:
            subprocess.run(["cjpeg", "-quality", "90", ppm], stdout=out, check=True)
    photo = os.path.abspath(photo)
    browser = Chromium()
    page_times, run_times, cli_times = [], [], []
    stages = {}  # stage name: its times, run by run
    try:
        want = subprocess.run([args.cli, "-q", "--columns", "80", photo], capture_output=True, check=True).stdout
        for _ in range(args.runs):
            browser.navigate(f"file://{page}?columns=80")
            started = time.monotonic()
            browser.set_input_files("#file", [photo])
            status = browser.wait_for(DONE_JS, timeout=300)
            page_times.append(time.monotonic() - started)
            if browser.evaluate("document.getElementById('text').textContent").encode("utf-8") != want:
                sys.exit(f"the page's text is not the converter's: {status}")
            run_times.append(int(status.split(" in ")[1].split(" ms")[0]) / 1000)
            # (A page built before the stages were kept has none.)
            timed = browser.evaluate("document.getElementById('status').dataset.stages || '[]'")
            for name, ms in json.loads(timed):
                stages.setdefault(name, []).append(ms)
            started = time.monotonic()
            subprocess.run([args.cli, "-q", "--columns", "80", photo], stdout=subprocess.DEVNULL, check=True)
            cli_times.append(time.monotonic() - started)
        photo_size = os.path.getsize(photo)
    finally:
        browser.close()
        subprocess.run(["rm", "-rf", work])
    html = os.path.getsize(page)
    wasm = os.path.join(os.path.dirname(page), "murgleimg.wasm")
    print(f"photograph: {os.path.basename(photo)} ({photo_size} bytes)")
    print(f"page, file chosen to text shown: median {statistics.median(page_times):.2f} s "
          f"(min {min(page_times):.2f}) over {args.runs} runs")
    print(f"  of which the run in the worker: median {statistics.median(run_times):.2f} s")
    print("  stages in the page (median ms):")
    for name, times in stages.items():
        print(f"    {name:<36} {statistics.median(times):7.0f}")
    print(f"converter, whole process: median {statistics.median(cli_times):.2f} s (min {min(cli_times):.2f})")
    print(f"page / converter: {statistics.median(page_times) / statistics.median(cli_times):.1f}")
    print(f"size: page {html} bytes (module inside), module alone {os.path.getsize(wasm)} bytes")
    print(f"load average: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
