/*
 * Builds a scene in code that shows a fixed title and the error message, and registers the builder
 * with the scene manager. The layout comes from no template or scene file, so it doesn't depend on
 * the kind of data whose loading may just have failed.
 */
#include "shell/flow/ErrorScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace app {

using namespace engine;

std::unique_ptr<Scene> BuildErrorScene(const std::string& message) {
    auto scene = std::make_unique<Scene>("Error");
    auto root = Object::CreateDetached("ErrorCanvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = 1000;
    root->AddComponent<CanvasScaler>();
    // The scene owns the root from here on; the raw pointer serves only as the parent of the
    // objects below.
    Object* canvas = scene->AddRoot(std::move(root));

    auto* bg = Object::Create("Background", canvas);
    auto* bgRect = bg->AddComponent<RectTransform>();
    bgRect->StretchToParent();
    bg->AddComponent<Image>()->color = {0.99f, 0.95f, 0.9f, 1};

    auto* title = Object::Create("Title", canvas);
    auto* tr = title->AddComponent<RectTransform>();
    // With a zero sizeDelta the anchors alone set the size: 0.92 - 0.08 = 84% of the width and
    // 0.75 - 0.55 = 20% of the height.
    tr->anchorMin = {0.08f, 0.55f};
    tr->anchorMax = {0.92f, 0.75f};
    tr->sizeDelta = {0, 0};
    auto* tt = title->AddComponent<Text>();
    tt->text = "Oops! Something went wrong.";
    tt->font = "ComicNeue-Bold.otf";
    tt->fontSize = 84;
    tt->bestFit = true;
    tt->color = {0.42f, 0.27f, 0.55f, 1};

    auto* detail = Object::Create("Detail", canvas);
    auto* dr = detail->AddComponent<RectTransform>();
    dr->anchorMin = {0.08f, 0.2f};
    dr->anchorMax = {0.92f, 0.52f};
    dr->sizeDelta = {0, 0};
    auto* dt = detail->AddComponent<Text>();
    dt->text = message;
    dt->fontSize = 34;
    dt->bestFit = true;
    dt->alignment = TextAnchor::UpperCenter;
    dt->color = {0.3f, 0.3f, 0.35f, 1};
    return scene;
}

// Covers only loads that fail after this call, so install it before the first scene is loaded.
void InstallErrorScreen(Engine& engine) { engine.Scenes().SetErrorSceneFactory(BuildErrorScene); }

} // namespace app
