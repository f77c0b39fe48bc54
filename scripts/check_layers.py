#!/usr/bin/env python3
"""Fails when an include in src/ runs upward across the layers written in src/layers.txt.

Every quoted include ("a/b/C.h") of every source file under src/ is matched to the folder (layer)
that holds it; a file may include its own layer and the layers below it. Prints one line per
offending include (file:line: include) and exits with 1 when there is any.
"""
import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    """Returns [(rank, pattern)] in file order; patterns on one line share a rank."""
    layers = []
    with open(path, encoding="utf-8") as f:
        rank = 0
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            for pattern in line.split():
                layers.append((rank, pattern))
            rank += 1
    return layers


def layer_of(rel_path, layers):
    """The (rank, name) of the layer holding rel_path (a path below src/), or None."""
    best = None
    for rank, pattern in layers:
        if pattern.endswith("/*"):
            parent = pattern[:-2]
            parts = rel_path.split("/")
            if len(parts) < 3 or parts[0] != parent:
                continue
            name = parent + "/" + parts[1]
            # A folder named on a line of its own wins over the wildcard.
            if any(p == name for _, p in layers):
                continue
            cand = (rank, name, 1)
        else:
            if rel_path != pattern and not rel_path.startswith(pattern + "/"):
                continue
            cand = (rank, pattern, len(pattern))
        if best is None or cand[2] > best[2]:
            best = cand
    return None if best is None else (best[0], best[1])


def check(src_root, layers):
    problems = []
    for folder, _, files in os.walk(src_root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src_root).replace(os.sep, "/")
            own = layer_of(rel, layers)
            with open(path, encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = m.group(1)
                    if not os.path.exists(os.path.join(src_root, target)):
                        continue  # a system or generated header, or one beside the file
                    theirs = layer_of(target, layers)
                    if own is None and theirs is None:
                        continue
                    if own is None:
                        problems.append(f"src/{rel}:{number}: includes {target}, but src/{rel} is in no layer of layers.txt")
                    elif theirs is None:
                        problems.append(f"src/{rel}:{number}: includes {target}, which is in no layer of layers.txt")
                    elif theirs[1] == own[1]:
                        continue
                    elif theirs[0] >= own[0]:
                        how = "a sibling layer" if theirs[0] == own[0] else "a layer above"
                        problems.append(f"src/{rel}:{number}: includes {target} from {how} ({own[1]} may not include {theirs[1]})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--layers", default=None, help="the layer file (default: SRC/layers.txt)")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    layers = read_layers(args.layers or os.path.join(src, "layers.txt"))
    problems = check(src, layers)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) cross a layer upward; the order is in {os.path.join(src, 'layers.txt')}")
        return 1
    print("layers: every include runs down or stays in its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
