#!/usr/bin/python3
"""Runs processing_bench and times Pillow and ImageMagick on the same pictures.

usage: compare_processing.py <build dir>

processing_bench writes its synthetic 4K photo, the 1080p half and our
256-colour reduction into a temporary folder; the peers then do the same
work on those pixels in this run, and each line gives our time against
theirs (below 1.00 means faster than the peer) and the PSNR of the
256-colour results.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import timeit

from PIL import Image


def run_bench(build, folder):
    env = dict(os.environ, ZERKO_BENCH_DIR=folder)
    out = subprocess.run(
        [os.path.join(build, "bench", "processing_bench"), "--benchmark_format=json",
         "--benchmark_min_time=0.5"],
        env=env, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            for b in json.loads(out)["benchmarks"]}


def best(work):
    timer = timeit.Timer(work)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number


def command_seconds(args, repeat=3):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(args, check=True, capture_output=True)
        times.append(time.perf_counter() - start)
    return min(times)


def psnr(a, b):
    a, b = a.convert("RGB"), b.convert("RGB")
    total = 0
    for p, q in zip(a.tobytes(), b.tobytes()):
        total += (p - q) * (p - q)
    mse = total / (a.width * a.height * 3)
    return 10 * math.log10(255 * 255 / mse) if mse else float("inf")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as tmp:
        ours = run_bench(build, tmp)
        big = Image.open(os.path.join(tmp, "photo4k.bmp")).convert("RGB")
        hd = Image.open(os.path.join(tmp, "photo1080.bmp")).convert("RGB")
        ours256 = Image.open(os.path.join(tmp, "ours256.bmp"))
        big.load()
        hd.load()
        octree = hd.quantize(256, method=Image.Quantize.FASTOCTREE)
        peers = {
            "reduce(4)": best(lambda: big.reduce(4)),
            "NEAREST": best(lambda: big.resize((960, 540), Image.Resampling.NEAREST)),
            "BOX": best(lambda: big.resize((1000, 563), Image.Resampling.BOX)),
            "FASTOCTREE": best(lambda: hd.quantize(256, method=Image.Quantize.FASTOCTREE)),
            "quantize(palette)": best(lambda: hd.quantize(palette=octree, dither=Image.Dither.NONE)),
        }
        rows = [
            ("box scale 4K -> 960x540 (5-6-5)", "BM_BoxScale4KTo960x540", "Pillow reduce(4)", peers["reduce(4)"]),
            ("point scale 4K -> 960x540 (5-6-5)", "BM_PointScale4KTo960x540", "Pillow NEAREST", peers["NEAREST"]),
            ("box scale 4K -> 1000x563", "BM_BoxScale4KTo1000x563", "Pillow BOX", peers["BOX"]),
            ("octree palette 256, 1080p", "BM_OctreePalette1080p", "Pillow FASTOCTREE", peers["FASTOCTREE"]),
            ("palette mapping, 1080p", "BM_PaletteMap1080p", "Pillow quantize(palette)", peers["quantize(palette)"]),
        ]
        magick = shutil.which("convert")
        if magick:
            hd_path = os.path.join(tmp, "photo1080.bmp")
            levels = os.path.join(tmp, "levels4096.png")
            cube = Image.new("RGB", (4096, 1))
            cube.putdata([(r * 17, g * 17, b * 17) for r in range(16) for g in range(16) for b in range(16)])
            cube.save(levels)
            out = os.path.join(tmp, "magick.bmp")
            remap = command_seconds([magick, hd_path, "-dither", "FloydSteinberg", "-remap", levels, out])
            rows.append(("error diffusion 4096, 1080p", "BM_Diffuse4096_1080p", "ImageMagick -remap FS", remap))
            magick256 = os.path.join(tmp, "magick256.bmp")
            subprocess.run([magick, hd_path, "+dither", "-colors", "256", magick256], check=True)
            magick_psnr = psnr(hd, Image.open(magick256))
        print(f"{'work':38} {'ours':>9} {'peer':>9}  ratio  peer")
        for label, name, peer, seconds in rows:
            print(f"{label:38} {ours[name] * 1e3:7.2f}ms {seconds * 1e3:7.2f}ms  {ours[name] / seconds:5.2f}  {peer}")
        box = ours["BM_BoxScale4KTo1080Fit"]
        render = ours["BM_Render4KInto1080pFit90"]
        print(f"{'renderer 4K into 1080p, fit, 90':38} {render * 1e3:7.2f}ms {box * 1e3:7.2f}ms  "
              f"{render / box:5.2f}  our box scale of the same area")
        print(f"PSNR of 256 colours: ours {psnr(hd, ours256):.2f} dB, Pillow FASTOCTREE {psnr(hd, octree):.2f} dB"
              + (f", ImageMagick -colors 256 {magick_psnr:.2f} dB" if magick else ""))


if __name__ == "__main__":
    main()
