#!/usr/bin/python3
"""Draws the README's picture of the web page: the page built in build/web/
with a photograph converted at --columns 80 --threshold auto, as headless
Chromium shows it, into docs/web-page.png.

    scripts/web-shot.py [BUILD_DIR]
"""
import os
import subprocess
import sys
import tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
from chromium_page import Chromium  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    work = tempfile.mkdtemp(prefix="web-shot-")
    # The photograph: ImageMagick's built-in "rose:", as in the other
    # pictures of the README.
    rose = os.path.join(work, "rose.png")
    subprocess.run(["convert", "rose:", "-resize", "400%", rose], check=True)
    browser = Chromium(width=1280, height=760)
    try:
        browser.navigate(f"file://{build}/web/murgleimg.html?columns=80&threshold=auto")
        browser.set_input_files("#file", [rose])
        browser.wait_for("/ in \\d+ ms/.test(document.getElementById('status').textContent)")
        shot = os.path.join(work, "shot.png")
        with open(shot, "wb") as f:
            f.write(browser.screenshot())
    finally:
        browser.close()
    out = os.path.join(root, "docs", "web-page.png")
    subprocess.run(["convert", shot, "-resize", "75%", out], check=True)
    subprocess.run(["rm", "-rf", work])
    print(out)


if __name__ == "__main__":
    main()
