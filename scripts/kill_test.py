#!/usr/bin/env python3
"""Kills the headless game at random moments while it makes and rates couples, and checks after
every kill that the store is sound and that no couple rated before the kill was lost.

The game is driven by the autoplay tool with the scripts in scripts/killtest/ (the only place that
knows the screens; adapt them when the first run or the couples screen changes):
  first-couple.autoplay  on an empty data folder, played to its end: the first couple, rated;
  next-couple.autoplay   one more couple from the plus card, rated; the run this test kills.
A couple counts as rated before the kill when that run's "rated" shot exists: the rating was
written frames before it. Several chains (each its own data folder) run side by side; a chain
starts again on a new folder once it holds --max-couples couples (the script scrolls that far).

  scripts/kill_test.py --bin build/default/bin/brightvale-autoplay --kills 20
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, "scripts", "killtest")
STORE = "prefs.sqlite"


class Failure(Exception):
    pass


def read_store(path):
    """The store as the game would find it: integrity, then the couples and which are rated."""
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        check = db.execute("PRAGMA integrity_check").fetchall()
        if check != [("ok",)]:
            raise Failure("integrity check of %s: %s" % (path, check[:5]))
        kv = dict(db.execute("SELECT key, value FROM kv").fetchall())
    finally:
        db.close()
    count = kv.get("CoupleIdsLenIntList", 0)
    ids = [kv.get("CoupleIds%d" % i) for i in range(count)]
    couples = {}
    for c in ids:
        couples[c] = {
            "boy": kv.get("couple%d_boy" % c),
            "girl": kv.get("couple%d_girl" % c),
            "man": kv.get("ManItems%d" % c),
            "girl_items": kv.get("GirlItems%d" % c),
        }
    rated = {c: v for c, v in couples.items() if v["man"] is not None}
    return ids, rated


class Chain:
    def __init__(self, number, args, work, rng, lock, totals):
        self.number = number
        self.args = args
        self.work = work
        self.rng = rng
        self.lock = lock
        self.totals = totals
        self.folder = 0
        self.length = None  # seconds a whole run of the script to kill takes here and now
        self.overlay = os.path.join(work, "overlay")

    def run(self, script, data, out, kill_after=None, timeout=180):
        """Plays `script`; kills it after `kill_after` seconds. Returns (killed, seconds, rc, output)."""
        shutil.rmtree(out, ignore_errors=True)
        log = os.path.join(out + "-log.txt")
        cmd = [self.args.bin, "--script", os.path.join(SCRIPTS, script), "--size", self.args.size,
               "--out", out, "--data", data, "--overlay", self.overlay, "--log", log]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        try:
            output, _ = proc.communicate(timeout=kill_after if kill_after is not None else timeout)
            return False, time.monotonic() - start, proc.returncode, output.decode(errors="replace")
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            output, _ = proc.communicate()
            if kill_after is None:
                raise Failure("%s did not finish within %d s" % (script, timeout))
            return True, time.monotonic() - start, proc.returncode, output.decode(errors="replace")

    def new_folder(self):
        self.folder += 1
        data = os.path.join(self.work, "chain%d-%d" % (self.number, self.folder))
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        killed, seconds, rc, output = self.run("first-couple.autoplay", data, data + "-first")
        if rc != 0 or not os.path.exists(os.path.join(data + "-first", "rated.png")):
            raise Failure("first-couple.autoplay failed (exit %s):\n%s" % (rc, output))
        if self.length is None:
            # One unkilled run of the script to kill: it must play through, and gives its length.
            killed, self.length, rc, output = self.run("next-couple.autoplay", data, data + "-measure")
            if rc != 0 or not os.path.exists(os.path.join(data + "-measure", "rated.png")):
                raise Failure("next-couple.autoplay failed (exit %s):\n%s" % (rc, output))
        return read_store(os.path.join(data, STORE)) + (data,)

    def check_no_damage(self, data, when):
        moved = [f for f in os.listdir(data) if ".corrupt-" in f]
        if moved:
            raise Failure("%s: the game found the store damaged %s and moved it aside: %s" % (data, when, moved))

    def go(self, kills):
        ids, rated, data = self.new_folder()
        done = 0
        run = 0
        while done < kills:
            # Couples made but killed before their rating count too: each takes a card.
            if len(ids) >= self.args.max_couples:
                self.final_open(data, rated)
                ids, rated, data = self.new_folder()
            run += 1
            out = os.path.join(self.work, "chain%d-run%d" % (self.number, run))
            # Half the kills anywhere (the start opens and may copy the store), half while the couple
            # is made and rated.
            length = self.length
            delay = self.rng.uniform(0.05, length) if self.rng.random() < 0.5 else self.rng.uniform(0.6 * length, length)
            killed, seconds, rc, output = self.run("next-couple.autoplay", data, out, kill_after=delay)
            if not killed and rc != 0:
                raise Failure("run %d of chain %d ended with exit %s before its kill:\n%s" % (run, self.number, rc, output))
            self.check_no_damage(data, "at the start of run %d" % run)
            ids, now = read_store(os.path.join(data, STORE))
            for c, v in rated.items():
                if c not in now:
                    raise Failure("%s: couple %d, rated before the kill of run %d, is gone (couples now %s)"
                                  % (data, c, run, ids))
                if now[c] != v:
                    raise Failure("%s: couple %d changed across the kill of run %d: %s -> %s" % (data, c, run, v, now[c]))
            new = set(now) - set(rated)
            shot = os.path.exists(os.path.join(out, "rated.png"))
            if shot and len(new) != 1:
                raise Failure("%s: run %d rated its couple (its shot exists) but the store has %d new rated couples"
                              % (data, run, len(new)))
            if len(new) > 1:
                raise Failure("%s: run %d left %d new rated couples" % (data, run, len(new)))
            with self.lock:
                self.totals["runs"] += 1
                if killed:
                    self.totals["kills"] += 1
                    self.totals["rated_before_kill"] += 1 if shot else 0
                    self.totals["rated_at_kill"] += len(new)
                else:
                    self.totals["finished_before_kill"] += 1
            if not killed:
                # The machine got faster: aim the next kills at the run as it is now.
                self.length = 0.5 * (self.length + seconds)
            done += 1 if killed else 0
            rated = now
            shutil.rmtree(out, ignore_errors=True)
        self.final_open(data, rated)

    def final_open(self, data, rated):
        # The game's own reopening after the last kill: the store must open as it is.
        killed, seconds, rc, output = self.run("next-couple.autoplay", data, data + "-reopen", kill_after=2.0)
        self.check_no_damage(data, "after the last kill")
        ids, now = read_store(os.path.join(data, STORE))
        lost = [c for c in rated if c not in now]
        if lost:
            raise Failure("%s: couples %s lost at the last reopening" % (data, lost))
        with self.lock:
            self.totals["couples_kept"] += len(rated)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the autoplay tool")
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--chains", type=int, default=4, help="data folders played side by side")
    parser.add_argument("--max-couples", type=int, default=12)
    parser.add_argument("--size", default="360x640")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", default=None, help="folder for the runs (default: a new temporary one)")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    work = args.work or tempfile.mkdtemp(prefix="bv-kill-")
    os.makedirs(work, exist_ok=True)

    # Downloads (the priority document, the configuration) go to a closed loopback port, never outside.
    assets = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.bin))), "assets")
    with open(os.path.join(assets, "settings.json")) as f:
        settings = json.load(f)
    for key in ("remotePriorityBaseUrl", "configServerProdUri", "configServerAlphaUri"):
        settings[key] = "http://127.0.0.1:9"
    os.makedirs(os.path.join(work, "overlay"), exist_ok=True)
    with open(os.path.join(work, "overlay", "settings.json"), "w") as f:
        json.dump(settings, f)

    lock = threading.Lock()
    totals = dict(runs=0, kills=0, rated_before_kill=0, rated_at_kill=0, finished_before_kill=0, couples_kept=0)
    failures = []
    chains = max(1, min(args.chains, args.kills))
    share = [args.kills // chains + (1 if i < args.kills % chains else 0) for i in range(chains)]
    threads = []
    start = time.monotonic()
    for i in range(chains):
        chain = Chain(i, args, work, random.Random(seed * 1000 + i), lock, totals)

        def body(chain=chain, kills=share[i]):
            try:
                chain.go(kills)
            except Failure as e:
                failures.append(str(e))
            except Exception as e:  # a fault of the harness itself is a failure too
                failures.append("chain %d: %r" % (chain.number, e))

        t = threading.Thread(target=body)
        t.start()
        threads.append(t)
    for t in threads:
        t.join()
    seconds = time.monotonic() - start
    print("kill test (seed %d): %d kills in %d runs over %d chains, %.0f s; %d runs rated their couple before "
          "the kill, %d couples were in the store after their kill; %d rated couples kept%s; %d runs "
          "ended before their kill time" % (seed, totals["kills"], totals["runs"], chains, seconds,
                                           totals["rated_before_kill"], totals["rated_at_kill"],
                                           totals["couples_kept"], ", none lost" if not failures else "",
                                           totals["finished_before_kill"]))
    if failures:
        for f in failures:
            print("FAILED: " + f, file=sys.stderr)
        print("runs kept in " + work, file=sys.stderr)
        return 1
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
