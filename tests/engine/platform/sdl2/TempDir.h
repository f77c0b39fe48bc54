/*
 * Gives the running test a folder named after its suite and test.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace engine::test {

class TempDir {
public:
    TempDir() {
        // Must be built while a test runs: outside one there is no current test info to name the
        // folder.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised names contain slashes, as in Modes/Suite, which would nest folders.
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::path(::testing::TempDir()) / ("bv_sdl2_" + name);
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // With an error_code a failed removal cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

} // namespace engine::test
