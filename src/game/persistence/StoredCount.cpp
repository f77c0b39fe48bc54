/*
 * Turns a stored list length into a count a loop can run to: Read fetches the integer and cuts it
 * to the range from 0 to the caller's bound. MaxCouples and MaxListEntries supply such bounds from
 * the settings through Bound, which falls back to a default when a setting is unusable.
 */
#include "game/persistence/StoredCount.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <cmath>

namespace game {

using engine::Log;

namespace {

// A missing, non-numeric or negative setting gives the default; a fraction is cut.
int Bound(const char* setting, int fallback) {
    const double v = engine::Settings::Get().Number(setting, fallback);
    if (!std::isfinite(v) || v < 0) return fallback;
    // The limit is tested before the cast because converting a double beyond int's range is
    // undefined: 2.9 gives 2 and 5e9 gives 1000000000.
    return v >= 1e9 ? 1000000000 : static_cast<int>(v);
}

} // namespace

int StoredCount::MaxCouples() { return Bound(MaxCouplesSetting, DefaultMaxCouples); }

int StoredCount::MaxListEntries() { return Bound(MaxListEntriesSetting, DefaultMaxListEntries); }

int StoredCount::Read(const std::string& key, int bound, const char* setting) {
    const int stored = engine::PlayerPrefs::GetInt(key);
    if (stored < 0) {
        Log::Error("Stored count " + key + " = " + std::to_string(stored) + " is negative; read as empty");
        return 0;
    }
    if (stored > bound) {
        Log::Error("Stored count " + key + " = " + std::to_string(stored) + " is over the bound " +
                   std::to_string(bound) + " (" + setting + "); only the first " + std::to_string(bound) +
                   " entries are read, the store is left as it is");
        return bound;
    }
    return stored;
}

} // namespace game
