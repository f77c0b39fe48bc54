#pragma once
// The application configuration record, read from a JSON text resource (the keys are the field
// names below). The same record describes this application and the promoted applications of the
// cross-promotion windows. Every field carries its default where it is declared, so a record made
// in code, or read from JSON that omits fields, already holds the defaults.
//
// Strings: an empty string stands for "none". A JSON null reads as an omitted field.
#include "engine/core/JsonReader.h"
#include "services/config/AccountId.h"
#include "services/config/StoreId.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// Screen orientation of app-open ads, as a number in JSON. The engine has no orientation of its
// own (the game is portrait-only), so the values are fixed here.
enum class ScreenOrientation : int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// Ad and account settings of one store; the fields in their documented order.
struct MobileStoreConfig {
    int32_t BannerCheckDelaySeconds = 0;    // period of the banner re-selection by priority
    int32_t InterstitialColdownSeconds = 0; // least time between two interstitials
    AccountId Account = AccountId::Larkspur;
    std::string Admob_appIdKey;
    std::string Admob_idInterstitial;
    std::string Admob_idReward;
    std::string Admob_idRewardInterstitial;
    std::string Admob_idBanner;
    std::string Admob_idAppopen;
    bool Admob_useAppOpen = false;
    bool Admob_useSetTagForChildDirectedTreatmentTrue = false;
    bool Admob_useNpa = false;
    bool Admob_useMaxContentRatingG = false;
    int32_t Admob_waitLoadAfterNormalSeconds = 1;
    int32_t Admob_waitLoadAfterErrorSeconds = 15;
    ScreenOrientation Admob_appOpenOrientation = ScreenOrientation::Portrait;
    std::vector<std::string> Admob_testDevices;
    std::string UnityAds_gameId;
    std::string UnityAds_idInterstitial;
    std::string UnityAds_idReward;
    std::string UnityAds_idBanner;
    bool UnityAds_useTestMode = false;
    int32_t UnityAds_waitLoadAfterNormalSeconds = 1;
    int32_t UnityAds_waitLoadAfterErrorSeconds = 15;
    std::string Kidoz_publisherId;
    std::string Kidoz_securityToken;
    int32_t Kidoz_waitLoadAfterNormalSeconds = 1;
    int32_t Kidoz_waitLoadAfterErrorSeconds = 15;
    std::string Huawei_idInterstitial;
    std::string Huawei_idReward;
    std::string Huawei_idBanner;
    std::string Huawei_idSplash;
    std::string Huawei_splashOrientation;
    std::string Huawei_splashTitle;
    std::string Huawei_splashSubText;
    bool Huawei_useTestMode = false;
    int32_t Huawei_waitLoadAfterNormalSeconds = 1;
    int32_t Huawei_waitLoadAfterErrorSeconds = 15;
    std::string Yandex_idInterstitial;
    std::string Yandex_idReward;
    std::string Yandex_idBanner;
    int32_t Yandex_waitLoadAfterNormalSeconds = 1;
    int32_t Yandex_waitLoadAfterErrorSeconds = 15;
    // A full-screen cross-promotion window shown for a rewarded ad may be closed after 5 seconds
    // instead of 10 (children's ad rules).
    bool BackFill_skippableReward = false;
    std::string DISTRIBUTIONAppId;

    bool operator==(const MobileStoreConfig&) const = default;
};

// Which applications may be promoted, per store.
struct CrossPromoConfig {
    std::map<StoreId, std::vector<std::string>> AvailableCrossPromos;

    // One identifier of the target store's list (else the DEFAULT list), picked uniformly at random
    // anew on every call; none when neither list exists or the list taken is empty.
    [[nodiscard]] std::optional<std::string> BackFillAppId() const;
    // The target store's list, else the DEFAULT list, else none.
    [[nodiscard]] std::optional<std::vector<std::string>> GetPromosList() const;

    bool operator==(const CrossPromoConfig&) const = default;
};

struct AppConfig {
    std::string AppId;
    std::map<StoreId, MobileStoreConfig> MobileStoreConfigs;
    services::CrossPromoConfig CrossPromoConfig;
    std::map<std::string, std::string> LocalizedAppName; // language code -> name
    std::map<StoreId, std::map<std::string, std::string>> LocalizedAppNameStores;
    std::map<StoreId, std::string> Links; // store page per store
    std::map<StoreId, std::string> OverrideAppID;
    float Rating = 0;
    int32_t VotesCount = 0;

    // The record of `store`, or null.
    [[nodiscard]] const MobileStoreConfig* FindStoreConfig(StoreId store) const;

    bool operator==(const AppConfig&) const = default;
};

// Parses the whole `text` as one AppConfig. Throws engine::LoadError (never anything else) naming
// the resource and the place ("/" for the whole document, a JSON pointer, or "line L, column C" for a
// syntax error) when the text is not JSON, not an object, or a known field holds a value of the
// wrong type or out of range.
// Unknown fields are ignored (configurations written for other builds still parse); each adds a
// line to `warnings` when given, since a misspelt field silently keeps its default.
[[nodiscard]] AppConfig ParseAppConfig(std::string_view text, const std::string& resource,
                                       std::vector<std::string>* warnings = nullptr);

} // namespace services
