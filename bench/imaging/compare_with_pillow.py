#!/usr/bin/python3
"""Runs imaging_bench and times Pillow's BMP open + load of the same file.

usage: compare_with_pillow.py <build dir>

Prints each benchmark's bandwidth against memcpy of the same bytes, the
reduced decode against the full one, and our LoadStream against Pillow.
"""
import io
import json
import os
import subprocess
import sys
import tempfile
import timeit

from PIL import Image


def run_bench(build, bmp_path):
    env = dict(os.environ, ZERKO_BENCH_BMP=bmp_path)
    out = subprocess.run(
        [os.path.join(build, "bench", "imaging_bench"), "--benchmark_format=json",
         "--benchmark_min_time=0.5"],
        env=env, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale


def pillow_seconds(data):
    def once():
        with Image.open(io.BytesIO(data)) as im:
            im.load()
    timer = timeit.Timer(once)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as tmp:
        bmp = os.path.join(tmp, "fullhd.bmp")
        results = run_bench(build, bmp)
        with open(bmp, "rb") as f:
            data = f.read()
    memcpy = seconds(results["BM_Memcpy"])
    save = seconds(results["BM_SaveStream"])
    load = seconds(results["BM_LoadStream"])
    full = seconds(results["BM_Decode4K/0"])
    fit = seconds(results["BM_Decode4K/1"])
    pillow = pillow_seconds(data)
    mb = len(data) / 1e6
    print(f"file: 1920x1080 24-bit BMP, {len(data)} bytes")
    print(f"memcpy      {memcpy * 1e3:8.3f} ms  {mb / memcpy / 1e3:6.2f} GB/s")
    print(f"SaveStream  {save * 1e3:8.3f} ms  {mb / save / 1e3:6.2f} GB/s  = {memcpy / save:.2f} x memcpy (target >= 0.50)")
    print(f"LoadStream  {load * 1e3:8.3f} ms  {mb / load / 1e3:6.2f} GB/s  = {memcpy / load:.2f} x memcpy (target >= 0.33)")
    print(f"Pillow open+load {pillow * 1e3:8.3f} ms: LoadStream is {pillow / load:.2f} x as fast (target > 1)")
    print(f"4K decode full {full * 1e3:.3f} ms, fitted to 320x240 {fit * 1e3:.3f} ms: {full / fit:.2f} x as fast (target > 1)")
    ok = memcpy / save >= 0.5 and memcpy / load >= 1 / 3 and pillow > load and full > fit
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
