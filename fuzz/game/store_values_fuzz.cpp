// Store contents as the game reads them: the input becomes keys and values, mostly the game's own
// key names with any type and value, and the couple registry and outfit store read them all. Any
// exception other than the documented ones, a crash, a hang or a sanitizer report is a fault.
#include "FuzzEngine.h"
#include "engine/core/Log.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using engine::PlayerPrefs;
namespace keys = game::keys;

std::string PickKey(FuzzedDataProvider& in) {
    const int n = in.ConsumeIntegralInRange<int>(-2, 400);
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0:
        return keys::IntListCount(keys::CoupleIds);
    case 1:
        return keys::IntListElement(keys::CoupleIds, n);
    case 2:
        return keys::CoupleBoy(n);
    case 3:
        return keys::CoupleGirl(n);
    case 4:
        return keys::CouplePic(n);
    case 5:
        return keys::CountedListCount(keys::OutfitList(n));
    case 6:
        return keys::CountedListElement(keys::OutfitList(in.ConsumeIntegralInRange<int>(-1, 4)), n);
    case 7:
        return keys::PerCouple(in.ConsumeRandomLengthString(16), n);
    case 8:
        return keys::LastSaveIndex;
    case 9:
        return keys::ManItems(n);
    case 10:
        return keys::GirlItems(n);
    default:
        return in.ConsumeRandomLengthString(40);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Engine();
    PlayerPrefs::DeleteAll();
    FuzzedDataProvider in(data, size);
    for (int i = 0; i < 200 && in.remaining_bytes() > 0; ++i) {
        const std::string key = PickKey(in);
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            PlayerPrefs::SetInt(key, in.ConsumeIntegral<int>());
            break;
        case 1:
            PlayerPrefs::SetFloat(key, in.ConsumeFloatingPoint<float>());
            break;
        default:
            PlayerPrefs::SetString(key, in.ConsumeRandomLengthString(80));
            break;
        }
    }

    game::RestoringDollState outfits;
    (void)game::SaveManager::GetSavesCount();
    for (const int id : game::SaveManager::GetSavesIndexes()) {
        (void)game::SaveManager::ReadSave(id);
        (void)outfits.GetSavedCount(id);
        for (const auto& item : outfits.LoadEquipped(id)) {
            (void)game::RestoringDollState::DollNumberByItemGroup(item.groupName);
            (void)outfits.GetItemColorCount(item.itemName, id);
            (void)outfits.LoadEyeespuple(item.itemName, id);
        }
        (void)PlayerPrefs::GetString(keys::ManItems(id));
        (void)PlayerPrefs::GetString(keys::GirlItems(id));
    }
    (void)game::Prefs::amountrate.Get();
    (void)game::Prefs::IsTutor_Complete.Get();
    (void)game::Prefs::TutorStep.Get();
    // The registry stays usable: a couple added now reads back.
    const int added = game::SaveManager::AddSave(1, 2, 3);
    if (game::SaveManager::ReadSave(added) != game::CoupleMembers{1, 2, 3}) std::abort();
    return 0;
}
