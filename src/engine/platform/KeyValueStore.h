#pragma once
// The per-user key-value store of integers, floats and strings.
// Reads come from a write-through cache; writes are collected and committed once per frame
// (`EndFrame`) in one transaction, and on `Flush` (app paused or quitting).
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    // A key read as a type other than the one it holds reads as absent (the default is returned).
    [[nodiscard]] virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    [[nodiscard]] virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    [[nodiscard]] virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    [[nodiscard]] virtual bool HasKey(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Commits the writes of this frame in one transaction (called by the frame loop).
    virtual void EndFrame() = 0;
    // Commits now and makes sure it reached the disk (pause, quit).
    virtual void Flush() = 0;
};

} // namespace engine
