#!/usr/bin/python3
"""How much the text looks like its picture, as a reader sees it.

Each picture is converted with each option set, the preview document is
rendered by headless Chromium (in the font the document names, or, for a
document of the default mode, in each font of --fonts), the rendered text's
box is photographed, and three figures are printed for every option set and
font:

  correlation  Pearson's r between the screenshot's darkness and the
               picture's darkness on a grid 40 squares wide (as many rows as
               the picture's proportions give); the picture is laid over
               white, darkness is 1 - luma (Rec. 601), averaged over each
               square
  aspect       how far the rendered box's width/height is off the picture's,
               in per cent (+: the text is wider than the picture)
  length       the text's length as written, in code points

  bench/text_fidelity.py --converter build/murgleimg-cli --jp2a bench/out/fidelity
"""

import argparse
import html
import io
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

try:
    import numpy as np
    import websocket  # noqa: F401 (the DevTools driver's: looked for here to install it)
    from PIL import Image, ImageOps
except ImportError:
    # The Debian packages serve Debian's own interpreter: go on there, and
    # install them first only if it lacks them too.
    stage = os.environ.get("FIDELITY_BOOTSTRAP")
    if stage == "installed":
        raise
    if stage == "debian":
        subprocess.run([os.path.join(ROOT, "scripts", "install-deps.sh"), "bench"],
                       stdout=sys.stderr, check=True)
    os.environ["FIDELITY_BOOTSTRAP"] = "installed" if stage == "debian" else "debian"
    os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__)] + sys.argv[1:])

# The DevTools driver the web page's tests use.
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from chromium_page import Chromium as ChromiumPage  # noqa: E402

GRID_COLUMNS = 40
DEFAULT_FONTS = "DejaVu Sans,FreeSerif,Noto Sans"
DEFAULT_SETS = [
    "plain=--columns 80 --block --no-border",
    "threshold=--columns 80 --block --no-border --threshold auto",
    "dither=--columns 80 --block --no-border --dither",
]
JP2A_FONT = "DejaVu Sans Mono"
# The size a preview document's text is drawn at (its <font size="2">), used
# for the pages this script writes too.
PAGE_FONT_PX = 13
PICTURE_SUFFIXES = (".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff", ".webp")


# ---------------------------------------------------------------- pictures

def picture_rgb(path):
    """The picture as the converter sees it: upright and laid over white."""
    with Image.open(path) as im:
        im = ImageOps.exif_transpose(im)
        rgba = im.convert("RGBA")
    white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, rgba).convert("RGB")


def grid_rows(width, height):
    return max(1, round(GRID_COLUMNS * height / width))


def darkness_grid(grey, rows):
    """Mean darkness over each square of a GRID_COLUMNS x rows grid laid over
    the whole of `grey` (an 8-bit grey image)."""
    small = grey.convert("F").resize((GRID_COLUMNS, rows), Image.BOX)
    return 1.0 - np.asarray(small, dtype=np.float64) / 255.0


def pearson(a, b):
    a = a.ravel() - a.mean()
    b = b.ravel() - b.mean()
    denominator = np.sqrt((a * a).sum() * (b * b).sum())
    return float((a * b).sum() / denominator) if denominator > 0 else float("nan")


def list_pictures(paths):
    pictures = []
    for path in paths:
        if os.path.isdir(path):
            pictures += sorted(os.path.join(path, name) for name in os.listdir(path)
                               if name.lower().endswith(PICTURE_SUFFIXES))
        else:
            pictures.append(path)
    return [os.path.abspath(p) for p in pictures]


# ---------------------------------------------------------------- browser

# Waits for the fonts and two frames, then gives the box of the text: the
# union of the rectangles of everything in the measured element (the whole
# body unless an element is marked), so a frame of rows is measured by its
# line boxes and a picture by its own box.
MEASURE_JS = """
(async () => {
  await document.fonts.ready;
  await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
  const target = document.querySelector('[data-fidelity]') || document.body;
  const range = document.createRange();
  range.selectNodeContents(target);
  let l = Infinity, t = Infinity, r = -Infinity, b = -Infinity;
  for (const q of range.getClientRects()) {
    if (q.width <= 0 || q.height <= 0) continue;
    l = Math.min(l, q.left); t = Math.min(t, q.top);
    r = Math.max(r, q.right); b = Math.max(b, q.bottom);
  }
  return JSON.stringify({x: l + scrollX, y: t + scrollY, width: r - l, height: b - t,
                         viewport: innerWidth});
})()
"""

# Puts one font before whatever the document names (its inline style too).
OVERRIDE_JS = """
(() => {
  const style = document.createElementNS('http://www.w3.org/1999/xhtml', 'style');
  style.textContent = '* { font-family: ' + %s + ' !important; }';
  (document.head || document.documentElement).appendChild(style);
})()
"""


class Chromium(ChromiumPage):
    """The one page every document is loaded into in turn, photographed at
    `scale` device pixels to the CSS pixel."""

    def __init__(self, executable, scale, width=1600, height=1200):
        super().__init__(executable, width, height, scale)
        self.scale = scale
        self.width, self.height = width, height
        self.page_width = width

    def shoot(self, url, font=None):
        """Loads `url` in the browser's one page, puts `font` first when
        given, and returns the box of its text and a PNG of exactly that box."""
        width = self.width
        while True:
            if self.page_width != width:
                self.viewport(width, self.height, self.scale)
                self.page_width = width
            self.navigate(url)
            if font:
                self.evaluate(OVERRIDE_JS % json.dumps(json.dumps(font)))
            box = json.loads(self.evaluate(MEASURE_JS))
            if box["width"] is None or box["width"] <= 0 or box["height"] <= 0:
                raise RuntimeError(f"nothing rendered in {url}")
            # A row that reaches the window's edge may have been wrapped: lay
            # the page out again in a window wide enough.
            if box["x"] + box["width"] < box["viewport"] - 16:
                break
            width *= 2
        clip = {k: box[k] for k in ("x", "y", "width", "height")}
        clip["scale"] = 1
        return box, self.screenshot(clip)


# ---------------------------------------------------------------- measuring

def file_url(path):
    return "file://" + os.path.abspath(path)


def measure(browser, url, picture_grey, font=None, shots=None, shot_name=None):
    box, png = browser.shoot(url, font)
    rows = grid_rows(*picture_grey.size)
    with Image.open(io.BytesIO(png)) as shot:
        shot_grey = shot.convert("RGB").convert("L")
    want = darkness_grid(picture_grey, rows)
    got = darkness_grid(shot_grey, rows)
    picture_ratio = picture_grey.size[0] / picture_grey.size[1]
    aspect = (box["width"] / box["height"]) / picture_ratio - 1.0
    if shots:
        save_shot(shots, shot_name, png, want, got)
    return pearson(want, got), aspect * 100.0


def save_shot(directory, name, png, want, got):
    """The screenshot, and the two darkness grids side by side (the picture's
    left, the text's right), each square 8 pixels."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name + ".png"), "wb") as f:
        f.write(png)
    gap = np.zeros((want.shape[0], 1))
    both = np.hstack([want, gap, got])
    grid = Image.fromarray(np.uint8(255 - np.clip(both, 0, 1) * 255))
    grid.resize((grid.size[0] * 8, grid.size[1] * 8), Image.NEAREST).save(
        os.path.join(directory, name + "-grid.png"))


def page_of_text(path, text, font):
    """A page that shows `text` as a terminal would: preformatted, black on
    white, in `font`."""
    with open(path, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><head><meta charset="utf-8"/><style>'
                'body{background:#fff;color:#000;margin:8px}'
                f'pre{{font-family:"{font}";font-size:{PAGE_FONT_PX}px;line-height:normal;margin:0}}'
                f'</style></head><body><pre data-fidelity="">{html.escape(text)}</pre></body></html>')


def page_of_picture(path, picture):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><head><meta charset="utf-8"/></head>'
                '<body style="background:#fff;margin:8px">'
                f'<img src="{html.escape(file_url(picture))}" '
                'style="display:block"/></body></html>')


def font_installed(family):
    found = subprocess.run(["fc-match", "-f", "%{family}", family], capture_output=True, text=True)
    return family.lower() in [f.strip().lower() for f in found.stdout.split(",")]


def file_name(text):
    """`text` with only letters, digits, - and _ (a set's name may be its options)."""
    return "".join(c for c in text.replace(" ", "") if c.isalnum() or c in "-_").strip("-") or "set"


def named_font(options):
    """The font a set's --font gives its document, or None."""
    for i, option in enumerate(options):
        if option == "--font" and i + 1 < len(options):
            return options[i + 1]
        if option.startswith("--font="):
            return option[len("--font="):]
    return None


def parse_set(text):
    name, sep, options = text.partition("=")
    if not sep:
        name, options = text, text
    return name.strip(), shlex.split(options)


def flattened_copy(picture, work):
    """The picture upright over white as an RGB PNG: jp2a takes only PNG and
    JPEG, and reads transparency its own way."""
    path = os.path.join(work, "flat-" + os.path.splitext(os.path.basename(picture))[0] + ".png")
    picture_rgb(picture).save(path)
    return path


class Row:
    def __init__(self, set_name, label):
        self.set_name = set_name
        self.label = label
        self.cells = {}  # picture name -> {"r", "aspect", "length"} or {"error"}

    def length_ratio(self, other, names):
        """This row's total length over `other`'s, on the pictures both made."""
        both = [n for n in names if "length" in self.cells.get(n, {}) and "length" in other.cells.get(n, {})]
        total = sum(other.cells[n]["length"] for n in both)
        return sum(self.cells[n]["length"] for n in both) / total if total else float("nan")

    def summary(self, names):
        done = [self.cells[n] for n in names if "r" in self.cells.get(n, {})]
        if not done:
            return None
        return {
            "mean_r": float(np.nanmean([c["r"] for c in done])),
            "mean_abs_aspect": float(np.mean([abs(c["aspect"]) for c in done])),
            "worst_aspect": max((c["aspect"] for c in done), key=abs),
            "length": sum(c["length"] for c in done),
            "complete": len(done) == len(names),
        }


def print_table(rows, names, out, against=None):
    """A Markdown table; with `against` (a set's name), each row's length is
    also given as a share of that set's on the same pictures."""
    base = next((r for r in rows if r.set_name == against), None)
    head = ["set / font"] + names + ["mean r", "aspect (mean abs, worst)", "length"]
    if base:
        head.append(f"length / {against}")
    out.write("| " + " | ".join(head) + " |\n")
    out.write("|" + "---|" * len(head) + "\n")
    for row in rows:
        cells = [row.label]
        for n in names:
            c = row.cells.get(n, {})
            cells.append(f"{c['r']:.2f}" if "r" in c else "failed")
        s = row.summary(names)
        if s:
            star = "" if s["complete"] else " (not all)"
            cells += [f"{s['mean_r']:.2f}{star}",
                      f"{s['mean_abs_aspect']:.1f} %, {s['worst_aspect']:+.1f} %",
                      f"{s['length']:,}".replace(",", " ")]
        else:
            cells += ["", "", ""]
        if base:
            cells.append(f"{row.length_ratio(base, names):.2f}")
        out.write("| " + " | ".join(cells) + " |\n")


# ---------------------------------------------------------------- runs

def run_sets(args, browser, pictures, greys, work, rows):
    fonts = [f.strip() for f in args.fonts.split(",") if f.strip()]
    for text in args.set or DEFAULT_SETS:
        name, options = parse_set(text)
        slug = file_name(name)
        named = named_font(options)
        labels = [(f"{name} / {named}", None)] if named else [(f"{name} / {f}", f) for f in fonts]
        set_rows = [Row(name, label) for label, _ in labels]
        rows += set_rows
        for picture in pictures:
            stem = os.path.splitext(os.path.basename(picture))[0]
            doc = os.path.join(work, f"{slug}-{stem}.xhtml")
            txt = os.path.join(work, f"{slug}-{stem}.txt")
            done = subprocess.run([args.converter] + options + ["-q", "--preview", doc, "-o", txt, picture],
                                  capture_output=True, text=True, timeout=600)
            if done.returncode != 0:
                for row in set_rows:
                    row.cells[stem] = {"error": f"exit {done.returncode}: {done.stderr.strip()}"}
                print(f"{name} {stem}: exit {done.returncode}: {done.stderr.strip()}", file=sys.stderr)
                continue
            with open(txt, encoding="utf-8") as f:
                length = len(f.read())
            for row, (label, font) in zip(set_rows, labels):
                shot_name = file_name(f"{name}-{font or named}-{stem}")
                try:
                    r, aspect = measure(browser, file_url(doc), greys[stem], font, args.shots, shot_name)
                except RuntimeError as e:  # a page that shows nothing fails its cell, not the run
                    row.cells[stem] = {"error": str(e)}
                    print(f"{row.label}: {stem}: {e}", file=sys.stderr)
                    continue
                row.cells[stem] = {"r": r, "aspect": aspect, "length": length}
                progress(f"{row.label}: {stem} r={r:.2f} aspect={aspect:+.1f}% length={length}")


def run_jp2a(args, browser, pictures, greys, work, rows):
    row = Row("jp2a", f"jp2a --invert --width=80 / {JP2A_FONT}")
    rows.append(row)
    for picture in pictures:
        stem = os.path.splitext(os.path.basename(picture))[0]
        done = subprocess.run(["jp2a", "--invert", "--width=80", flattened_copy(picture, work)],
                              capture_output=True, text=True, timeout=600)
        if done.returncode != 0:
            row.cells[stem] = {"error": f"exit {done.returncode}: {done.stderr.strip()}"}
            continue
        page = os.path.join(work, f"jp2a-{stem}.html")
        page_of_text(page, done.stdout, JP2A_FONT)
        r, aspect = measure(browser, file_url(page), greys[stem], None, args.shots, f"jp2a-{stem}")
        row.cells[stem] = {"r": r, "aspect": aspect, "length": len(done.stdout)}
        progress(f"{row.label}: {stem} r={r:.2f} aspect={aspect:+.1f}%")


def run_self_test(browser, pictures, greys, work, shots):
    """Each picture shown as itself must give r close to 1 and its own
    proportions; a wrong crop, a misplaced grid or a lost transparency shows
    here first."""
    failed = 0
    for picture in pictures:
        stem = os.path.splitext(os.path.basename(picture))[0]
        page = os.path.join(work, f"self-{stem}.html")
        page_of_picture(page, picture)
        r, aspect = measure(browser, file_url(page), greys[stem], None, shots, f"self-{stem}")
        ok = r >= 0.995 and abs(aspect) <= 0.5
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {stem}: r={r:.4f} aspect={aspect:+.2f} %")
    print(f"self-test: {len(pictures) - failed} passed, {failed} failed")
    return failed == 0


def progress(line):
    if not QUIET:
        print(line, file=sys.stderr, flush=True)


QUIET = False


def main():
    global QUIET
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog=__doc__.split("\n\n", 1)[1], formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pictures", nargs="+", help="picture files or directories of them "
                        "(bench/fidelity_pictures.sh collects a varied set)")
    parser.add_argument("--converter", default=os.path.join(ROOT, "build", "murgleimg-cli"),
                        help="the murgleimg-cli to measure (default: build/murgleimg-cli)")
    parser.add_argument("--set", action="append", metavar="NAME=OPTIONS",
                        help="an option set of the converter, repeatable; a set with --font is rendered "
                        "in the font its document names, the others in each of --fonts "
                        "(default: --columns 80 --block --no-border, with --threshold auto, with --dither)")
    parser.add_argument("--fonts", default=DEFAULT_FONTS,
                        help=f"fonts for documents that name none of their own (default: {DEFAULT_FONTS})")
    parser.add_argument("--jp2a", action="store_true",
                        help=f"add jp2a --invert --width=80, its text shown in {JP2A_FONT}")
    parser.add_argument("--self-test", action="store_true",
                        help="show each picture as an image instead, which must give r >= 0.995 and "
                        "its own proportions within 0.5 %%; exit 1 otherwise")
    parser.add_argument("--against", metavar="NAME",
                        help="add each row's total length as a share of set NAME's (or jp2a's) "
                        "on the same pictures")
    parser.add_argument("--json", metavar="FILE", help="also write every figure as JSON")
    parser.add_argument("--shots", metavar="DIR",
                        help="keep each screenshot and the two darkness grids side by side")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="device pixels per CSS pixel of the screenshots (default 1)")
    parser.add_argument("--chromium", default="/usr/bin/chromium", help="the browser (default: %(default)s)")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress lines")
    args = parser.parse_args()
    QUIET = args.quiet

    pictures = list_pictures(args.pictures)
    if not pictures:
        parser.error("no pictures")
    if not shutil.which(args.chromium):
        subprocess.run([os.path.join(ROOT, "scripts", "install-deps.sh"), "bench"],
                       stdout=sys.stderr, check=True)
    if not args.self_test:
        if not os.access(args.converter, os.X_OK):
            parser.error(f"no converter at {args.converter} (cmake --build build --target murgleimg-cli)")
        wanted = [f.strip() for f in args.fonts.split(",")] + [JP2A_FONT]
        wanted += [f for f in (named_font(parse_set(t)[1]) for t in args.set or []) if f and not os.path.isfile(f)]
        missing = [f for f in wanted if f and not font_installed(f)]
        if missing:
            parser.error("fonts not installed: " + ", ".join(missing) + " (scripts/install-deps.sh bench)")
    stems = [os.path.splitext(os.path.basename(p))[0] for p in pictures]
    if len(set(stems)) != len(stems):
        parser.error("two pictures have the same name")
    greys = {stem: picture_rgb(p).convert("L") for stem, p in zip(stems, pictures)}

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="fidelity-")
    browser = Chromium(args.chromium, args.scale)
    try:
        if args.self_test:
            return 0 if run_self_test(browser, pictures, greys, work, args.shots) else 1
        rows = []
        run_sets(args, browser, pictures, greys, work, rows)
        if args.jp2a:
            run_jp2a(args, browser, pictures, greys, work, rows)
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    elapsed = time.monotonic() - started

    if args.against and not any(r.set_name == args.against for r in rows):
        print(f"--against {args.against}: no such set", file=sys.stderr)
    print_table(rows, stems, sys.stdout, args.against)
    print(f"\n{len(pictures)} pictures, {len(rows)} rows, {elapsed:.1f} s", file=sys.stderr)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"pictures": dict(zip(stems, pictures)), "grid_columns": GRID_COLUMNS,
                       "seconds": elapsed,
                       "rows": [{"set": r.set_name, "label": r.label, "pictures": r.cells, "summary": r.summary(stems)}
                                for r in rows]}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
