"""scripts/gate.autoplay on the real game: every link-out control shows the grown-ups' gate and,
without the right presses, nothing is opened."""
import json
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
AUTOPLAY = os.environ.get("BV_AUTOPLAY", os.path.join(ROOT, "build", "default", "bin", "brightvale-autoplay"))


def WriteInHouseOnlyOverlay(folder):
    """The in-house windows are the ones with our links: no consent question, the Google sandbox without
    fill and no launch grace, so the dress-up screen's interstitial is the in-house one at once."""
    overlay = os.path.join(folder, "overlay")
    os.makedirs(overlay)
    with open(os.path.join(ROOT, "assets", "settings.json"), encoding="utf-8") as f:
        settings = json.load(f)
    settings["interstitialLaunchGraceSeconds"] = 0
    with open(os.path.join(overlay, "settings.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    with open(os.path.join(overlay, "sandbox-sdks.json"), "w", encoding="utf-8") as f:
        json.dump({"consent": {"consentRequired": False}, "admob": {"all": {"fill": False}},
                   "kidoz": {"all": {"fill": False}}, "unityads": {"all": {"fill": False}}}, f)
    return overlay


@unittest.skipUnless(os.path.exists(AUTOPLAY), "brightvale-autoplay is not built")
class GateOnEveryLinkOut(unittest.TestCase):
    def test_each_link_out_control_asks_and_nothing_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "game.log")
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            overlay = WriteInHouseOnlyOverlay(folder)
            result = subprocess.run([AUTOPLAY, "--script", os.path.join(ROOT, "scripts", "gate.autoplay"), "--out",
                                     folder, "--data", os.path.join(folder, "data"), "--log", log,
                                     "--overlay", overlay],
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
