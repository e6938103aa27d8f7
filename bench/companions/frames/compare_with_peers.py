#!/usr/bin/python3
"""Runs frames_bench beside its peers and prints the ratios.

usage: compare_with_peers.py <build dir>

  GIF: every frame of a 100-frame 320x240 animation (disposals, transparency)
       against Pillow's ImageSequence iteration with each frame converted to RGB
  TIFF: every page of a 20-page 640x480 LZW file (colour, grey, palette)
       against Pillow's the same way
  WebP: the 1920x1080 benchmark screenshot saved lossless, size against our
       PNG, encode time against `cwebp -lossless` of the same pixels
"""
import json
import resource
import os
import subprocess
import sys
import tempfile
import time
import timeit

from PIL import Image, ImageDraw, ImageSequence


def make_gif(path):
    frames = []
    for i in range(100):
        im = Image.new("P", (320, 240), 0)
        im.putpalette([(c * 37) % 256 for c in range(768)])
        d = ImageDraw.Draw(im)
        for k in range(12):
            d.rectangle(((i * 3 + k * 25) % 300, k * 19, (i * 3 + k * 25) % 300 + 18, k * 19 + 14), fill=1 + k)
        d.ellipse((i * 2, 100, i * 2 + 60, 160), fill=200)
        frames.append(im)
    frames[0].save(path, save_all=True, append_images=frames[1:], disposal=[1, 2, 3, 0] * 25, transparency=0,
                   duration=40)


def make_tiff(path):
    pages = []
    for i in range(20):
        im = Image.new("RGB", (640, 480))
        d = ImageDraw.Draw(im)
        for k in range(30):
            d.rectangle((k * 20, (i * 7 + k * 13) % 400, k * 20 + 15, (i * 7 + k * 13) % 400 + 60),
                        fill=(k * 8, 255 - k * 8, (i * 12) % 256))
        pages.append(im if i % 3 == 0 else im.convert("L") if i % 3 == 1 else im.quantize(colors=64))
    pages[0].save(path, save_all=True, append_images=pages[1:], compression="tiff_lzw")


def best(fn, repeat=5):
    timer = timeit.Timer(fn)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=repeat, number=number)) / number


def pillow_frames(path):
    def once():
        with Image.open(path) as im:
            for frame in ImageSequence.Iterator(im):
                frame.convert("RGB")
    return best(once)


def cwebp_seconds(ppm, out):
    """Best wall time and best processor time (user + system) of three runs."""
    runs, cpu = [], []
    for _ in range(3):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(["cwebp", "-quiet", "-lossless", ppm, "-o", out], check=True)
        runs.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return min(runs), min(cpu), os.path.getsize(out)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as tmp:
        gif, tiff, shot = (os.path.join(tmp, n) for n in ("anim.gif", "pages.tif", "shot.ppm"))
        make_gif(gif)
        make_tiff(tiff)
        env = dict(os.environ, ZERKO_BENCH_GIF=gif, ZERKO_BENCH_TIFF=tiff, ZERKO_BENCH_SHOT=shot)
        out = subprocess.run([os.path.join(build, "bench", "frames_bench"), "--benchmark_format=json"],
                             env=env, check=True, capture_output=True, text=True).stdout
        b = {x["name"].split("/")[0]: x for x in json.loads(out)["benchmarks"]}
        ms = lambda name: b[name]["real_time"]  # noqa: E731 (all in milliseconds)
        pil_gif, pil_tiff = pillow_frames(gif) * 1e3, pillow_frames(tiff) * 1e3
        cwebp, cwebp_cpu, cwebp_size = cwebp_seconds(shot, os.path.join(tmp, "cwebp.webp"))
    print(f"GIF 100 frames  ours {ms('BM_GifEveryFrame'):8.2f} ms  Pillow {pil_gif:8.2f} ms  "
          f"= {ms('BM_GifEveryFrame') / pil_gif:.2f} x Pillow (target <= 1.0)")
    print(f"TIFF 20 pages   ours {ms('BM_TiffEveryPage'):8.2f} ms  Pillow {pil_tiff:8.2f} ms  "
          f"= {ms('BM_TiffEveryPage') / pil_tiff:.2f} x Pillow (target <= 1.0)")
    webp, png = b["BM_WebpLosslessShot"]["bytes"], b["BM_PngShot"]["bytes"]
    print(f"WebP lossless   {webp:.0f} bytes, our PNG {png:.0f} bytes = {webp / png:.2f} x PNG (target <= 0.8); "
          f"cwebp {cwebp_size} bytes")
    print(f"WebP encode     ours {ms('BM_WebpLosslessShot'):8.1f} ms  cwebp -lossless {cwebp * 1e3:8.1f} ms "
          f"(whole process, PPM read included) = {ms('BM_WebpLosslessShot') / (cwebp * 1e3):.2f} x (target <= 1.1)")
    cpu = b["BM_WebpLosslessShot"]["cpu_time"]
    print(f"WebP encode CPU ours {cpu:8.1f} ms  cwebp -lossless {cwebp_cpu * 1e3:8.1f} ms "
          f"= {cpu / (cwebp_cpu * 1e3):.2f} x (processor time, every thread; for a busy machine)")


if __name__ == "__main__":
    main()
