#!/usr/bin/python3
"""Draws an icon and writes it as an .ico whose images are BMP entries
(32-bit BGRA with an AND mask), the form the platform's icon loader reads:
  make-icon.py program OUT   the program's icon (a screen with a capture
                             frame) at 16, 32 and 64 pixels, also written as
                             PNG files of the same pixels for the desktop's
                             icon theme (icons/zcapture-N.png beside OUT);
                             icons/zcapture.svg draws the same picture on the
                             same 16-unit grid by hand
  make-icon.py tracker OUT   the selection tracker's centre icon (a
                             four-way move arrow) at 32 pixels"""
import os
import struct
import sys

from PIL import Image, ImageDraw


def draw(size):
    scale = 4  # draw large and reduce, for smooth edges
    s = size * scale
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 16.0
    # monitor body and stand
    d.rounded_rectangle([0.5 * u, 1.5 * u, 15.5 * u, 12.5 * u], radius=1.5 * u, fill=(40, 52, 84, 255))
    d.rectangle([6 * u, 12.5 * u, 10 * u, 14 * u], fill=(40, 52, 84, 255))
    d.rounded_rectangle([3.5 * u, 13.6 * u, 12.5 * u, 15 * u], radius=0.6 * u, fill=(40, 52, 84, 255))
    # screen
    d.rectangle([1.7 * u, 2.7 * u, 14.3 * u, 11.3 * u], fill=(92, 170, 232, 255))
    d.polygon([(1.7 * u, 11.3 * u), (6 * u, 6.5 * u), (9 * u, 9.5 * u), (11 * u, 7.5 * u), (14.3 * u, 11.3 * u)],
              fill=(52, 132, 88, 255))
    # capture frame corners
    w = max(1.1 * u, scale * 1.0)
    white = (255, 255, 255, 255)
    for (x, y, dx, dy) in [(3, 4, 1, 1), (13, 4, -1, 1), (3, 10, 1, -1), (13, 10, -1, -1)]:
        d.line([(x * u, y * u), ((x + 2.2 * dx) * u, y * u)], fill=white, width=int(w))
        d.line([(x * u, y * u), (x * u, (y + 2.2 * dy) * u)], fill=white, width=int(w))
    # record dot
    d.ellipse([7 * u, 6 * u, 9 * u, 8 * u], fill=(230, 60, 50, 255))
    return img.resize((size, size), Image.LANCZOS)


def draw_tracker(size):
    scale = 4
    s = size * scale
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 16.0
    dark = (30, 30, 30, 255)
    d.rectangle([7 * u, 3 * u, 9 * u, 13 * u], fill=dark)
    d.rectangle([3 * u, 7 * u, 13 * u, 9 * u], fill=dark)
    for tip, base in [((8, 0.5), ((5, 4), (11, 4))), ((8, 15.5), ((5, 12), (11, 12))),
                      ((0.5, 8), ((4, 5), (4, 11))), ((15.5, 8), ((12, 5), (12, 11)))]:
        d.polygon([(tip[0] * u, tip[1] * u), (base[0][0] * u, base[0][1] * u), (base[1][0] * u, base[1][1] * u)],
                  fill=dark)
    return img.resize((size, size), Image.LANCZOS)


def bmp_entry(img):
    n = img.width
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    mask_stride = ((n + 31) // 32) * 4
    mask_rows = []
    px = img.load()
    for y in range(n - 1, -1, -1):  # bottom-up
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(n):
            r, g, b, a = px[x, y]
            row += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    return header + b"".join(rows) + b"".join(mask_rows)


def main(kind, out):
    sizes = [16, 32, 64] if kind == "program" else [32]
    painter = draw if kind == "program" else draw_tracker
    images = [painter(n) for n in sizes]
    entries = [bmp_entry(img) for img in images]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, e in zip(sizes, entries):
        data += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(e), offset)
        offset += len(e)
    data += b"".join(entries)
    with open(out, "wb") as f:
        f.write(data)
    if kind != "program":
        return
    icons = os.path.join(os.path.dirname(os.path.abspath(out)), "icons")
    os.makedirs(icons, exist_ok=True)
    for n, img in zip(sizes, images):
        img.save(os.path.join(icons, "zcapture-%d.png" % n), optimize=True)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("program", "tracker"):
        sys.exit("usage: make-icon.py program|tracker OUT")
    main(sys.argv[1], sys.argv[2])
