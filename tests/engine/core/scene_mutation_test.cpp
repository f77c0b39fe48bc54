// Mutated scene documents never crash the loader: each either loads or fails with one LoadError.
#include "engine/assets/Resources.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

using namespace engine;

namespace {

// The edits start from this scene. It mixes nested children, a template reference, a colour, an
// event target given by path and plain numbers, so a random edit can land in many kinds of value.
const char* kScene = R"({"name": "S", "objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
   "children": [
     {"name": "Btn", "rect": {"anchorMin": [0, 1], "sizeDelta": [160, 160]},
      "components": [{"type": "Image", "color": "#FFAACC"},
                     {"type": "Animator"},
                     {"type": "Button", "onClick": [{"target": "/Canvas/Btn", "component": "Animator", "handler": "Play", "arg": "Idle"}]}],
      "children": [{"template": "t", "name": "Inner", "position": [1, 2]}]},
     {"name": "Label", "rect": {}, "components": [{"type": "Text", "text": "hi", "fontSize": 30, "alignment": 4}]}]},
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 9.6}]}
]})";

} // namespace

class SceneMutation : public enginetest::EngineTest {};

TEST_F(SceneMutation, RandomEditsEitherLoadOrFailCleanly) {
    // The object "Inner" in the base scene names template "t", so this file has to exist before
    // the unedited scene can build.
    assets.Write("templates/t.json", R"({"name": "T", "children": [{"name": "Leaf"}]})");
    StartEngine();
    Resources& res = engineInstance->GetResources();
    // A fixed seed, with plain modulo instead of a library distribution, gives the same 600
    // documents in every run, so a failure can be repeated.
    std::mt19937 rng(20261223);
    const std::string base = kScene;
    const char alphabet[] = "{}[]\":,0123456789-.eE/abcxyz \\$#";
    ASSERT_NO_THROW(BuildSceneObjects(Json::parse(base), "scenes/S.json", res)) << "the unedited scene loads";
    int loaded = 0, failed = 0;
    for (int i = 0; i < 600; ++i) {
        std::string doc = base;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // Edits pile up on one copy. At most 4 edits of at most 8 characters go, so the document
        // never gets empty and the modulo below never divides by zero.
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % doc.size();
            switch (rng() % 3) {
            case 0:
                // The size of the array counts its closing zero byte; the minus one keeps that
                // byte from being picked.
                doc[at] = alphabet[rng() % (sizeof alphabet - 1)];
                break;
            case 1:
                // Near the end fewer characters may be left than asked for; erase then stops at
                // the end of the string.
                doc.erase(at, 1 + rng() % 8);
                break;
            default:
                doc.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]);
                break;
            }
        }
        Json j;
        try {
            j = Json::parse(doc);
        } catch (const Json::parse_error&) {
            ++failed;
            continue;
        }
        // Only LoadError is caught. Any other exception, such as a type error from the JSON
        // library, leaves the test body and fails the test.
        try {
            auto roots = BuildSceneObjects(j, "scenes/S.json", res);
            ++loaded;
        } catch (const LoadError& e) {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the scene's path.
            EXPECT_EQ(std::string(e.what()).rfind("scenes/S.json: ", 0), 0u) << e.what();
            ++failed;
        }
    }
    // Both outcomes must occur, or the loop would have tested only one side of the rule.
    EXPECT_GT(loaded, 0) << "some edits leave a valid scene";
    EXPECT_GT(failed, 0);
}
