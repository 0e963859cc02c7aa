#!/usr/bin/env python3
"""Makes the one self-contained page: web/page.html with its styles, its
script, its worker's script, the converter's option table (JSON) and the
WebAssembly module (base64) put in place of the markers that name them.

    inline_page.py WEB_DIR MODULE.wasm OPTIONS.json OUT.html
"""
import base64
import sys


def main():
    web, module, options, out = sys.argv[1:5]
    with open(f"{web}/page.html", encoding="utf-8") as f:
        page = f.read()
    parts = {
        "/*@STYLE@*/": open(f"{web}/page.css", encoding="utf-8").read(),
        "/*@WORKER@*/": open(f"{web}/worker.js", encoding="utf-8").read(),
        "/*@SCRIPT@*/": open(f"{web}/page.js", encoding="utf-8").read(),
        "@OPTIONS@": open(options, encoding="utf-8").read(),
        "@MODULE@": base64.b64encode(open(module, "rb").read()).decode("ascii"),
    }
    for marker, text in parts.items():
        if page.count(marker) != 1:
            sys.exit(f"page.html must hold {marker} once")
        # The scripts and the table sit inside <script> elements.
        if marker != "@MODULE@" and "</script" in text.lower():
            sys.exit(f"{marker}: a script may not contain </script")
        page = page.replace(marker, text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
