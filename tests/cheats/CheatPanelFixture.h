#pragma once
// Makes a cheat panel from its template under "CheatPanels" on an overlay canvas as the cheat
// service does: through the application container, injected before it wakes.
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/container/Container.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace cheatstest {

class PanelMaker {
public:
    // The panel's root, live and awake; the template stays with the maker.
    engine::Object* Make(engine::Engine& engine, const std::string& panelId) {
        engine::Resources& resources = engine.GetResources();
        const std::string file = "CheatPanels/" + panelId + ".json";
        _template = engine::BuildTemplateObject(resources.LoadJson(file), file, resources);
        engine::Object* canvas = engine::Object::Create("CheatCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
        if (services::Container* container = services::Container::Application())
            return container->InstantiateUnder(*_template, *canvas);
        return engine::Instantiate(*_template, canvas, false);
    }
    void Reset() { _template.reset(); }

private:
    std::unique_ptr<engine::Object> _template;
};

} // namespace cheatstest
