#pragma once
// A headless engine for the dress-up tests: a small sprite kit (a real PNG page and its manifest),
// the game's fixture files copied into the assets folder, a store, the game composed on it (as the
// game composes it, without the common services) and the catalogue they make. Link bv_composition.
#include "app/composition/GameComposition.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/platform/Image.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "game/items/CatalogueCheck.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/Container.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace dressuptest {

// Sprites "kit/a" to "kit/d", 4 x 4 pixels each, side by side on one page.
inline constexpr const char* kKit[] = {"kit/a", "kit/b", "kit/c", "kit/d"};

class DressUpTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteSpriteKit();
    }
    void TearDown() override {
        catalogue.reset();
        EngineTest::TearDown();
    }

    // Copies tests/<folder> (a fixture tree) into the assets folder.
    void CopyFixture(const std::string& folder) {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(BV_SOURCE_DIR) / "tests" / folder;
        ASSERT_TRUE(fs::is_directory(from)) << from;
        fs::copy(from, assets.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // An engine with the image codec and a store in memory (`store` sees it).
    engine::Engine& Start() {
        engine::Platform p;
        p.images = std::make_unique<engine::SdlImageCodec>();
        auto s = std::make_unique<engine::MemoryKeyValueStore>();
        store = s.get();
        p.store = std::move(s);
        engine::Engine& e = StartEngine(std::move(p));
        container = &services::ComposeGame(e);
        return e;
    }
    // A game service of the engine's composition.
    template <class T> T& Game() { return container->Resolve<T>(); }
    game::DressUpContext& Context() { return Game<game::DressUpContext>(); }
    game::RestoringDollState& Outfits() { return Game<game::RestoringDollState>(); }

    // Loads the catalogue of the assets folder; with `expectSound`, fails the test on any problem.
    game::Catalogue& LoadCatalogue(bool expectSound = true) {
        catalogue = game::Catalogue::Load(engineInstance->GetResources());
        if (expectSound) {
            auto problems = catalogue->LoadProblems();
            for (auto& p : game::CheckCatalogue(*catalogue)) problems.push_back(p);
            for (const auto& p : problems) ADD_FAILURE() << p;
        }
        return *catalogue;
    }

    game::EquippableItem* Item(const std::string& identity) {
        game::EquippableItem* item = catalogue->FindItem(identity);
        EXPECT_NE(item, nullptr) << identity;
        if (item) item->prefabId = identity; // as the screen's registry does when it starts
        return item;
    }

    // A doll cloned from a doll template into the scene, as a couple start does.
    game::Doll* SpawnDoll(bool boy, size_t index = 0) {
        auto dolls = boy ? catalogue->Boys() : catalogue->Girls();
        EXPECT_LT(index, dolls.size());
        engine::Object* o = engine::Instantiate(*dolls.at(index)->GetObject());
        return o->GetComponent<game::Doll>();
    }

    static std::shared_ptr<engine::Sprite> Kit(engine::Resources& r, int i) { return r.LoadSprite(kKit[i]); }

    engine::MemoryKeyValueStore* store = nullptr;
    services::Container* container = nullptr; // the game composed on the engine
    std::unique_ptr<game::Catalogue> catalogue;

private:
    void WriteSpriteKit() {
        engine::Bitmap page(16, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* px = page.Pixel(x, y);
                px[0] = static_cast<uint8_t>(60 * (x / 4));
                px[1] = 120;
                px[2] = 200;
                px[3] = 255;
            }
        std::filesystem::create_directories(assets.Path() + "/sprites");
        engine::SdlImageCodec codec;
        std::string error;
        ASSERT_TRUE(codec.SavePng(page, assets.Path() + "/sprites/kit.png", error)) << error;
        nlohmann::json manifest = {{"version", 1}, {"sprites", nlohmann::json::object()}};
        for (int i = 0; i < 4; ++i)
            manifest["sprites"][kKit[i]] = {
                {"file", "sprites/kit.png"}, {"rect", {4 * i, 0, 4, 4}}, {"pivot", {2, 2}}, {"pixelsPerUnit", 100}};
        assets.Write("sprites/sprites.json", manifest.dump());
    }
};

} // namespace dressuptest
