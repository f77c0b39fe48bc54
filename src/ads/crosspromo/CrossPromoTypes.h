#pragma once
// Small types of the in-house cross-promotion windows.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "services/config/StoreId.h"

#include <cstdint>
#include <string_view>

namespace ads {

// The pictures of a promoted application; the value's name is part of the picture's resource name.
enum class CrossPromoGraphicsType : int32_t { Splash = 1, Banner = 2, Icon = 3 };

[[nodiscard]] std::string_view CrossPromoGraphicsTypeName(CrossPromoGraphicsType type);

// One picture slot of a window.
struct GraphicsImageType {
    engine::Ref<engine::Image> _image;
    CrossPromoGraphicsType _graphicsType = CrossPromoGraphicsType::Splash;

    BV_RECORD(GraphicsImageType) {
        t.Field("_image", &GraphicsImageType::_image);
        t.Field("_graphicsType", &GraphicsImageType::_graphicsType);
    }
};

// The link buttons' colour in a store's build.
struct CrossPromoBtnColor {
    services::StoreId _storeId = services::StoreId::STORE_GOOGLEPLAY;
    engine::Color _clr{1, 1, 1, 1};

    BV_RECORD(CrossPromoBtnColor) {
        t.Field("_storeId", &CrossPromoBtnColor::_storeId);
        t.Field("_clr", &CrossPromoBtnColor::_clr);
    }
};

} // namespace ads
