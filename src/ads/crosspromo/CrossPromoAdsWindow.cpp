/*
 * Shows one promoted application in a window: its pictures, its store link and the close or skip
 * result. The first Init chooses the application and reads its record; each Init then replaces the
 * callbacks, works out the link and fills the picture slots that are still empty. Show only
 * activates the object, so Init has to come first. Close and Skip both end in Finish, which hides
 * the window and reports true or false. When no record can be read, the link falls back to the
 * maker's website and no pictures are loaded.
 */
#include "ads/crosspromo/CrossPromoAdsWindow.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/config/AppConfigProvider.h"
#include "services/config/TargetStore.h"
#include "services/container/Container.h"

#include <nlohmann/json.hpp>

namespace ads {

BV_REFLECT(CrossPromoAdsWindow) {
    t.Field("_graphicsImageTypes", &CrossPromoAdsWindow::_graphicsImageTypes, engine::CanBeEmpty);
    t.Field("_adsType", &CrossPromoAdsWindow::_adsType);
    t.Field("_linkButton", &CrossPromoAdsWindow::_linkButton, engine::CanBeNull);
    t.Handler("Close", &CrossPromoAdsWindow::Close);
    t.Handler("Skip", &CrossPromoAdsWindow::Skip);
    t.Handler("OnLinkClick", &CrossPromoAdsWindow::OnLinkClick);
}

namespace {
// Windows inside the ad service's template receive the configuration from the container.
[[maybe_unused]] const bool kInjectable = services::RegisterInjectable<CrossPromoAdsWindow>();

constexpr const char* kRecordFolder = "AppConfig/BackFill/";
} // namespace

void CrossPromoAdsWindow::Init(std::function<void()> onLinkClick, std::function<void(bool)> onClose) {
    if (!_chosen) {
        // Set before the choice is made, so a failed choice is not repeated by a later Init and
        // its error is logged once per window.
        _chosen = true;
        ChoosePromotedApp();
    }
    _onLinkClick = std::move(onLinkClick);
    _onClose = std::move(onClose);

    // Cleared so that a link from an earlier Init can't survive; an empty link is also what
    // triggers the website fallback below.
    _linkUri.clear();
    if (crossPromoAppConfig) {
        auto it = crossPromoAppConfig->Links.find(services::TargetStore::StoreId);
        if (it != crossPromoAppConfig->Links.end()) _linkUri = it->second;
    }
    if (_linkUri.empty()) _linkUri = engine::Settings::Get().String(kMakerWebsiteSetting);

    LoadPictures();
}

// Picks the application and loads its record. Each failure logs an error and returns, leaving Init
// to carry on with the fallback link.
void CrossPromoAdsWindow::ChoosePromotedApp() {
    if (!appConfigProvider) {
        engine::Log::Error("CrossPromoAdsWindow - '" + GetObject()->Path() +
                           "' has no configuration provider; it shows no promoted application");
        return;
    }
    auto id = appConfigProvider->AppConfig().CrossPromoConfig.BackFillAppId();
    if (!id) {
        engine::Log::Error("CrossPromoAdsWindow - the configuration lists no application to promote");
        return;
    }
    _promotedId = *id;
    // An id "abc" gives the record name "AppConfig/BackFill/abc".
    const std::string name = kRecordFolder + *id;
    const auto text = engine::Engine::Get().GetResources().LoadText(name);
    if (!text) {
        engine::Log::Error("CrossPromoAdsWindow - the promoted application's record '" + name + "' is missing");
        return;
    }
    // A malformed record throws before the assignment takes place, so crossPromoAppConfig keeps
    // the value it had.
    try {
        crossPromoAppConfig = services::ParseAppConfig(*text, name);
    } catch (const engine::LoadError& e) {
        engine::Log::Error(std::string("CrossPromoAdsWindow - ") + e.what());
        return;
    }
    // Pictures packed with the game are sprites; the record names them.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    // The parse above runs with exceptions off: invalid text yields a value that is not an object,
    // and no sprite names are collected. Entries that are not strings are skipped.
    if (json.is_object() && json.contains("Graphics") && json["Graphics"].is_object())
        for (const auto& [type, sprite] : json["Graphics"].items())
            if (sprite.is_string()) _pictureSprites[type] = sprite.get<std::string>();
}

// Needs crossPromoAppConfig to be set, which LoadPictures checks before calling. A picture file
// named after the application and type is preferred to the sprite named in the record.
std::shared_ptr<engine::Sprite> CrossPromoAdsWindow::LoadPicture(CrossPromoGraphicsType type) const {
    const std::string typeName(CrossPromoGraphicsTypeName(type));
    auto& engine = engine::Engine::Get();
    auto& resources = engine.GetResources();
    const std::string base = kRecordFolder + crossPromoAppConfig->AppId + "_" + typeName;
    // The bare name is tried first, so application "abc" and type "T" look for "abc_T", then
    // "abc_T.png" and so on. The first name that exists settles it: if it can't be decoded the
    // result is null, with no further extension or sprite tried.
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
        const std::string name = base + ext;
        if (!resources.Exists(name)) continue;
        const auto bytes = resources.LoadBytes(name);
        auto* codec = engine.Facilities().images.get();
        auto bitmap = std::make_shared<engine::Bitmap>();
        std::string error;
        if (!bytes || !codec || !codec->Decode(*bytes, *bitmap, error)) {
            engine::Log::Error("CrossPromoAdsWindow - the picture '" + name + "' can't be decoded" +
                               (error.empty() ? std::string() : ": " + error));
            return nullptr;
        }
        return engine::Sprite::FromImage(name, std::move(bitmap));
    }
    // Reached only when no picture file exists under any of the four names.
    auto it = _pictureSprites.find(typeName);
    if (it == _pictureSprites.end()) return nullptr;
    return resources.LoadSprite(it->second);
}

void CrossPromoAdsWindow::LoadPictures() {
    if (!crossPromoAppConfig) return;
    for (auto& slot : _graphicsImageTypes) {
        engine::Image* image = slot._image.Get();
        // A slot that already has a sprite is left alone, so repeated Init calls don't load
        // pictures again and a sprite set in the scene is kept.
        if (!image || image->sprite) continue;
        auto sprite = LoadPicture(slot._graphicsType);
        if (!sprite) return; // the slots after a missing picture stay empty too
        image->sprite = sprite;
        image->type = engine::ImageType::Simple;
        image->preserveAspect = true;
        // A banner of the wrong size is only logged; it stays in its slot and is shown.
        if (slot._graphicsType == CrossPromoGraphicsType::Banner &&
            (sprite->Width() != BANNER_W || sprite->Height() != BANNER_H))
            engine::Log::Error("BackFill Banner loaded with wrong size(" + std::to_string(sprite->Width()) + "x" +
                               std::to_string(sprite->Height()) + ") use (" + std::to_string(BANNER_W) + "x" +
                               std::to_string(BANNER_H) + ")!");
    }
}

// Null when there is no configuration provider, so callers must check the result.
const services::MobileStoreConfig* CrossPromoAdsWindow::TargetStoreConfig() const {
    return appConfigProvider ? appConfigProvider->AppConfig().FindStoreConfig(services::TargetStore::StoreId) : nullptr;
}

void CrossPromoAdsWindow::Show() { GetObject()->SetActive(true); }

void CrossPromoAdsWindow::Finish(bool result) {
    // Hidden before the callback runs; the other way round, a window reopened by the callback
    // would be hidden again.
    GetObject()->SetActive(false);
    // Taken first: the callback may open this window again.
    auto onClose = _onClose;
    // Called through the copy, because an Init made inside the callback replaces _onClose while
    // the function is still running.
    if (onClose) onClose(result);
}

// Reports true, which the view passes on as an earned reward; Skip reports false.
void CrossPromoAdsWindow::Close() { Finish(true); }

void CrossPromoAdsWindow::Skip() { Finish(false); }

// Leaves the window open, so the close callback still waits for Close or Skip. The click callback
// runs even when no opener exists.
void CrossPromoAdsWindow::OnLinkClick() {
    engine::Log::Info("CrossPromoAdsWindow - open " + _linkUri);
    if (auto* opener = engine::Engine::Get().Facilities().opener.get())
        opener->Open(_linkUri);
    else
        engine::Log::Error("CrossPromoAdsWindow - no address opener on this platform");
    if (_onLinkClick) _onLinkClick();
}

void CrossPromoAdsWindow::SetBtnColor(engine::Color color) {
    // Does nothing when the window has no link button or the button's object carries no image.
    if (auto* button = _linkButton.Get())
        if (auto* image = button->GetObject()->GetComponent<engine::Image>()) image->color = color;
}

} // namespace ads
