"""The WebP, AVIF, HEIF, JPEG XL and SVG files of cases.txt, for make_corpus.py, which
has written ref.png first.

The reference picture is encoded with Debian's encoders; damaged files are
cut or changed from those, and lying headers put together byte by byte.
"""
import os
import struct
import subprocess


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def le32(v): return struct.pack("<I", v)


def huge_png_base64(width, height):
    """A grey PNG of one bit a pixel, all black: a few hundred kilobytes that
    decode to width * height pixels."""
    import base64
    import zlib
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    deflate = zlib.compressobj(9)
    row = bytes(1 + (width + 7) // 8)
    data = b"".join(deflate.compress(row) for _ in range(height)) + deflate.flush()
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
           + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    return base64.b64encode(png).decode()


def patched_ispe(data, width, height):
    """The file with the size in each of its ispe boxes replaced."""
    at = data.find(b"ispe")
    while at >= 0:
        at += 8  # past the box type and its version and flags
        data = data[:at] + struct.pack(">II", width, height) + data[at + 8:]
        at = data.find(b"ispe", at)
    return data


def jxl_header(width, height):
    """A JPEG XL codestream's first bytes: its signature and a size header of
    width x height, then all-default metadata (8-bit sRGB) and no more. Its
    fields are packed from the lowest bit of each byte up."""
    bits = []
    def put(value, count):
        bits.extend((value >> i) & 1 for i in range(count))
    put(0, 1)  # not a small size: each side written out
    put(2, 2); put(height - 1, 18)  # one of four field widths: 18 bits, plus one
    put(0, 3)  # no fixed aspect ratio: the width follows
    put(2, 2); put(width - 1, 18)
    put(1, 1)  # image metadata: all default
    put(1, 1)  # transform data: all default
    bits.extend([0] * (-len(bits) % 8))
    return b"\xff\x0a" + bytes(sum(bit << i for i, bit in enumerate(bits[at:at + 8]))
                                for at in range(0, len(bits), 8))


def make(path, read, write):
    # --- the reference picture, encoded -------------------------------------------
    subprocess.run(["convert", path("ref.png"), "-type", "TrueColor", "PNG24:" + path("ref-rgb.png")], check=True)
    run("cwebp", "-quiet", "-lossless", path("ref.png"), "-o", path("ref.webp"))
    run("cwebp", "-quiet", "-q", "70", path("ref.png"), "-o", path("ref-lossy.webp"))
    run("avifenc", "--lossless", path("ref.png"), path("ref.avif"))
    run("heif-enc", "-q", "80", path("ref-rgb.png"), "-o", path("ref.heic"))
    os.remove(path("ref-rgb.png"))
    run("cjxl", "-d", "0", path("ref.png"), path("ref.jxl"))
    run("cjxl", "-d", "0", "--container=1", path("ref.png"), path("ref-container.jxl"))
    run("cjxl", "-q", "70", path("ref.png"), path("ref-lossy.jxl"))
    SVG_HEAD = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
    write("ref.svg", (SVG_HEAD + ' width="64" height="48">'
                      '<rect x="8" y="8" width="24" height="16"/><circle cx="44" cy="30" r="10" fill="#00f"/></svg>').encode())

    # --- damaged files: cut short, a signature alone, data changed -------------------
    for name in ("ref.webp", "ref.avif", "ref.heic", "ref-lossy.jxl"):
        data = read(name)
        ext = name.split(".")[1]
        write(f"truncated.{ext}", data[: len(data) // 2])
        write(f"header-only.{ext}", data[:40])
    write("signature-only.webp", b"RIFF" + le32(4) + b"WEBP")
    write("signature-only.avif", struct.pack(">I", 24) + b"ftypavif" + bytes(4) + b"avifmif1")
    write("signature-only.heic", struct.pack(">I", 24) + b"ftypheic" + bytes(4) + b"mif1heic")
    write("signature-only.jxl", b"\xff\x0a")
    write("signature-only-container.jxl", read("ref-container.jxl")[:32])
    write("truncated-container.jxl", read("ref-container.jxl")[: len(read("ref-container.jxl")) * 2 // 3])
    write("truncated.svg", read("ref.svg")[:60])
    write("not-xml.svg", b"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect></svg>")


    # --- headers that claim far more pixels than the file holds ----------------------
    # A lossless WebP header of 16384 x 16384, the most the format allows.
    vp8l = bytes([0x2F]) + le32((16383) | (16383 << 14))
    write("bomb.webp", b"RIFF" + le32(4 + 8 + len(vp8l) + 1) + b"WEBP" + b"VP8L" + le32(len(vp8l)) + vp8l + b"\0")
    # An extended WebP whose canvas is 20000 a side.
    vp8x = bytes([0x10, 0, 0, 0]) + (20000 - 1).to_bytes(3, "little") * 2
    write("bomb-canvas.webp", b"RIFF" + le32(4 + 8 + len(vp8x)) + b"WEBP" + b"VP8X" + le32(len(vp8x)) + vp8x)
    write("bomb.avif", patched_ispe(read("ref.avif"), 15000, 15000))
    write("bomb.heic", patched_ispe(read("ref.heic"), 15000, 15000))
    # A JPEG XL header of 16000 x 15000, within the largest size of the
    # format's common level, and nothing after it.
    write("bomb.jxl", jxl_header(16000, 15000))
    write("bomb.svg", (SVG_HEAD + ' width="100000" height="100000"><rect width="10" height="10"/></svg>').encode())
    write("too-wide.svg", (SVG_HEAD + ' width="40000" height="2"><rect width="10" height="1"/></svg>').encode())
    write("no-size.svg", (SVG_HEAD + '><rect width="10" height="10"/></svg>').encode())

    # --- drawings that crash the renderer or cost it without end ---------------------
    # Each must end within the decoder's limits of time and memory, with one line.
    write("huge-text.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">'
                           b'<text y="100" font-size="1e9">W</text></svg>')
    write("wide-drawing.svg", (SVG_HEAD + ' width="32767" height="6103"><rect width="30000" height="6000" '
                               'fill="#888"/></svg>').encode())
    write("embedded-huge.svg", (SVG_HEAD + ' width="100" height="100"><image width="100" height="100" '
                                'href="data:image/png;base64,' + huge_png_base64(30000, 30000) + '"/></svg>').encode())
    write("huge-blur.svg", (SVG_HEAD + ' width="8000" height="8000"><filter id="b"><feGaussianBlur '
                            'stdDeviation="10000"/></filter><rect width="8000" height="8000" filter="url(#b)"/></svg>').encode())
    rects = "".join(f'<rect x="{i % 1000}" y="{i // 1000}" width="1" height="1"/>' for i in range(1000000))
    write("million-rects.svg", (SVG_HEAD + ' width="1000" height="1000">' + rects + '</svg>').encode())
    chain = "".join(f'<feGaussianBlur in="{"SourceGraphic" if i == 0 else f"r{i - 1}"}" stdDeviation="40" '
                    f'result="r{i}"/>' for i in range(200))
    write("chained-filters.svg", (SVG_HEAD + ' width="4000" height="4000"><filter id="f" x="0" y="0" width="1" '
                                  f'height="1">{chain}</filter><rect width="4000" height="4000" filter="url(#f)"/></svg>').encode())
    points = " ".join(f"L{i % 2000} {i // 200}" for i in range(400000))
    write("many-markers.svg", (SVG_HEAD + ' width="2000" height="2000"><marker id="m" markerWidth="40" '
                               'markerHeight="40"><circle cx="20" cy="20" r="20"/></marker><path d="M0 0 '
                               + points + '" marker-mid="url(#m)" fill="none" stroke="black"/></svg>').encode())

    # --- drawings that would reach outside themselves ----------------------------------
    write("outside-file.svg", (SVG_HEAD + ' width="64" height="48"><image xlink:href="/etc/hostname" '
                               'width="64" height="48"/></svg>').encode())
    write("outside-url.svg", (SVG_HEAD + ' width="64" height="48"><image href="http://192.0.2.1/x.png" '
                              'width="64" height="48"/></svg>').encode())
    write("outside-css.svg", (SVG_HEAD + ' width="64" height="48"><style>@import url(file:///etc/x.css);</style>'
                              '<rect width="9" height="9"/></svg>').encode())
    write("outside-entity.svg", (b'<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY e SYSTEM "file:///etc/hostname">]>'
                                 + SVG_HEAD.encode() + b' width="64" height="48"><text y="20">&e;</text></svg>'))
    # A link loads nothing until it is followed: the drawing converts.
    write("link.svg", (SVG_HEAD + ' width="64" height="48"><a href="https://example.org/"><rect width="30" '
                       'height="20"/></a><svg:a xmlns:svg="http://www.w3.org/2000/svg" xlink:href="http://example.org/">'
                       '<circle cx="40" cy="30" r="9"/></svg:a></svg>').encode())
    # Entities that double ten times over: libxml2's limits stop the expansion.
    laughs = '<!ENTITY a0 "ha">' + "".join(f'<!ENTITY a{i} "{("&a" + str(i - 1) + ";") * 10}">' for i in range(1, 10))
    write("laughs.svg", (f'<?xml version="1.0"?><!DOCTYPE svg [{laughs}]>' + SVG_HEAD +
                         ' width="64" height="48"><text y="20">&a9;</text></svg>').encode())
    # A drawing that uses itself, ten deep: librsvg's limit on references ends it.
    uses = "".join(f'<g id="g{i}"><use xlink:href="#g{i - 1}"/><use xlink:href="#g{i - 1}"/>'
                   f'<use xlink:href="#g{i - 1}"/><use xlink:href="#g{i - 1}"/></g>' for i in range(1, 12))
    write("use-bomb.svg", (SVG_HEAD + ' width="64" height="48"><defs><rect id="g0" width="1" height="1"/>'
                           + uses + '</defs><use xlink:href="#g11"/></svg>').encode())
