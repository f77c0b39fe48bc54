"""The doll picture tool over a small assets folder of its own: what it stacks, in which order, and what it refuses."""
import json
import os
import re
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
import make_doll_previews as tool  # noqa: E402  (the tool lives outside any package)

VIEW = 'viewBox="0 0 600 1400"'


def svg(body, view=VIEW):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="600" height="1400" %s>%s</svg>' % (view, body)


def item(name, art, order, **more):
    d = {"name": name, "art": art, "order": order, "position": [-2.4, -8.0], "slots": [more.pop("slot", "Girl_Hair")]}
    d.update(more)
    return d


class DollPictures(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        clip = '<defs><clipPath id="c1"><circle r="5"/></clipPath></defs><path clip-path="url(#c1)" d="M0 0"/>'
        for sprite in ["dolls/body", "hair/front", "hair/back", "eyes/eyes", "eyes/iris_blue", "eyes/iris_green",
                       "tops/tee", "tinted/tee_fill", "hats/cap"]:
            self.write("art/%s.svg" % sprite, svg(clip if sprite.startswith("hair") else '<path d="M0 0"/>'))
        self.groups = [{"name": "Hair_girl_1", "items": [
            item("Hair_long", "hair/front", 50, hiddenBy=["Girl_Hat"], children=[
                {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "hair/back", "sortingOrder": -5}]}])]},
            {"name": "Eyes_girl_1", "items": [item("Eyes", "eyes/eyes", 4, slot="Girl_Eyes", variants=[
                {"name": "Blue", "art": "eyes/iris_blue", "order": 5}, {"name": "Green", "art": "eyes/iris_green", "order": 5}])]},
            {"name": "Tops_girl_1", "items": [item("Tee", "tops/tee", 30, slot="Girl_TShirt", children=[
                {"name": "Fill", "components": [{"type": "SpriteRenderer", "sprite": "tinted/tee_fill", "sortingOrder": 29}]}])]},
            {"name": "Hats_girl_1", "items": [item("Cap", "hats/cap", 60, slot="Girl_Hat", flags=["hiding"])]}]
        self.write_catalogue()

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def write_catalogue(self, worn=("Hair_girl_1/Hair_long", "Tops_girl_1/Tee", "Eyes_girl_1/Eyes")):
        self.write("catalogue/girl.json", json.dumps({"groups": self.groups}))
        self.write("catalogue/catalogue.json", json.dumps(
            {"lists": ["catalogue/girl.json"], "dolls": {"girls": ["dolls/girl_1.json"], "boys": []}}))
        self.write("dolls/girl_1.json", json.dumps({"name": "Girl_1", "position": [-2.4, -8.0], "components": [
            {"type": "SpriteRenderer", "sprite": "dolls/body", "sortingOrder": 0},
            {"type": "Doll", "ava": "avatars/girl_1",
             "defaultDollSpecificItems": ["template:catalogue/" + w for w in worn]}]}))

    def run_tool(self, *args):
        return tool.main(["--root", self.root, *args])

    def picture(self):
        with open(os.path.join(self.root, "art", "previews", "girl_1.svg")) as f:
            return f.read()

    def test_parts_stack_by_sorting_order_with_the_first_iris(self):
        self.assertEqual(self.run_tool(), 0)
        self.assertEqual(re.findall(r'data-sprite="([^"]+)"', self.picture()),
                         ["hair/back", "dolls/body", "eyes/eyes", "eyes/iris_blue", "tinted/tee_fill", "tops/tee",
                          "hair/front"])

    def test_a_hat_hides_the_hair_front_but_not_its_back(self):
        self.write_catalogue(worn=("Hair_girl_1/Hair_long", "Hats_girl_1/Cap"))
        self.assertEqual(self.run_tool(), 0)
        self.assertEqual(re.findall(r'data-sprite="([^"]+)"', self.picture()), ["hair/back", "dolls/body", "hats/cap"])

    def test_ids_of_two_parts_stay_apart(self):
        self.run_tool()
        text = self.picture()
        ids = re.findall(r'\bid="([^"]+)"', text)
        self.assertEqual(len(ids), 2)
        self.assertEqual(len(set(ids)), 2)
        for i in ids:
            self.assertIn("url(#%s)" % i, text)

    def test_check_reports_a_stale_picture_until_it_is_written(self):
        self.assertEqual(self.run_tool("--check"), 1)
        self.run_tool()
        self.assertEqual(self.run_tool("--check"), 0)
        self.write_catalogue(worn=("Hair_girl_1/Hair_long",))
        self.assertEqual(self.run_tool("--check"), 1)

    def test_refuses_what_it_cannot_stack(self):
        cases = [
            ("an item missing from the catalogue", lambda: self.write_catalogue(worn=("Tops_girl_1/Nope",))),
            ("art without its SVG", lambda: os.remove(os.path.join(self.root, "art", "tops", "tee.svg"))),
            ("art on another canvas", lambda: self.write("art/tops/tee.svg", svg("", 'viewBox="0 0 300 700"'))),
        ]
        for what, damage in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                damage()
                with self.assertRaises(SystemExit) as e:
                    self.run_tool()
                self.assertIsInstance(e.exception.code, str)


if __name__ == "__main__":
    sys.exit(unittest.main())
