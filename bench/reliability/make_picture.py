"""A 24-bit BMP of the given size, for the reliability runs: smooth gradients
with blocks of noise, as screen captures have both."""
import random
import sys

from PIL import Image


def make(path, width, height, seed=1):
    rng = random.Random(seed)
    red = Image.linear_gradient("L").resize((width, height))
    green = Image.radial_gradient("L").resize((width, height))
    blue = Image.linear_gradient("L").rotate(90 + seed).resize((width, height))
    picture = Image.merge("RGB", (red, green, blue))
    for _ in range(16):
        w, h = rng.randrange(32, 256), rng.randrange(32, 256)
        block = Image.frombytes("RGB", (w, h), rng.randbytes(w * h * 3))
        picture.paste(block, (rng.randrange(0, width - w), rng.randrange(0, height - h)))
    picture.save(path, "BMP")


if __name__ == "__main__":
    make(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
