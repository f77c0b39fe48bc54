"""The real game under the portal host: the host's greeting and ad notifications are taken, the
lines that are not operations of the bridge are refused back to the host, and the game plays on."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
HOST = os.path.join(ROOT, "scripts", "portal_host.py")
AUTOPLAY = os.environ.get("BV_AUTOPLAY", os.path.join(ROOT, "build", "default", "bin", "brightvale-autoplay"))


@unittest.skipUnless(os.path.exists(AUTOPLAY), "brightvale-autoplay is not built")
class GameUnderThePortal(unittest.TestCase):
    def test_the_game_answers_its_host_and_refuses_what_is_not_an_operation(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "short.autoplay")
            with open(script, "w") as f:
                f.write("wait 2s\nshot portal\n")
            transcript = os.path.join(folder, "transcript.txt")
            log = os.path.join(folder, "game.log")
            sends = ["OnAdsInterstitialOpen", "OnAdsInterstitialClose", "OnAdsRewardRecieved",
                     "Explode", "@GameDressUp PrivacyPol", "SetDomain " + "x" * 300, "OnAdsRewardFailed \\xff"]
            command = [sys.executable, HOST, "--transcript", transcript]
            for line in sends:
                command += ["--send", line]
            command += ["--", AUTOPLAY, "--script", script, "--out", folder, "--data", os.path.join(folder, "data"),
                        "--log", log]
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertTrue(os.path.exists(os.path.join(folder, "portal.png")), "the game played to the end")
            with open(transcript, encoding="utf-8") as f:
                lines = f.read().splitlines()
            self.assertEqual(lines[0], "> ExternalCmdsService SdkInited")
            errors = [line for line in lines if line.startswith("< error ")]
            self.assertEqual(len(errors), 4, lines)
            self.assertIn('"Explode" is not an operation of "ExternalCmdsService"', errors[0])
            self.assertIn('no receiver "GameDressUp"', errors[1])
            self.assertIn("300 bytes long", errors[2])
            self.assertIn("is not text", errors[3])
            with open(log, encoding="utf-8") as f:
                refused = [line for line in f if "Host message refused" in line]
            self.assertEqual(len(refused), 4)


if __name__ == "__main__":
    unittest.main()
