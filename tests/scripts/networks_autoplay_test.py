"""scripts/networks_autoplay.py on the real game: a served priority document picks a Unity Ads
interstitial and a Kidoz banner, the dropped Google network is never started, and with no fill
anywhere the backfill answers."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "scripts")))
import networks_autoplay  # noqa: E402


@unittest.skipUnless(os.path.exists(networks_autoplay.AUTOPLAY), "brightvale-autoplay is not built")
class NetworksAutoplay(unittest.TestCase):
    def test_served_document_then_backfill(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "shots")
            os.makedirs(out)
            self.assertEqual(networks_autoplay.Run(out, folder), [])
            for shot in ("networks-unity-interstitial", "networks-kidoz-banner", "networks-backfill"):
                self.assertTrue(os.path.exists(os.path.join(out, shot + ".png")), shot)


if __name__ == "__main__":
    unittest.main()
