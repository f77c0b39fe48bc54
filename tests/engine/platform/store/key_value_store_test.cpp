// Behaviour both stores share: typed values, deletes, and what a restart finds.
#include "StoreTestSupport.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>

namespace {

using engine::IKeyValueStore;
using store_test::LogCapture;
using store_test::TempDir;

// A restart is the app quitting (the store goes away cleanly) and starting again.
struct SqliteBackend {
    // Declaration order matters: path is built from dir and store from path. Destruction runs in
    // reverse, so the store closes its database before the folder is removed.
    TempDir dir;
    std::string path = dir.File("prefs.db");
    std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::Open(path);

    IKeyValueStore& Store() { return *store; }
    void Restart() {
        // The old store must be gone before the file is opened again. Assigning the new one
        // directly would open the file while the first store still had it open.
        store.reset();
        store = engine::SqliteKeyValueStore::Open(path);
        ASSERT_NE(store, nullptr);
    }
};

struct MemoryBackend {
    engine::MemoryKeyValueStore store;

    IKeyValueStore& Store() { return store; }
    void Restart() {
        // Flush commits what is pending, so the simulated crash that follows has nothing left to
        // lose. Together they act like a clean quit, matching what the Sqlite backend does.
        store.Flush();
        store.SimulateCrash();
    }
};

// Each TYPED_TEST below runs once per backend. Members are reached through this-> because the base
// class depends on the template parameter.
template <typename Backend> class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(&backend.Store(), nullptr); }

    // Declared before backend so that it already records while the store opens and still exists
    // while the store is destroyed.
    LogCapture log;
    Backend backend;
};

using Backends = ::testing::Types<SqliteBackend, MemoryBackend>;
class BackendNames {
public:
    // Replaces gtest's numeric type suffix, so failures read as Sqlite or Memory.
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "Memory";
    }
};
TYPED_TEST_SUITE(KeyValueStoreTest, Backends, BackendNames);

// None of the three defaults appears as a stored value in TypedCases, so a read that fell back to
// its default cannot pass for one that found the value.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = 2.5f;
const std::string kStringDefault = "default";
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct TypedCase {
    const char* name;
    // Must be unique across the cases, since all of them are written into one store before the
    // first read.
    std::string key;
    std::function<void(IKeyValueStore&, const std::string&)> write;
    // What each typed read returns; nullopt: the read sees no value of its type and returns the default.
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

std::vector<TypedCase> TypedCases() {
    // Each helper returns a closure that owns a copy of its value, so the cases outlive the locals
    // of this function.
    auto setInt = [](int v) { return [v](IKeyValueStore& s, const std::string& k) { s.SetInt(k, v); }; };
    auto setFloat = [](float v) { return [v](IKeyValueStore& s, const std::string& k) { s.SetFloat(k, v); }; };
    auto setString = [](std::string v) { return [v](IKeyValueStore& s, const std::string& k) { s.SetString(k, v); }; };
    // The explicit length is needed: without it the constructor would stop at the NUL and the
    // string would be just "a".
    const std::string embeddedNul("a\0b", 3);
    const std::string longText(100000, 'x');
    return {
        {"int", "i", setInt(42), 42, {}, {}},
        {"int zero is a value, not absent", "i0", setInt(0), 0, {}, {}},
        {"int min", "imin", setInt(std::numeric_limits<int>::min()), std::numeric_limits<int>::min(), {}, {}},
        {"int max", "imax", setInt(std::numeric_limits<int>::max()), std::numeric_limits<int>::max(), {}, {}},
        {"float", "f", setFloat(1.25f), {}, 1.25f, {}},
        {"float negative zero", "f-0", setFloat(-0.0f), {}, -0.0f, {}},
        {"float infinity",
         "finf",
         setFloat(std::numeric_limits<float>::infinity()),
         {},
         std::numeric_limits<float>::infinity(),
         {}},
        {"float NaN", "fnan", setFloat(kNaN), {}, kNaN, {}},
        {"float smallest",
         "fden",
         setFloat(std::numeric_limits<float>::denorm_min()),
         {},
         std::numeric_limits<float>::denorm_min(),
         {}},
        {"float max", "fmax", setFloat(std::numeric_limits<float>::max()), {}, std::numeric_limits<float>::max(), {}},
        {"string", "s", setString("hello"), {}, {}, "hello"},
        {"string empty is a value, not absent", "s0", setString(""), {}, {}, ""},
        {"string with NUL byte", "snul", setString(embeddedNul), {}, {}, embeddedNul},
        {"string non-ASCII",
         "sutf",
         setString("Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x98\x85"),
         {},
         {},
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x98\x85"},
        {"string long", "slong", setString(longText), {}, {}, longText},
        {"string that reads as SQL", "ssql", setString("'); DELETE FROM kv; --"), {}, {}, "'); DELETE FROM kv; --"},
        {"key that reads as SQL", "k'); DROP TABLE kv; --", setInt(5), 5, {}, {}},
        {"empty key", "", setInt(6), 6, {}, {}},
        {"string replaces int",
         "r1",
         [](IKeyValueStore& s, const std::string& k) {
             // Both writes fall in the same frame, with no EndFrame between them. The later one
             // must win and take the old type with it, so GetInt returns its default, not 5.
             s.SetInt(k, 5);
             s.SetString(k, "five");
         },
         {},
         {},
         "five"},
        {"float replaces string",
         "r2",
         [](IKeyValueStore& s, const std::string& k) {
             s.SetString(k, "x");
             s.SetFloat(k, 0.5f);
         },
         {},
         0.5f,
         {}},
        {"int replaces float",
         "r3",
         [](IKeyValueStore& s, const std::string& k) {
             s.SetFloat(k, 0.5f);
             s.SetInt(k, 9);
         },
         9,
         {},
         {}},
        {"negative zero replaces zero",
         "r4",
         [](IKeyValueStore& s, const std::string& k) {
             s.SetFloat(k, 0.0f);
             // The two zeros compare equal with ==, so a store that skipped unchanged values by
             // that test would keep the old sign. The bitwise comparison in ExpectReads catches
             // this.
             s.SetFloat(k, -0.0f);
         },
         {},
         -0.0f,
         {}},
        {"deleted key",
         "d",
         [](IKeyValueStore& s, const std::string& k) {
             // The key is set and deleted before anything is committed, so neither the pending
             // write nor a restart may bring it back.
             s.SetInt(k, 1);
             s.DeleteKey(k);
         },
         {},
         {},
         {}},
        {"deleted then set again",
         "d2",
         [](IKeyValueStore& s, const std::string& k) {
             s.SetInt(k, 1);
             s.DeleteKey(k);
             s.SetString(k, "back");
         },
         {},
         {},
         "back"},
    };
}

// Bitwise, so that NaN and -0 are told apart from their look-alikes.
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Reads the key as all three types, whichever was stored. For the "int" case GetInt gives 42,
// GetFloat 2.5, GetString "default" and HasKey true.
void ExpectReads(const IKeyValueStore& store, const TypedCase& c, const char* when) {
    // Adds the case name and phase to each failure, which the shared loops would otherwise hide.
    SCOPED_TRACE(std::string(c.name) + " (" + when + ")");
    EXPECT_EQ(store.GetInt(c.key, kIntDefault), c.asInt.value_or(kIntDefault));
    const float f = store.GetFloat(c.key, kFloatDefault);
    EXPECT_TRUE(SameFloat(f, c.asFloat.value_or(kFloatDefault))) << "read " << f;
    EXPECT_EQ(store.GetString(c.key, kStringDefault), c.asString.value_or(kStringDefault));
    // Tests whether an optional is filled, not its value, so a stored 0 or empty string still
    // counts as present.
    EXPECT_EQ(store.HasKey(c.key), c.asInt || c.asFloat || c.asString);
}

TYPED_TEST(KeyValueStoreTest, TypedReadsFollowTheStoredTypeBeforeAndAfterRestart) {
    const auto cases = TypedCases();
    for (const auto& c : cases) c.write(this->backend.Store(), c.key);
    // No EndFrame has run yet, so these reads must already see pending writes. Checking only after
    // every case is written also shows whether one key, such as those that read as SQL, disturbed
    // another.
    for (const auto& c : cases) ExpectReads(this->backend.Store(), c, "same frame");
    this->backend.Restart();
    for (const auto& c : cases) ExpectReads(this->backend.Store(), c, "after restart");
    EXPECT_TRUE(this->log.errors.empty());
}

TYPED_TEST(KeyValueStoreTest, DeletesSurviveRestart) {
    // A pointer, not a reference, because restarting the Sqlite backend destroys the store object.
    // It has to be fetched again after each Restart.
    IKeyValueStore* store = &this->backend.Store();
    store->SetInt("a", 1);
    store->SetFloat("b", 2);
    store->SetString("c", "3");
    store->EndFrame();
    store->DeleteKey("b");
    // Deleting an absent key must be harmless; the check for logged errors at the end covers it
    // too.
    store->DeleteKey("never-set");
    store->EndFrame();
    this->backend.Restart();
    store = &this->backend.Store();
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetString("c"), "3");

    // Writes after DeleteAll in the same frame are kept: the clear goes first.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    // Still the frame of the DeleteAll. After the restart a is 10 and d is 4, while c, which was
    // not written again, is gone.
    store->SetInt("a", 10);
    store->SetInt("d", 4);
    this->backend.Restart();
    store = &this->backend.Store();
    EXPECT_EQ(store->GetInt("a"), 10);
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("d"), 4);

    // Here the clear is the frame's only change, so it must count as something to commit even with
    // no key written after it.
    store->DeleteAll();
    store->EndFrame();
    this->backend.Restart();
    store = &this->backend.Store();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("d"));
    EXPECT_TRUE(this->log.errors.empty());
}

TEST(MemoryKeyValueStoreTest, CountsFrameCallsAndLosesOnlyUncommittedWritesOnCrash) {
    engine::MemoryKeyValueStore store;
    store.SetInt("a", 1);
    EXPECT_TRUE(store.HasPendingWrites());
    // CommittedValue looks past pending writes: it stays null until EndFrame commits the key.
    EXPECT_EQ(store.CommittedValue("a"), nullptr);
    store.EndFrame();
    EXPECT_FALSE(store.HasPendingWrites());
    ASSERT_NE(store.CommittedValue("a"), nullptr);
    EXPECT_EQ(*store.CommittedValue("a"), engine::KeyValue{1});

    store.EndFrame();     // nothing pending: counted as a call, not a commit
    store.SetInt("a", 1); // unchanged value: nothing to write
    EXPECT_FALSE(store.HasPendingWrites());
    store.SetString("b", "lost");
    store.DeleteKey("a");
    store.SimulateCrash();
    // The crash undoes both the pending write of b and the pending delete of a, leaving the state
    // of the first commit.
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));

    store.SetInt("c", 3);
    store.Flush();
    // EndFrame ran twice, but only the first had something to commit. Flush then committed c,
    // which makes two commits; the writes lost in the crash add none.
    EXPECT_EQ(store.EndFrameCalls(), 2);
    EXPECT_EQ(store.FlushCalls(), 1);
    EXPECT_EQ(store.Commits(), 2);
}

} // namespace
