#pragma once
// StoredCount: the length of a stored list, checked before anything loops over it. A count past its
// bound (a setting) reads as the bound, a negative one as 0, each with one error line naming the key;
// the stored value is left as it is, so a build with a higher bound still reads every entry.
#include <string>

namespace game {

class StoredCount {
public:
    // Settings naming the bounds, and the bounds used when the settings leave them out.
    static constexpr const char* MaxCouplesSetting = "maxStoredCouples";
    static constexpr const char* MaxListEntriesSetting = "maxStoredListEntries";
    static constexpr int DefaultMaxCouples = 300;
    static constexpr int DefaultMaxListEntries = 400;

    // Bound on the couple registry's integer lists (the couple ids).
    [[nodiscard]] static int MaxCouples();
    // Bound on a counted list (a couple's outfit and any other list of strings).
    [[nodiscard]] static int MaxListEntries();
    // The integer under `key` (absent: 0) cut to [0, bound]; `setting` names the bound in the line.
    [[nodiscard]] static int Read(const std::string& key, int bound, const char* setting);
};

} // namespace game
