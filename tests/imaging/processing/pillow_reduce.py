"""Pillow's side of the box scaler cross-check.

  pillow_reduce.py IN.bmp FACTOR OUT.ppm    IN reduced by FACTOR (area average) as RGB
"""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as im:
    im.convert("RGB").reduce(int(sys.argv[2])).save(sys.argv[3], "PPM")
