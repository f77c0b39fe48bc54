/*
 * Draws a count by swapping the sprites of child images. The sprites are the only record of it:
 * reading the count back compares each one with the filled picture.
 */
#include "game/cities/VisitMarks.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

using namespace engine;

BV_REFLECT(VisitMarks) {
    t.Field("done", &VisitMarks::done);
    t.Field("toGo", &VisitMarks::toGo);
}

void VisitMarks::Show(int counted) {
    GetObject()->SetActive(true);
    int k = 0;
    for (size_t i = 0; i < GetObject()->ChildCount(); ++i) {
        auto* mark = GetObject()->Child(i)->GetComponent<Image>();
        if (!mark) continue;
        // Only children with an Image advance k. With three images, a count of 2 gives done, done,
        // toGo.
        mark->sprite = k++ < counted ? done : toGo;
    }
}

void VisitMarks::Hide() { GetObject()->SetActive(false); }

int VisitMarks::Filled() const {
    if (!GetObject()->ActiveSelf()) return 0;
    int filled = 0;
    for (size_t i = 0; i < GetObject()->ChildCount(); ++i)
        if (auto* mark = GetObject()->Child(i)->GetComponent<Image>(); mark && mark->sprite == done) ++filled;
    return filled;
}

} // namespace game
