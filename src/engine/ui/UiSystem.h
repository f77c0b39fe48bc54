#pragma once
// Drawing and hit testing of the UI canvases. Canvases draw in sorting order, each in hierarchy
// order (later siblings on top); hit tests walk the same order backwards.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class World;
class Renderer;
class Graphic;
class Object;

// Draws every active root canvas of the live scenes.
void DrawCanvases(World& world, Renderer& renderer);
// Graphics that catch a pointer at `screen` (pixels, origin bottom-left), front first.
std::vector<Graphic*> RaycastUi(World& world, Vec2 screen);
// Whether an object's subtree accepts interaction (no CanvasGroup above turned it off).
bool IsInteractableInHierarchy(const Object* object);

} // namespace engine
