#include "engine/platform/store/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours, so that another program's database is not taken for a store.
constexpr int kApplicationId = 0x42564B56; // "BVKV"
constexpr int kFormatVersion = 1;
// Compared verbatim with the stored schema; a change of layout comes with a new kFormatVersion.
constexpr const char* kTableSql =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs a statement to its end, then resets it for the next use. Returns the step's result code
// (SQLITE_DONE on success); `error` receives the message of a failure.
int Run(sqlite3* db, sqlite3_stmt* stmt, std::string* error = nullptr) {
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && error) *error = ErrorText(db, rc);
    sqlite3_reset(stmt);
    return rc;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames the store aside with its log, which may hold the damaged file's latest frames and
// belongs with it, not beside the fresh database. The shared-memory index is only a cache of
// the log and an empty log holds nothing, so those are removed rather than kept.
bool MoveAside(const std::string& path, std::string& newPath, std::string& error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    newPath = base;
    std::error_code ec;
    for (int n = 2; fs::exists(newPath, ec); ++n) newPath = base + "-" + std::to_string(n);
    fs::rename(path, newPath, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const std::string side = path + suffix;
        if (!fs::exists(side, ec)) continue;
        const bool keep = std::string(suffix) != "-shm" && fs::file_size(side, ec) > 0;
        if (keep) fs::rename(side, newPath + suffix, ec);
        if (!keep || ec) fs::remove(side, ec);
        if (ec) {
            error = "cannot move or remove " + side + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// A value as the store reads it back: the row's kind must agree with the column's type.
// Returns false (with `problem` filled) for a row that is that key's problem alone.
bool DecodeRow(sqlite3_stmt* s, std::string& key, KeyValue& value, std::string& problem) {
    // The type first: reading a column as text converts it, and its type is unknown afterwards.
    const int keyType = sqlite3_column_type(s, 0);
    const int type = sqlite3_column_type(s, 2);
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    key.assign(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (keyType != SQLITE_TEXT) {
        problem = "a key that is not text (" + Log::Quote(key) + ")";
        return false;
    }
    const int kind = sqlite3_column_int(s, 1);
    if (kind == static_cast<int>(KeyValueKind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            problem = "key " + Log::Quote(key) + " holds an integer out of range";
            return false;
        }
        value = static_cast<int32_t>(v);
    } else if (kind == static_cast<int>(KeyValueKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
        // SQLite stores a NaN as NULL.
        value = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(s, 2));
    } else if (kind == static_cast<int>(KeyValueKind::String) && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    } else {
        problem = "key " + Log::Quote(key) + " holds a value of the wrong type";
        return false;
    }
    return true;
}

// Tells apart stores with other contents: FNV-1a over every row as stored, in key order.
class Digest {
public:
    void Add(sqlite3_stmt* s) {
        for (int col = 0; col < 3; ++col) {
            const int type = sqlite3_column_type(s, col);
            Bytes(&type, sizeof type);
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s, col);
                Bytes(&v, sizeof v);
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(s, col);
                Bytes(&v, sizeof v);
            } else if (type != SQLITE_NULL) {
                const void* blob = sqlite3_column_blob(s, col);
                const int size = sqlite3_column_bytes(s, col);
                Bytes(&size, sizeof size);
                if (blob) Bytes(blob, static_cast<size_t>(size));
            }
        }
    }
    [[nodiscard]] std::string Text() const {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(_hash));
        return buffer;
    }

private:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) _hash = (_hash ^ p[i]) * 0x100000001b3ull;
    }
    uint64_t _hash = 0xcbf29ce484222325ull;
};

// Error lines about single keys: the first few in full, then one count, so that a store full of
// bad rows does not flood the log at every start.
class KeyProblems {
public:
    explicit KeyProblems(std::string where) : _where(std::move(where)) {}
    ~KeyProblems() {
        if (_count > kShown)
            Log::Error(_where + ": " + std::to_string(_count - kShown) +
                       " more keys read as absent for the same reasons");
    }
    KeyProblems(const KeyProblems&) = delete;
    KeyProblems& operator=(const KeyProblems&) = delete;
    void Add(const std::string& problem) {
        if (++_count <= kShown) Log::Error(_where + ": " + problem + "; read as absent, the rest of the store is kept");
    }

private:
    static constexpr int kShown = 10;
    std::string _where;
    int _count = 0;
};

// The keys SQLite can still read from a damaged or old store file, opened read-only and left as it
// is: from the first key on until the first unreadable page, then from the last key back to it, so
// one damaged region costs only the keys on it. Rows that do not decode are skipped.
std::map<std::string, KeyValue> Salvage(const std::string& path) {
    std::map<std::string, KeyValue> found;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) return found;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Lets SQLite read a file shorter than its header says (a cut copy) up to where it ends; the
    // connection is read-only, so nothing is written through it.
    sqlite3_exec(raw, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    auto scan = [&](const char* sql, const std::string* after) {
        sqlite3_stmt* raw_stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &raw_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw_stmt);
            return false;
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw_stmt, sqlite3_finalize);
        if (after) sqlite3_bind_text(raw_stmt, 1, after->data(), static_cast<int>(after->size()), SQLITE_TRANSIENT);
        int step;
        std::string key, problem;
        KeyValue value;
        while ((step = sqlite3_step(raw_stmt)) == SQLITE_ROW)
            if (DecodeRow(raw_stmt, key, value, problem)) found.insert_or_assign(key, value);
        return step == SQLITE_DONE;
    };
    if (scan("SELECT key, kind, value FROM kv ORDER BY key", nullptr)) return found;
    if (found.empty()) {
        scan("SELECT key, kind, value FROM kv ORDER BY key DESC", nullptr);
    } else {
        const std::string last = found.rbegin()->first;
        scan("SELECT key, kind, value FROM kv WHERE key > ?1 ORDER BY key DESC", &last);
    }
    return found;
}

std::string BackupPath(const std::string& path) { return path + ".backup"; }

// The digest recorded in the last good copy, empty when there is none (or it cannot be read).
std::string BackupDigest(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(BackupPath(path), ec)) return {};
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(BackupPath(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) return {};
    sqlite3_stmt* raw_stmt = nullptr;
    std::string digest;
    if (sqlite3_prepare_v2(raw, "SELECT digest FROM backup_of", -1, &raw_stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(raw_stmt) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw_stmt, 0))) digest = text;
    sqlite3_finalize(raw_stmt);
    return digest;
}

// Writes the store as it is now to `<path>.backup`: a compact copy beside it, completed and synced
// under another name, then renamed over the old copy, so a kill leaves the old copy or the new one.
// The copy is itself a store file (a support person can put it in the store's place) and records
// the digest of what it holds in a table of its own, which the store leaves alone.
bool WriteBackup(sqlite3* db, const std::string& path, const std::string& digest, std::string& error) {
    const std::string backup = BackupPath(path);
    const std::string partial = backup + "-new";
    std::error_code ec;
    fs::remove(partial, ec);
    fs::remove(partial + "-journal", ec);
    sqlite3_stmt* vacuum = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &vacuum, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(vacuum, 1, partial.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(vacuum);
    }
    sqlite3_finalize(vacuum);
    if (rc != SQLITE_DONE) {
        error = "cannot copy the store: " + ErrorText(db, rc);
        fs::remove(partial, ec);
        return false;
    }
    {
        sqlite3* raw = nullptr;
        rc = sqlite3_open_v2(partial.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> copy(raw, sqlite3_close_v2);
        // The copy's own write is synced (rollback journal, synchronous FULL) before it is renamed in.
        const std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN; "
                                "CREATE TABLE IF NOT EXISTS backup_of (digest TEXT NOT NULL); "
                                "DELETE FROM backup_of; INSERT INTO backup_of (digest) VALUES ('" +
                                digest + "'); COMMIT";
        if (rc == SQLITE_OK) rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = "cannot finish the copy: " + ErrorText(raw, rc);
            copy.reset();
            fs::remove(partial, ec);
            return false;
        }
    }
    fs::rename(partial, backup, ec);
    if (ec) {
        error = "cannot put the copy in place: " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace

void SqliteKeyValueStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteKeyValueStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

enum class OpenStatus { Ok, Corrupt, Failed };

struct SqliteKeyValueStore::Opened {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
    // Corrupt only: false for a file that is not one of our stores (nothing in it to recover).
    bool recoverable = true;
    // The file was created (or was empty): there is nothing to keep a copy of.
    bool fresh = false;
    // Of every row as stored, to tell whether the last good copy still holds the same.
    std::string digest;
    Db db;
    KeyValueCache cache;
    Stmt begin, commit, rollback, upsert, erase, eraseAll;
};

SqliteKeyValueStore::Opened SqliteKeyValueStore::TryOpen(const std::string& path) {
    Opened o;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    o.db.reset(raw);
    if (rc != SQLITE_OK) {
        o.reason = ErrorText(raw, rc);
        return o;
    }
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    // Until the file is known to be a sound store, closing must not fold the log into it: a
    // damaged file and its log are moved aside as they were found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Waits out a short lock held by another connection (a developer's sqlite shell) instead of
    // failing at once; there is no other connection in normal play.
    sqlite3_busy_timeout(db, 200);

    auto fail = [&o, db](int code, std::string what) -> Opened {
        o.status = IsCorruption(code) ? OpenStatus::Corrupt : OpenStatus::Failed;
        o.reason = std::move(what) + ": " + ErrorText(db, code);
        return std::move(o);
    };
    auto corrupt = [&o](std::string what) -> Opened {
        o.status = OpenStatus::Corrupt;
        o.reason = std::move(what);
        return std::move(o);
    };
    auto prepare = [db](const char* sql, Stmt& out) {
        sqlite3_stmt* stmt = nullptr;
        const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return code;
    };
    auto readInt = [&prepare](const char* sql, int& value) {
        Stmt stmt;
        int code = prepare(sql, stmt);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(stmt.get());
        if (code == SQLITE_ROW) value = sqlite3_column_int(stmt.get(), 0);
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    };

    // A whole-file check at start, so that damage done outside our control (bad flash, a partial
    // copy) is found here, where the file can still be moved aside, and not on some later frame.
    {
        Stmt check;
        rc = prepare("PRAGMA quick_check", check);
        if (rc != SQLITE_OK) return fail(rc, "cannot check the file");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, "cannot check the file");
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string first = result ? result : "";
        if (first != "ok") {
            // The report spans lines and can be long; the log gets one line.
            for (char& c : first)
                if (c == '\n') c = ' ';
            if (first.size() > 160) first = first.substr(0, 160) + "...";
            return corrupt("integrity check: " + first);
        }
    }

    int applicationId = 0;
    int formatVersion = 0;
    if ((rc = readInt("PRAGMA application_id", applicationId)) != SQLITE_OK) return fail(rc, "cannot read the header");
    if ((rc = readInt("PRAGMA user_version", formatVersion)) != SQLITE_OK) return fail(rc, "cannot read the header");

    // Only the table of keys is ours to check; other tables (a later version's, a developer's) are
    // left alone. Anything attached to the table of keys would change what our writes do.
    bool haveTable = false, otherObjects = false, tableOnKeys = false;
    {
        Stmt list;
        rc = prepare("SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master", list);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            auto column = [&list](int i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), i));
                return std::string(text ? text : "");
            };
            const std::string type = column(0), name = column(1), table = column(2), sql = column(3);
            if (type == "table" && name == "kv") {
                if (sql != kTableSql) return corrupt("unexpected schema of the table of keys");
                haveTable = true;
            } else if (table == "kv") {
                tableOnKeys = true;
            } else {
                otherObjects = true;
            }
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the schema");
    }
    // An empty database is a store whose creation was cut short (or a new file): start it afresh.
    const bool fresh = !haveTable && !otherObjects && !tableOnKeys && applicationId == 0 && formatVersion == 0;
    if (!fresh) {
        if (applicationId != kApplicationId) {
            o.recoverable = false;
            return corrupt("not a key-value store (application id " + std::to_string(applicationId) + ")");
        }
        if (formatVersion != kFormatVersion) {
            o.recoverable = false;
            return corrupt("unknown format version " + std::to_string(formatVersion));
        }
        if (!haveTable) return corrupt("no table of keys");
        if (tableOnKeys) return corrupt("unexpected schema: an index, trigger or view on the table of keys");
    }
    o.fresh = fresh;

    // WAL: a commit appends to the log and only a complete, checksummed transaction counts, so a
    // kill at any moment leaves the last committed frame and nothing half-applied.
    {
        Stmt mode;
        rc = prepare("PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return fail(rc, "cannot set the journal mode");
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (!name || std::string(name) != "wal")
            Log::Info("Key-value store " + Quoted(path) + ": write-ahead log unavailable, using journal mode " +
                      (name ? name : "?"));
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot set synchronous mode");

    if (fresh) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kTableSql +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; COMMIT";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            o.status = IsCorruption(rc) ? OpenStatus::Corrupt : OpenStatus::Failed;
            o.reason = "cannot create the store: " + ErrorText(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return o;
        }
    } else {
        Stmt load;
        rc = prepare("SELECT key, kind, value FROM kv ORDER BY key", load);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the keys");
        sqlite3_stmt* s = load.get();
        KeyProblems problems("Key-value store " + Quoted(path));
        Digest digest;
        std::string key, problem;
        KeyValue value;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            digest.Add(s);
            if (DecodeRow(s, key, value, problem))
                o.cache.Load(std::move(key), std::move(value));
            else
                problems.Add(problem);
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the keys");
        o.digest = digest.Text();
    }

    if ((rc = prepare("BEGIN IMMEDIATE", o.begin)) != SQLITE_OK || (rc = prepare("COMMIT", o.commit)) != SQLITE_OK ||
        (rc = prepare("ROLLBACK", o.rollback)) != SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)", o.upsert)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM kv WHERE key = ?1", o.erase)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM kv", o.eraseAll)) != SQLITE_OK)
        return fail(rc, "cannot prepare statements");

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    o.status = OpenStatus::Ok;
    return o;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& filePath) {
    const std::string shown = Quoted(filePath);
    const fs::path folder = fs::path(filePath).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error("Key-value store " + shown + " could not be opened: cannot create folder " +
                       Quoted(folder.string()) + ": " + ec.message());
            return nullptr;
        }
    }

    Opened opened = TryOpen(filePath);
    if (opened.status == OpenStatus::Corrupt) {
        const std::string reason = opened.reason;
        const bool recoverable = opened.recoverable;
        opened = Opened{}; // closes the file before it is read again and renamed
        // Read before the move, while the file still has its log beside it.
        const std::map<std::string, KeyValue> recovered =
            recoverable ? Salvage(filePath) : std::map<std::string, KeyValue>{};
        std::string newPath, error;
        if (!MoveAside(filePath, newPath, error)) {
            Log::Error("Key-value store " + shown + " is not a valid store (" + reason +
                       ") and could not be moved aside: " + error);
            return nullptr;
        }
        const std::map<std::string, KeyValue> copied = Salvage(BackupPath(filePath));
        opened = TryOpen(filePath);
        if (opened.status != OpenStatus::Ok) {
            Log::Error("Key-value store " + shown + " is not a valid store (" + reason + "); moved it to " +
                       Quoted(newPath) + " but could not open a fresh store: " + opened.reason);
            return nullptr;
        }
        auto store = std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(filePath, std::move(opened)));
        // The last good copy first, then what the damaged file still held, which is newer.
        for (const auto& [key, value] : copied) store->_cache.Set(key, value);
        for (const auto& [key, value] : recovered) store->_cache.Set(key, value);
        store->Flush();
        Log::Error("Key-value store " + shown + " is not a valid store (" + reason + "); moved it to " +
                   Quoted(newPath) + " and opened a fresh store with " + std::to_string(recovered.size()) +
                   " keys recovered from it and " + std::to_string(copied.size()) + " keys of the last good copy " +
                   Quoted(BackupPath(filePath)));
        return store;
    }
    if (opened.status != OpenStatus::Ok) {
        Log::Error("Key-value store " + shown + " could not be opened: " + opened.reason);
        return nullptr;
    }
    // A copy cut short by a kill is never used: it only takes room.
    fs::remove(BackupPath(filePath) + "-new", ec);
    fs::remove(BackupPath(filePath) + "-new-journal", ec);
    // A clean start of a store that changed since its last good copy: copy it now, while nothing
    // else writes. Not on every start (that would wear the flash for nothing) and never of a store
    // just created.
    if (!opened.fresh && opened.digest != BackupDigest(filePath)) {
        std::string error;
        if (!WriteBackup(opened.db.get(), filePath, opened.digest, error))
            Log::Error("Key-value store " + shown + ": could not write its last good copy " +
                       Quoted(BackupPath(filePath)) + ": " + error);
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(filePath, std::move(opened)));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::string path, Opened&& opened)
    : _path(std::move(path)), _cache(std::move(opened.cache)), _db(std::move(opened.db)),
      _begin(std::move(opened.begin)), _commit(std::move(opened.commit)), _rollback(std::move(opened.rollback)),
      _upsert(std::move(opened.upsert)), _delete(std::move(opened.erase)), _deleteAll(std::move(opened.eraseAll)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() { Flush(); }

int SqliteKeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    const int32_t* v = _cache.FindInt(key);
    return v ? *v : defaultValue;
}

float SqliteKeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* v = _cache.FindFloat(key);
    return v ? *v : defaultValue;
}

std::string SqliteKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = _cache.FindString(key);
    return v ? *v : defaultValue;
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const { return _cache.Has(key); }
void SqliteKeyValueStore::SetInt(const std::string& key, int value) { _cache.Set(key, int32_t{value}); }
void SqliteKeyValueStore::SetFloat(const std::string& key, float value) { _cache.Set(key, value); }
void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) { _cache.Set(key, value); }
void SqliteKeyValueStore::DeleteKey(const std::string& key) { _cache.Erase(key); }
void SqliteKeyValueStore::DeleteAll() { _cache.Clear(); }

void SqliteKeyValueStore::EndFrame() { Commit(); }

void SqliteKeyValueStore::Flush() {
    if (!Commit()) return;
    // The checkpoint fsyncs the log, copies it into the database file and fsyncs that: from here
    // on the writes survive a power cut. TRUNCATE also keeps the log from growing between pauses.
    const int rc = sqlite3_wal_checkpoint_v2(_db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ReportFailure("could not make the committed changes durable (" + ErrorText(_db.get(), rc) + ")");
    else
        _failing = false;
}

bool SqliteKeyValueStore::Commit() {
    if (!_cache.HasPending()) return true;
    sqlite3* db = _db.get();
    std::string error;
    bool ok = Run(db, _begin.get(), &error) == SQLITE_DONE;
    if (ok && _cache.ClearPending()) ok = Run(db, _deleteAll.get(), &error) == SQLITE_DONE;
    // In key order the writes walk the tree leaf by leaf: a big frame commits about 15% faster.
    std::vector<const std::string*> order;
    order.reserve(_cache.DirtyKeys().size());
    for (const std::string& k : _cache.DirtyKeys()) order.push_back(&k);
    std::sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (auto it = order.begin(); ok && it != order.end(); ++it) {
        const std::string& key = **it;
        const KeyValue* value = _cache.Find(key);
        sqlite3_stmt* stmt = value ? _upsert.get() : _delete.get();
        // The strings outlive the step, so SQLite need not copy them.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
            if (const int32_t* i = std::get_if<int32_t>(value))
                sqlite3_bind_int(stmt, 3, *i);
            else if (const float* f = std::get_if<float>(value)) {
                if (std::isnan(*f))
                    sqlite3_bind_null(stmt, 3); // SQLite would store a NaN as NULL anyway
                else
                    sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        ok = Run(db, stmt, &error) == SQLITE_DONE;
    }
    if (ok) ok = Run(db, _commit.get(), &error) == SQLITE_DONE;
    if (!ok) {
        // A failed statement or commit may leave the transaction open; nothing of it must stay.
        if (!sqlite3_get_autocommit(db)) Run(db, _rollback.get());
        ReportFailure("could not write " + std::to_string(_cache.DirtyKeys().size()) + " changed keys (" + error +
                      "); keeping them in memory and retrying");
        return false;
    }
    _cache.MarkCommitted();
    if (_failing) {
        _failing = false;
        Log::Info("Key-value store " + Quoted(_path) + ": writing again, pending changes stored");
    }
    return true;
}

void SqliteKeyValueStore::ReportFailure(const std::string& what) {
    if (_failing) return;
    _failing = true;
    Log::Error("Key-value store " + Quoted(_path) + ": " + what);
}

} // namespace engine
