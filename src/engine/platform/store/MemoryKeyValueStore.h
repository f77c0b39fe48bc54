#pragma once
// The key-value store kept in memory only, for tests. Same semantics as the SQLite store; it
// keeps a "committed" copy (what a restart would find) and counts the frame-loop calls, so a
// test can see that its code ends frames and flushes, and what survives a crash.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/store/KeyValueCache.h"

#include <unordered_map>

namespace engine {

class MemoryKeyValueStore final : public IKeyValueStore {
public:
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

    [[nodiscard]] int EndFrameCalls() const { return _endFrameCalls; }
    [[nodiscard]] int FlushCalls() const { return _flushCalls; }
    // Commits that carried at least one change (EndFrame or Flush).
    [[nodiscard]] int Commits() const { return _commits; }
    [[nodiscard]] bool HasPendingWrites() const { return _cache.HasPending(); }
    // What a restart would read for the key: the committed value, nullptr if absent.
    [[nodiscard]] const KeyValue* CommittedValue(const std::string& key) const;
    // Forgets the writes not committed yet, as a crash followed by a restart would.
    void SimulateCrash();

private:
    void Commit();

    KeyValueCache _cache;
    std::unordered_map<std::string, KeyValue> _committed;
    int _endFrameCalls = 0;
    int _flushCalls = 0;
    int _commits = 0;
};

} // namespace engine
