/*
 * Holds one button's panel id and callback: Init fills both, labels the button and switches its
 * object on, and a later tap passes a copy of the id to the callback, if one is set.
 */
#include "cheats/BtnCheatTool.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace cheats {

BV_REFLECT(BtnCheatTool) {
    t.Field("_text", &BtnCheatTool::_text, engine::CanBeNull);
    t.Handler("OnClick", &BtnCheatTool::OnClick);
}

void BtnCheatTool::Init(std::string cheatPanelId, std::function<void(std::string)> clickCallback) {
    _cheatPanelId = std::move(cheatPanelId);
    _clickCallback = std::move(clickCallback);
    if (_text) _text->text = _cheatPanelId;
    GetObject()->SetActive(true);
}

void BtnCheatTool::OnClick() {
    if (_clickCallback) _clickCallback(_cheatPanelId);
}

} // namespace cheats
