"""Pillow's (and ImageMagick's) side of the multi-frame codec tests.

  pillow_frames.py make DIR          writes DIR/<case> for every GIF, TIFF and
                                     WebP case, and DIR/huge_*.<ext> declaring
                                     absurd sizes
  pillow_frames.py frames IN PREFIX  every frame of IN as Pillow shows it
                                     (transparency over white) in
                                     PREFIX<n>.ppm; prints the frame count
"""
import struct
import subprocess
import sys

from PIL import Image, ImageDraw, ImageSequence

W, H = 61, 47


def over_white(im):
    if im.mode in ("I;16", "I;16B", "I"):
        # 16-bit grey: the high byte, as 8-bit viewers show it.
        im = im.point(lambda v: v / 256).convert("L")
    if "A" in im.getbands() or "transparency" in im.info:
        rgba = im.convert("RGBA")
        white = Image.new("RGBA", im.size, (255, 255, 255, 255))
        return Image.alpha_composite(white, rgba).convert("RGB")
    return im.convert("RGB")


def frames(src, prefix):
    with Image.open(src) as im:
        count = sum(1 for _ in ImageSequence.Iterator(im))
    # Each frame from a freshly opened file: Pillow carries a palette over
    # from one TIFF page to the next otherwise.
    for n in range(count):
        with Image.open(src) as im:
            im.seek(n)
            over_white(im).save(f"{prefix}{n}.ppm", "PPM")
    print(count)


def picture(seed, size=(W, H)):
    """A picture with smooth areas, edges and a moving shape."""
    w, h = size
    im = Image.new("RGB", size)
    px = im.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = ((x * 4 + seed * 40) % 256, (y * 5 + seed * 13) % 256, ((x + y) * 3) % 256)
    d = ImageDraw.Draw(im)
    d.ellipse((seed * 7 % w, seed * 5 % h, seed * 7 % w + 20, seed * 5 % h + 15), fill=(250, 30, 200))
    d.line((0, seed * 3 % h, w, h - seed * 3 % h), fill=(0, 0, 0), width=2)
    return im


def magick(args):
    subprocess.run(["convert"] + args, check=True)


def gif_cases(out):
    base = picture(0).quantize(colors=63)
    palette = base.getpalette()
    transparent = 63  # an index no quantized pixel uses
    shared = []
    for i in range(6):
        f = picture(i).quantize(palette=base)
        draw = ImageDraw.Draw(f)
        # Transparent holes, so that what lies under a frame shows through.
        draw.rectangle((5 + i * 6, 4 + i * 3, 20 + i * 6, 12 + i * 3), fill=transparent)
        f.putpalette(palette)
        shared.append(f)
    # One table, transparency, every disposal in turn; Pillow crops each frame
    # to what changed, so frames lie at offsets on the screen.
    shared[0].save(f"{out}/disposals.gif", save_all=True, append_images=shared[1:], disposal=[0, 1, 2, 3, 2, 1],
                   transparency=transparent, duration=40, loop=0)
    shared[0].save(f"{out}/disposals_flat.gif", save_all=True, append_images=shared[1:],
                   disposal=[3, 2, 1, 0, 3, 2], transparency=transparent, duration=40, interlace=False,
                   optimize=False)
    # A table per frame (adaptive palettes): the frames compose as colour.
    local = [picture(i).quantize(colors=32 + 40 * i) for i in range(5)]
    local[0].save(f"{out}/local_tables.gif", save_all=True, append_images=local[1:], duration=50,
                  disposal=[1, 1, 3, 1, 1])
    # ImageMagick: stored without interlace, and with it.
    magick([f"{out}/disposals.gif", "-interlace", "none", f"{out}/magick_plain.gif"])
    magick([f"{out}/local_tables.gif", "-interlace", "GIF", f"{out}/magick_interlaced.gif"])
    # A still picture, and a two-colour one.
    base.save(f"{out}/still.gif")
    picture(3).convert("1").save(f"{out}/bilevel.gif")


def tiff_cases(out):
    rgb = picture(1)
    pages = [rgb.convert("1"), rgb.convert("L"), rgb.quantize(colors=200), rgb, rgb.convert("CMYK")]
    rgba = rgb.copy()
    rgba.putalpha(Image.linear_gradient("L").resize(rgb.size))
    pages.append(rgba)
    grey16 = b"".join(struct.pack("<H", v * 257 + (v & 1)) for v in rgb.convert("L").getdata())
    pages.append(Image.frombytes("I;16", rgb.size, grey16))
    for name in ("raw", "tiff_lzw", "tiff_deflate", "packbits"):
        pages[0].save(f"{out}/pages_{name}.tif", save_all=True, append_images=pages[1:], compression=name)
    jpeg_pages = [rgb, rgb.convert("L"), picture(4)]
    jpeg_pages[0].save(f"{out}/pages_jpeg.tif", save_all=True, append_images=jpeg_pages[1:], compression="jpeg",
                       quality=90)
    # ImageMagick: 4-bit grey and palette, 16-bit colour, tiles.
    rgb.save(f"{out}/source.png")
    magick([f"{out}/source.png", "-colorspace", "Gray", "-depth", "4", "-compress", "LZW", f"{out}/grey4.tif"])
    magick([f"{out}/source.png", "-colors", "16", "-type", "Palette", "-depth", "4", f"{out}/palette4.tif"])
    magick([f"{out}/source.png", "-evaluate", "multiply", "0.999", "-depth", "16", "-compress", "Zip",
            f"{out}/rgb16.tif"])
    magick([f"{out}/source.png", f"{out}/source.png", "-define", "tiff:tile-geometry=16x16", "-compress", "LZW",
            f"{out}/tiles.tif"])


def webp_cases(out):
    rgb = picture(2)
    rgba = rgb.copy()
    rgba.putalpha(Image.linear_gradient("L").resize(rgb.size))
    rgb.save(f"{out}/lossless.webp", lossless=True)
    rgb.save(f"{out}/lossy.webp", quality=80)
    rgba.save(f"{out}/alpha_lossless.webp", lossless=True)
    rgba.save(f"{out}/alpha_lossy.webp", quality=80)
    frames_ = []
    for i in range(5):
        f = picture(i).convert("RGBA")
        ImageDraw.Draw(f).rectangle((4 + i * 5, 4, 18 + i * 5, 20), fill=(0, 0, 0, 0))
        frames_.append(f)
    frames_[0].save(f"{out}/animated_lossless.webp", save_all=True, append_images=frames_[1:], lossless=True,
                    duration=60)
    frames_[0].save(f"{out}/animated_lossy.webp", save_all=True, append_images=frames_[1:], quality=70,
                    duration=60)


def huge_cases(out):
    # A GIF screen of 65535 x 65535 with one tiny frame.
    gif = b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    gif += b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00\x3b"
    open(f"{out}/huge_screen.gif", "wb").write(gif)
    # A TIFF page of 100000 x 100000 grey pixels with one strip of 16 bytes.
    entries = [(256, 4, 1, 100000), (257, 4, 1, 100000), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8), (278, 4, 1, 100000), (279, 4, 1, 16)]
    ifd_at = 8 + 16
    tiff = b"II*\0" + struct.pack("<I", ifd_at) + bytes(16)
    tiff += struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        tiff += struct.pack("<HHI", tag, kind, count) + (struct.pack("<HH", value, 0) if kind == 3 else
                                                        struct.pack("<I", value))
    tiff += struct.pack("<I", 0)
    open(f"{out}/huge_page.tif", "wb").write(tiff)
    # A lossless WebP whose header declares 16384 x 16384.
    small = open(f"{out}/lossless.webp", "rb").read()
    at = small.index(b"VP8L") + 8
    bits = struct.unpack("<I", small[at + 1:at + 5])[0]
    bits = (bits & ~0x0FFFFFFF) | (16383 << 14) | 16383
    open(f"{out}/huge_canvas.webp", "wb").write(small[:at + 1] + struct.pack("<I", bits) + small[at + 5:])


def make(out):
    gif_cases(out)
    tiff_cases(out)
    webp_cases(out)
    huge_cases(out)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
    elif command == "frames":
        frames(sys.argv[2], sys.argv[3])
    else:
        sys.exit(2)
