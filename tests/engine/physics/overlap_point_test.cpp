/*
 * Checks which colliders a point query finds and in what order. A single test sets up every
 * special situation at its own place in the world, far enough apart not to mix, and then runs a
 * table of points over them. Each collider is entered in a map with a label when it is made, and
 * the results are turned into labels, so a wrong hit is readable in the failure message.
 */
#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class OverlapPoint : public enginetest::EngineTest {
protected:
    // The position is local, so with a parent it counts from there: "Top" at 0, 0 sits on the
    // centre of "Stack".
    Object* Place(const std::string& name, Vec3 position, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->localPosition = position;
        return o;
    }
    BoxCollider2D* Box(Object* o, Vec2 size, Vec2 offset, const std::string& label) {
        auto* b = o->AddComponent<BoxCollider2D>();
        b->size = size;
        b->offset = offset;
        labels[b] = label;
        return b;
    }
    std::vector<std::string> Hits(Vec2 p) {
        std::vector<std::string> out;
        // A collider missing from the map shows up as "?" instead of being left out, so an
        // unexpected hit still fails the comparison.
        for (Collider2D* c : Physics2D::OverlapPointAll(p)) out.push_back(labels.count(c) ? labels[c] : "?");
        return out;
    }
    std::map<const Collider2D*, std::string> labels;
};

TEST_F(OverlapPoint, FindsEveryEnabledColliderUnderThePoint) {
    StartEngine();
    // A 2 x 2 box centred one unit right of its object, stretched twice along x and turned a
    // quarter: in the world it covers x 9..11, y 0..4.
    Object* turned = Place("Turned", {10, 0});
    turned->localScale = {2, 1, 1};
    turned->localRotation = 90;
    // The offset 1, 0 is stretched to 2, 0 and turned to 0, 2, which puts the centre at 10, 2. The
    // half sizes 2 and 1 swap places with the turn, giving 1 across and 2 up.
    Box(turned, {2, 2}, {1, 0}, "turned");

    // 4 x 4 pixels at one pixel per unit, centred on (0, 20): the left half opaque, the right half
    // clear; the top-left pixel just under the threshold and its neighbour just over it.
    auto bitmap = std::make_shared<Bitmap>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) bitmap->Pixel(x, y)[3] = 255;
    // 127 of 255 is about 0.498 and must miss; 128 of 255 is about 0.502 and must hit. Row 0 is
    // the top one, so these pixels lie around -1.5, 21.5 and -0.5, 21.5.
    bitmap->Pixel(0, 0)[3] = 127;
    bitmap->Pixel(1, 0)[3] = 128;
    Object* doll = Place("Doll", {0, 20});
    doll->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("doll", bitmap, 1);
    labels[doll->AddComponent<SpriteAlphaCollider>()] = "alpha";
    Object* faint = Place("Faint", {0, 30});
    faint->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("faint", bitmap, 1);
    auto* faintCollider = faint->AddComponent<SpriteAlphaCollider>();
    // Below 0.498, so the pixel that misses on "Doll" hits on this object, which uses the same
    // bitmap.
    faintCollider->alphaThreshold = 0.4f;
    labels[faintCollider] = "faint";
    Object* bare = Place("Bare", {0, 40});
    bare->AddComponent<SpriteRenderer>();
    labels[bare->AddComponent<SpriteAlphaCollider>()] = "no sprite";

    Box(Place("Hidden", {0, -20}), {2, 2}, {}, "inactive")->GetObject()->SetActive(false);
    Object* parentOff = Place("Off", {0, -25});
    Box(Place("Child", {0, 0}, parentOff), {2, 2}, {}, "inactive parent");
    parentOff->SetActive(false);
    Box(Place("Disabled", {0, -30}), {2, 2}, {}, "disabled")->SetEnabled(false);
    Object* flat = Place("Flat", {0, -40});
    // A zero scale cannot be inverted to bring the point into the box's own space; such a box must
    // simply never be hit.
    flat->localScale = {0, 1, 1};
    Box(flat, {2, 2}, {}, "flat");
    Box(Place("Doomed", {0, -50}), {2, 2}, {}, "doomed");
    // No frame runs before the queries, so the collider has to drop out as soon as its object is
    // marked for destruction.
    Destroy(World().Find("/Doomed"));

    // The three boxes cover x 28..32, 30..32 and 29..31. So 30.5 lies in all of them, 28.5 only in
    // the big one, and 32 on the right edge of the first two, where an edge counts as inside.
    Object* stack = Place("Stack", {30, 0});
    Box(stack, {4, 4}, {}, "stack");
    Box(stack, {2, 2}, {1, 0}, "stack right");
    Box(Place("Top", {0, 0}, stack), {2, 2}, {}, "top");

    struct Case {
        const char* name;
        Vec2 point;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"inside the turned box", {10, 3.9f}, {"turned"}},
        {"on an edge", {32, 0}, {"stack", "stack right"}},
        {"where it would be unturned", {12, 0}, {}},
        {"below it", {10, -0.1f}, {}},
        {"opaque pixel", {-1, 20}, {"alpha"}},
        {"clear pixel", {1, 20}, {}},
        {"just under the threshold", {-1.5f, 21.5f}, {}},
        {"just over the threshold", {-0.5f, 21.5f}, {"alpha"}},
        {"under a lower threshold", {-1.5f, 31.5f}, {"faint"}},
        {"outside the sprite", {-2.5f, 20}, {}},
        {"renderer without a sprite", {0, 40}, {}},
        {"inactive object", {0, -20}, {}},
        {"inactive parent", {0, -25}, {}},
        {"disabled collider", {0, -30}, {}},
        {"flattened object", {0, -40}, {}},
        {"beside the flattened object", {3, -40}, {}},
        {"object being destroyed", {0, -50}, {}},
        {"overlapping, in hierarchy order", {30.5f, 0}, {"stack", "stack right", "top"}},
        {"only the big one", {28.5f, 1.5f}, {"stack"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Hits(c.point), c.hits) << c.name;

    EXPECT_EQ(labels[Physics2D::OverlapPoint({30.5f, 0})], "stack") << "the first hit";
    EXPECT_EQ(Physics2D::OverlapPoint({100, 100}), nullptr);
    // After a frame the destroyed object must be gone from the world as well.
    Frames(1);
    EXPECT_EQ(World().Find("/Doomed"), nullptr);
}

} // namespace
