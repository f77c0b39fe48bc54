/*
 * Turns configuration JSON into an AppConfig record and answers the record's per-store lookups.
 * ParseAppConfig parses the text, then a family of Read overloads walks the document recursively,
 * one overload per value type, with the shared JsonReader carrying the current place and the
 * warnings. Records are read through Fields, which pairs each key with a member and reports the
 * keys left over. Absent and null fields keep the defaults declared in the header.
 */
#include "services/config/AppConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "services/config/TargetStore.h"

#include <nlohmann/json.hpp>
#include <random>

namespace services {

using Json = nlohmann::json;

// --- cross-promotion lookups --------------------------------------------------------------------

namespace {
// The result points into the map of `c`, so it is good only while that record lives and keeps the
// entry. An empty list under the target store still counts as found; DEFAULT is consulted only
// when the store has no entry.
const std::vector<std::string>* PromosOf(const CrossPromoConfig& c) {
    auto it = c.AvailableCrossPromos.find(TargetStore::StoreId);
    if (it == c.AvailableCrossPromos.end()) it = c.AvailableCrossPromos.find(StoreId::DEFAULT);
    return it == c.AvailableCrossPromos.end() ? nullptr : &it->second;
}

// Made on first use and kept for the rest of the run, so successive picks continue one random
// sequence instead of restarting it.
std::mt19937& Generator() {
    static std::mt19937 generator = engine::NewRandomGenerator();
    return generator;
}
} // namespace

std::optional<std::string> CrossPromoConfig::BackFillAppId() const {
    const auto* list = PromosOf(*this);
    // The empty check must come first: size() - 1 on an empty list would wrap to the largest
    // size_t.
    if (!list || list->empty()) return std::nullopt;
    // Both bounds are inclusive: a list of three draws 0, 1 or 2.
    std::uniform_int_distribution<size_t> pick(0, list->size() - 1);
    return (*list)[pick(Generator())];
}

std::optional<std::vector<std::string>> CrossPromoConfig::GetPromosList() const {
    const auto* list = PromosOf(*this);
    // None means that neither list exists; a list that exists but is empty comes back as an empty
    // vector.
    if (!list) return std::nullopt;
    return *list;
}

// Unlike the promotion lists, there is no fallback to DEFAULT here. The pointer refers into the
// map and ends with the record or its entry.
const MobileStoreConfig* AppConfig::FindStoreConfig(StoreId store) const {
    auto it = MobileStoreConfigs.find(store);
    return it == MobileStoreConfigs.end() ? nullptr : &it->second;
}

// --- reading ------------------------------------------------------------------------------------

namespace {

using engine::JsonReader;

// Each Read takes the value at the reader's current place. The reader stops at the first problem.
void Read(JsonReader& r, const Json& j, bool& out) { r.Read(j, out); }
void Read(JsonReader& r, const Json& j, int32_t& out) { r.Read(j, out); }
void Read(JsonReader& r, const Json& j, float& out) { r.Read(j, out); }
void Read(JsonReader& r, const Json& j, std::string& out) { r.Read(j, out); }

// The number is checked before the cast, so `out` changes only for a known account: 4 is taken, 5
// is a problem. The upper bound is the last enumerator, so an account added after it must replace
// it here.
void Read(JsonReader& r, const Json& j, AccountId& out) {
    int32_t v = 0;
    if (!r.Read(j, v)) return;
    if (v < 0 || v > static_cast<int32_t>(AccountId::Seabright)) {
        r.Problem("unknown account " + std::to_string(v));
        return;
    }
    out = static_cast<AccountId>(v);
}

void Read(JsonReader& r, const Json& j, ScreenOrientation& out) {
    int32_t v = 0;
    if (!r.Read(j, v)) return;
    // Accepts 0 to 5; the bound has to follow the last enumerator here too.
    if (v < 0 || v > static_cast<int32_t>(ScreenOrientation::AutoRotation)) {
        r.Problem("unknown screen orientation " + std::to_string(v));
        return;
    }
    out = static_cast<ScreenOrientation>(v);
}

// Declared before the template bodies because these call Read for their element types.
// Argument-dependent lookup does not search the unnamed namespace, so an overload declared only
// later would not be found from inside a template.
void Read(JsonReader& r, const Json& j, MobileStoreConfig& out);
void Read(JsonReader& r, const Json& j, CrossPromoConfig& out);
template <class T> void Read(JsonReader& r, const Json& j, std::vector<T>& out);
template <class T> void Read(JsonReader& r, const Json& j, std::map<std::string, T>& out);
template <class T> void Read(JsonReader& r, const Json& j, std::map<StoreId, T>& out);

// A null stands for an omitted value: the default stays.
template <class T> void ReadOrDefault(JsonReader& r, const Json& j, T& out) {
    if (!j.is_null()) Read(r, j, out);
}

// The message is built only when `ok` is false. It names the expected shape and the kind of value
// actually found.
bool Expect(JsonReader& r, const Json& j, bool ok, const char* what) {
    return ok || r.Problem(std::string("expected ") + what + ", found " + JsonReader::Kind(j));
}

template <class T> void Read(JsonReader& r, const Json& j, std::vector<T>& out) {
    if (!Expect(r, j, j.is_array(), "an array")) return;
    // The JSON array replaces whatever the vector held; it is not appended to it.
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        // Held in a named local so that it lasts until the iteration ends, while the element below
        // is being read.
        auto at = r.Index(i);
        T value{};
        // Elements go straight to Read, without the null handling that fields and map values get.
        Read(r, j[i], value);
        out.push_back(std::move(value));
    }
}

template <class T> void Read(JsonReader& r, const Json& j, std::map<std::string, T>& out) {
    if (!Expect(r, j, j.is_object(), "an object")) return;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto at = r.Key(it.key());
        T value{};
        // A null value still adds its key, with a default-made T: {"en": null} gives an entry "en"
        // holding an empty string.
        ReadOrDefault(r, it.value(), value);
        out.emplace(it.key(), std::move(value));
    }
}

// Chosen over the string-keyed overload by the map's key type. An unknown store name is a problem,
// whereas an unknown record field is only a warning.
template <class T> void Read(JsonReader& r, const Json& j, std::map<StoreId, T>& out) {
    if (!Expect(r, j, j.is_object(), "an object")) return;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto at = r.Key(it.key());
        const auto store = StoreIdFromName(it.key());
        if (!store) {
            r.Problem("unknown store name " + engine::Log::Quote(it.key(), '\'') + " (expected DEFAULT or STORE_...)");
            continue;
        }
        T value{};
        ReadOrDefault(r, it.value(), value);
        out.emplace(*store, std::move(value));
    }
}

// Reads the listed fields of an object; the rest are warned of as unknown and ignored.
template <class Record> class Fields {
public:
    Fields(JsonReader& r, const Json& j, Record& out) : _r(r), _j(j), _out(out) {
        // Checked once here; on anything but an object the field calls and Done do nothing
        // further.
        _isObject = Expect(r, j, j.is_object(), "an object");
    }
    // The member pointer gives both the destination and its type T, which selects the Read
    // overload. Returning *this lets the fields be listed as one chain.
    template <class T> Fields& operator()(const char* name, T Record::*member) {
        // Recorded even when the key is absent from the JSON. Only the pointer is stored, so the
        // name must outlive the chain, as string literals do.
        _known.push_back(name);
        if (!_isObject) return *this;
        auto it = _j.find(name);
        if (it != _j.end()) {
            auto at = _r.Key(name);
            ReadOrDefault(_r, *it, _out.*member);
        }
        return *this;
    }
    // Has to end the chain: a field listed after it would already have been warned of as unknown.
    void Done() const {
        if (!_isObject) return;
        for (auto it = _j.begin(); it != _j.end(); ++it) {
            bool known = false;
            // it.key() is a std::string, so this compares the characters and not the pointers.
            for (const char* k : _known) known = known || it.key() == k;
            if (known) continue;
            auto at = _r.Key(it.key());
            _r.Warn("unknown field, ignored");
        }
    }

private:
    // These refer to the caller's objects. Each use is a temporary chain within one statement, so
    // they outlive it.
    JsonReader& _r;
    const Json& _j;
    Record& _out;
    bool _isObject = false;
    std::vector<const char*> _known;
};

void Read(JsonReader& r, const Json& j, MobileStoreConfig& out) {
    using M = MobileStoreConfig;
    // A field added to the struct needs its pair here as well, with the key spelt like the member.
    // Without it the JSON key is only warned of, and the field keeps its default.
    Fields<M>(r, j, out)("BannerCheckDelaySeconds", &M::BannerCheckDelaySeconds)("InterstitialColdownSeconds",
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

void Read(JsonReader& r, const Json& j, CrossPromoConfig& out) {
    using C = CrossPromoConfig;
    Fields<C>(r, j, out)("AvailableCrossPromos", &C::AvailableCrossPromos).Done();
}

// Nested records follow from the member types: MobileStoreConfigs goes to the StoreId map
// overload, which reads each value as a MobileStoreConfig. LocalizedAppNameStores passes through
// both map overloads, by store and then by language code.
void Read(JsonReader& r, const Json& j, AppConfig& out) {
    using A = AppConfig;
    Fields<A>(r, j, out)("AppId", &A::AppId)("MobileStoreConfigs", &A::MobileStoreConfigs)(
        "CrossPromoConfig", &A::CrossPromoConfig)("LocalizedAppName", &A::LocalizedAppName)("LocalizedAppNameStores",
                                                                                            &A::LocalizedAppNameStores)(
        "Links", &A::Links)("OverrideAppID", &A::OverrideAppID)("Rating", &A::Rating)("VotesCount", &A::VotesCount)
        .Done();
}

} // namespace

AppConfig ParseAppConfig(std::string_view text, const std::string& resource, std::vector<std::string>* warnings) {
    // Outside the try block: when the text is not JSON there is no reader yet, so there are no
    // warnings to keep.
    const Json document = engine::ParseJson(text, resource);
    AppConfig config;
    JsonReader reader(resource);
    // Appends to the caller's vector as plain text, leaving what it already holds.
    const auto keepWarnings = [&] {
        if (warnings)
            for (const auto& w : reader.Warnings()) warnings->push_back(w.what());
    };
    try {
        // Fills a local record, so a failure part way never hands the caller a half-read
        // configuration.
        reader.Guard([&] { Read(reader, document, config); });
    } catch (const engine::LoadError&) {
        // Warnings gathered before the failure still reach the caller, where a misspelt key may
        // help explain the error. The exception is then passed on unchanged.
        keepWarnings();
        throw;
    }
    keepWarnings();
    return config;
}

} // namespace services
