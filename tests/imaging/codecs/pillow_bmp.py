"""Pillow's side of the BMP tests.

  pillow_bmp.py decode IN OUT.ppm        Pillow's decode of IN as RGB
  pillow_bmp.py write MODE IN.ppm OUT    IN saved by Pillow as a BMP of MODE (1, L, P, RGB, RGBA)
"""
import sys

from PIL import Image


def decode(src, dst):
    with Image.open(src) as im:
        im.load()
        im.convert("RGB").save(dst, "PPM")


def write(mode, src, dst):
    with Image.open(src) as im:
        if mode == "P":
            im = im.convert("P", palette=Image.ADAPTIVE, colors=256)
        elif mode == "P16":
            im = im.convert("P", palette=Image.ADAPTIVE, colors=16)
        else:
            im = im.convert(mode)
        im.save(dst, "BMP")


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        decode(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(2)
