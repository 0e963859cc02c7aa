#!/usr/bin/env python3
"""Writes the hostile and extreme images of cases.txt into a folder.

    make_corpus.py DIR

Everything is made here: small pictures drawn with ImageMagick's convert,
and the damaged, lying and unusual files put together byte by byte. The
reference picture ref.png is written again in every lossless format the
toolkit reads, so that each of those can be held against it; the formats
read through their own libraries are written by format_corpus.py.
"""
import os
import struct
import subprocess
import sys
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

W, H = 64, 48


def path(name):
    return os.path.join(out, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def le16(v): return struct.pack("<H", v)
def le32(v): return struct.pack("<I", v)
def be16(v): return struct.pack(">H", v)
def be32(v): return struct.pack(">I", v)


def png_chunk(kind, body):
    return be32(len(body)) + kind + body + be32(zlib.crc32(kind + body))


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png(width, height, rows, color_type=2, bit_depth=8, extra=b""):
    """A PNG of raw rows (each without its filter byte)."""
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\0" + r for r in rows)
    return (PNG_SIGNATURE + png_chunk(b"IHDR", ihdr) + extra +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


# --- the reference picture: white, black, grey, blue and red areas -----------
# Blue is dark (red below 255) without being ink; red is neither.
convert("-size", f"{W}x{H}", "xc:white", "+antialias",
        "-fill", "black", "-draw", "rectangle 4,4 30,40",
        "-fill", "#808080", "-draw", "circle 45,20 45,8",
        "-fill", "blue", "-draw", "rectangle 34,34 60,44",
        "-fill", "red", "-draw", "rectangle 50,2 62,10",
        "-depth", "8", "-type", "TrueColor", "-define", "png:color-type=2", path("ref.png"))
rgb = subprocess.run(["convert", path("ref.png"), "-depth", "8", "rgb:-"],
                     check=True, capture_output=True).stdout
assert len(rgb) == W * H * 3
ref_rows = [rgb[y * W * 3:(y + 1) * W * 3] for y in range(H)]
palette = sorted({ref_rows[y][x:x + 3] for y in range(H) for x in range(0, W * 3, 3)})
index = {c: i for i, c in enumerate(palette)}

# The same pixels in the other lossless formats.
for name, args in [
    ("ref.bmp", ["BMP3:"]),
    ("ref-palette.bmp", ["-type", "Palette", "BMP3:"]),
    ("ref-rle.bmp", ["-type", "Palette", "-compress", "RLE", "BMP3:"]),
    ("ref.gif", ["GIF:"]),
    ("ref-interlaced.gif", ["-interlace", "GIF", "GIF:"]),
    ("ref.pcx", ["PCX:"]),
    ("ref.ppm", ["PPM:"]),
    ("ref.xpm", ["XPM:"]),
    ("ref.ico", ["ICO:"]),
    ("ref.tif", ["TIFF:"]),
    ("ref-lzw.tif", ["-compress", "LZW", "TIFF:"]),
    ("ref-palette.png", ["-type", "Palette", "PNG8:"]),
    ("ref-interlaced.png", ["-interlace", "PNG", "PNG24:"]),
    ("ref-16.png", ["PNG48:"]),
]:
    convert(path("ref.png"), *args[:-1], args[-1] + path(name))

# Targa has no signature and two row orders; both are written here, and a
# run-length coded one, since convert's own Targa files differ in row order.
def tga_header(image_type, descriptor):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, W, H, 24, descriptor)


bgr_rows = [b"".join(r[x:x + 3][::-1] for x in range(0, W * 3, 3)) for r in ref_rows]
write("ref-bottom-up.tga", tga_header(2, 0x00) + b"".join(reversed(bgr_rows)))
write("ref-top-down.tga", tga_header(2, 0x20) + b"".join(bgr_rows))


def tga_rle_row(row):
    pixels = [row[x:x + 3] for x in range(0, len(row), 3)]
    packets, i = b"", 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        packets += bytes([0x80 | (run - 1)]) + pixels[i]
        i += run
    return packets


write("ref-rle.tga", tga_header(10, 0x20) + b"".join(tga_rle_row(r) for r in bgr_rows))
# Comments where the toolkit's reader allows them, and text after the magic number.
write("ref-comments.ppm", f"# made by hand\nP6 rest of the line\n# size\n{W} {H}\n255\n".encode() + rgb)
# A largest sample value of 0 (the reader divides by it), and sizes written as
# negative numbers, which the reader takes as huge ones.
write("max-zero.pgm", b"P5\n4 4\n0\n" + bytes(range(16)))
write("negative-size.ppm", b"P6\n-21846 -65535\n255\n" + bytes(64))
# Targa headers the decoder trusts: colour indices without a palette (it
# reads the missing palette), a palette entry of 255 bits (read into four
# bytes), and 32-bit pixels whose transparency it has made no room for.
def tga(image_type, bits, mapped=0, palette_bits=0, palette_start=0, palette_length=0, data=b""):
    return struct.pack("<BBBHHBHHHHBB", 0, mapped, image_type, palette_start, palette_length, palette_bits, 0, 0,
                       4, 4, bits, 0x20) + data


# (Its palette start is not 0 only so that it does not read as an icon file.)
write("indexed-without-palette.tga", tga(1, 8, palette_start=1, palette_length=200, data=bytes(16)))
write("palette-entry-too-wide.tga", tga(2, 24, mapped=1, palette_bits=255, palette_length=2, data=bytes(600)))
write("alpha-without-room.tga", tga(2, 32, mapped=1, palette_bits=24, palette_length=1, data=bytes(67)))
write("ref-ascii.ppm", f"P3\n# plain\n{W} {H}\n255\n".encode() +
      "\n".join(" ".join(str(b) for b in r) for r in ref_rows).encode() + b"\n")


# Amiga interleaved bitmap: one plane per bit of the palette index.
def ilbm(width, height, planes, cmap, plane_rows, transparent=0):
    bmhd = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 0, 0, 0, transparent, 10, 11, 320, 200)
    body = b"".join(plane_rows)
    form = b"ILBM" + b"BMHD" + be32(len(bmhd)) + bmhd + b"CMAP" + be32(len(cmap)) + cmap
    form += b"BODY" + be32(len(body)) + body + (b"\0" if len(body) % 2 else b"")
    return b"FORM" + be32(len(form)) + form


planes = 3
row_bytes = (W + 15) // 16 * 2
plane_rows = []
for r in ref_rows:
    idx = [index[r[x:x + 3]] for x in range(0, W * 3, 3)]
    for p in range(planes):
        bits = bytearray(row_bytes)
        for x, v in enumerate(idx):
            if v >> p & 1:
                bits[x // 8] |= 0x80 >> (x % 8)
        plane_rows.append(bytes(bits))
cmap = b"".join(palette) + b"\0\0\0" * (2 ** planes - len(palette))
write("ref.iff", ilbm(W, H, planes, cmap, plane_rows))
# What the Amiga picture decoder trusts: a transparent colour past the
# palette (it writes there), no bit planes (it divides by their number), and
# 24 bit planes without a palette (it reads the missing palette).
write("transparent-past-palette.iff", ilbm(W, H, planes, cmap, plane_rows, transparent=60000))
write("no-planes.iff", ilbm(W, H, 0, cmap, [b"\0" * 64]))
write("no-palette.iff", ilbm(4, 4, 24, b"", [b"\0" * 2] * 96).replace(b"CMAP" + be32(0), b"ANNO" + be32(0)))


# Animated cursor: a RIFF file holding the icon as its first frame.
def riff(form, chunks):
    body = form + b"".join(k + le32(len(v)) + v + (b"\0" if len(v) % 2 else b"") for k, v in chunks)
    return b"RIFF" + le32(len(body)) + body


def ani(icon, icons=1, steps=1, sequence=None):
    anih = struct.pack("<9I", 36, icons, steps, 0, 0, 0, 0, 10, 1)
    chunks = [(b"anih", anih)]
    if sequence is not None:
        chunks.append((b"seq ", b"".join(le32(i) for i in sequence)))
    frames = b"fram" + b"icon" + le32(len(icon)) + icon
    return riff(b"ACON", chunks + [(b"LIST", frames)])


write("ref.ani", ani(read("ref.ico")))
# Counts and indices the cursor's decoder would trust: more steps than icons
# (a step then shows no icon), a step naming an icon that is not there, and
# a step count that asks for gigabytes.
write("steps-without-icons.ani", ani(read("ref.ico"), icons=1, steps=3))
write("step-past-icons.ani", ani(read("ref.ico"), icons=1, steps=1, sequence=[5]))
write("huge-step-count.ani", ani(read("ref.ico"), icons=0x50000100, steps=0x50000100))
write("icon-size-lies.ani", ani(read("ref.ico"))[:-len(read("ref.ico")) - 4] + le32(0xFFFFFFF0) + read("ref.ico"))
write("riff-without-cursor.wav", riff(b"WAVE", [(b"fmt ", bytes(16)), (b"data", bytes(64))]))

# First page and first frame: a second page or frame follows that differs.
convert(path("ref.png"), "(", path("ref.png"), "-negate", ")", path("pages.tif"))
convert("-delay", "10", path("ref.png"), "(", path("ref.png"), "-negate", ")", "-loop", "0", path("animated.gif"))

# --- transparency ------------------------------------------------------------
convert(path("ref.png"), "-alpha", "set", "-channel", "A", "-fx", "i<40?i/40:1", "+channel", "PNG32:" + path("alpha.png"))
convert(path("alpha.png"), "PNG64:" + path("alpha-16.png"))
convert(path("ref.png"), "-alpha", "set", "-channel", "A", "-fx", "i<32?0:1", "+channel",
        "PNG32:" + path("alpha-binary.png"))
convert(path("alpha-binary.png"), "-type", "PaletteAlpha", "PNG8:" + path("palette-transparent.png"))
convert(path("ref.png"), "-colorspace", "Gray", "-define", "png:color-type=0", "-define", "png:bit-depth=8",
        path("gray.png"))
convert(path("ref.png"), "-colorspace", "Gray", "-define", "png:color-type=0", "-define", "png:bit-depth=16",
        path("gray-16.png"))

# --- other encodings, judged on their own -------------------------------------
convert(path("ref.png"), "-colorspace", "CMYK", path("cmyk.jpg"))
convert(path("ref.png"), "-colorspace", "Gray", path("gray.jpg"))
convert(path("ref.png"), "-interlace", "JPEG", path("progressive.jpg"))
convert("-seed", "7", "-size", "320x240", "plasma:fractal", "-depth", "8", path("plasma.png"))
convert(path("plasma.png"), path("plasma.jpg"))
convert(path("plasma.png"), path("plasma.gif"))
convert(path("plasma.png"), path("plasma.bmp"))
convert(path("plasma.png"), "-compress", "LZW", path("plasma.tif"))

# --- extreme shapes -----------------------------------------------------------
convert("-size", "1x1", "xc:black", path("one-pixel.png"))
convert("-size", "1x5000", "gradient:black-white", "-depth", "8", path("column.png"))
convert("-size", "5000x1", "gradient:black-white", "-rotate", "90", "-depth", "8", path("row.png"))
convert("-size", "5x5", "xc:white", "-fill", "black", "-draw", "point 2,2", "-draw", "point 0,4", path("tiny.png"))

# --- damaged files ------------------------------------------------------------
write("empty.png", b"")
write("text.png", b"This is a note, not a picture.\n")
write("signature-only.png", PNG_SIGNATURE)
write("signature-only.gif", b"GIF89a")
write("truncated.png", read("plasma.png")[:len(read("plasma.png")) // 2])
write("truncated.jpg", read("plasma.jpg")[:len(read("plasma.jpg")) // 2])
write("truncated.gif", read("plasma.gif")[:len(read("plasma.gif")) // 2])
write("truncated.bmp", read("plasma.bmp")[:len(read("plasma.bmp")) // 2])
write("truncated.tif", read("plasma.tif")[:len(read("plasma.tif")) // 2])
write("truncated-header.jpg", read("plasma.jpg")[:200])


def corrupt_chunk(data, kind):
    """Flips a byte inside the first chunk of `kind`, leaving its CRC stale."""
    d = bytearray(data)
    at = d.find(kind) + 4
    d[at] ^= 0xFF
    return bytes(d)


write("bad-crc.png", corrupt_chunk(read("plasma.png"), b"IDAT"))
note = png_chunk(b"tEXt", b"Comment\0made by the hostile corpus")
ref_png = read("ref.png")
write("bad-crc-note.png", corrupt_chunk(ref_png[:33] + note + ref_png[33:], b"tEXt"))
write("zero-size.png", png(0, 0, []))

# Palette indices past the end of a short palette.
pal2 = b"\0\0\0" + b"\xff\xff\xff"
write("bad-index.png", png(8, 8, [bytes(range(8 * r, 8 * r + 8)) for r in range(8)], color_type=3,
                           extra=png_chunk(b"PLTE", pal2)))
bmp_pixels = bytes(range(256)) * 4  # 32 x 32, 8 bits a pixel
bmp_info = struct.pack("<IiiHHIIiiII", 40, 32, 32, 1, 8, 0, len(bmp_pixels), 0, 0, 2, 0)
bmp_palette = b"\0\0\0\0\xff\xff\xff\0"
write("bad-index.bmp", b"BM" + le32(14 + 40 + 8 + len(bmp_pixels)) + le32(0) + le32(14 + 40 + 8) +
      bmp_info + bmp_palette + bmp_pixels)
# The same pictures with the palette padded with black to every index the
# pixels can hold: what a short palette must read as, on every run.
for bits, name in ((8, "bad-index"), (4, "bad-index-4bit")):
    count = 1 << bits
    pixels = bytes(range(256)) * 4 if bits == 8 else bytes(range(256)) * 2  # 32 x 32 either way
    for used, suffix in ((2, ""), (count, "-full")):
        if bits == 8 and not suffix:
            continue  # written above
        info = struct.pack("<IiiHHIIiiII", 40, 32, 32, 1, bits, 0, len(pixels), 0, 0, used, 0)
        palette = bmp_palette + b"\0\0\0\0" * (used - 2)
        write(name + suffix + ".bmp", b"BM" + le32(14 + 40 + len(palette) + len(pixels)) + le32(0) +
              le32(14 + 40 + len(palette)) + info + palette + pixels)


# Icons and cursors hold bitmaps too: two pictures, the larger shown, with
# a palette of 2 entries and, for the reference, padded to the full count.
def icon_file(kind, pictures):
    """An icon (kind 1) or cursor (kind 2) file of (width, bits, palette, pixels) bitmaps."""
    bodies = []
    for width, bits, palette, pixels in pictures:
        info = struct.pack("<IiiHHIIiiII", 40, width, 2 * width, 1, bits, 0, 0, 0, 0, len(palette) // 4, 0)
        bodies.append(info + palette + pixels + bytes((width + 31) // 32 * 4 * width))
    at, entries = 6 + 16 * len(bodies), b""
    for (width, bits, _, _), body in zip(pictures, bodies):
        entries += struct.pack("<BBBBHHII", width, width, 0, 0, 1, bits, len(body), at)
        at += len(body)
    return le16(0) + le16(kind) + le16(len(bodies)) + entries + b"".join(bodies)


for used, suffix in ((2, ""), (256, "-full")):
    icon_palette = bmp_palette + b"\0\0\0\0" * (used - 2)
    pictures = [(16, 8, icon_palette, bytes(range(256))), (32, 8, icon_palette, bytes(range(256)) * 4)]
    write("bad-index" + suffix + ".ico", icon_file(1, pictures))
    if not suffix:
        write("bad-index.cur", icon_file(2, pictures))
        write("bad-index.ani", ani(icon_file(1, pictures)))

# The reference picture as a run-length coded icon (the bitmap of
# ref-rle.bmp, its pixels right after its palette, and a mask that hides
# nothing), and an icon whose run-length data runs past the picture.
rle_bmp = read("ref-rle.bmp")
rle_used = struct.unpack("<I", rle_bmp[46:50])[0]
rle_pixels = rle_bmp[struct.unpack("<I", rle_bmp[10:14])[0]:]
rle_dib = (rle_bmp[14:22] + struct.pack("<i", 2 * H) + rle_bmp[26:14 + 40 + 4 * rle_used] + rle_pixels +
           bytes(W // 8 * H))
write("ref-rle.ico", le16(0) + le16(1) + le16(1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 8, len(rle_dib), 22) +
      rle_dib)
overrun_dib = (struct.pack("<IiiHHIIiiII", 40, 8, 16, 1, 8, 1, 0, 0, 0, 2, 0) + bmp_palette +
               bytes([0, 254]) + bytes([1]) * 254 + bytes([0, 1]) + bytes(4 * 8))
write("rle-overrun.ico", le16(0) + le16(1) + le16(1) + struct.pack("<BBBBHHII", 8, 8, 0, 0, 1, 8, len(overrun_dib), 22) +
      overrun_dib)

# The reference picture with a header of version 5 (124 bytes, as many
# programs write) and a palette of only the colours it uses: the palette
# follows the header, wherever that ends.
v5_rows = b"".join(bytes(index[r[x:x + 3]] for x in range(0, W * 3, 3)) for r in reversed(ref_rows))
ref_colours = sorted(index, key=index.get)
v5_palette = b"".join(c[::-1] + b"\0" for c in ref_colours)
v5_info = struct.pack("<IiiHHIIiiII", 124, W, H, 1, 8, 0, len(v5_rows), 2835, 2835, len(ref_colours), 0) + bytes(84)
write("short-palette-v5.bmp", b"BM" + le32(14 + 124 + len(v5_palette) + len(v5_rows)) + le32(0) +
      le32(14 + 124 + len(v5_palette)) + v5_info + v5_palette + v5_rows)

def gif(width, height, palette_bits, lzw_min, data):
    table = bytes(3 * 2 ** palette_bits)
    return (b"GIF89a" + le16(width) + le16(height) + bytes([0x80 | (palette_bits - 1), 0, 0]) + table +
            b"," + le16(0) + le16(0) + le16(width) + le16(height) + b"\0" + bytes([lzw_min]) +
            bytes([len(data)]) + data + b"\0;")


# Cut short where the decoder reads a length byte: inside a comment before
# any frame, and inside a frame's data (the file ends mid-block).
write("cut-in-comment.gif", b"GIF89a" + le16(8) + le16(8) + bytes([0x80, 0, 0]) + bytes(6) + b"!\xfe\x10abc")
plasma_gif = read("plasma.gif")


def first_frame_data(data):
    """Offset of the first block of a GIF file's first frame."""
    at = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
    while data[at] == 0x21:
        at += 2
        while data[at]:
            at += data[at] + 1
        at += 1
    assert data[at] == 0x2C
    flags = data[at + 9]
    return at + 10 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0) + 1


write("cut-in-block.gif", plasma_gif[:first_frame_data(plasma_gif) + 100])


def lzw_literals(indices, min_size):
    """A GIF frame's pixels as one literal code each, after a clear code and
    before the end code, each code as wide as the table the decoder builds
    makes it; a list of (code, width)."""
    clear, bits, free = 1 << min_size, min_size + 1, (1 << min_size) + 2
    codes = [(clear, bits)]
    for n, i in enumerate(indices):
        codes.append((i, bits))
        if n > 0 and free < 4096:
            free += 1
            if free > (1 << bits) - 1 and bits < 12:
                bits += 1
    return codes + [(clear + 1, bits)]


def gif_blocks(codes):
    """Codes packed least significant bit first into data blocks."""
    bitstring = "".join(format(code, "0%db" % width)[::-1] for code, width in codes)
    data = bytes(int(bitstring[i:i + 8].ljust(8, "0")[::-1], 2) for i in range(0, len(bitstring), 8))
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def drawing_gif(data, palette=b"\0\0\0" + b"\xff\xff\xff" + b"\x80\x80\x80" + b"\xff\xff\xff"):
    """A 40 x 30 GIF of the given frame data with `palette` as its global
    colour table (none when empty)."""
    table = bytes([0x80 | (len(palette) // 3).bit_length() - 2]) if palette else b"\0"
    return (b"GIF87a" + le16(40) + le16(30) + table + b"\0\0" + palette + b"," + le16(0) + le16(0) +
            le16(40) + le16(30) + b"\0" + bytes([2]) + data + b";")


# A frame whose data ends early (after a clear code and `kept` pixels): the
# decoder leaves the rest of its buffer as it was, so the missing pixels
# are filled with colour 0 before decoding. The reference is the whole
# frame with those pixels 0 from the start.
drawing = [0 if 8 <= x < 20 and 5 <= y < 25 else (2 if x == 30 else 1) for y in range(30) for x in range(40)]
kept = 40 * 17 + 13
write("cut-in-frame.gif", drawing_gif(gif_blocks(lzw_literals(drawing, 2)[:1 + kept])))
write("cut-in-frame-filled.gif", drawing_gif(gif_blocks(lzw_literals(drawing[:kept] + [0] * (1200 - kept), 2))))

# Colour indices past the colour table (of 2 entries, and of none): the
# decoder would take those colours from memory it never set, so the table
# is padded with black to 256 entries before decoding.
whole_frame = gif_blocks(lzw_literals(drawing, 2))
write("short-colour-table.gif", drawing_gif(whole_frame, b"\0\0\0\xff\xff\xff"))
write("no-colour-table.gif", drawing_gif(whole_frame, b""))
write("short-colour-table-full.gif", drawing_gif(whole_frame, b"\0\0\0\xff\xff\xff" + bytes(3 * 254)))
write("no-colour-table-full.gif", drawing_gif(whole_frame, bytes(3 * 256)))

# Codes beyond the table built so far, and a code size the format forbids.
write("bad-codes.gif", gif(16, 16, 1, 2, bytes([0xFF] * 40)))
write("bad-code-size.gif", gif(16, 16, 1, 12, bytes([0x55] * 40)))

# A frame whose data fills the picture in its first block; its second block
# starts with the byte of an image separator, and the decoder would read it
# as a further frame, with a code size no decoder can use.
second = le16(0) + le16(0) + le16(16) + le16(16) + b"\0" + bytes([12]) + bytes([30]) + b"\xff" * 30
second += bytes(0x2C - len(second))
frame_data = bytes([1, 0x04, 0x2C]) + second + b"\0"
write("leftover-frame.gif", b"GIF89a" + le16(16) + le16(16) + bytes([0x80, 0, 0]) + bytes(6) +
      b"," + le16(0) + le16(0) + le16(1) + le16(1) + b"\0" + bytes([2]) + frame_data + b";")

# Run-length data that runs past the end of the picture.
rle_info = struct.pack("<IiiHHIIiiII", 40, 8, 8, 1, 8, 1, 0, 0, 0, 2, 0)
rle_data = bytes([255, 1] * 8 + [0, 2, 200, 200] + [255, 1] * 4 + [0, 1])
write("rle-overrun.bmp", b"BM" + le32(14 + 40 + 8 + len(rle_data)) + le32(0) + le32(14 + 40 + 8) +
      rle_info + bmp_palette + rle_data)
write("rle-overrun.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 4, 4, 24, 0x20) +
      (b"\xff\x00\x00\xff") * 8)
pcx_header = bytearray(128)
pcx_header[0:4] = bytes([0x0A, 5, 1, 8])
pcx_header[8:12] = le16(7) + le16(7)
pcx_header[65] = 3
pcx_header[66:68] = le16(8)
write("rle-overrun.pcx", bytes(pcx_header) + bytes([0xFF, 0x80] * 40))


# --- PCX lines that run short ---------------------------------------------------
# The decoder decodes every line into one buffer it never clears: where a
# line's data runs out, the rest of the line keeps the line before's bytes,
# and on the first line the bytes it never set, which must read as 0. Each
# damaged file is held against a PPM of the pixels it must give, worked out
# here line by line from that rule.
def pcx(width, height, planes, bytes_per_line, data, encoding=1):
    h = bytearray(128)
    h[0:4] = bytes([0x0A, 5, encoding, 8])
    h[8:12] = le16(width - 1) + le16(height - 1)
    h[65] = planes
    h[66:68] = le16(bytes_per_line)
    return bytes(h) + data


def pcx_runs(line):
    """A line run-length coded, in runs of up to 63 equal bytes."""
    out, i = b"", 0
    while i < len(line):
        run = 1
        while i + run < len(line) and run < 63 and line[i + run] == line[i]:
            run += 1
        out += bytes([0xC0 | run, line[i]]) if run > 1 or line[i] >= 0xC0 else line[i:i + 1]
        i += run
    return out


def ppm(width, rows):
    return f"P6\n{width} {len(rows)}\n255\n".encode() + b"".join(rows)


def planes_to_rgb(line, width, bytes_per_line):
    return b"".join(bytes([line[x], line[bytes_per_line + x], line[2 * bytes_per_line + x]]) for x in range(width))


# The rle-overrun.pcx above: its first line ends at once, every later line
# after one byte of red.
write("rle-overrun-filled.ppm", ppm(8, [bytes(24)] + [b"\x80" + bytes(23)] * 7))

# A picture of palette indices; on some lines a run longer than what is
# left of the line ends it early, at the column given, on the first line too.
pcx_palette = b"\0\0\0" + b"\xff\xff\xff" + b"\x20\x20\x20" + b"\x80\x80\x80" + bytes(3 * 252)
index_rows = [bytes(2 if 8 <= x < 20 and 5 <= y < 25 else (3 if x == 30 else 1) for x in range(40)) for y in range(30)]
cut_at = {0: 10, 12: 25, 13: 0, 20: 39}
data, expected, held = b"", [], bytes(40)
for y, row in enumerate(index_rows):
    if y in cut_at:
        k = cut_at[y]
        data += pcx_runs(row[:k]) + bytes([0xC0 | (40 - k + 1)])
        held = row[:k] + held[k:]
    else:
        data += pcx_runs(row)
        held = row
    expected.append(b"".join(pcx_palette[3 * i:3 * i + 3] for i in held))
write("cut-lines.pcx", pcx(40, 30, 1, 40, data + b"\x0c" + pcx_palette))
write("cut-lines-filled.ppm", ppm(40, expected))

# The same indices, whole, with a palette of 2 entries where the decoder
# reads 256, and the red, green and blue planes of the picture, each line
# padded to 42 bytes a plane as most files are, uncompressed and cut short
# inside line 17. The decoder's stream clears what it reads into, so the
# missing colours are black and the missing bytes 0.
whole_indices = b"".join(pcx_runs(r) for r in index_rows)
write("short-palette.pcx", pcx(40, 30, 1, 40, whole_indices + b"\x0c" + pcx_palette[:6]))
write("short-palette-full.ppm", ppm(40, [b"".join((pcx_palette[:6] + bytes(762))[3 * i:3 * i + 3] for i in r)
                                         for r in index_rows]))
colour_rows = [bytes(0 if 8 <= x < 20 and 5 <= y < 25 else (200 if x == 30 else 255) for x in range(42)) +
               bytes(40 if 8 <= x < 20 and 5 <= y < 25 else (90 if x == 30 else 255) for x in range(42)) +
               bytes(0 if 8 <= x < 20 and 5 <= y < 25 else (60 if x == 30 else 255) for x in range(42))
               for y in range(30)]
kept = 17 * 126 + 50
write("truncated-plain.pcx", pcx(40, 30, 3, 42, b"".join(colour_rows)[:kept], encoding=0))
line17 = colour_rows[17][:50] + bytes(126 - 50)
write("truncated-plain-filled.ppm",
      ppm(40, [planes_to_rgb(r, 40, 42) for r in colour_rows[:17]] + [planes_to_rgb(line17, 40, 42)] +
          [bytes(120)] * 12))

# Run-length coded, cut short inside line 17 after 50 bytes: the end of the
# file reads as bytes of 255, which the decoder takes as runs of 63 bytes
# of 255, as many as fit in what is left of each line.
coded = b"".join(pcx_runs(r) for r in colour_rows[:17]) + pcx_runs(colour_rows[17][:50])
write("truncated-rle.pcx", pcx(40, 30, 3, 42, coded))
line17 = colour_rows[17][:50] + b"\xff" * 63 + colour_rows[16][113:]
later = b"\xff" * 126  # 63 + 63: two runs fill the line
write("truncated-rle-filled.ppm",
      ppm(40, [planes_to_rgb(r, 40, 42) for r in colour_rows[:17]] + [planes_to_rgb(line17, 40, 42)] +
          [planes_to_rgb(later, 40, 42)] * 12))

# Cut short inside the header, with no line at all: the header reads as 0
# past the cut, and every line as one run of 63 bytes of 255 (the end of
# the file), the rest of the line never set.
write("cut-in-header.pcx", pcx(40, 30, 3, 40, b"")[:100])
write("cut-in-header-filled.ppm", ppm(40, [planes_to_rgb(b"\xff" * 63 + bytes(57), 40, 40)] * 30))

# Lines shorter than the picture is wide: the decoder would take pixels
# from past the end of its buffer.
write("narrow-lines.pcx", pcx(40, 30, 3, 20, bytes(60 * 30), encoding=0))

# --- headers that claim far more pixels than the file holds ---------------------
big = 100000
write("bomb.png", PNG_SIGNATURE + png_chunk(b"IHDR", struct.pack(">IIBBBBB", big, big, 8, 2, 0, 0, 0)) +
      png_chunk(b"IDAT", zlib.compress(b"\0" * 1024)) + png_chunk(b"IEND", b""))
write("bomb.gif", gif(65535, 65535, 1, 2, bytes([0x44] * 20)))
# A small screen, and a frame as large as the format allows, cut off right
# after its size: the decoder sets its pixels aside before it reads on.
cut = gif(16, 16, 1, 2, b"")
write("bomb-frame-cut.gif", cut[:cut.index(b",") + 10].replace(b"," + bytes(4) + le16(16) + le16(16),
                                                           b"," + bytes(4) + le16(65535) + le16(65535)))
jpeg = bytearray(read("gray.jpg"))
sof = jpeg.find(b"\xff\xc0")
jpeg[sof + 5:sof + 9] = be16(65500) + be16(65500)
write("bomb.jpg", bytes(jpeg))
# The frame header behind 300 KB of application data.
padding = b"".join(b"\xff\xe5" + be16(65002) + b"x" * 65000 for _ in range(5))
write("bomb-late-header.jpg", bytes(jpeg[:2]) + padding + bytes(jpeg[2:]))
bomb_info = struct.pack("<IiiHHIIiiII", 40, big, -big, 1, 24, 0, 0, 0, 0, 0, 0)
write("bomb.bmp", b"BM" + le32(14 + 40 + 64) + le32(0) + le32(54) + bomb_info + bytes(64))


def tiff(width, height, pad=0):
    ifd_at = 8 + pad
    entries = [(256, 4, width), (257, 4, height), (258, 3, 8), (259, 3, 1), (262, 3, 1),
               (273, 4, 8), (277, 3, 1), (278, 4, height), (279, 4, 0xFFFFFFFF)]
    ifd = le16(len(entries)) + b"".join(
        struct.pack("<HHII", t, ty, 1, v) if ty == 4 else struct.pack("<HHIHH", t, ty, 1, v, 0)
        for t, ty, v in entries) + le32(0)
    return b"II*\0" + le32(ifd_at) + bytes(pad) + ifd


write("bomb.tif", tiff(big, big))
write("bomb-late-header.tif", tiff(big, big, pad=300 * 1024))
write("bomb.ppm", f"P6\n{big} {big}\n255\n".encode() + bytes(64))
pcx_bomb = bytearray(pcx_header)
pcx_bomb[8:12] = le16(65534) + le16(65534)
pcx_bomb[66:68] = le16(65535)
write("bomb.pcx", bytes(pcx_bomb) + bytes(64))
write("bomb.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 65535, 65535, 24, 0x20) + bytes(64))
# Icons: the directory says 256 x 256, the bitmap inside 30000 x 30000.
icon_info = struct.pack("<IiiHHIIiiII", 40, 30000, 60000, 1, 24, 0, 0, 0, 0, 0, 0) + bytes(64)
bomb_ico = le16(0) + le16(1) + le16(1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 24, len(icon_info), 22) + icon_info
write("bomb.ico", bomb_ico)
write("bomb.cur", bomb_ico[:2] + le16(2) + bomb_ico[4:])
write("bomb.ani", ani(bomb_ico))
write("bomb.iff", ilbm(65535, 65535, 1, b"\0\0\0\xff\xff\xff", [b"\0" * 64]))
write("bomb.xpm", b'/* XPM */\nstatic char *bomb[] = {\n"100000 100000 1 1",\n"a c #000000",\n"aaaa"\n};\n')

# --- formats read through their own libraries -----------------------------------
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import format_corpus  # noqa: E402

format_corpus.make(path, read, write)
