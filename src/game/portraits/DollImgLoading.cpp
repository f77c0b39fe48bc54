/*
 * Keeps a couple card's picture in step with the couple's file and record. OnEnable, Start and
 * LoadShownCards all lead to LoadPicture, which ends with the decoded picture or with the default
 * one; in the latter case it may ask CouplePictureRemaker for a new file or report the couple to
 * ICoupleCards. When the remaker has written a file it calls LoadShownCards, which brings the card
 * back to LoadPicture. _loadedFor holds the couple of the latest attempt, so Start can tell
 * whether the card was given another couple since.
 */
#include "game/portraits/DollImgLoading.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/CouplePictureRemaker.h"
#include "game/portraits/ICoupleCards.h"
#include "services/container/ScreenHub.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace game {

using namespace engine;

BV_REFLECT(DollImgLoading) {
    t.Field("imagePrg", &DollImgLoading::imagePrg);
    t.Field("imageDef", &DollImgLoading::imageDef);
    t.Field("podium", &DollImgLoading::podium, CanBeNull);
    t.Field("couple_id", &DollImgLoading::couple_id, CanBeZero);
}

std::string DollImgLoading::CreateCoupleImagePath(int id) {
    // Id 7 gives the file name DollImage_7, without an extension.
    return (std::filesystem::path(Application::PersistentDataPath()) / (pngPrefix + std::to_string(id))).string();
}

void DollImgLoading::LoadShownCards(int coupleId) {
    World* world = World::Current();
    if (!world) return;
    // Hidden cards are passed over because OnEnable loads the file when they are shown again.
    for (DollImgLoading* card : world->FindObjectsOfType<DollImgLoading>())
        if (card->couple_id == coupleId && card->IsActiveAndEnabled()) card->LoadPicture();
}

void DollImgLoading::RemoveCouplePicture(int id) {
    std::error_code ec;
    std::filesystem::remove(CreateCoupleImagePath(id), ec);
}

bool DollImgLoading::CoupleExists(int id) {
    const auto ids = SaveManager::GetSavesIndexes();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void DollImgLoading::Awake() { services::InjectSelf(*this); }

void DollImgLoading::Start() {
    // The card list sets the couple after the card woke; load again for that couple.
    if (_loadedFor != couple_id) LoadPicture();
}

void DollImgLoading::ShowDefault() {
    if (imagePrg) imagePrg->GetObject()->SetActive(false);
    if (imageDef) imageDef->GetObject()->SetActive(true);
}

void DollImgLoading::LoadPicture() {
    // The old picture goes first, so none of the early returns below can leave another couple's
    // picture on the card.
    FreePicture();
    // Recorded before the outcome is known: a failed load counts as an attempt too, and Start does
    // not repeat it.
    _loadedFor = couple_id;
    // Ids start at 1 here; a card still at 0 shows the default picture, with no request for a
    // remake and no report to the card list.
    if (couple_id <= 0) {
        ShowDefault();
        return;
    }
    const std::string path = CreateCoupleImagePath(couple_id);
    IImageCodec* codec = Engine::Get().Facilities().images.get();
    std::error_code ec;
    // With an error_code this returns false instead of throwing, so a path that cannot be examined
    // is treated like a missing file.
    const bool present = std::filesystem::is_regular_file(path, ec);
    // Stops before the remake request below: without a codec a newly made file could not be read
    // either.
    if (present && !codec) {
        Log::Error("DollImgLoading: cannot read the picture '" + path +
                   "': no image codec; the default picture is shown");
        ShowDefault();
        return;
    }
    auto bitmap = std::make_shared<Bitmap>();
    std::string error;
    bool readable = false;
    if (present) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        readable = codec->Decode(bytes, *bitmap, error);
        if (!readable) Log::Error("DollImgLoading: cannot read the picture '" + path + "': " + error);
    }
    // A damaged file (a cut write, a bad disk) is as good as none: the picture is made again.
    if (!readable) {
        ShowDefault();
        if (CoupleExists(couple_id)) {
            Log::Info("DollImgLoading: no " + std::string(present ? "readable " : "") + "picture for couple " +
                      std::to_string(couple_id) + "; the default picture is shown");
            // Request ignores a couple it was already asked for, so a file that stays unreadable
            // after its remake does not start an endless round of drawing and loading.
            if (auto* remaker = _screens ? _screens->Find<CouplePictureRemaker>() : nullptr)
                remaker->Request(couple_id);
        } else if (auto* cards = _screens ? _screens->Find<ICoupleCards>() : nullptr) {
            // Without a podium the object holding this component is passed as the card.
            cards->CoupleGone(podium ? podium.Get() : GetObject(), couple_id);
        }
        return;
    }
    if (imageDef) imageDef->GetObject()->SetActive(false);
    if (imagePrg) {
        imagePrg->GetObject()->SetActive(true);
        imagePrg->sprite = Sprite::FromImage(pngPrefix + std::to_string(couple_id), std::move(bitmap), 100);
    }
}

void DollImgLoading::FreePicture() {
    // The sprite owns its picture: dropping it frees the pixels and the device texture.
    if (imagePrg) imagePrg->sprite.reset();
}

} // namespace game
