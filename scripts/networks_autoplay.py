#!/usr/bin/env python3
"""Plays scripts/networks.autoplay and scripts/networks-backfill.autoplay on the real game at 1080x1920.

The first run is served a priority document (Unity Ads, then Kidoz; the Google network dropped) by a
small HTTP server on 127.0.0.1, with a sandbox file that gives Unity Ads no banner. The second run has
every network scripted without fill, so the backfill answers. Screenshots go to --out.

    python3 scripts/networks_autoplay.py --out /tmp/networks-shots
"""
import argparse
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
AUTOPLAY = os.environ.get("BV_AUTOPLAY", os.path.join(ROOT, "build", "default", "bin", "brightvale-autoplay"))
SERVED_PRIORITY = {"ads_priority": ["unityads_standalone", "kidoz_standalone"]}
NO_FILL = {"all": {"fill": False}}


class PriorityHandler(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):  # noqa: N802 (the server's name for it)
        PriorityHandler.requests.append(self.path)
        body = json.dumps(SERVED_PRIORITY).encode("utf-8")
        self.send_response(200 if self.path.startswith("/ads/ads.php") else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def Overlay(folder, base_url, sandbox):
    overlay = os.path.join(folder, "overlay")
    os.makedirs(overlay)
    with open(os.path.join(ROOT, "assets", "settings.json"), encoding="utf-8") as f:
        settings = json.load(f)
    settings["interstitialLaunchGraceSeconds"] = 0
    settings["remotePriorityBaseUrl"] = base_url
    with open(os.path.join(overlay, "settings.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    with open(os.path.join(overlay, "sandbox-sdks.json"), "w", encoding="utf-8") as f:
        json.dump(sandbox, f)
    return overlay


def Play(script, out, sandbox, base_url, work):
    """Runs one script; returns (return code, output, log lines)."""
    folder = tempfile.mkdtemp(dir=work)
    log = os.path.join(folder, "game.log")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    result = subprocess.run([AUTOPLAY, "--script", os.path.join(ROOT, "scripts", script), "--out", out,
                             "--data", os.path.join(folder, "data"), "--log", log, "--size", "1080x1920",
                             "--overlay", Overlay(folder, base_url, sandbox)],
                            env=env, capture_output=True, text=True, timeout=600)
    lines = []
    if os.path.exists(log):
        with open(log, encoding="utf-8") as f:
            lines = f.read().splitlines()
    return result.returncode, result.stdout + result.stderr, lines


def Run(out, work):
    """Both runs; returns a list of problems (empty when both played as they should)."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PriorityHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base_url = "http://127.0.0.1:%d" % server.server_address[1]
    problems = []
    try:
        served = {"consent": {"consentRequired": False}, "unityads": {"banner": {"fill": False}}}
        code, output, lines = Play("networks.autoplay", out, served, base_url, work)
        if code != 0:
            problems.append("networks.autoplay: " + output[-2000:])
        if not PriorityHandler.requests:
            problems.append("the priority document was never asked for")
        if not any("APPLY: (2) [unityads_standalone, kidoz_standalone, ]" in l for l in lines):
            problems.append("the served document was not applied")
        if any("is not finded" in l for l in lines):
            problems.append("a priority id was not found")
        if any("Admob - " in l and " - Init" in l for l in lines):
            problems.append("the dropped Google network was started")
        nothing = {"consent": {"consentRequired": False}, "admob": NO_FILL, "kidoz": NO_FILL, "unityads": NO_FILL}
        code, output, lines = Play("networks-backfill.autoplay", out, nothing, base_url, work)
        if code != 0:
            problems.append("networks-backfill.autoplay: " + output[-2000:])
    finally:
        server.shutdown()
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        problems = Run(args.out, work)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
