// The SQLite store's own concerns: the file, damaged files, failed writes.
#include "StoreTestSupport.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteKeyValueStore;
using store_test::LogCapture;
using store_test::TempDir;

// Runs the SQLite store against real files on disk and checks what survives a close, damage, a
// lock or a failed write. The helpers build a broken or unusual file, or read it over a separate
// connection, while the fixture holds the captured error log, a temporary folder and the store's
// path. A typical test prepares the file, clears the log, opens the store, and then compares
// values, log lines and files set aside. Leaving a scope closes the store, so a later open reads
// from disk. Preparation comes before clearing the log, so that the error counts cover only the
// open under test.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file and closes the stream on return, so the bytes are there for the next
// open. A "-wal" log beside the file is not touched; tests that care about it write or remove it
// themselves.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A second connection, as another process would see the file.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    ~RawDb() { sqlite3_close(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or more statements separated by semicolons and stops at the first that fails. A
    // failure marks the test as failed but does not end it. The message is allocated by SQLite and
    // must go back through sqlite3_free, which accepts null. When called on a temporary RawDb, the
    // connection closes at the end of that statement, before the store opens the file.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
    // The stored value of `key` as text, nullopt when the file has no such row.
    std::optional<std::string> Value(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        std::optional<std::string> result;
        if (sqlite3_prepare_v2(_db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(_db);
            return result;
        }
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite converts the column to text, which is why a value set with SetInt(…, 1) is
        // compared with "1". The pointer belongs to the statement and dies with it, so the text is
        // copied into the result before finalize.
        if (sqlite3_step(stmt) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Finalizing also ends the read transaction. A statement left open would keep its snapshot
        // of the log and stop a later Flush from emptying it.
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

// The fixed seed makes this repeatable: two calls with the same size give the same bytes. The log
// test depends on that when it calls Garbage(4096) again to check the copy.
std::string Garbage(size_t size) {
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A valid store file holding `count` keys, closed (its log folded in).
void MakeStore(const std::string& path, int count) {
    auto store = SqliteKeyValueStore::Open(path);
    // A failed ASSERT returns from this helper only, not from the calling test. Callers that need
    // to stop must check HasFatalFailure themselves.
    ASSERT_NE(store, nullptr);
    // There is no EndFrame or Flush here: the writes reach the file when the store closes at the
    // end of the function. With a count of 2000 the values alone take 80,000 bytes, enough to
    // spread over many pages, so damage in one place leaves other keys readable.
    for (int i = 0; i < count; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    // Reads the path at the time of the call, so a test may assign another path first. Each call
    // opens a new store, and the caller owns it.
    std::unique_ptr<SqliteKeyValueStore> Open() { return SqliteKeyValueStore::Open(path); }
    // Looks only in the top folder and matches any name containing ".corrupt-", so a log moved
    // aside together with its file counts as a second entry. The order of the result is whatever
    // the directory iterator gives.
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }
    LogCapture log;
    TempDir dir;
    // Built from the folder above, so it must stay declared after it.
    std::string path = dir.File("prefs.db");
};

TEST_F(SqliteKeyValueStoreTest, CreatesMissingFolders) {
    path = dir.File("a/b/c/prefs.db");
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->SetInt("x", 1);
    }
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("x"), 1);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(SqliteKeyValueStoreTest, FolderThatCannotBeCreatedGivesNullAndOneErrorLine) {
    // A regular file takes the name that the path needs as a folder, so creating "blocker/sub" has
    // to fail.
    WriteBytes(dir.File("blocker"), "a file where a folder should be");
    path = dir.File("blocker/sub/prefs.db");
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
}

TEST_F(SqliteKeyValueStoreTest, PendingWritesReachTheFileAtEndFrameAndTheDatabaseFileAtFlush) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    // Opened after the store, so that the kv table already exists when Value prepares its query.
    // This connection sees committed data only, which is how the test tells a buffered write from
    // one that reached the file.
    RawDb other(path);

    store->SetInt("a", 1);
    store->SetString("b", "x");
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(other.Value("a"), std::nullopt);
    store->EndFrame();
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(other.Value("a"), "1");
    EXPECT_EQ(other.Value("b"), "x");

    // The second round repeats the check for an overwrite and a delete: the other connection must
    // go on seeing "1" and "x" until EndFrame commits both changes.
    store->SetInt("a", 2);
    store->DeleteKey("b");
    EXPECT_EQ(other.Value("a"), "1");
    EXPECT_EQ(other.Value("b"), "x");
    store->EndFrame();
    EXPECT_EQ(other.Value("a"), "2");
    EXPECT_EQ(other.Value("b"), std::nullopt);

    // Flush folds the log into the database file itself.
    EXPECT_GT(fs::file_size(path + "-wal"), 0u);
    store->Flush();
    // The log is expected to be present but empty while the store is open; file_size would throw
    // if it were gone.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    EXPECT_EQ(other.Value("a"), "2");
    EXPECT_TRUE(log.errors.empty());
}

struct DamageCase {
    const char* name;
    // Leaves a damaged file at `path`.
    std::function<void(const std::string& path)> damage;
    // Some of the keys are still readable, and come back in the fresh store.
    bool someRecovered = false;
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter.
// Without it, the struct would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class SqliteKeyValueStoreDamageTest : public SqliteKeyValueStoreTest,
                                      public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteKeyValueStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreOpenedWithWhatCouldBeRead) {
    GetParam().damage(path);
    // The damage step may call MakeStore, whose ASSERT ends only that helper. This check stops the
    // test before it goes on with a file that was never built.
    ASSERT_FALSE(HasFatalFailure());
    const std::string damaged = ReadBytes(path);
    log.errors.clear();

    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        // Whatever came back is what was stored: the damage never shows as a changed value.
        int recovered = 0;
        // The range covers the largest store any case builds. Smaller cases, and those with no
        // store at all, simply lack most of the keys, and absent keys are skipped.
        for (int i = 0; i < 2000; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (!store->HasKey(key)) continue;
            ++recovered;
            EXPECT_EQ(store->GetString(key), std::string(40, 'v')) << key;
        }
        if (GetParam().someRecovered)
            EXPECT_GT(recovered, 0);
        else
            EXPECT_EQ(recovered, 0);
        store->SetInt("fresh", 1);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The match covers the whole path: eight digits, a dash, six digits and then nothing more. A
    // copied log, with "-wal" at its end, would not pass.
    EXPECT_TRUE(std::regex_match(copies[0], std::regex(".*/prefs\\.db\\.corrupt-[0-9]{8}-[0-9]{6}"))) << copies[0];
    EXPECT_EQ(ReadBytes(copies[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(copies[0]), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << "one line: " << log.errors[0];

    // The fresh store is a real one: it keeps its writes, and the copy does not come back.
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("fresh"), 1);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

void Truncate(const std::string& path, uintmax_t size) { fs::resize_file(path, size); }

INSTANTIATE_TEST_SUITE_P(
    Damage, SqliteKeyValueStoreDamageTest,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const std::string& p) { WriteBytes(p, Garbage(8192)); }},
        DamageCase{"TextFile",
                   [](const std::string& p) { WriteBytes(p, "these are not the prefs you are looking for\n"); }},
        DamageCase{"HeaderOnly",
                   [](const std::string& p) {
                       // SQLite's file header is 100 bytes long, so a cut at 50 leaves not even a
                       // full header and no rows to recover.
                       MakeStore(p, 10);
                       Truncate(p, 50);
                   }},
        DamageCase{"TruncatedToHalf",
                   [](const std::string& p) {
                       MakeStore(p, 2000);
                       Truncate(p, fs::file_size(p) / 2);
                   },
                   true},
        DamageCase{"PagesOverwritten",
                   [](const std::string& p) {
                       MakeStore(p, 2000);
                       std::string bytes = ReadBytes(p);
                       const std::string junk = Garbage(4096);
                       // Puts in as many bytes as it takes out, so the file keeps its length and
                       // only the content at the middle is wrong.
                       bytes.replace(bytes.size() / 2, junk.size(), junk);
                       WriteBytes(p, bytes);
                   },
                   true},
        DamageCase{
            "OtherProgramsDatabase",
            [](const std::string& p) {
                // A sound SQLite database, but without the kv table. It is still expected to be
                // moved aside whole, with no keys recovered.
                RawDb(p).Exec(
                    "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('hi')");
            }},
        // A later version's file: not read, since its rows may mean something else now.
        DamageCase{"NewerFormatVersion",
                   [](const std::string& p) {
                       MakeStore(p, 3);
                       RawDb(p).Exec("PRAGMA user_version = 2");
                   }},
        DamageCase{"TriggerOnTheKeys",
                   [](const std::string& p) {
                       MakeStore(p, 3);
                       // With this trigger any insert into kv would empty the table, so the file
                       // cannot be used as it is. Creating the trigger does not fire it, so the
                       // three rows are still there to be carried over to the fresh store.
                       RawDb(p).Exec("CREATE TRIGGER t AFTER INSERT ON kv BEGIN DELETE FROM kv; END");
                   },
                   true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SqliteKeyValueStoreTest, DamagedFileTakesItsLogAlongAndTheFreshStoreStartsEmpty) {
    std::string log0;
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
        // Moves the 500 keys into the database file first, so that the log read below holds just
        // the later change to key0. It has to be read while the store is open, since closing folds
        // it in.
        store->Flush();
        store->SetString("key0", "new");
        store->EndFrame();
        log0 = ReadBytes(path + "-wal"); // a committed frame not yet folded into the file
    }
    ASSERT_FALSE(log0.empty());
    WriteBytes(path, Garbage(4096));
    WriteBytes(path + "-wal", log0);

    auto store = Open();
    ASSERT_NE(store, nullptr);
    // If the old log were left beside the fresh file and replayed, key0 could come back from it.
    EXPECT_FALSE(store->HasKey("key0"));
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 2u); // the file and its log, side by side, both as they were
    // The directory order is not fixed, so the main copy is picked as the one without the "-wal"
    // ending. The log's copy must then have exactly that name plus "-wal".
    const std::string copy = copies[0].ends_with("-wal") ? copies[1] : copies[0];
    EXPECT_EQ(ReadBytes(copy), Garbage(4096));
    EXPECT_EQ(ReadBytes(copy + "-wal"), log0);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SqliteKeyValueStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    // What a crash right after creating the file leaves.
    WriteBytes(path, "");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    // Closes the first store before the second is opened. Assigning Open() directly would run the
    // open while the old store still held the file.
    store.reset();
    store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(SqliteKeyValueStoreTest, FileLockedByAnotherConnectionIsNotTakenForDamage) {
    MakeStore(path, 3);
    RawDb other(path);
    // With a write-ahead log, BEGIN EXCLUSIVE alone still lets other connections read. The
    // exclusive locking mode shuts them out too, and the uncommitted update holds the lock until
    // the ROLLBACK below.
    other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = 'x' WHERE key = 'key0'");
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
    EXPECT_TRUE(CorruptCopies().empty());
    other.Exec("ROLLBACK");
}

// Writes past RLIMIT_FSIZE fail with EFBIG, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal is ignored before the limit is set, because its default action ends the
        // process. Once ignored, an oversized write returns an error that the store can handle.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limited = _old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights. The limit applies to the whole process, so it
        // should be held only for a short scope.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Undoes the constructor in reverse: the limit goes first, then the signal handler, so no
    // write can meet the limit with the old handler back in place. The flag makes a second call do
    // nothing, so calling it early and then running the destructor is fine.
    void Lift() {
        if (_lifted) return;
        _lifted = true;
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
    bool _lifted = false;
};

TEST_F(SqliteKeyValueStoreTest, FailedWritesLogOnceKeepTheValuesAndAreRetried) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->SetInt("before", 1);
    store->Flush();
    // 1 << 20 is 1,048,576 bytes against a limit of 65,536, so this value cannot be committed
    // while the limit holds.
    const std::string big(1 << 20, 'b');
    {
        FileSizeLimit limit(64 * 1024);
        store->SetString("big", big);
        store->EndFrame();
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_EQ(store->GetString("big"), big);

        // Still failing: no line per frame.
        for (int frame = 0; frame < 3; ++frame) {
            // Each failed frame leaves its change pending and the next one replaces it: 0, 1, then
            // 2. The last value is what must be readable now and on disk later.
            store->SetInt("frame", frame);
            store->EndFrame();
        }
        store->DeleteKey("before");
        store->Flush();
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(store->GetInt("frame"), 2);
    }
    // No new change is made here. The limit was lifted at the end of the scope, so this call has
    // to commit what the failed frames left behind: the big value, the frame number and the
    // delete.
    store->EndFrame();
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(log.errors.size(), 1u);

    store.reset();
    store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->GetInt("frame"), 2);
    EXPECT_FALSE(store->HasKey("before"));
    EXPECT_EQ(log.errors.size(), 1u);
}

// Rows and tables the store cannot use or does not know: each is its own problem, never the store's.
struct OddContentCase {
    const char* name;
    const char* sql;    // run on a store holding key0..key2
    const char* badKey; // the key read as absent, null when every key stays
    const char* logged; // part of the one error line, null when nothing is logged
};

void PrintTo(const OddContentCase& c, std::ostream* out) { *out << c.name; }

class SqliteKeyValueStoreOddContentTest : public SqliteKeyValueStoreTest,
                                          public ::testing::WithParamInterface<OddContentCase> {};

TEST_P(SqliteKeyValueStoreOddContentTest, OnlyTheOddKeyIsLostAndTheFileStays) {
    MakeStore(path, 3);
    // The temporary connection closes at the end of this line, so the odd content is committed
    // before the store opens the file.
    RawDb(path).Exec(GetParam().sql);
    log.errors.clear();
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        for (const char* key : {"key0", "key1", "key2"}) {
            // The null test must come first, since a string cannot be compared with a null
            // pointer.
            if (GetParam().badKey && std::string(key) == GetParam().badKey)
                EXPECT_FALSE(store->HasKey(key)) << key;
            else
                EXPECT_EQ(store->GetString(key), std::string(40, 'v')) << key;
        }
        if (GetParam().logged) {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find(GetParam().logged), std::string::npos) << log.errors[0];
            EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
        } else {
            // The streamed message is evaluated only when the check fails, so errors[0] is not
            // touched on an empty list.
            EXPECT_TRUE(log.errors.empty()) << log.errors[0];
        }
        store->SetString("key2", "written");
        store->SetInt("new", 5);
    }
    EXPECT_TRUE(CorruptCopies().empty());
    // Writes still land, the unknown table is still there, and writing the odd key mends it.
    RawDb raw(path);
    EXPECT_EQ(raw.Value("key2"), "written");
    EXPECT_EQ(raw.Value("new"), "5");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("key2"), "written");
}

// In these rows kind 0 marks an integer. 4294967296 is 2^32, one past what 32 bits can hold. The
// cast to BLOB keeps the key's bytes but changes its type, so a lookup by text no longer finds it.
// char(10) puts a real line break into a key, and the log must show it as a backslash and an n to
// stay on one line. That case has no badKey because the added row is not among key0 to key2.
INSTANTIATE_TEST_SUITE_P(
    Odd, SqliteKeyValueStoreOddContentTest,
    ::testing::Values(
        OddContentCase{"ValueOfTheWrongType", "UPDATE kv SET value = 12 WHERE key = 'key1'", "key1",
                       "key \"key1\" holds a value of the wrong type"},
        OddContentCase{"UnknownKind", "UPDATE kv SET kind = 7 WHERE key = 'key1'", "key1", "\"key1\""},
        OddContentCase{"IntegerOutOfRange", "UPDATE kv SET kind = 0, value = 4294967296 WHERE key = 'key1'", "key1",
                       "key \"key1\" holds an integer out of range"},
        OddContentCase{"KeyThatIsNotText", "UPDATE kv SET key = CAST('key1' AS BLOB) WHERE key = 'key1'", "key1",
                       "a key that is not text"},
        OddContentCase{"KeyWithControlCharacters",
                       "INSERT INTO kv (key, kind, value) VALUES ('bad' || char(10) || 'line', 0, 'x')", nullptr,
                       "key \"bad\\nline\""},
        OddContentCase{"ExtraTable", "CREATE TABLE extra (x); INSERT INTO extra VALUES (1)", nullptr, nullptr},
        OddContentCase{"ExtraTableWithIndexAndView",
                       "CREATE TABLE extra (x); CREATE INDEX extra_x ON extra (x); CREATE VIEW v AS SELECT * FROM kv",
                       nullptr, nullptr}),
    [](const ::testing::TestParamInfo<OddContentCase>& info) { return std::string(info.param.name); });

TEST_F(SqliteKeyValueStoreTest, ManyOddKeysLogAFewLinesAndACount) {
    MakeStore(path, 50);
    // Labels all 50 text values as integers, so each row is unusable. The log is expected to name
    // ten keys and then count the rest: 50 - 10 = 40, which makes 11 lines.
    RawDb(path).Exec("UPDATE kv SET kind = 0");
    log.errors.clear();
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("key0"));
    ASSERT_EQ(log.errors.size(), 11u);
    EXPECT_NE(log.errors.back().find("40 more keys"), std::string::npos) << log.errors.back();
}

// The last good copy beside the store.
class SqliteKeyValueStoreBackupTest : public SqliteKeyValueStoreTest {
protected:
    // Computed once from the fixture's default path, so it does not follow if a test assigns
    // another path later.
    std::string backup = path + ".backup";
    // Tells a replaced file from an untouched one even when the content is equal, since a new file
    // put in its place has another inode. A missing file gives 0.
    static ino_t Inode(const std::string& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Stands for one run of a program: open, change, close. An empty change is a plain start and
    // stop, which is what lets a test see what opening alone does to the copy.
    void Write(const std::function<void(SqliteKeyValueStore&)>& change) {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        change(*store);
    }
};

TEST_F(SqliteKeyValueStoreBackupTest, ACleanStartCopiesTheStoreOnlyWhenItChanged) {
    Write([](SqliteKeyValueStore& s) { s.SetInt("a", 1); });
    EXPECT_FALSE(fs::exists(backup)) << "a store just created has nothing worth a copy";

    Write([](SqliteKeyValueStore&) {});
    ASSERT_TRUE(fs::exists(backup));
    const ino_t first = Inode(backup);
    Write([](SqliteKeyValueStore& s) { s.SetInt("a", 1); }); // the same value: no change
    Write([](SqliteKeyValueStore&) {});
    EXPECT_EQ(Inode(backup), first) << "an unchanged store is not copied again";

    // Plants a leftover partial copy. It must be gone after the next run, even though that run has
    // no new copy to take.
    WriteBytes(backup + "-new", "a copy a kill cut short");
    Write([](SqliteKeyValueStore& s) { s.SetString("b", "x"); });
    EXPECT_EQ(Inode(backup), first) << "the copy is taken at the next start, not while the store is written";
    EXPECT_FALSE(fs::exists(backup + "-new"));
    Write([](SqliteKeyValueStore&) {});
    EXPECT_NE(Inode(backup), first);
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];

    // The copy is a store file: put in the store's place, it opens with everything.
    const std::string placed = dir.File("placed.db");
    fs::copy_file(backup, placed);
    auto restored = SqliteKeyValueStore::Open(placed);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetInt("a"), 1);
    EXPECT_EQ(restored->GetString("b"), "x");
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];
}

TEST_F(SqliteKeyValueStoreBackupTest, AFileThatCannotBeOpenedIsReplacedByTheLastGoodCopy) {
    Write([](SqliteKeyValueStore& s) {
        s.SetInt("couples", 2);
        s.SetString("name", "Ann");
    });
    // Opening for this second run takes the copy with "couples" and "name", and "late" is added
    // only afterwards. That is why two keys come back and "late" does not.
    Write([](SqliteKeyValueStore& s) { s.SetInt("late", 1); }); // the copy is taken before this
    WriteBytes(path, Garbage(4096));
    // Leaves no log from which newer rows could be read. Removing a file that does not exist is
    // not an error here.
    fs::remove(path + "-wal");
    log.errors.clear();

    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("couples"), 2);
        EXPECT_EQ(store->GetString("name"), "Ann");
        EXPECT_FALSE(store->HasKey("late"));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("2 keys of the last good copy"), std::string::npos) << log.errors[0];
        EXPECT_EQ(CorruptCopies().size(), 1u);
    }
    // The restored keys are in the new file itself.
    RawDb raw(path);
    EXPECT_EQ(raw.Value("name"), "Ann");
}

TEST_F(SqliteKeyValueStoreBackupTest, WhatTheDamagedFileStillHoldsIsNewerThanTheCopy) {
    Write([](SqliteKeyValueStore& s) {
        for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), "old");
    });
    // Opening copies the store while all values are still "old"; the loop then overwrites every
    // key. Each value therefore shows its source: 40 times 'n' for the damaged file, "old" for the
    // copy.
    Write([](SqliteKeyValueStore& s) {
        for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'n'));
    });
    std::string bytes = ReadBytes(path);
    bytes.replace(bytes.size() / 2, 4096, Garbage(4096));
    WriteBytes(path, bytes);
    log.errors.clear();

    auto store = Open();
    ASSERT_NE(store, nullptr);
    int newer = 0, older = 0;
    for (int i = 0; i < 2000; ++i) {
        // A key found in neither source gives "missing" and fails the test, so all 2000 keys must
        // come back from one side or the other.
        const std::string value = store->GetString("key" + std::to_string(i), "missing");
        if (value == std::string(40, 'n'))
            ++newer;
        else if (value == "old")
            ++older;
        else
            ADD_FAILURE() << "key" << i << " = " << value;
    }
    EXPECT_GT(newer, 0) << "recovered from the damaged file";
    EXPECT_GT(older, 0) << "the damaged pages' keys come from the copy";
    // The first and the last key are read from either side of the damage.
    EXPECT_EQ(store->GetString("key0"), std::string(40, 'n'));
    // Keys sort as text, not by number: "key1999" comes before "key2", and "key999" is the last of
    // all.
    EXPECT_EQ(store->GetString("key999"), std::string(40, 'n'));
    ASSERT_EQ(log.errors.size(), 1u);
}

} // namespace
