#include "engine/platform/store/KeyValueCache.h"

#include <bit>

namespace engine {
namespace {

// Floats compare by bits so that -0 replaces 0 and a NaN is written like any other value.
bool Same(const KeyValue& a, const KeyValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

} // namespace

const KeyValue* KeyValueCache::Find(const std::string& key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void KeyValueCache::Set(const std::string& key, KeyValue value) {
    const auto it = _values.find(key);
    if (it != _values.end()) {
        // The cache mirrors what is stored plus what is pending, so an equal value needs no write.
        if (Same(it->second, value)) return;
        it->second = std::move(value);
    } else {
        _values.emplace(key, std::move(value));
    }
    _dirty.insert(key);
}

void KeyValueCache::Erase(const std::string& key) {
    if (_values.erase(key) != 0) _dirty.insert(key);
}

void KeyValueCache::Clear() {
    _values.clear();
    _dirty.clear();
    _clearPending = true;
}

void KeyValueCache::MarkCommitted() {
    _dirty.clear();
    _clearPending = false;
}

} // namespace engine
