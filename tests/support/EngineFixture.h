/*
 * Runs a test against a real engine whose files live in two throwaway folders, one for assets and
 * one for data. A test first writes its asset files, then calls StartEngine, which reads the
 * folders and flags into the engine options, and then steps frames. Frames and World dereference
 * the engine pointer, so they need StartEngine first. TearDown destroys the engine while both
 * folders still exist.
 */
#pragma once
// A headless engine over a temporary assets folder, for tests of the engine layer.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // Process id plus a running counter keeps the names apart: process 4321 gets
        // bv-test-4321-0, then bv-test-4321-1.
        _path = std::filesystem::temp_directory_path() /
                ("bv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // The error_code overload doesn't throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    [[nodiscard]] std::string Path() const { return _path.string(); }
    void Write(const std::string& rel, const std::string& text) const {
        const auto p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path _path;
};

// Collects log lines while alive.
class LogCapture {
public:
    // The sink holds this object's address, so the object must stay in place until its destructor
    // removes the sink. Levels other than Error land in infos.
    LogCapture() {
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }
    [[nodiscard]] bool HasError(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    [[nodiscard]] bool HasInfo(const std::string& part) const {
        for (auto& e : infos)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors, infos;

private:
    int _id;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // A test can replace these empty settings by writing the same path before StartEngine.
        assets.Write("settings.json", "{}");
    }
    void TearDown() override { engineInstance.reset(); }

    // Starts the engine (after the test wrote its asset files) with an empty scene.
    engine::Engine& StartEngine(engine::Platform platform = {}) {
        engine::EngineOptions o;
        o.assetsRoot = assets.Path();
        o.dataFolder = data.Path();
        o.headless = true;
        o.developmentBuild = developmentBuild;
        engineInstance = std::make_unique<engine::Engine>(o, std::move(platform));
        engineInstance->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        return *engineInstance;
    }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engineInstance->Step(dt);
    }
    engine::World& World() { return engineInstance->GetWorld(); }

    TempDir assets;
    TempDir data;
    bool developmentBuild = true; // set before StartEngine for a release build
    std::unique_ptr<engine::Engine> engineInstance;
};

} // namespace enginetest
