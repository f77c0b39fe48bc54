#pragma once
// A plain link button to one of the maker's applications in its store.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>

namespace ads {

class CrossPromo : public engine::Component {
    BV_COMPONENT(CrossPromo, engine::Component)
public:
    // Settings that give the addresses when the scene leaves them empty.
    static constexpr const char* AndroidUrlSetting = "crossPromoUrlAndroid";
    static constexpr const char* IosUrlSetting = "crossPromoUrlIos";

    std::string urlAndr;
    std::string urlIos;

    void Awake() override;
    // Button handler: opens urlAndr.
    void OpenUrl();
};

} // namespace ads
