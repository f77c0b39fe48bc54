#pragma once
// The rating panel as the dress-up screen sees it: going back to the couples screen takes the
// rating's end controls away. Answered by the rating panel; the composition connects them.
namespace game {

class IRatingPanel {
public:
    virtual ~IRatingPanel() = default;
    // Hides the end button, the rating panel and its back button.
    virtual void HideEndOfRating() = 0;
};

} // namespace game
