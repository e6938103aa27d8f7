"""Pillow's (and ImageMagick's) side of the codec plug-in tests.

  pillow_plugins.py make SRC.ppm DIR    writes DIR/<case>.png|jpg for every peer case
  pillow_plugins.py decode IN OUT.ppm   Pillow's decode of IN as RGB, transparency
                                        composited over white
  pillow_plugins.py jpeg Q SUB SRC OUT  SRC saved by Pillow as JPEG (quality Q,
                                        subsampling SUB: 0 = 4:4:4, 2 = 4:2:0)
"""
import subprocess
import sys

from PIL import Image


def over_white(im):
    rgba = im.convert("RGBA")
    white = Image.new("RGBA", im.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, rgba).convert("RGB")


def decode(src, dst):
    with Image.open(src) as im:
        im.load()
        if im.mode in ("I;16", "I;16B", "I"):
            # 16-bit grey: the high byte, as 8-bit viewers show it.
            im = im.point(lambda v: v / 256).convert("L")
        has_alpha = "A" in im.getbands() or "transparency" in im.info
        (over_white(im) if has_alpha else im.convert("RGB")).save(dst, "PPM")


def magick(args):
    subprocess.run(["convert"] + args, check=True)


def make(src, out):
    rgb = Image.open(src).convert("RGB")
    w, h = rgb.size
    alpha = Image.linear_gradient("L").resize((w, h))
    rgba = rgb.copy()
    rgba.putalpha(alpha)
    grey = rgb.convert("L")
    p256 = rgb.convert("P", palette=Image.ADAPTIVE, colors=256)
    p16 = rgb.convert("P", palette=Image.ADAPTIVE, colors=16)

    # PNG: every colour type and depth, interlaced, transparency.
    rgb.save(f"{out}/rgb8.png")
    magick([f"{out}/rgb8.png", "-interlace", "PNG", f"{out}/rgb8_interlaced.png"])
    rgba.save(f"{out}/rgba8.png")
    magick([f"{out}/rgba8.png", "-interlace", "PNG", f"{out}/rgba8_interlaced.png"])
    grey.save(f"{out}/grey8.png")
    la = grey.convert("LA")
    la.putalpha(alpha)
    la.save(f"{out}/greyalpha8.png")
    rgb.convert("1").save(f"{out}/grey1.png")
    magick([f"{out}/grey8.png", "-colorspace", "Gray", "-depth", "2", f"PNG:{out}/grey2.png"])
    magick([f"{out}/grey8.png", "-depth", "4", f"{out}/grey4.png"])
    # Values that need all 16 bits, so that no depth is reduced on writing.
    wide = ["-evaluate", "multiply", "0.999", "-depth", "16"]
    magick([f"{out}/grey8.png"] + wide + [f"{out}/grey16.png"])
    magick([f"{out}/rgb8.png"] + wide + [f"{out}/rgb16.png"])
    magick([f"{out}/rgba8.png"] + wide + [f"{out}/rgba16.png"])
    magick([f"{out}/greyalpha8.png"] + wide + ["-define", "png:color-type=4", f"{out}/greyalpha16.png"])
    p256.save(f"{out}/palette8.png")
    p16.save(f"{out}/palette4.png", bits=4)
    rgb.convert("P", palette=Image.ADAPTIVE, colors=4).save(f"{out}/palette2.png", bits=2)
    rgb.convert("P", palette=Image.ADAPTIVE, colors=2).save(f"{out}/palette1.png", bits=1)
    pt = p256.copy()
    pt.save(f"{out}/palette8_trns.png", transparency=bytes(range(0, 256)))
    rgb.save(f"{out}/rgb8_trns.png", transparency=tuple(rgb.getpixel((0, 0))))
    grey.save(f"{out}/grey8_trns.png", transparency=grey.getpixel((0, 0)))

    # JPEG: baseline, progressive, grey, 4:4:4, CMYK, restart markers.
    rgb.save(f"{out}/baseline.jpg", quality=85)
    rgb.save(f"{out}/progressive.jpg", quality=85, progressive=True)
    grey.save(f"{out}/grey.jpg", quality=85)
    rgb.save(f"{out}/full_chroma.jpg", quality=92, subsampling=0)
    magick([f"{out}/rgb8.png", "-colorspace", "CMYK", "-quality", "90", f"{out}/cmyk.jpg"])
    magick([f"{out}/rgb8.png", "-define", "jpeg:restart-interval=2", "-quality", "80", f"{out}/restart.jpg"])
    magick([f"{out}/rgb8.png", "-interlace", "JPEG", "-sampling-factor", "2x1", f"{out}/magick_progressive.jpg"])


def jpeg(quality, subsampling, src, dst):
    Image.open(src).convert("RGB").save(dst, quality=int(quality), subsampling=int(subsampling))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2], sys.argv[3])
    elif command == "decode":
        decode(sys.argv[2], sys.argv[3])
    elif command == "jpeg":
        jpeg(*sys.argv[2:6])
    else:
        sys.exit(2)
