/*
 * Checks where the engine puts a game's persistent data: below XDG_DATA_HOME, else below HOME,
 * unless an override names the folder. Each test works in its own scratch folder, points the
 * environment variables into it, asks for the folder and compares the returned path with what is
 * on disk. The override is shared by the whole process, so the fixture clears it before and after
 * each test.
 */
#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::PersistentDataFolder;
using engine::SetPersistentDataFolderOverride;

namespace {

using devicetest::ScopedEnv;

class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // The process id keeps test processes that run side by side out of each other's folder;
        // what an earlier process with the same id left behind is removed next.
        root = fs::path(testing::TempDir()) / ("bv_data_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        SetPersistentDataFolderOverride("");
    }
    void TearDown() override {
        // An override left set would outlive the fixture and decide the result of whichever test
        // runs next in this process.
        SetPersistentDataFolderOverride("");
        fs::remove_all(root);
    }
    std::string Root() const { return root.string(); }
    fs::path root;
};

TEST_F(DataFolderTest, FollowsXdgDataHomeThenHome) {
    const std::string xdg = Root() + "/xdg", home = Root() + "/home";
    const struct {
        const char* name;
        // Unset and empty are separate cases: nullopt becomes a null pointer for ScopedEnv, an
        // empty string is passed on as a set but empty variable.
        std::optional<std::string> xdg;
        std::string org, expected;
    } cases[] = {
        {"XDG_DATA_HOME set", xdg, "Studio", xdg + "/Studio/Couple/"},
        {"XDG_DATA_HOME with a slash", xdg + "/", "Studio", xdg + "/Studio/Couple/"},
        {"XDG_DATA_HOME unset", std::nullopt, "Studio", home + "/.local/share/Studio/Couple/"},
        {"XDG_DATA_HOME empty", std::string(), "Studio", home + "/.local/share/Studio/Couple/"},
        {"XDG_DATA_HOME relative", std::string("relative/data"), "Studio", home + "/.local/share/Studio/Couple/"},
        {"no org", xdg, "", xdg + "/Couple/"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr), homeEnv("HOME", home.c_str());
        const std::string folder = PersistentDataFolder(c.org, "Couple");
        EXPECT_EQ(folder, c.expected) << c.name;
        struct stat st {};
        // The call must create the folder as well as name it, so a missing directory ends the test
        // here.
        ASSERT_EQ(stat(folder.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
    }
    // New levels are private to the user.
    struct stat st {};
    // The loop made this level on the way to Couple, so it shows the mode of an intermediate
    // folder; the mask drops the file type bits.
    ASSERT_EQ(stat((xdg + "/Studio").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DataFolderTest, OverrideWinsUntilCleared) {
    const std::string xdg = Root() + "/xdg";
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
    SetPersistentDataFolderOverride(Root() + "/run/data");
    // Set without a trailing slash, reported with one, so callers can append a file name directly.
    EXPECT_EQ(engine::PersistentDataFolderOverride(), Root() + "/run/data/");
    EXPECT_EQ(PersistentDataFolder("Studio", "Couple"), Root() + "/run/data/");
    EXPECT_TRUE(fs::is_directory(Root() + "/run/data"));

    SetPersistentDataFolderOverride("");
    EXPECT_EQ(PersistentDataFolder("Studio", "Couple"), xdg + "/Studio/Couple/");
}

TEST_F(DataFolderTest, UnusableFolderIsEmptyAndLogged) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    fs::create_directories(root);
    // A regular file cannot hold a folder, so creating one below it fails whatever rights the user
    // running the test has.
    const std::string file = Root() + "/a_file";
    {
        FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    SetPersistentDataFolderOverride(file + "/below");
    EXPECT_EQ(PersistentDataFolder("Studio", "Couple"), "");
    SetPersistentDataFolderOverride("");
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr), homeEnv("HOME", nullptr);
        EXPECT_EQ(PersistentDataFolder("Studio", "Couple"), "");
    }
    EXPECT_EQ(PersistentDataFolder("Studio", ""), "");
    // The sink writes to a local vector by reference and has to go before that vector does.
    engine::Log::RemoveSink(sink);
    // One error for each failure: the override below a file, no usable variable, and the empty
    // second name.
    EXPECT_EQ(errors.size(), 3u);
}

} // namespace
