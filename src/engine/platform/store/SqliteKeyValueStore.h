#pragma once
// The key-value store on a SQLite file: the desktop (and device) implementation.
//
// Every key is loaded into memory when the store opens; reads never touch the file. A write
// updates memory at once and marks the key pending; the frame loop's `EndFrame` commits all
// pending changes of the frame in one transaction, so a frame is stored whole or not at all.
//
// What survives what:
// - After `EndFrame` returns, the frame survives the app crashing or being killed at any moment
//   (the transaction is in the write-ahead log, which the OS holds). An OS crash or power cut
//   may still lose the latest frames, never part of one and never the file.
// - After `Flush` returns, everything written so far also survives an OS crash or power cut:
//   Flush commits, then checkpoints the log into the database file with fsyncs. "Flushed" means
//   this; the app flushes when it is paused or quits, the moments a phone is likely to kill it.
// - Writes not yet committed (the current frame) are lost by a crash. The destructor flushes.
// This is why the file runs with synchronous=NORMAL in WAL mode rather than FULL: FULL would
// fsync on every frame that writes (milliseconds on phone flash, a visible hitch) to protect
// against power loss between pauses, which Flush already covers where it matters.
//
// Failures never crash, and one bad part costs only that part:
// - A row whose value does not match its kind (or a key that is not text) reads as absent, with an
//   error line naming the key; the rest of the store is read. Tables other than ours are left alone.
// - A file that is not a valid store (damaged pages, a cut copy, another program's file) is renamed
//   to `<file>.corrupt-<YYYYMMDD-HHMMSS>` (kept, docs/store-recovery.md) and a fresh store is opened
//   holding the last good copy's keys with, over them, every key SQLite could still read from the
//   damaged file.
// - The last good copy is `<file>.backup`, written at a start that found the file sound when its
//   contents differ from the copy's: at most once per start, never while the game writes.
// - A failed commit (disk full, read-only) logs one error line, keeps the changes in memory and
//   pending, and retries at each later EndFrame/Flush.
//
// Main thread only: the store does no locking of its own.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/store/KeyValueCache.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteKeyValueStore final : public IKeyValueStore {
public:
    // Opens or creates the store at `filePath`, creating missing folders. Returns null (after an
    // error line) only when no store can be opened there at all (folder not creatable, file not
    // openable, a damaged file that cannot be moved aside).
    [[nodiscard]] static std::unique_ptr<SqliteKeyValueStore> Open(const std::string& filePath);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    [[nodiscard]] int GetInt(const std::string& key, int defaultValue = 0) const override;
    [[nodiscard]] float GetFloat(const std::string& key, float defaultValue = 0) const override;
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    [[nodiscard]] bool HasKey(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void EndFrame() override;
    void Flush() override;

    [[nodiscard]] const std::string& FilePath() const { return _path; }
    // True while changes wait for a commit (this frame's, or those of failed commits).
    [[nodiscard]] bool HasPendingWrites() const { return _cache.HasPending(); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    struct Opened;

    SqliteKeyValueStore(std::string path, Opened&& opened);
    static Opened TryOpen(const std::string& path);
    bool Commit();
    void ReportFailure(const std::string& what);

    std::string _path;
    KeyValueCache _cache;
    // Declared before the statements so that they are finalized first.
    Db _db;
    Stmt _begin, _commit, _rollback, _upsert, _delete, _deleteAll;
    // Set by a failed commit until one succeeds: one error line per run of failures, not per frame.
    bool _failing = false;
};

} // namespace engine
