// Per-store build files on a temporary project: the checks, the move back of hand-placed files, the
// clearing and the copy, and the refusals that keep the tool inside its folders.
#include "support/EngineFixture.h"
#include "tools/storefiles/BrightvaleStoreFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using services::StoreId;
using storefiles::CheckRule;
using storefiles::StoreFilesError;

// Folders and rules a test chooses.
class Updater final : public storefiles::AMultiTargetDirectoryUpdater {
public:
    // The warning callback captures this and fills a member that is built after the base, so it
    // may run only once construction is done, and an Updater must not be copied or moved
    // afterwards.
    Updater(const fs::path& root, std::vector<CheckRule> rules, std::string dst = "Assets/Plugins/Store")
        : AMultiTargetDirectoryUpdater(root, [this](const std::string& w) { warnings.push_back(w); }),
          _rules(std::move(rules)), _dst(std::move(dst)) {}
    // Tool paths start with "Assets/", while the folder on disk is assets/: "Assets/Plugins/Store"
    // is what the helpers below reach as "Plugins/Store".
    std::string DirDst() const override { return _dst; }
    std::string DirSrcPlatformRoot() const override { return "Assets/StoreSrc"; }
    std::vector<CheckRule> CheckRules() const override { return _rules; }
    std::vector<std::string> warnings;

private:
    std::vector<CheckRule> _rules;
    std::string _dst;
};

// The framework builds a new fixture for each test, so no test sees the folders of another.
class StoreFiles : public ::testing::Test {
protected:
    fs::path Root() const { return project.Path(); }
    void Put(const std::string& rel, const std::string& text = "x") const { project.Write("assets/" + rel, text); }
    bool Has(const std::string& rel) const { return fs::exists(Root() / "assets" / rel); }
    // Every file below assets/<rel>, relative to it.
    std::set<std::string> Files(const std::string& rel) const {
        // Folders end in a slash, so an emptied folder left behind also breaks a comparison: a
        // lone res/values/strings.xml gives "res/", "res/values/" and "res/values/strings.xml".
        std::set<std::string> out;
        const fs::path base = Root() / "assets" / rel;
        // A missing base folder sets the error code and gives an empty set instead of throwing.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
             ++it)
            out.insert(it->path().lexically_relative(base).generic_string() + (it->is_directory() ? "/" : ""));
        return out;
    }
    enginetest::TempDir project;
};

TEST_F(StoreFiles, AfterPreparingForHuaweiOnlyItsFilesRemain) {
    Put("StoreSrc/STORE_HUAWEI/agconnect-services.json", "huawei");
    Put("StoreSrc/STORE_HUAWEI/res/values/strings.xml", "huawei strings");
    Put("StoreSrc/STORE_GOOGLEPLAY/google-services.json", "google");
    Put("StoreSrc/STORE_GOOGLEPLAY/res/raw/google.txt", "google raw");
    // What the last build for Google Play left, with the editor's and the system's litter.
    Put("Plugins/Store/google-services.json", "google");
    Put("Plugins/Store/res/raw/google.txt", "google raw");
    Put("Plugins/Store/res/raw/google.txt.meta");
    Put("Plugins/Store/.DS_Store");
    Put("Plugins/Store/own/readme.txt", "the destination's own file");
    // There is no rule for Google Play, yet its files must go: they are known by their twins in
    // STORE_GOOGLEPLAY, not by a rule. The file under own/ has no twin in a store folder and
    // stays.
    Updater u(Root(), {{StoreId::STORE_HUAWEI, {"agconnect-services.json"}, true}});
    u.UpdateContentForTarget(StoreId::STORE_HUAWEI);
    // The whole set is compared, so res/raw/ must disappear as a folder once google.txt and its
    // .meta are gone, while res/ stays for the Huawei strings.
    EXPECT_EQ(Files("Plugins/Store"), (std::set<std::string>{"agconnect-services.json", "own/", "own/readme.txt",
                                                             "res/", "res/values/", "res/values/strings.xml"}));
    // Every store folder exists now; the sources are untouched.
    for (StoreId s : Updater::Stores()) EXPECT_TRUE(Has("StoreSrc/" + std::string(services::StoreIdName(s))));
    EXPECT_FALSE(Has("StoreSrc/DEFAULT"));
    EXPECT_TRUE(Has("StoreSrc/STORE_GOOGLEPLAY/res/raw/google.txt"));
}

TEST_F(StoreFiles, AFilePlacedOnlyInTheDestinationMovesBackToItsStoreFolder) {
    // This is the only copy of the file, and clearing the destination without first moving it back
    // would lose it.
    Put("Plugins/Store/agconnect-services.json", "placed by hand");
    Put("StoreSrc/STORE_GOOGLEPLAY/google-services.json", "google");
    Updater u(Root(), {{StoreId::STORE_HUAWEI, {"agconnect-services.json"}, true},
                       {StoreId::STORE_GOOGLEPLAY, {"google-services.json"}, true}});
    // The target is Google Play, but the misplaced file belongs to Huawei's rule, so the rules of
    // the other stores have to be applied too before the clearing.
    u.UpdateContentForTarget(StoreId::STORE_GOOGLEPLAY);
    // Reading the text back shows that the file itself was moved and not replaced by an empty one.
    std::ifstream moved(Root() / "assets/StoreSrc/STORE_HUAWEI/agconnect-services.json");
    std::string text((std::istreambuf_iterator<char>(moved)), {});
    EXPECT_EQ(text, "placed by hand") << "not lost when the destination was cleared";
    EXPECT_EQ(Files("Plugins/Store"), std::set<std::string>{"google-services.json"});
}

TEST_F(StoreFiles, ARequiredFileMissingStopsBeforeAnythingIsCleared) {
    Put("Plugins/Store/google-services.json", "the last build's");
    Put("StoreSrc/STORE_GOOGLEPLAY/google-services.json", "google");
    // Two rules for one store, differing in the last field: true makes a missing file an error,
    // false only a warning.
    Updater u(Root(), {{StoreId::STORE_HUAWEI, {"agconnect-services.json"}, true},
                       {StoreId::STORE_HUAWEI, {"optional.json"}, false}});
    try {
        u.UpdateContentForTarget(StoreId::STORE_HUAWEI);
        // Reached only when nothing was thrown; it records the failure without leaving the test.
        ADD_FAILURE() << "prepared without the required file";
    } catch (const StoreFilesError& e) {
        // The message is compared whole, letter by letter, so its wording in the tool and here
        // must change together.
        EXPECT_STREQ(e.what(), "You miss 'agconnect-services.json' it necceserily!");
    }
    // This file has a twin in the Google Play folder, so a clearing would have removed it. Its
    // presence shows that the check comes first.
    EXPECT_TRUE(Has("Plugins/Store/google-services.json"));

    // A file that is not required only warns.
    Put("StoreSrc/STORE_HUAWEI/agconnect-services.json");
    u.UpdateContentForTarget(StoreId::STORE_HUAWEI);
    // Exactly one warning is expected although u has run twice: the first run threw for the
    // required file without warning about the optional one.
    EXPECT_EQ(u.warnings, std::vector<std::string>{
                              "Are you miss 'optional.json'? Please put it into 'Assets/StoreSrc/STORE_HUAWEI'"});
    EXPECT_EQ(Files("Plugins/Store"), std::set<std::string>{"agconnect-services.json"});
}

TEST_F(StoreFiles, StrangeAndEscapingPathsAreRefusedBeforeAnythingChanges) {
    // The folder sits beside assets/ in the project root, so "Assets/../outside" really leads to
    // it, and the file in it shows whether a refused path was followed after all.
    const fs::path outside = fs::path(project.Path()) / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "precious.txt") << "keep me";
    struct Case {
        const char* name;
        std::string dst;
        std::string expected;
    };
    // The expected text need only occur somewhere in the message. In the last case the destination
    // is the source root itself, where clearing would delete the store folders.
    const std::vector<Case> cases = {
        {"no sub-folder", "Assets", "Yu try to create dir with strange path 'Assets'!"},
        {"not under Assets", "Library/Store", "Yu try to create dir with strange path 'Library/Store'!"},
        {"a way up", "Assets/../outside", "strange path 'Assets/../outside'"},
        {"empty parts skipped, still strange", "//Assets//", "strange path '//Assets//'"},
        {"the destination holds the store folders", "Assets/StoreSrc", "overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no rules, no missing file can cause the error, so the refusal comes from the path
        // alone.
        Updater u(Root(), {}, c.dst);
        try {
            u.UpdateContentForTarget(StoreId::STORE_HUAWEI);
            ADD_FAILURE() << "accepted " << c.dst;
        } catch (const StoreFilesError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    // A store folder holding a link that leads outside, and a store root that is a link itself.
    Put("StoreSrc/STORE_HUAWEI/agconnect-services.json");
    // Following this link while copying or clearing would carry the tool into outside.
    fs::create_directory_symlink(outside, Root() / "assets/StoreSrc/STORE_HUAWEI/res");
    Put("Plugins/Store/keep.txt");
    Updater u(Root(), {});
    EXPECT_THROW(u.UpdateContentForTarget(StoreId::STORE_HUAWEI), StoreFilesError);
    // Clearing can be called on its own, so it has to refuse the link itself and not rely on an
    // earlier check by the update.
    EXPECT_THROW(u.ClearTargetFilesFromDestination(), StoreFilesError);
    EXPECT_TRUE(Has("Plugins/Store/keep.txt")) << "nothing cleared";
    // Each link is removed before the next one is tried, otherwise the old one could cause the
    // throw and hide a missing check.
    fs::remove(Root() / "assets/StoreSrc/STORE_HUAWEI/res");
    // The link stands in for another store's folder while Huawei is prepared, so the folders of
    // all stores are looked at, not just the target's. It points to a file, not a folder.
    fs::create_symlink(outside / "precious.txt", Root() / "assets/StoreSrc/STORE_PIX");
    EXPECT_THROW(u.UpdateContentForTarget(StoreId::STORE_HUAWEI), StoreFilesError);
    fs::remove(Root() / "assets/StoreSrc/STORE_PIX");
    // Here the link is in the middle of the destination path, and Store does not exist behind it;
    // creating the destination would make a folder in outside.
    fs::create_directory_symlink(outside, Root() / "assets/Plugins/Link");
    Updater linked(Root(), {}, "Assets/Plugins/Link/Store");
    EXPECT_THROW(linked.UpdateContentForTarget(StoreId::STORE_HUAWEI), StoreFilesError);
    // One entry means that precious.txt is still alone and no Store folder was made through the
    // link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    // A rule naming a way out of its folder.
    Updater badRule(Root(), {{StoreId::STORE_HUAWEI, {"../../outside/precious.txt"}, true}});
    // CheckOnValid is called directly, so the bad name must be refused by the check itself, before
    // any clearing or copying.
    EXPECT_THROW(badRule.CheckOnValid(StoreId::STORE_HUAWEI), StoreFilesError);
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
}

// The project's own store folders and the tool the build runs.
TEST(ProjectStoreFiles, EveryStoreOfTheRulesHasItsRequiredFilesAndTheToolPreparesACopy) {
    // Preparing creates store folders and may move files, so it works on a copy and leaves the
    // source tree alone.
    enginetest::TempDir copy;
    // The recursive copy creates StoreFiles but not its parent, so assets must exist first.
    fs::create_directories(fs::path(copy.Path()) / "assets");
    fs::copy(fs::path(BV_SOURCE_DIR) / "assets/StoreFiles", fs::path(copy.Path()) / "assets/StoreFiles",
             fs::copy_options::recursive);
    storefiles::BrightvaleStoreFiles project(copy.Path());
    for (const CheckRule& rule : project.CheckRules()) {
        SCOPED_TRACE(services::StoreIdName(rule.storeId));
        // The stores are prepared one after another in the same copy, so each run starts from what
        // the one before it left.
        project.UpdateContentForTarget(rule.storeId);
        // The required flag is not looked at: files of optional rules must be there too.
        for (const std::string& name : rule.fileNames)
            EXPECT_TRUE(fs::exists(fs::path(copy.Path()) / "assets/StoreServices" / name));
    }
    // The quotes keep a path with spaces together as one argument for the shell.
    const std::string tool = std::string(BV_BIN_DIR) + "/brightvale-storefiles --project '" + copy.Path() + "'";
    EXPECT_EQ(std::system((tool + " --store STORE_GOOGLEPLAY >/dev/null").c_str()), 0);
    EXPECT_TRUE(fs::exists(fs::path(copy.Path()) / "assets/StoreServices/google-services.json"));
    // The loop above has already filled this folder, so the tool must also remove a Huawei file
    // left there.
    EXPECT_FALSE(fs::exists(fs::path(copy.Path()) / "assets/StoreServices/agconnect-services.json"));
    // An unknown store must end with a non-zero status so that a build stops. The successful run
    // above rules out a tool that cannot start at all.
    EXPECT_NE(std::system((tool + " --store STORE_NOWHERE 2>/dev/null").c_str()), 0);
}

} // namespace
