#pragma once
// The city panel as the couples screen sees it: Go and a tap on a couple card open it (and run its
// city check, ICityLocks); leaving the choice closes it. Answered by the city panel; the
// composition connects them. Without it, the couples screen starts a couple on the first city.
namespace game {

class ICityChoice {
public:
    virtual ~ICityChoice() = default;
    // Shows the panel for a couple of girl id `girlId` and boy id `boyId` (used when it is new).
    virtual void Open(int girlId, int boyId) = 0;
    // Hides the panel and its OK button.
    virtual void Close() = 0;
};

} // namespace game
