#!/usr/bin/env python3
"""Writes a picture with an Exif orientation tag, as a phone stores it.

    exif.py jpeg IN.jpg OUT.jpg ORIENTATION   APP1 segment after the SOI marker
    exif.py png IN.png OUT.png ORIENTATION    eXIf chunk before the image data

Even orientations are written big-endian ("MM"), odd ones little-endian
("II"), so that both byte orders are read.
"""
import struct
import sys
import zlib


def exif(orientation):
    e = ">" if orientation % 2 == 0 else "<"
    header = (b"MM\0*" if e == ">" else b"II*\0") + struct.pack(e + "I", 8)
    # Two entries, the orientation second, so that it is found by walking.
    entries = struct.pack(e + "HHII", 0x010F, 2, 4, 0x6B616D00)  # Make, held in the entry
    entries += struct.pack(e + "HHIHH", 274, 3, 1, orientation, 0)
    return header + struct.pack(e + "H", 2) + entries + struct.pack(e + "I", 0)


kind, source, target, orientation = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
data = open(source, "rb").read()
if kind == "jpeg":
    body = b"Exif\0\0" + exif(orientation)
    data = data[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + data[2:]
else:
    at = data.index(b"IDAT") - 4
    body = exif(orientation)
    data = data[:at] + struct.pack(">I", len(body)) + b"eXIf" + body + struct.pack(">I", zlib.crc32(b"eXIf" + body)) + data[at:]
open(target, "wb").write(data)
