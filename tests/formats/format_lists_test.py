#!/usr/bin/env python3
"""The files that list the picture formats outside the program say what the
program's table of formats says: the desktop entry's MIME types, the shell
completion's picture extensions, and the README's table of formats (each
format in a row that names what reads it and the Debian packages to
install). Prints every difference and fails if there is one.

    format_lists_test.py LIST_FORMATS SOURCE_DIR
"""
import re
import subprocess
import sys


def table(program):
    """The formats as the program lists them."""
    formats = []
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        name, read_by, extensions, mime, module, packages = line.split("\t")
        words = lambda field: [] if field == "-" else field.split()
        formats.append({"name": name, "read_by": read_by, "extensions": words(extensions), "mime": words(mime),
                        "module": None if module == "-" else module, "packages": words(packages)})
    return formats


def compare(what, listed, expected):
    """The differences between a list in a file and what the table gives."""
    problems = ["%s lists %s, which no format has" % (what, item) for item in sorted(listed - expected)]
    problems += ["%s does not list %s" % (what, item) for item in sorted(expected - listed)]
    return problems


def desktop_mime_types(path):
    for line in open(path, encoding="utf-8"):
        if line.startswith("MimeType="):
            return {t for t in line.strip()[len("MimeType="):].split(";") if t}
    return set()


def completion_extensions(path):
    """The extensions of the picture argument: the pattern of the _filedir
    that ends the completion function, past its options' own."""
    patterns = re.findall(r"^    _filedir '([^']*)'$", open(path, encoding="utf-8").read(), re.M)
    return {e for pattern in patterns for e in pattern.split("|")}


def readme_rows(path):
    """The README's table of formats: (formats cell, the rest of the row)."""
    rows, inside = [], False
    for line in open(path, encoding="utf-8"):
        if line.startswith("| formats | read by |"):
            inside = True
            continue
        if inside and not line.startswith("|"):
            break
        if inside and not line.startswith("|---"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            rows.append((cells[0], " | ".join(cells[1:])))
    return rows


def cell_formats(cell):
    """The formats a cell of the first column names: "HEIC / HEIF (the
    primary image)" names HEIC and HEIF."""
    return {name.strip() for name in re.split(r"[,/]", re.sub(r"\([^)]*\)", "", cell))}


def readme_problems(path, formats):
    rows = readme_rows(path)
    if not rows:
        return ["the README has no table of formats"]
    problems = []
    for f in formats:
        named = [rest for cell, rest in rows if f["name"] in cell_formats(cell)]
        if len(named) != 1:
            problems.append("the README's table names %s in %d rows, not one" % (f["name"], len(named)))
            continue
        # A module format built into the programs has no module to name.
        for needed in ([f["module"]] if f["read_by"] != "rows" and f["module"] else []) + f["packages"]:
            if "`%s`" % needed not in named[0]:
                problems.append("the README's row of %s does not name `%s`" % (f["name"], needed))
    return problems


def main():
    program, source = sys.argv[1], sys.argv[2]
    formats = table(program)
    if not formats:
        print("FAIL: the program lists no formats")
        return 1
    mime = {t for f in formats for t in f["mime"]}
    extensions = {e for f in formats for e in f["extensions"]}
    problems = compare("the desktop entry", desktop_mime_types(source + "/dist/murgleimg.desktop"), mime)
    problems += compare("the completion", completion_extensions(source + "/dist/murgleimg-cli.bash-completion"),
                        extensions)
    problems += readme_problems(source + "/README.md", formats)
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
