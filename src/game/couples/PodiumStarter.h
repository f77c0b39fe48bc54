#pragma once
// PodiumStarter: how the couples screen opens. With a couple stored it shows the couples list; with
// none it opens the girl choice at once, forecasting the first couple's id in "current_save".
#include "engine/core/Reflection.h"

namespace game {

class OpenDoll;

class PodiumStarter : public engine::Component {
    BV_COMPONENT(PodiumStarter, engine::Component)
public:
    engine::Ref<OpenDoll> opendoll;

    void Start() override;
};

} // namespace game
