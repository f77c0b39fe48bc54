#!/usr/bin/env python3
"""Content tool: a full-body picture of every catalogue doll as she or he looks when a game starts.

For every doll named in assets/catalogue/catalogue.json this writes assets/art/previews/<doll file>.svg: the doll's
body and its default items ("defaultDollSpecificItems") with every sprite they show by default (hair back and
front, the eyes with their first iris variant, garment outlines over their tinted fills), stacked by sorting order
as the dress-up screen stacks them. The couples screen's doll lists show these pictures.

Run it after changing a doll's body, its default items or the art of one of them:
  python3 scripts/make_doll_previews.py
  python3 scripts/make_doll_previews.py --check   # exit 1 when a checked-in picture is out of date
  python3 scripts/make_doll_previews.py --root DIR # another assets folder (the tool's own tests)
The build does not run it: the SVG it writes are sources like any other art.
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = "previews"
VIEW_BOX = "0 0 600 1400"
# World units to view box units: doll art is rasterised at 0.8 px per unit, 100 px per world unit.
UNITS_PER_WORLD = 100 / 0.8


def load(rel):
    with open(os.path.join(ROOT, rel)) as f:
        return json.load(f)


class Part:
    def __init__(self, sprite, order, rank, offset):
        self.sprite, self.order, self.rank, self.offset = sprite, order, rank, offset


def sprite_parts(obj, rank, offset, parts):
    """The sprite renderers of a scene-format object and its children."""
    pos = obj.get("position", [0, 0])
    here = (offset[0] + pos[0], offset[1] + pos[1])
    for comp in obj.get("components", []):
        if comp.get("type") == "SpriteRenderer" and comp.get("sprite"):
            parts.append(Part(comp["sprite"], comp.get("sortingOrder", 0), rank, here))
    for child in obj.get("children", []):
        sprite_parts(child, rank, here, parts)


def item_parts(item, rank, parts, skip_root):
    """What a catalogue item shows before the child changes anything."""
    if "template" in item:
        sprite_parts(load("templates/%s.json" % item["template"]), rank, (0, 0), parts)
        return
    pos = tuple(item.get("position", [0, 0]))
    if "art" in item and not skip_root:
        parts.append(Part(item["art"], item.get("order", 0), rank, pos))
    for comp in item.get("components", []):
        if comp.get("type") == "SpriteRenderer" and comp.get("sprite") and not skip_root:
            parts.append(Part(comp["sprite"], comp.get("sortingOrder", 0), rank, pos))
    for child in item.get("children", []):
        sprite_parts(child, rank, pos, parts)
    variants = item.get("variants", [])
    if variants:  # the first variant shows until one is chosen
        v = variants[0]
        vpos = v.get("position", [0, 0])
        parts.append(Part(v["art"], v.get("order", item.get("order", 0)), rank, (pos[0] + vpos[0], pos[1] + vpos[1])))


def catalogue_items(index):
    items = {}
    for rel in index["lists"]:
        for group in load(rel)["groups"]:
            for item in group["items"]:
                items["%s/%s" % (group["name"], item["name"])] = item
    return items


def doll_parts(doll, items):
    parts = []
    doll_pos = doll.get("position", [0, 0])
    sprite_parts({k: v for k, v in doll.items() if k != "position"}, 0, (0, 0), parts)
    comp = next(c for c in doll["components"] if c.get("type") == "Doll")
    worn = []
    for ref in comp.get("defaultDollSpecificItems", []):
        key = ref.removeprefix("template:catalogue/")
        if key not in items:
            raise SystemExit("%s: default item %s is not in the catalogue" % (doll["name"], ref))
        worn.append(items[key])
    # A hat hides the hair's front part; the part behind the body stays.
    hiding = {s for it in worn if "hiding" in it.get("flags", []) for s in it.get("slots", [])}
    for rank, item in enumerate(worn, start=1):
        hidden = bool(hiding.intersection(item.get("hiddenBy", [])))
        item_parts(item, rank, parts, skip_root=hidden)
    for p in parts:  # items are placed where the doll stands
        p.offset = (p.offset[0] - doll_pos[0], p.offset[1] - doll_pos[1]) if p.rank else (0, 0)
    # Stable: equal orders keep the body first, then the items in their listed order.
    return sorted(parts, key=lambda p: (p.order, p.rank))


def inline(sprite, prefix):
    path = os.path.join(ROOT, "art", sprite + ".svg")
    if not os.path.exists(path):
        raise SystemExit("sprite %s has no SVG at %s" % (sprite, path))
    s = open(path).read()
    s = re.sub(r"<\?xml[^>]*\?>", "", s)
    s = re.sub(r"<!--.*?-->", "", s, flags=re.S)
    m = re.search(r"<svg([^>]*)>(.*)</svg>", s, flags=re.S)
    attrs, body = m.group(1), m.group(2)
    vb = re.search(r'viewBox="([^"]+)"', attrs)
    if not vb or vb.group(1).split() != VIEW_BOX.split():
        raise SystemExit("%s: view box must be %s to be stacked on the doll" % (sprite, VIEW_BOX))
    # Ids of one part must not capture the references of another (gradients, clip paths).
    for i in sorted(set(re.findall(r'\bid="([^"]+)"', body)), key=len, reverse=True):
        body = body.replace('id="%s"' % i, 'id="%s%s"' % (prefix, i))
        body = body.replace("url(#%s)" % i, "url(#%s%s)" % (prefix, i))
        body = body.replace('href="#%s"' % i, 'href="#%s%s"' % (prefix, i))
    # Presentation attributes on the root element still apply to the part.
    keep = " ".join(a for a in re.findall(r'[\w:-]+="[^"]*"', attrs)
                    if not re.match(r'(xmlns(:\w+)?|width|height|viewBox|version)=', a))
    return body.strip(), keep


def compose(name, parts):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="600" height="1400" viewBox="%s">' % VIEW_BOX,
           "<!-- %s as a new game shows her or him; written by scripts/make_doll_previews.py, do not edit. -->" % name]
    for n, p in enumerate(parts):
        body, keep = inline(p.sprite, "d%d_" % n)
        dx, dy = p.offset[0] * UNITS_PER_WORLD, -p.offset[1] * UNITS_PER_WORLD
        move = ' transform="translate(%g %g)"' % (dx, dy) if abs(dx) > 1e-6 or abs(dy) > 1e-6 else ""
        out.append('<g data-sprite="%s"%s%s>%s</g>' % (p.sprite, (" " + keep) if keep else "", move, body))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv):
    global ROOT
    check = "--check" in argv
    if "--root" in argv:
        ROOT = argv[argv.index("--root") + 1]
    index = load("catalogue/catalogue.json")
    items = catalogue_items(index)
    wanted = {}
    for rel in index["dolls"]["girls"] + index["dolls"]["boys"]:
        name = os.path.splitext(os.path.basename(rel))[0]
        wanted[name] = compose(name, doll_parts(load(rel), items))
    folder = os.path.join(ROOT, "art", OUT)
    stale = []
    if not check:
        os.makedirs(folder, exist_ok=True)
    for name, svg in wanted.items():
        path = os.path.join(folder, name + ".svg")
        current = open(path).read() if os.path.exists(path) else None
        if current != svg:
            stale.append(name)
            if not check:
                open(path, "w").write(svg)
    if check:
        for name in stale:
            print("previews/%s.svg is out of date: run python3 scripts/make_doll_previews.py" % name)
        return 1 if stale else 0
    print("doll previews written:", len(stale), "of", len(wanted))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
