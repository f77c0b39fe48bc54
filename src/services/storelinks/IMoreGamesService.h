#pragma once
// The maker's other games in the store of this build.
namespace services {

class IMoreGamesService {
public:
    virtual ~IMoreGamesService() = default;
    virtual void OpenMoreGames() = 0;
    [[nodiscard]] virtual bool IsSupportedMoreGames() = 0;
};

} // namespace services
