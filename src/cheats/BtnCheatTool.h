#pragma once
// A button of the cheat tool bar: labelled with its panel id, a tap hands the id back.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace cheats {

class BtnCheatTool : public engine::Component {
    BV_COMPONENT(BtnCheatTool, engine::Component)
public:
    engine::Ref<engine::Text> _text;

    void Init(std::string cheatPanelId, std::function<void(std::string)> clickCallback);
    [[nodiscard]] const std::string& CheatPanelId() const { return _cheatPanelId; }
    // Bound to the button's click.
    void OnClick();

private:
    std::string _cheatPanelId;
    std::function<void(std::string)> _clickCallback;
};

} // namespace cheats
