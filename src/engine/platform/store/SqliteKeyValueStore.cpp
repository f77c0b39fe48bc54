#include "engine/platform/store/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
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

} // namespace

void SqliteKeyValueStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteKeyValueStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

enum class OpenStatus { Ok, Corrupt, Failed };

struct SqliteKeyValueStore::Opened {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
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
    auto readInt = [db, &prepare](const char* sql, int& value) {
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

    std::vector<std::string> schema;
    {
        Stmt list;
        rc = prepare("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master", list);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
            schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the schema");
    }
    // An empty database is a store whose creation was cut short (or a new file): start it afresh.
    const bool fresh = schema.empty() && applicationId == 0 && formatVersion == 0;
    if (!fresh) {
        if (applicationId != kApplicationId)
            return corrupt("not a key-value store (application id " + std::to_string(applicationId) + ")");
        if (formatVersion != kFormatVersion) return corrupt("unknown format version " + std::to_string(formatVersion));
        if (schema.size() != 1 || schema[0] != std::string("table kv: ") + kTableSql)
            return corrupt("unexpected schema");
    }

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
        rc = prepare("SELECT key, kind, value FROM kv", load);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the keys");
        sqlite3_stmt* s = load.get();
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            const int kind = sqlite3_column_int(s, 1);
            const int type = sqlite3_column_type(s, 2);
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return corrupt("a key that is not text");
            if (kind == static_cast<int>(KeyValueKind::Int) && type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                    return corrupt("key " + Quoted(key) + " holds an integer out of range");
                o.cache.Load(std::move(key), static_cast<int32_t>(v));
            } else if (kind == static_cast<int>(KeyValueKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
                // SQLite stores a NaN as NULL.
                const float v = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                    : static_cast<float>(sqlite3_column_double(s, 2));
                o.cache.Load(std::move(key), v);
            } else if (kind == static_cast<int>(KeyValueKind::String) && type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                o.cache.Load(std::move(key),
                             std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2))));
            } else {
                return corrupt("key " + Quoted(key) + " holds a value of the wrong type");
            }
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the keys");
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
        opened = Opened{}; // closes the file before it is renamed
        std::string newPath, error;
        if (!MoveAside(filePath, newPath, error)) {
            Log::Error("Key-value store " + shown + " is not a valid store (" + reason +
                       ") and could not be moved aside: " + error);
            return nullptr;
        }
        Log::Error("Key-value store " + shown + " is not a valid store (" + reason + "); moved it to " +
                   Quoted(newPath) + " and opened a fresh store");
        opened = TryOpen(filePath);
    }
    if (opened.status != OpenStatus::Ok) {
        Log::Error("Key-value store " + shown + " could not be opened: " + opened.reason);
        return nullptr;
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
