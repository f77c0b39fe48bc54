#pragma once
// The city progression as the screens below the city panel see it. Answered by the city panel; the
// composition connects them.
namespace game {

class ICityLocks {
public:
    virtual ~ICityLocks() = default;
    // Counts a visit unless "break_city_" is 1 or `lookOnly`, opens a city when one is due, then
    // refreshes the locks and rewards.
    virtual void CheckingLockCity(bool lookOnly) = 0;
};

} // namespace game
