"""The layer check over small trees of its own: what runs down passes, what runs up or sideways is
named with its file, line and include."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

LAYERS = """# bottom to top
engine
services
ads/core
ads/*
shell
game/items
game/dressup
app
"""


def run(files):
    with tempfile.TemporaryDirectory() as src:
        with open(os.path.join(src, "layers.txt"), "w") as f:
            f.write(LAYERS)
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--src", src], capture_output=True, text=True)
        return done.returncode, done.stdout


HEADERS = {
    "engine/core/Object.h": "",
    "services/shared/Signal.h": '#include "engine/core/Object.h"\n',
    "ads/core/AdsService.h": "",
    "ads/crosspromo/View.h": "",
    "ads/ui/Anchor.h": "",
    "shell/flow/Game.h": "",
    "game/items/Doll.h": "",
    "game/dressup/Screen.h": "",
    "app/boot/Boot.h": "",
}


class LayerCheck(unittest.TestCase):
    def test_includes_that_run_down_or_stay_pass(self):
        files = dict(HEADERS)
        files["app/boot/Boot.cpp"] = '#include "app/boot/Boot.h"\n#include "game/dressup/Screen.h"\n#include <vector>\n'
        files["game/dressup/Screen.cpp"] = '#include "game/items/Doll.h"\n#include "shell/flow/Game.h"\n'
        files["ads/crosspromo/View.cpp"] = '#include "ads/core/AdsService.h"\n#include "Missing.h"\n'
        code, out = run(files)
        self.assertEqual(code, 0, out)

    def test_upward_and_sideways_includes_are_named(self):
        cases = [
            ("services/shared/Signal.cpp", "ads/core/AdsService.h", "a layer above (services may not include ads/core)"),
            ("ads/core/AdsService.cpp", "ads/crosspromo/View.h", "a layer above (ads/core may not include ads/crosspromo)"),
            ("ads/ui/Anchor.cpp", "ads/crosspromo/View.h", "a sibling layer (ads/ui may not include ads/crosspromo)"),
            ("game/items/Doll.cpp", "game/dressup/Screen.h", "a layer above (game/items may not include game/dressup)"),
            ("shell/flow/Game.cpp", "app/boot/Boot.h", "a layer above (shell may not include app)"),
        ]
        for source, include, why in cases:
            with self.subTest(source=source):
                files = dict(HEADERS)
                files[source] = '// first line\n#include "%s"\n' % include
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn("src/%s:2: includes %s from %s" % (source, include, why), out)

    def test_a_folder_outside_the_layers_is_named(self):
        files = dict(HEADERS)
        files["extras/Thing.cpp"] = '#include "game/items/Doll.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1, out)
        self.assertIn("src/extras/Thing.cpp:1: includes game/items/Doll.h, but src/extras/Thing.cpp is in no layer", out)


if __name__ == "__main__":
    unittest.main()
