#pragma once
// Rating the game in the store of this build.
#include <functional>

namespace services {

class IRateService {
public:
    virtual ~IRateService() = default;
    // Calls `callback` at once with whether this build's store can be rated from the game.
    virtual void GetRateAvailiableState(std::function<void(bool)> callback) = 0;
    // The player has rated or declined ("com.rate.alreadyRated" exists).
    [[nodiscard]] virtual bool AlreadyRated() const = 0;
    // Marks the game rated, then opens the store's rating (or logs that the store has none).
    virtual void Rate() = 0;
    // Marks the game rated without opening anything.
    virtual void BadVote() = 0;
};

} // namespace services
