"""scripts/gate.autoplay on the real game: every link-out control shows the grown-ups' gate and,
without the right presses, nothing is opened."""
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
AUTOPLAY = os.environ.get("BV_AUTOPLAY", os.path.join(ROOT, "build", "default", "bin", "brightvale-autoplay"))


@unittest.skipUnless(os.path.exists(AUTOPLAY), "brightvale-autoplay is not built")
class GateOnEveryLinkOut(unittest.TestCase):
    def test_each_link_out_control_asks_and_nothing_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "game.log")
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            result = subprocess.run([AUTOPLAY, "--script", os.path.join(ROOT, "scripts", "gate.autoplay"), "--out",
                                     folder, "--data", os.path.join(folder, "data"), "--log", log],
                                    env=env, capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            with open(log, encoding="utf-8") as f:
                lines = f.read().splitlines()
            asked = [line.split("opening ", 1)[1] for line in lines if "The grown-ups' gate asks before opening" in line]
            self.assertEqual(len(asked), 5, asked)
            self.assertTrue(asked[0].startswith('"market://details?id='), asked[0])
            self.assertTrue(asked[1].startswith('"market://search?q=pub:'), asked[1])
            self.assertIn("privacy-policy", asked[4])
            self.assertFalse([line for line in lines if "gate was passed" in line or "xdg-open" in line])


if __name__ == "__main__":
    unittest.main()
