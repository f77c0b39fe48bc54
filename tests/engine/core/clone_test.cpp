/*
 * Checks how Instantiate copies an object tree: which fields travel, where references point
 * afterwards and where the copy stands in the world. Holder carries the kinds of field that
 * matter, namely references to objects and to components, a list and plain values, with one field
 * left undescribed. The tests build a template in a running engine, copy it, and compare the copy
 * with the template and with objects outside it.
 */
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace clonetest {

class Holder : public Component {
    BV_COMPONENT(Holder, Component)
public:
    Ref<Object> inside;
    Ref<Object> outside;
    Ref<Holder> peer;
    std::vector<Ref<Object>> list;
    int number = 0;
    std::string label;
    // Left out of BV_REFLECT below on purpose, so a copy shows its default of 0 and not the
    // template's value.
    int notReflected = 0;
};
BV_REFLECT(Holder) {
    t.Field("inside", &Holder::inside, CanBeNull);
    t.Field("outside", &Holder::outside, CanBeNull);
    t.Field("peer", &Holder::peer, CanBeNull);
    t.Field("list", &Holder::list, CanBeEmpty);
    t.Field("number", &Holder::number);
    t.Field("label", &Holder::label, CanBeEmpty);
}

} // namespace clonetest

using clonetest::Holder;

class Clone : public enginetest::EngineTest {};

TEST_F(Clone, CopiesTheTreeNamesTheRootAndRemapsInnerReferences) {
    StartEngine();
    Object* external = Object::Create("External");
    Object* tmpl = Object::Create("Item");
    tmpl->localPosition = {1, 2, 0};
    Object* a = Object::Create("A", tmpl);
    Object* b = Object::Create("B", tmpl);
    auto* h = tmpl->AddComponent<Holder>();
    auto* hb = b->AddComponent<Holder>();
    h->inside = a;
    h->outside = external;
    h->peer = hb;
    // One reference inside the tree, one outside and one null, so each outcome is checked within a
    // list too.
    h->list = {Ref<Object>(b), Ref<Object>(external), Ref<Object>()};
    h->number = 7;
    h->label = "x";
    h->notReflected = 99;

    Object* copy = Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Item(Clone)");
    ASSERT_EQ(copy->ChildCount(), 2u);
    EXPECT_EQ(copy->Child(0)->Name(), "A") << "children keep their names and order";
    EXPECT_EQ(copy->Child(1)->Name(), "B");
    EXPECT_EQ(copy->Position(), (Vec3{1, 2, 0}));

    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->inside.Get(), copy->Child(0)) << "a reference inside the tree points to the copy";
    EXPECT_EQ(hc->outside.Get(), external) << "a reference outside the tree is kept";
    EXPECT_EQ(hc->peer.Get(), copy->Child(1)->GetComponent<Holder>());
    ASSERT_EQ(hc->list.size(), 3u);
    EXPECT_EQ(hc->list[0].Get(), copy->Child(1));
    EXPECT_EQ(hc->list[1].Get(), external);
    EXPECT_FALSE(hc->list[2]);
    EXPECT_EQ(hc->number, 7);
    EXPECT_EQ(hc->label, "x");
    EXPECT_EQ(hc->notReflected, 0) << "only described fields are copied";
    // The template is untouched.
    EXPECT_EQ(h->inside.Get(), a);
}

TEST_F(Clone, CopyUnderParentKeepsWorldPositionWhenAsked) {
    StartEngine();
    Object* tmpl = Object::Create("T");
    tmpl->localPosition = {5, 5, 0};
    Object* parent = Object::Create("P");
    parent->localPosition = {2, 1, 0};
    // Keeping the world position means the local one must become (3, 4, 0) under the parent at (2,
    // 1, 0).
    Object* kept = Instantiate(*tmpl, parent, true);
    EXPECT_EQ(kept->Position(), (Vec3{5, 5, 0}));
    Object* local = Instantiate(*tmpl, parent, false);
    // Here the template's local position is kept, so the parent's is added: 5 + 2 = 7 and 5 + 1 =
    // 6.
    EXPECT_EQ(local->Position(), (Vec3{7, 6, 0}));
}
