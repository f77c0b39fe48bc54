/*
 * Keeps the outfit being dressed in memory and moves it to and from the key-value store.
 * AddToSaved and RemoveFromSaved edit tempSave, SaveNow writes it under the couple's list name and
 * empties it, and LoadEquipped reads a stored list back without touching tempSave. Colour and
 * variant choices bypass tempSave and are stored at once. The lists share one encoding, through
 * the SaveList and LoadList templates or the same count and element keys.
 */
#include "game/persistence/RestoringDollState.h"

#include "engine/core/Log.h"
#include "game/persistence/StoredCount.h"
#include "services/container/Container.h"

#include <algorithm>

namespace game {

using engine::Log;
using engine::PlayerPrefs;

namespace {

// Splits as the stored form was written: every separator counts, empty parts included.
std::vector<std::string> Split(const std::string& s, char separator) {
    // Starting with one empty part makes the result one longer than the number of separators: ""
    // gives one part, and "a/" gives two, the second empty.
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

void RestoringDollState::Item::SetFromString(const std::string& str) {
    full = str;
    const auto parts = Split(str, '/');
    // Only the number of parts is checked, so an empty half passes. `full` is already replaced
    // when this throws, while the two names keep their former values.
    if (parts.size() != 2) throw SplittingError();
    groupName = parts[0];
    itemName = parts[1];
}

RestoringDollState::Item RestoringDollState::Item::FromString(const std::string& str) {
    Item item;
    item.SetFromString(str);
    return item;
}

RestoringDollState& RestoringDollState::Inst() {
    services::Container* c = services::Container::Application();
    if (!c) throw std::logic_error("RestoringDollState::Inst needs the application container of a running engine");
    return c->Resolve<RestoringDollState>();
}

void RestoringDollState::AddToSaved(const std::string& prefabId, int /*coupleId*/) {
    for (const auto& entry : tempSave) {
        if (entry.full == prefabId) {
            Log::Error("Alredy added!");
            return;
        }
    }
    // An identity that does not split would only come back as a bad element: keep it out.
    try {
        // FromString throws before push_back runs, so a rejected identity leaves tempSave
        // unchanged.
        tempSave.push_back(Item::FromString(prefabId));
    } catch (const SplittingError& e) {
        Log::Error(std::string(e.what()) + ": item identity \"" + prefabId + "\" is not \"group/item\"; not recorded");
    }
}

void RestoringDollState::RemoveFromSaved(const std::string& prefabId, int /*coupleId*/) {
    std::erase_if(tempSave, [&](const Item& e) { return e.full == prefabId; });
}

void RestoringDollState::ClearTempSave() { tempSave.clear(); }

void RestoringDollState::SaveEquipped(int coupleId, const std::vector<Item>& list) {
    const std::string listName = keys::OutfitList(coupleId);
    Log::Editor("Save with name " + listName);
    SaveList<Item>(listName, list,
                   [](const std::string& key, const Item& item) { PlayerPrefs::SetString(key, item.full); });
}

void RestoringDollState::SaveNow(int coupleId) {
    // The save has to come first, since it reads tempSave by reference and clearing earlier would
    // store an empty outfit.
    SaveEquipped(coupleId, tempSave);
    ClearTempSave();
}

void RestoringDollState::ClearSaved(int coupleId) {
    Log::Info("clear saved " + std::to_string(coupleId));
    // Saving an empty list deletes the old element keys and sets the count to 0, so the list key
    // remains with nothing in it.
    SaveEquipped(coupleId, {});
}

int RestoringDollState::GetSavedCount(int coupleId) const { return GetListCount(keys::OutfitList(coupleId)); }

std::vector<RestoringDollState::Item> RestoringDollState::LoadEquipped(int coupleId) const {
    const std::string listName = keys::OutfitList(coupleId);
    std::vector<Item> out;
    const int n = GetListCount(listName);
    // Skipped elements leave no gap in the result, so it can be shorter than GetSavedCount, and
    // its positions need not match the stored indexes.
    for (int i = 0; i < n; ++i) {
        const std::string key = keys::CountedListElement(listName, i);
        const std::string stored = PlayerPrefs::GetString(key);
        try {
            out.push_back(Item::FromString(stored));
        } catch (const SplittingError& e) {
            Log::Error(std::string(e.what()) + ": outfit element " + key + " is \"" + stored +
                       "\", not \"group/item\"; skipped, the rest of couple " + std::to_string(coupleId) +
                       "'s outfit is worn");
        }
    }
    return out;
}

int RestoringDollState::DollNumberByItemGroup(const std::string& groupName) {
    const auto parts = Split(groupName, '_');
    // "top_boy_2" gives 1 and "top_girl_2" gives 0. A name with two or four parts gives 0 whatever
    // it contains.
    return parts.size() == 3 && parts[1] != "girl" ? 1 : 0;
}

void RestoringDollState::SaveItemColorCount(const std::string& name, float colorCount, int coupleId) {
    PlayerPrefs::SetFloat(keys::PerCouple(name, coupleId), colorCount);
}

float RestoringDollState::GetItemColorCount(const std::string& name, int coupleId) const {
    return PlayerPrefs::GetFloat(keys::PerCouple(name, coupleId));
}

void RestoringDollState::SaveEyesPuple(const std::string& name, int coupleId, int number) {
    // This key has the same form as the colour's, name + "_" + couple id, so one name must not
    // serve for both a float hue and an integer variant.
    PlayerPrefs::SetInt(keys::PerCouple(name, coupleId), number);
}

int RestoringDollState::LoadEyeespuple(const std::string& name, int coupleId) const {
    return PlayerPrefs::GetInt(keys::PerCouple(name, coupleId));
}

int RestoringDollState::GetListCount(const std::string& listName) {
    // SaveList also takes its old length from here, so this count decides which surplus element
    // keys it deletes.
    return StoredCount::Read(keys::CountedListCount(listName), StoredCount::MaxListEntries(),
                             StoredCount::MaxListEntriesSetting);
}

std::vector<std::string> RestoringDollState::LoadStrList(const std::string& listName) {
    return LoadList<std::string>(listName, [](const std::string& key) { return PlayerPrefs::GetString(key); });
}

void RestoringDollState::SaveStrList(const std::string& listName, const std::vector<std::string>& list) {
    SaveList<std::string>(listName, list,
                          [](const std::string& key, const std::string& value) { PlayerPrefs::SetString(key, value); });
}

} // namespace game
