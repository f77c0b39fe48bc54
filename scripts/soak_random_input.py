#!/usr/bin/env python3
"""Plays the headless game with random input for a set time, run after run on one data folder, and
fails on any sanitizer report, crash, hang or damaged store. Meant for the asan preset's build:

  scripts/soak_random_input.py --bin build/asan/bin/brightvale-autoplay --minutes 30

Each run is a random autoplay script: taps on the buttons the scenes and templates name (when one
is active), taps and drags at random points, the back key, waits. A run ends at its script's end,
at a step that cannot be done (a covered button), when the game quits, or at the time limit (then
with SIGTERM, which quits cleanly). Links out of the app go to a stand-in xdg-open that only
records them (their count is printed); network addresses point at a closed loopback port.
"""
import argparse
import glob
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPORTS = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|ThreadSanitizer|"
                     r"terminate called|Segmentation fault|Aborted")


def button_names():
    names = set()
    for path in glob.glob(os.path.join(ROOT, "assets", "scenes", "*.json")) + \
            glob.glob(os.path.join(ROOT, "assets", "templates", "**", "*.json"), recursive=True):
        with open(path, encoding="utf-8") as f:
            for name in re.findall(r'"name"\s*:\s*"([^"]+)"', f.read()):
                if name.startswith(("Btn", "Button", "Close", "Plus", "Girl", "Boy", "Podium", "Item")):
                    names.add(name)
    return sorted(names)


def random_script(rng, names, width, height, steps):
    lines = ["wait 0.5s"]
    for _ in range(steps):
        r = rng.random()
        if r < 0.45 and names:
            lines.append("tap-if " + rng.choice(names))
        elif r < 0.65:
            lines.append("tap %d,%d" % (rng.randrange(width), rng.randrange(height)))
        elif r < 0.78:
            lines.append("drag %d,%d -> %d,%d %.2fs" % (rng.randrange(width), rng.randrange(height),
                                                        rng.randrange(width), rng.randrange(height),
                                                        rng.uniform(0.05, 0.6)))
        elif r < 0.81:
            lines.append("key Back")
        else:
            lines.append("wait %.2fs" % rng.uniform(0.05, 2.0))
        if rng.random() < 0.5:
            lines.append("wait %df" % rng.randrange(1, 30))
    return "\n".join(lines) + "\n"


def check_store(data):
    moved = [f for f in os.listdir(data) if ".corrupt-" in f]
    if moved:
        return "the store was found damaged and moved aside: %s" % moved
    path = os.path.join(data, "prefs.sqlite")
    if os.path.exists(path):
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        try:
            check = db.execute("PRAGMA integrity_check").fetchall()
        finally:
            db.close()
        if check != [("ok",)]:
            return "integrity check: %s" % check[:5]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the autoplay tool (of the asan build)")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--size", default="360x640")
    parser.add_argument("--steps", type=int, default=400, help="random steps per run")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    work = args.work or tempfile.mkdtemp(prefix="bv-soak-")
    data = os.path.join(work, "data")
    overlay = os.path.join(work, "overlay")
    tools = os.path.join(work, "bin")
    for d in (data, overlay, tools):
        os.makedirs(d, exist_ok=True)
    assets = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.bin))), "assets")
    with open(os.path.join(assets, "settings.json")) as f:
        settings = json.load(f)
    for key in ("remotePriorityBaseUrl", "configServerProdUri", "configServerAlphaUri"):
        settings[key] = "http://127.0.0.1:9"
    with open(os.path.join(overlay, "settings.json"), "w") as f:
        json.dump(settings, f)
    opened = os.path.join(work, "opened.txt")
    with open(os.path.join(tools, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % opened)
    os.chmod(os.path.join(tools, "xdg-open"), 0o755)

    width, height = (int(v) for v in args.size.split("x"))
    names = button_names()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               PATH=tools + os.pathsep + os.environ.get("PATH", ""),
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1")
    deadline = time.monotonic() + args.minutes * 60
    runs = 0
    ends = {}
    failure = None
    while time.monotonic() < deadline and failure is None:
        runs += 1
        script = os.path.join(work, "run.autoplay")
        with open(script, "w") as f:
            f.write(random_script(rng, names, width, height, args.steps))
        shutil.copy(script, os.path.join(work, "last.autoplay"))
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        cmd = [args.bin, "--script", script, "--size", args.size, "--out", out, "--data", data,
               "--overlay", overlay, "--log", os.path.join(work, "game.log")]
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        try:
            stdout, stderr = proc.communicate(timeout=max(1.0, min(600.0, deadline - time.monotonic())))
            end = "finished" if proc.returncode == 0 else "stopped at a step"
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            try:
                stdout, stderr = proc.communicate(timeout=60)
                end = "time limit (SIGTERM)"
            except subprocess.TimeoutExpired:
                proc.kill()
                stdout, stderr = proc.communicate()
                failure = "run %d did not quit within 60 s of SIGTERM" % runs
                end = "hung"
        text = stderr.decode(errors="replace") + stdout.decode(errors="replace")
        ends[end] = ends.get(end, 0) + 1
        if failure is None and REPORTS.search(text):
            failure = "run %d: a sanitizer or crash report:\n%s" % (runs, text[-6000:])
        elif failure is None and proc.returncode not in (0, 1) and end != "time limit (SIGTERM)":
            failure = "run %d ended with exit %s:\n%s" % (runs, proc.returncode, text[-3000:])
        elif failure is None and end == "time limit (SIGTERM)" and proc.returncode not in (0, 1, -signal.SIGTERM):
            failure = "run %d ended with exit %s after SIGTERM:\n%s" % (runs, proc.returncode, text[-3000:])
        if failure is None:
            problem = check_store(data)
            if problem:
                failure = "after run %d: %s" % (runs, problem)
    links = sum(1 for _ in open(opened)) if os.path.exists(opened) else 0
    print("random-input soak (seed %d): %.1f min, %d runs of up to %d random steps (%s), %d links opened out of "
          "the app; %s" % (seed, args.minutes, runs, args.steps,
                           ", ".join("%d %s" % (n, e) for e, n in sorted(ends.items())), links,
                           "no sanitizer report, store sound" if failure is None else "FAILED"))
    if failure:
        print("FAILED: " + failure, file=sys.stderr)
        print("the last script and the data folder are in " + work, file=sys.stderr)
        return 1
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
