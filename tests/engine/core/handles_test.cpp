/*
 * Checks that a Ref reads as null once its object has gone, even when another object takes the
 * same slot, and that Destroy inside a world waits for the end of the frame.
 */
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Handles, DestroyedObjectReadsNullAndReusedSlotRejectsOldHandle) {
    auto a = Object::CreateDetached("a");
    Ref<Object> ra(a.get());
    // Saved for comparison: the slot number returns, and only the generation tells the two objects
    // apart.
    const ObjectId oldId = ra.Id();
    EXPECT_TRUE(ra);
    a.reset();
    EXPECT_FALSE(ra);
    EXPECT_EQ(ra.Get(), nullptr);
    // The freed slot is taken by the next object; the old handle must not see it.
    auto b = Object::CreateDetached("b");
    Ref<Object> rb(b.get());
    EXPECT_EQ(rb.Id().slot, oldId.slot);
    EXPECT_NE(rb.Id().generation, oldId.generation);
    EXPECT_FALSE(ra);
    EXPECT_EQ(rb.Get(), b.get());
}

class HandlesInWorld : public enginetest::EngineTest {};

TEST_F(HandlesInWorld, DestroyIsDeferredToTheEndOfTheFrame) {
    StartEngine();
    Object* o = Object::Create("doomed");
    Object* kid = Object::Create("kid", o);
    // The child's handle shows that destroying a parent takes its children along.
    Ref<Object> ro(o), rk(kid);
    Destroy(o);
    EXPECT_TRUE(ro) << "still there until the frame ends";
    EXPECT_TRUE(o->IsDestroying());
    Frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rk);
    EXPECT_EQ(World().Find("/doomed"), nullptr);
}
