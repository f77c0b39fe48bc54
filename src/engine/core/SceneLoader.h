#pragma once
// Builds objects from scene and template documents (JSON).
//
// A scene document: {"name": "GameDressUp", "objects": [OBJECT, ...]}. A template document: one OBJECT.
// OBJECT: {"name", "tag", "active", "position": [x, y(, z)], "rotation", "scale": [x, y(, z)],
//          "rect": {RectTransform fields}, "components": [{"type": "Image", field: value, ...}],
//          "children": [OBJECT, ...]}
// or an instance of a template: {"template": "ui/button", "name": ..., "rect": {...},
//          "fields": {"Image": {"sprite": "ui/x"}}, "components": [...], "children": [...]},
// which is expanded in place, so its references resolve in the including document.
//
// Any error (syntax, unknown component type or field, a reference that does not resolve, a missing
// asset, a value the JSON library refuses) throws one LoadError naming the file and the JSON place.
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Resources;

// Roots of a scene document, outside any scene until the caller adds them.
std::vector<std::unique_ptr<Object>> BuildSceneObjects(const Json& document, const std::string& file,
                                                       Resources& resources);
// The root of a template document.
std::unique_ptr<Object> BuildTemplateObject(const Json& document, const std::string& file, Resources& resources);

} // namespace engine
