#!/usr/bin/env python3
"""Content tool: the coloured art of recolourable garments, from the white fill art.

For every catalogue item with a fill child ("colorizedChild"), this writes
  assets/art/tinted/<path>_fill_<hex>.svg  the fill with its white in the item's first colour and its
                                           shadow tone a shade darker (the garment as worn before the
                                           child recolours it; the tint of the colour control applies on top)
  assets/art/icons/<path>.svg              that fill under the outline: the item's button icon
and points the catalogue at them. A fill child names its first colour with "firstColor": "#RRGGBB" beside its
sprite, or keeps the sprite it has when the tinted one exists already. Run it after adding or recolouring garments:
  python3 scripts/make_garment_variants.py
The build does not run it: the SVG it writes are sources like any other art.
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def shade(hexc, f):
    h = hexc.lstrip("#")
    r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


def inner(svgfile, prefix):
    s = open(svgfile).read()
    s = re.sub(r"<\?xml[^>]*\?>", "", s)
    s = re.sub(r"<!--.*?-->", "", s, flags=re.S)
    body = re.search(r"<svg[^>]*>(.*)</svg>", s, flags=re.S).group(1)
    for i in re.findall(r'id="([^"]+)"', body):
        body = body.replace('id="%s"' % i, 'id="%s_%s"' % (prefix, i))
        body = body.replace("url(#%s)" % i, "url(#%s_%s)" % (prefix, i)).replace('href="#%s"' % i, 'href="#%s_%s"' % (prefix, i))
    return body


def recolour(svg, colour):
    def one(m):
        c = m.group(1).upper()
        return 'fill="%s"' % (colour if c in ("#FFFFFF", "#FFF") else shade(colour, 0.86))
    return re.sub(r'fill="(#[0-9A-Fa-f]{3,6})"', one, svg)


def main():
    written = 0
    for f in sorted(os.listdir(os.path.join(ROOT, "catalogue"))):
        if f == "catalogue.json" or not f.endswith(".json"):
            continue
        path = os.path.join(ROOT, "catalogue", f)
        text = open(path).read()
        doc = json.loads(text)
        for group in doc["groups"]:
            for item in group["items"]:
                if "colorizedChild" not in item.get("flags", []) or "art" not in item:
                    continue
                for child in item.get("children", []):
                    for comp in child.get("components", []):
                        sprite = comp.get("sprite", "")
                        colour = comp.get("firstColor")
                        m = re.match(r"tinted/(.+_fill)_([0-9a-f]{6})$", sprite)
                        if m and not colour:
                            colour = "#" + m.group(2).upper()
                            white = "garments/" + m.group(1)
                        elif colour and sprite.startswith("garments/"):
                            white = sprite
                        else:
                            continue
                        tinted = white.replace("garments/", "tinted/") + "_" + colour[1:7].lower()
                        fill_svg = recolour(open(os.path.join(ROOT, "art", white + ".svg")).read(), colour[:7].upper())
                        os.makedirs(os.path.dirname(os.path.join(ROOT, "art", tinted + ".svg")), exist_ok=True)
                        open(os.path.join(ROOT, "art", tinted + ".svg"), "w").write(fill_svg)
                        icon = item["art"].replace("garments/", "icons/")
                        os.makedirs(os.path.dirname(os.path.join(ROOT, "art", icon + ".svg")), exist_ok=True)
                        open(os.path.join(ROOT, "art", icon + ".svg"), "w").write(
                            '<svg xmlns="http://www.w3.org/2000/svg" width="600" height="1400" viewBox="0 0 600 1400">\n'
                            "<g>%s</g>\n<g>%s</g>\n</svg>\n" % (inner(os.path.join(ROOT, "art", tinted + ".svg"), "f"),
                                                              inner(os.path.join(ROOT, "art", item["art"] + ".svg"), "o")))
                        written += 1
                        if sprite != tinted:
                            text = text.replace('"sprite": "%s", "firstColor": "%s"' % (sprite, colour), '"sprite": "%s"' % tinted)
                        if '"icon"' not in json.dumps(item):
                            text = text.replace('{"name": "%s", "art": "%s"' % (item["name"], item["art"]),
                                                '{"name": "%s", "art": "%s", "icon": "%s"' % (item["name"], item["art"], icon), 1)
        open(path, "w").write(text)
    print("garment variants written:", written)
    return 0


if __name__ == "__main__":
    sys.exit(main())
