/*
 * Checks the device facts a desktop build reports: locale, a lasting unique id, system, model, dpi
 * and safe area, and the fake that stands in for them in other tests. The parsing rules are tested
 * as tables through static functions, while the id tests build several DesktopDeviceInfo objects
 * over one folder, because the id has to survive from one object to the next through its file.
 * Tests that need files use a temporary folder of their own.
 */
#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/DesktopDeviceInfo.h"
#include "engine/platform/testing/FakeDeviceInfo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::DesktopDeviceInfo;
using testing::StartsWith;

namespace {

using devicetest::ScopedEnv;

// Owns a fresh directory for the length of a scope. The process id separates parallel runs and the
// counter separates folders within one process, so two of them can live in the same test.
class TempFolder {
public:
    TempFolder() {
        path =
            fs::path(testing::TempDir()) / ("bv_device_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // A directory without owner rights could not be emptied, so they are restored first. The
        // error code overloads keep a failed cleanup from throwing out of the destructor.
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;
    static inline int counter = 0;
};

// The encoding after the dot and the modifier after the at sign are dropped, the language is
// lowered and the region raised: ES_mx gives es-MX. Whatever does not fit falls back to en-US as a
// whole, so de_DEU does not keep its valid de.
TEST(DesktopDeviceInfo, LocaleFromPosixTable) {
    const struct {
        const char* posix;
        const char* locale;
    } cases[] = {
        {"de_DE.UTF-8", "de-DE"},
        {"en_US", "en-US"},
        {"pt_BR.utf8@euro", "pt-BR"},
        {"fr_FR@euro", "fr-FR"},
        {"fr", "fr"},
        {"ES_mx", "es-MX"},
        {"es_419", "es-419"},
        {"fil_PH.UTF-8", "fil-PH"},
        {"en-GB", "en-GB"},
        {"C", "en-US"},
        {"C.UTF-8", "en-US"},
        {"POSIX", "en-US"},
        {"", "en-US"},
        {"e", "en-US"},
        {"english_US", "en-US"},
        {"de_DEU", "en-US"},
        {"12_DE", "en-US"},
        {"de_", "en-US"},
        {".UTF-8", "en-US"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopDeviceInfo::LocaleFromPosix(c.posix), c.locale) << c.posix;
}

// The first variable that is set and not empty decides alone. An empty LC_ALL lets LC_MESSAGES
// answer, but C in LC_ALL counts as an answer and gives en-US, although de_DE follows.
TEST(DesktopDeviceInfo, LocaleVariablesInPrecedence) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* locale;
    } cases[] = {
        {"fr_FR.UTF-8", "de_DE", "it_IT", "fr-FR"}, {"", "de_DE.UTF-8", "it_IT", "de-DE"},
        {nullptr, nullptr, "it_IT.UTF-8", "it-IT"}, {nullptr, "", "", "en-US"},
        {nullptr, nullptr, nullptr, "en-US"},       {"C", "de_DE", "it_IT", "en-US"},
    };
    for (const auto& c : cases) {
        // Each row sets all three variables, so nothing from the environment of the test run can
        // leak into the result.
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(DesktopDeviceInfo::LocaleFromEnvironment(), c.locale)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(DesktopDeviceInfo, UniqueIdIsMadeOnceAndKept) {
    engine::Log::SetConsole(false);
    TempFolder a, b;
    // The object is gone after this statement, so a later match can only come from what was stored
    // in the folder.
    const std::string first = DesktopDeviceInfo(a.path.string()).Facts().uniqueId;
    EXPECT_TRUE(DesktopDeviceInfo::IsUuid(first)) << first;
    // Eight digits, a dash, four digits and a dash take indexes 0 to 13, so the version digit is
    // at 14.
    EXPECT_EQ(first[14], '4'); // version 4
    // A trailing slash on the folder must lead to the same file, not to a second id.
    EXPECT_EQ(DesktopDeviceInfo(a.path.string() + "/").Facts().uniqueId, first);
    std::ifstream file(a.path / DesktopDeviceInfo::IdFileName);
    std::string stored;
    std::getline(file, stored);
    EXPECT_EQ(stored, first);

    EXPECT_NE(DesktopDeviceInfo(b.path.string()).Facts().uniqueId, first);
}

TEST(DesktopDeviceInfo, DamagedIdFileIsReplaced) {
    engine::Log::SetConsole(false);
    TempFolder folder;
    // Empty, plainly wrong, and nearly right: the last one has 11 digits in its final group where
    // a UUID has 12.
    for (const char* content : {"", "not-a-uuid\n", "12345678-1234-1234-1234-12345678901\n"}) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before it is read.
        std::ofstream(folder.path / DesktopDeviceInfo::IdFileName) << content;
        const std::string id = DesktopDeviceInfo(folder.path.string()).Facts().uniqueId;
        EXPECT_TRUE(DesktopDeviceInfo::IsUuid(id)) << content;
        // A second object returns the same id, which shows that the replacement was written back
        // and not just made up for one call.
        EXPECT_EQ(DesktopDeviceInfo(folder.path.string()).Facts().uniqueId, id) << content;
    }
}

TEST(DesktopDeviceInfo, WithoutAWritableFolderTheIdLastsForTheRun) {
    engine::Log::SetConsole(false);
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    TempFolder folder;
    // Not even the parent exists, so the id file cannot be written there.
    const fs::path missing = folder.path / "missing" / "deeper";
    EXPECT_TRUE(DesktopDeviceInfo::IsUuid(DesktopDeviceInfo(missing.string()).Facts().uniqueId));
    EXPECT_TRUE(DesktopDeviceInfo::IsUuid(DesktopDeviceInfo("").Facts().uniqueId));
    engine::Log::RemoveSink(sink);
    // One error for the missing folder and one for the empty path; both still gave a valid id.
    EXPECT_EQ(errors.size(), 2u);
}

TEST(DesktopDeviceInfo, FactsOfTheHost) {
    engine::Log::SetConsole(false);
    TempFolder folder;
    DesktopDeviceInfo info(folder.path.string());
    engine::DeviceFacts facts = info.Facts();
    EXPECT_THAT(facts.operatingSystem, StartsWith("Linux "));
    EXPECT_FALSE(facts.model.empty());
    // The level stays 0 on the desktop, and 160 dpi with an empty safe area holds until the
    // setters are used.
    EXPECT_EQ(facts.osLevel, 0);
    EXPECT_EQ(facts.dpi, 160);
    EXPECT_EQ(facts.safeArea, engine::RectF{});

    info.SetDpi(320);
    info.SetSafeArea({0, 48, 1080, 1800});
    // Facts were copied into a local above, so they have to be fetched again to show the new
    // values.
    facts = info.Facts();
    EXPECT_EQ(facts.dpi, 320);
    EXPECT_EQ(facts.safeArea, (engine::RectF{0, 48, 1080, 1800}));
}

TEST(DesktopDeviceInfo, ModelFromFile) {
    TempFolder folder;
    const fs::path file = folder.path / "product_name";
    std::ofstream(file) << "  ThinkPad X1 Carbon\n";
    // Surrounding blanks and the line end are trimmed; a name that is blank after that counts as
    // missing, just like an absent file.
    EXPECT_EQ(DesktopDeviceInfo::ModelFromFile(file.string()), "ThinkPad X1 Carbon");
    std::ofstream(file) << " \n";
    EXPECT_EQ(DesktopDeviceInfo::ModelFromFile(file.string()), "Desktop");
    EXPECT_EQ(DesktopDeviceInfo::ModelFromFile((folder.path / "none").string()), "Desktop");
}

TEST(FakeDeviceInfo, EveryFactIsSettable) {
    engine::FakeDeviceInfo fake;
    fake.Edit().locale = "de-DE";
    fake.Edit().osLevel = 33;
    fake.Edit().safeArea = {0, 0, 100, 200};
    EXPECT_EQ(fake.Facts().locale, "de-DE");
    EXPECT_EQ(fake.Facts().osLevel, 33);
    EXPECT_EQ(fake.Facts().safeArea, (engine::RectF{0, 0, 100, 200}));
    engine::DeviceFacts facts;
    facts.uniqueId = "trusted-device";
    // Replaces the whole set instead of merging: the de-DE set earlier is gone and the locale is
    // back at the en-US default.
    fake.SetFacts(facts);
    EXPECT_EQ(fake.Facts().uniqueId, "trusted-device");
    EXPECT_EQ(fake.Facts().locale, "en-US");
}

} // namespace
