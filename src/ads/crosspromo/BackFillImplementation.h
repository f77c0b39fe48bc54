#pragma once
// The adapter that answers when no ad network has an ad: the in-house cross-promotion windows and
// banner, ready from Init on for every type it was given. The set builder puts it last.
#include "ads/crosspromo/InHouseAdsImplementation.h"

namespace ads {

class BackFillImplementation final : public InHouseAdsImplementation {
public:
    using InHouseAdsImplementation::InHouseAdsImplementation;
    [[nodiscard]] std::string ImplId() const override { return "BackFill"; }
    [[nodiscard]] std::string Description() const override { return ""; }
    [[nodiscard]] std::string PriorityId() const override { return "backfill"; }
    // Also logs "CrossPromo lang - <device language code>".
    void Init(const std::vector<AdsType>& adsTypes) override;
};

} // namespace ads
