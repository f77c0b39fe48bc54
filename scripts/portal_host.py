#!/usr/bin/env python3
r"""A small game-portal host for the game's host channel (docs/host-channel.md).

It listens on a local socket and answers the game the way a portal page would: the language, the
domain, the login and the rating questions, and the portal's own ads (open, reward, close). Every
line in both directions goes to the transcript: "> " what the host sent, "< " what the game sent.

Start the game under it (the socket path is appended as --host-socket PATH):

    scripts/portal_host.py --transcript /tmp/t.txt -- build/default/bin/brightvale-autoplay --script S

or only listen, for a test that connects by itself ("ready" is printed once it listens):

    scripts/portal_host.py --listen /tmp/portal.sock

Answers per function replace the portal's defaults: --answer FUNCTION=LINE (repeat for several
lines, "FUNCTION=" for none). A LINE goes to the receiver "ExternalCmdsService"; one that begins with
"@" is sent as it stands (another receiver, a malformed line). \xNN in a LINE is that byte. --send LINE
is sent once the game connects, after "SdkInited". The host ends when the game closes the channel.
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile

RECEIVER = "ExternalCmdsService"


def default_answers(args):
    logged = "true" if args.logged_in else "false"
    return {
        "GetCurrentLanguage": [f"SetCurrentLanguage {args.language}"],
        "GetCurrentDomain": [f"SetDomain {args.domain}"],
        "GetAutentificationState": [f"SetUserAutentificatedState {logged}"],
        "ShowAutentification": ["OnAutentificationClose true"],
        "GetRateAvailiableState": ["SetRateAvailiableState true"],
        "ShowRateNative": [],
        "ShowAdsInterstitial": ["OnAdsInterstitialOpen", "OnAdsInterstitialClose"],
        "ShowAdsReward": ["OnAdsRewardOpen", "OnAdsRewardRecieved", "OnAdsRewardClose"],
        "ShowBanner": [],
        "ExecuteFocusWatcher": ["Recieve Focused"],
    }


def addressed(line):
    """A line as sent: to the bridge, or as it stands when it begins with "@"."""
    return line[1:] if line.startswith("@") else f"{RECEIVER} {line}"


class Portal:
    def __init__(self, conn, answers, transcript):
        self.conn = conn
        self.answers = answers
        self.transcript = transcript
        self.buffer = b""

    def log(self, direction, line):
        self.transcript.write(f"{direction} {line}\n")
        self.transcript.flush()

    def send(self, line):
        raw = addressed(line).encode("utf-8", "surrogateescape") + b"\n"
        self.log(">", raw[:-1].decode("utf-8", "backslashreplace"))
        self.conn.sendall(raw)

    def serve(self, on_connect):
        self.send("SdkInited")
        for line in on_connect:
            self.send(line)
        while True:
            try:
                chunk = self.conn.recv(4096)
            except ConnectionResetError:
                return
            if not chunk:
                return
            self.buffer += chunk
            while b"\n" in self.buffer:
                raw, self.buffer = self.buffer.split(b"\n", 1)
                line = raw.decode("utf-8", "backslashreplace")
                self.log("<", line)
                if line.startswith("call "):
                    for answer in self.answers.get(line[5:], []):
                        try:
                            self.send(answer)
                        except (BrokenPipeError, ConnectionResetError):
                            return


def unescape(text):
    """--send and --answer lines may carry \\xNN bytes (to try lines that are not text)."""
    if "\\x" not in text:
        return text
    return text.encode("latin-1", "backslashreplace").decode("unicode_escape").encode("latin-1").decode(
        "utf-8", "surrogateescape")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--listen", help="socket path to listen on (no game is started)")
    parser.add_argument("--transcript", help="file for the transcript (default: standard error)")
    parser.add_argument("--language", default="en")
    parser.add_argument("--domain", default="portal.example")
    parser.add_argument("--logged-in", action="store_true")
    parser.add_argument("--answer", action="append", default=[], metavar="FUNCTION=LINE")
    parser.add_argument("--send", action="append", default=[], metavar="LINE")
    parser.add_argument("game", nargs="*", help="the game command (after --)")
    args = parser.parse_args()

    answers = default_answers(args)
    replaced = set()
    for item in args.answer:
        function, _, line = item.partition("=")
        if function not in replaced:
            answers[function] = []
            replaced.add(function)
        if line:
            answers[function].append(unescape(line))
    on_connect = [unescape(line) for line in args.send]

    transcript = open(args.transcript, "w", encoding="utf-8") if args.transcript else sys.stderr
    folder = None
    path = args.listen
    if not path:
        folder = tempfile.mkdtemp(prefix="portal-")
        path = os.path.join(folder, "host.sock")
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    if os.path.exists(path):
        os.unlink(path)
    server.bind(path)
    server.listen(1)

    game = None
    if args.game:
        game = subprocess.Popen(args.game + ["--host-socket", path])
        server.settimeout(60)
    else:
        print("ready", flush=True)
    try:
        conn, _ = server.accept()
    except socket.timeout:
        print("portal_host: the game never connected", file=sys.stderr)
        if game:
            game.kill()
        return 1
    with conn:
        Portal(conn, answers, transcript).serve(on_connect)
    server.close()
    os.unlink(path)
    if folder:
        os.rmdir(folder)
    return game.wait() if game else 0


if __name__ == "__main__":
    sys.exit(main())
