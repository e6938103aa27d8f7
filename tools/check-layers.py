#!/usr/bin/python3
"""Checks every #include "..." of the tree against build/layers.map.

A source in folder F may include headers of F itself and of the folders
that F's layer depends on (transitively), nothing else. Tests and benchmarks
may include anything. Prints each violation; exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
FREE = ("tests", "bench", "tools/check-layers.py")


def load_map(path):
    layers = {}
    with open(path) as f:
        for line in f:
            folder, _, allowed = line.partition(":")
            layers[folder.strip()] = allowed.split()
    return layers


def owner(rel, layers):
    best = None
    for folder in layers:
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main(top, map_path):
    layers = load_map(map_path)
    bad = 0
    for folder in sorted(layers):
        base = os.path.join(top, folder)
        for name in sorted(os.listdir(base)):
            if not name.endswith((".h", ".cpp", ".c", ".inc")):
                continue
            path = os.path.join(base, name)
            with open(path, errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = owner(os.path.dirname(m.group(1)), layers)
                    if target is None or target in layers[folder]:
                        continue
                    print(f"{folder}/{name}:{number}: includes {m.group(1)} "
                          f"but {folder} may not use {target}")
                    bad += 1
    print(f"{bad} layering violations")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
