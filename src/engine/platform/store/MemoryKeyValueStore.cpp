/*
 * Reads and writes go to the cache; EndFrame and Flush both lead to Commit, which carries the
 * pending changes into the committed copy. SimulateCrash goes the other way and rebuilds the cache
 * from that copy.
 */
#include "engine/platform/store/MemoryKeyValueStore.h"

namespace engine {

// A key holding another type also yields the default: after SetFloat, GetInt returns
// `defaultValue` although HasKey is true.
int MemoryKeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    const int32_t* v = _cache.FindInt(key);
    return v ? *v : defaultValue;
}

float MemoryKeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* v = _cache.FindFloat(key);
    return v ? *v : defaultValue;
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = _cache.FindString(key);
    return v ? *v : defaultValue;
}

bool MemoryKeyValueStore::HasKey(const std::string& key) const { return _cache.Has(key); }
void MemoryKeyValueStore::SetInt(const std::string& key, int value) { _cache.Set(key, int32_t{value}); }
void MemoryKeyValueStore::SetFloat(const std::string& key, float value) { _cache.Set(key, value); }
void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) { _cache.Set(key, value); }
void MemoryKeyValueStore::DeleteKey(const std::string& key) { _cache.Erase(key); }
void MemoryKeyValueStore::DeleteAll() { _cache.Clear(); }

void MemoryKeyValueStore::EndFrame() {
    ++_endFrameCalls;
    Commit();
}

void MemoryKeyValueStore::Flush() {
    ++_flushCalls;
    Commit();
}

const KeyValue* MemoryKeyValueStore::CommittedValue(const std::string& key) const {
    const auto it = _committed.find(key);
    return it == _committed.end() ? nullptr : &it->second;
}

void MemoryKeyValueStore::SimulateCrash() {
    // A fresh cache drops the pending marks too, and Load adds none, so nothing is left to commit.
    // The call counters carry on.
    _cache = KeyValueCache{};
    for (const auto& [key, value] : _committed) _cache.Load(key, value);
}

void MemoryKeyValueStore::Commit() {
    if (!_cache.HasPending()) return;
    // The clear comes before the dirty keys, so DeleteAll followed by SetInt leaves just the new
    // key.
    if (_cache.ClearPending()) _committed.clear();
    for (const std::string& key : _cache.DirtyKeys()) {
        if (const KeyValue* v = _cache.Find(key))
            _committed.insert_or_assign(key, *v);
        else
            _committed.erase(key);
    }
    // Must follow the loop, since it empties the set being walked.
    _cache.MarkCommitted();
    ++_commits;
}

} // namespace engine
