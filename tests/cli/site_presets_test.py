#!/usr/bin/env python3
"""--for SITE and --parts N, counted here as each site counts: the text is
within the site's limit and one column more would pass it; rows end as the
site shows them; the messages of --parts each fit, and joined they are the
text of the same columns made in one piece.

    site_presets_test.py CLI
"""
import os
import subprocess
import sys
import tempfile
import unicodedata

import regex

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PHOTO = os.path.join(ROOT, "tests", "fixtures", "photo.png")


def weighted_nfc(text):
    """Code points after NFC, most scripts' letters and marks weighing one
    and the rest two."""
    light = ((0, 4351), (8192, 8205), (8208, 8223), (8242, 8247))
    return sum(1 if any(a <= ord(c) <= b for a, b in light) else 2 for c in unicodedata.normalize("NFC", text))


COUNTS = {
    "code points": len,
    "utf16": lambda t: len(t.encode("utf-16-le")) // 2,
    "graphemes": lambda t: len(regex.findall(r"\X", t)),
    "weighted nfc": weighted_nfc,
}

# site | limit | how it counts | most UTF-8 bytes (0: none) | row end
SITES = [
    ("discord", 2000, "code points", 0, "\n"),
    ("discord-nitro", 4000, "code points", 0, "\n"),
    ("mastodon", 500, "graphemes", 0, "\n"),
    ("mastodon=1200", 1200, "graphemes", 0, "\n"),
    ("bluesky", 300, "graphemes", 3000, "\n"),
    ("x", 280, "weighted nfc", 0, "\n"),
    ("telegram", 4096, "utf16", 0, "\n"),
    ("slack", 4000, "code points", 0, "\n"),
    ("reddit", 10000, "code points", 0, "  \n"),
]


def fits(text, limit, count, most_bytes):
    return COUNTS[count](text) <= limit and (most_bytes == 0 or len(text.encode("utf-8")) <= most_bytes)


def run(cli, picture, *args):
    result = subprocess.run([cli, "-q", "--block"] + list(args) + [picture], capture_output=True)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def rows_of(text, row_end):
    return [r for r in text.split(row_end) if r]


def main():
    cli = sys.argv[1]
    failures = []
    work = tempfile.mkdtemp()
    # Four times the fixture: enough columns (over 100) that every limit
    # takes some away.
    big = os.path.join(work, "big.png")
    subprocess.run(["convert", PHOTO, "-resize", "400%", big], check=True)

    _, own, _ = run(cli, big, "--line-breaks", "newline")
    own_columns = COUNTS["graphemes"](own.split("\n")[0])

    for site, limit, count, most_bytes, row_end in SITES:
        status, text, err = run(cli, big, "--for", site)
        if status != 0:
            failures.append("%s: exit %d: %s" % (site, status, err.strip()))
            continue
        rows = rows_of(text, row_end)
        columns = COUNTS["graphemes"](rows[0])
        # The same columns with plain line breaks, and one more.
        _, plain, _ = run(cli, big, "--columns", str(columns), "--line-breaks", "newline")
        _, wider, _ = run(cli, big, "--columns", str(columns + 1), "--line-breaks", "newline")
        as_posted = lambda t: t.replace("\n", row_end)
        checks = {
            "within %d %s" % (limit, count): fits(text, limit, count, most_bytes),
            "one column more does not fit": columns == own_columns
            or not fits(as_posted(wider), limit, count, most_bytes),
            "no <br/>, every row ended by %r" % row_end: "<br/>" not in text and text.endswith(row_end)
            and text.count("\n") == text.count(row_end),
            "the text of --columns %d with the site's line breaks" % columns: text == as_posted(plain),
        }
        failures += ["%s: %s" % (site, name) for name, ok in checks.items() if not ok]

        # The same in three messages: more columns, each message within the
        # limit, cut at row ends, and together the text of those columns.
        out = os.path.join(work, site.replace("=", "-") + ".txt")
        status, _, err = run(cli, big, "--for", site, "--parts", "3", "-o", out)
        if status != 0:
            failures.append("%s --parts 3: exit %d: %s" % (site, status, err.strip()))
            continue
        messages = []
        while os.path.exists(out[:-4] + ".%d.txt" % (len(messages) + 1)):
            with open(out[:-4] + ".%d.txt" % (len(messages) + 1), encoding="utf-8") as f:
                messages.append(f.read())
        if not messages:
            failures.append("%s --parts 3: no NAME.1.txt" % site)
            continue
        whole = "".join(messages)
        part_columns = COUNTS["graphemes"](rows_of(whole, row_end)[0])
        _, plain, _ = run(cli, big, "--columns", str(part_columns), "--line-breaks", "newline")
        checks = {
            "at most 3 messages": len(messages) <= 3,
            "every message within the limit": all(fits(m, limit, count, most_bytes) for m in messages),
            "every message ends at a row end": all(m.endswith(row_end) for m in messages),
            "joined, the text of --columns %d" % part_columns: whole == as_posted(plain),
            "at least the columns of one message": part_columns >= columns,
        }
        failures += ["%s --parts 3: %s" % (site, name) for name, ok in checks.items() if not ok]

    for f in failures:
        print("FAIL:", f)
    print("%d sites, %d failures" % (len(SITES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
