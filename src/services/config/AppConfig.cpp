#include "services/config/AppConfig.h"

#include "services/config/TargetStore.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <random>

namespace services {

using Json = nlohmann::json;

ConfigError::ConfigError(std::string resource, std::string place, const std::string& what)
    : std::runtime_error(resource + ": " + place + ": " + what), _resource(std::move(resource)),
      _place(std::move(place)) {}

// --- cross-promotion lookups --------------------------------------------------------------------

namespace {
const std::vector<std::string>* PromosOf(const CrossPromoConfig& c) {
    auto it = c.AvailableCrossPromos.find(TargetStore::StoreId);
    if (it == c.AvailableCrossPromos.end()) it = c.AvailableCrossPromos.find(StoreId::DEFAULT);
    return it == c.AvailableCrossPromos.end() ? nullptr : &it->second;
}

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace

std::optional<std::string> CrossPromoConfig::BackFillAppId() const {
    const auto* list = PromosOf(*this);
    if (!list || list->empty()) return std::nullopt;
    std::uniform_int_distribution<size_t> pick(0, list->size() - 1);
    return (*list)[pick(Generator())];
}

std::optional<std::vector<std::string>> CrossPromoConfig::GetPromosList() const {
    const auto* list = PromosOf(*this);
    if (!list) return std::nullopt;
    return *list;
}

const MobileStoreConfig* AppConfig::FindStoreConfig(StoreId store) const {
    auto it = MobileStoreConfigs.find(store);
    return it == MobileStoreConfigs.end() ? nullptr : &it->second;
}

// --- reading ------------------------------------------------------------------------------------

namespace {

// Walks one document, keeping the JSON pointer of the value being read for messages.
class Reader {
public:
    Reader(const std::string& resource, std::vector<std::string>* warnings)
        : _resource(resource), _warnings(warnings) {}

    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw ConfigError(_resource, pointer.empty() ? "/" : pointer, what);
    }
    void Warn(const std::string& pointer, const std::string& what) const {
        if (_warnings) _warnings->push_back(_resource + ": " + pointer + ": " + what);
    }

    static std::string Child(const std::string& pointer, const std::string& key) {
        std::string escaped;
        for (char c : key) {
            if (c == '~')
                escaped += "~0";
            else if (c == '/')
                escaped += "~1";
            else
                escaped += c;
        }
        return pointer + "/" + escaped;
    }

    static const char* Kind(const Json& j) {
        switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a fractional number";
        default:
            return "a number";
        }
    }

    void Read(const Json& j, const std::string& p, bool& out) const {
        if (!j.is_boolean()) Fail(p, std::string("expected true or false, found ") + Kind(j));
        out = j.get<bool>();
    }
    void Read(const Json& j, const std::string& p, int32_t& out) const {
        if (!j.is_number_integer()) Fail(p, std::string("expected a whole number, found ") + Kind(j));
        constexpr auto lo = std::numeric_limits<int32_t>::min();
        constexpr auto hi = std::numeric_limits<int32_t>::max();
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > static_cast<uint64_t>(hi)) Fail(p, "number out of the 32-bit range");
        } else {
            const int64_t v = j.get<int64_t>();
            if (v < lo || v > hi) Fail(p, "number out of the 32-bit range");
        }
        out = static_cast<int32_t>(j.get<int64_t>());
    }
    void Read(const Json& j, const std::string& p, float& out) const {
        if (!j.is_number()) Fail(p, std::string("expected a number, found ") + Kind(j));
        const double v = j.get<double>();
        if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max()))
            Fail(p, "number out of the 32-bit float range");
        out = static_cast<float>(v);
    }
    void Read(const Json& j, const std::string& p, std::string& out) const {
        if (!j.is_string()) Fail(p, std::string("expected a text, found ") + Kind(j));
        out = j.get<std::string>();
    }
    void Read(const Json& j, const std::string& p, AccountId& out) const {
        int32_t v = 0;
        Read(j, p, v);
        if (v < 0 || v > static_cast<int32_t>(AccountId::Seabright)) Fail(p, "unknown account " + std::to_string(v));
        out = static_cast<AccountId>(v);
    }
    void Read(const Json& j, const std::string& p, ScreenOrientation& out) const {
        int32_t v = 0;
        Read(j, p, v);
        if (v < 0 || v > static_cast<int32_t>(ScreenOrientation::AutoRotation))
            Fail(p, "unknown screen orientation " + std::to_string(v));
        out = static_cast<ScreenOrientation>(v);
    }
    template <class T> void Read(const Json& j, const std::string& p, std::vector<T>& out) const {
        if (!j.is_array()) Fail(p, std::string("expected an array, found ") + Kind(j));
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T value{};
            Read(j[i], p + "/" + std::to_string(i), value);
            out.push_back(std::move(value));
        }
    }
    template <class T> void Read(const Json& j, const std::string& p, std::map<std::string, T>& out) const {
        if (!j.is_object()) Fail(p, std::string("expected an object, found ") + Kind(j));
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            T value{};
            ReadOrDefault(it.value(), Child(p, it.key()), value);
            out.emplace(it.key(), std::move(value));
        }
    }
    template <class T> void Read(const Json& j, const std::string& p, std::map<StoreId, T>& out) const {
        if (!j.is_object()) Fail(p, std::string("expected an object, found ") + Kind(j));
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = Child(p, it.key());
            const auto store = StoreIdFromName(it.key());
            if (!store) Fail(at, "unknown store name '" + it.key() + "' (expected DEFAULT or STORE_...)");
            T value{};
            ReadOrDefault(it.value(), at, value);
            out.emplace(*store, std::move(value));
        }
    }
    void Read(const Json& j, const std::string& p, MobileStoreConfig& out) const;
    void Read(const Json& j, const std::string& p, CrossPromoConfig& out) const;
    void Read(const Json& j, const std::string& p, AppConfig& out) const;

    // A null stands for an omitted value: the default stays.
    template <class T> void ReadOrDefault(const Json& j, const std::string& p, T& out) const {
        if (!j.is_null()) Read(j, p, out);
    }

    // Reads the listed fields of an object; the rest are reported as unknown.
    template <class Record> class Fields {
    public:
        Fields(const Reader& r, const Json& j, std::string pointer, Record& out)
            : _r(r), _j(j), _p(std::move(pointer)), _out(out) {
            if (!j.is_object()) r.Fail(_p, std::string("expected an object, found ") + Kind(j));
        }
        template <class T> Fields& operator()(const char* name, T Record::*member) {
            _known.push_back(name);
            auto it = _j.find(name);
            if (it != _j.end()) _r.ReadOrDefault(*it, Child(_p, name), _out.*member);
            return *this;
        }
        void Done() const {
            for (auto it = _j.begin(); it != _j.end(); ++it) {
                bool known = false;
                for (const char* k : _known) known = known || it.key() == k;
                if (!known) _r.Warn(Child(_p, it.key()), "unknown field, ignored");
            }
        }

    private:
        const Reader& _r;
        const Json& _j;
        std::string _p;
        Record& _out;
        std::vector<const char*> _known;
    };

private:
    const std::string& _resource;
    std::vector<std::string>* _warnings;
};

void Reader::Read(const Json& j, const std::string& p, MobileStoreConfig& out) const {
    using M = MobileStoreConfig;
    Fields<M>(*this, j, p, out)("BannerCheckDelaySeconds", &M::BannerCheckDelaySeconds)("InterstitialColdownSeconds",
                                                                                        &M::InterstitialColdownSeconds)(
        "Account", &M::Account)("Admob_appIdKey", &M::Admob_appIdKey)("Admob_idInterstitial", &M::Admob_idInterstitial)(
        "Admob_idReward", &M::Admob_idReward)("Admob_idRewardInterstitial", &M::Admob_idRewardInterstitial)(
        "Admob_idBanner", &M::Admob_idBanner)("Admob_idAppopen", &M::Admob_idAppopen)(
        "Admob_useAppOpen", &M::Admob_useAppOpen)("Admob_useSetTagForChildDirectedTreatmentTrue",
                                                  &M::Admob_useSetTagForChildDirectedTreatmentTrue)(
        "Admob_useNpa", &M::Admob_useNpa)("Admob_useMaxContentRatingG", &M::Admob_useMaxContentRatingG)(
        "Admob_waitLoadAfterNormalSeconds", &M::Admob_waitLoadAfterNormalSeconds)("Admob_waitLoadAfterErrorSeconds",
                                                                                  &M::Admob_waitLoadAfterErrorSeconds)(
        "Admob_appOpenOrientation", &M::Admob_appOpenOrientation)("Admob_testDevices", &M::Admob_testDevices)(
        "UnityAds_gameId", &M::UnityAds_gameId)("UnityAds_idInterstitial", &M::UnityAds_idInterstitial)(
        "UnityAds_idReward", &M::UnityAds_idReward)("UnityAds_idBanner", &M::UnityAds_idBanner)(
        "UnityAds_useTestMode", &M::UnityAds_useTestMode)("UnityAds_waitLoadAfterNormalSeconds",
                                                          &M::UnityAds_waitLoadAfterNormalSeconds)(
        "UnityAds_waitLoadAfterErrorSeconds", &M::UnityAds_waitLoadAfterErrorSeconds)(
        "Kidoz_publisherId", &M::Kidoz_publisherId)("Kidoz_securityToken", &M::Kidoz_securityToken)(
        "Kidoz_waitLoadAfterNormalSeconds", &M::Kidoz_waitLoadAfterNormalSeconds)("Kidoz_waitLoadAfterErrorSeconds",
                                                                                  &M::Kidoz_waitLoadAfterErrorSeconds)(
        "Huawei_idInterstitial", &M::Huawei_idInterstitial)("Huawei_idReward", &M::Huawei_idReward)(
        "Huawei_idBanner", &M::Huawei_idBanner)("Huawei_idSplash", &M::Huawei_idSplash)(
        "Huawei_splashOrientation", &M::Huawei_splashOrientation)("Huawei_splashTitle", &M::Huawei_splashTitle)(
        "Huawei_splashSubText", &M::Huawei_splashSubText)("Huawei_useTestMode", &M::Huawei_useTestMode)(
        "Huawei_waitLoadAfterNormalSeconds", &M::Huawei_waitLoadAfterNormalSeconds)(
        "Huawei_waitLoadAfterErrorSeconds", &M::Huawei_waitLoadAfterErrorSeconds)(
        "Yandex_idInterstitial", &M::Yandex_idInterstitial)("Yandex_idReward", &M::Yandex_idReward)(
        "Yandex_idBanner", &M::Yandex_idBanner)("Yandex_waitLoadAfterNormalSeconds",
                                                &M::Yandex_waitLoadAfterNormalSeconds)(
        "Yandex_waitLoadAfterErrorSeconds", &M::Yandex_waitLoadAfterErrorSeconds)(
        "BackFill_skippableReward", &M::BackFill_skippableReward)("DISTRIBUTIONAppId", &M::DISTRIBUTIONAppId)
        .Done();
}

void Reader::Read(const Json& j, const std::string& p, CrossPromoConfig& out) const {
    using C = CrossPromoConfig;
    Fields<C>(*this, j, p, out)("AvailableCrossPromos", &C::AvailableCrossPromos).Done();
}

void Reader::Read(const Json& j, const std::string& p, AppConfig& out) const {
    using A = AppConfig;
    Fields<A>(*this, j, p, out)("AppId", &A::AppId)("MobileStoreConfigs", &A::MobileStoreConfigs)(
        "CrossPromoConfig", &A::CrossPromoConfig)("LocalizedAppName", &A::LocalizedAppName)("LocalizedAppNameStores",
                                                                                            &A::LocalizedAppNameStores)(
        "Links", &A::Links)("OverrideAppID", &A::OverrideAppID)("Rating", &A::Rating)("VotesCount", &A::VotesCount)
        .Done();
}

std::string LineAndColumn(std::string_view text, size_t byte) {
    // nlohmann reports the position one past the offending character.
    if (byte > 0) --byte;
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

AppConfig ParseAppConfig(std::string_view text, const std::string& resource, std::vector<std::string>* warnings) {
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Keep the reader's reason, not its error-number prefix.
        if (auto at = what.find(": "); at != std::string::npos) what = what.substr(at + 2);
        throw ConfigError(resource, LineAndColumn(text, e.byte), "not valid JSON (" + what + ")");
    }
    AppConfig config;
    try {
        Reader(resource, warnings).Read(document, "", config);
    } catch (const ConfigError&) {
        throw;
    } catch (const std::exception& e) {
        // The checks above leave nothing for the JSON library to refuse; should one slip through,
        // it is still a configuration error and never an escape of another exception type.
        throw ConfigError(resource, "/", std::string("can't be read: ") + e.what());
    }
    return config;
}

} // namespace services
