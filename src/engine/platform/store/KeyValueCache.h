#pragma once
// The in-memory side shared by the key-value stores: the typed values, and the keys changed
// since the last successful commit. A store commits by walking `DirtyKeys()` (after a clear-all
// when `ClearPending()`) and calls `MarkCommitted()` only once its commit succeeded, so a failed
// commit keeps everything for the next attempt.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

// One stored value; the alternative is the key's type.
using KeyValue = std::variant<int32_t, float, std::string>;

enum class KeyValueKind : int { Int = 0, Float = 1, String = 2 };

class KeyValueCache {
public:
    // Null when the key is absent or holds another type.
    [[nodiscard]] const int32_t* FindInt(const std::string& key) const { return Find<int32_t>(key); }
    [[nodiscard]] const float* FindFloat(const std::string& key) const { return Find<float>(key); }
    [[nodiscard]] const std::string* FindString(const std::string& key) const { return Find<std::string>(key); }
    [[nodiscard]] const KeyValue* Find(const std::string& key) const;
    [[nodiscard]] bool Has(const std::string& key) const { return _values.contains(key); }

    void Set(const std::string& key, KeyValue value);
    void Erase(const std::string& key);
    void Clear();

    // Fills the cache from storage; nothing becomes pending.
    void Load(std::string key, KeyValue value) { _values.insert_or_assign(std::move(key), std::move(value)); }

    [[nodiscard]] bool HasPending() const { return _clearPending || !_dirty.empty(); }
    // True when every stored key must go before the dirty keys are written.
    [[nodiscard]] bool ClearPending() const { return _clearPending; }
    // Keys whose stored state must become the cache's state: written if `Find` has them, deleted if not.
    [[nodiscard]] const std::unordered_set<std::string>& DirtyKeys() const { return _dirty; }
    void MarkCommitted();

    [[nodiscard]] const std::unordered_map<std::string, KeyValue>& Values() const { return _values; }

private:
    template <typename T> [[nodiscard]] const T* Find(const std::string& key) const {
        const auto it = _values.find(key);
        return it == _values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    std::unordered_map<std::string, KeyValue> _values;
    std::unordered_set<std::string> _dirty;
    bool _clearPending = false;
};

} // namespace engine
