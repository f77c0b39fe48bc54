#pragma once
// RestoringDollState: the outfit store. Per couple it keeps the list of worn items (a counted list
// of identities "group/item") and, per recoloured sprite or item with variants, the choice made;
// `tempSave` is the outfit of the couple being dressed that is not written yet (the rating panel
// writes it with SaveNow).
//
// Counted list L: count under "alst_" + L + "_cnt", element i under "alst_" + L + "_" + i. Saving a
// shorter list deletes the element keys it no longer uses. The count is read through StoredCount (at
// most the "maxStoredListEntries" setting).
#include "engine/core/Engine.h"
#include "game/persistence/Keys.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// A stored outfit element that is not "group/item".
class SplittingError : public std::runtime_error {
public:
    SplittingError() : std::runtime_error("Splitting error") {}
};

class RestoringDollState {
public:
    // One saved worn item.
    struct Item {
        std::string full;      // the item's identity: group object name + "/" + item object name
        std::string groupName; // the two halves of `full`
        std::string itemName;

        // Throws SplittingError unless `str` splits on "/" into exactly two parts.
        void SetFromString(const std::string& str);
        [[nodiscard]] static Item FromString(const std::string& str);
        [[nodiscard]] const std::string& ToString() const { return full; }
        bool operator==(const Item&) const = default;
    };

    // The one of the current engine: the application container holds it (made on first use), and
    // screens receive it through their Construct. Throws std::logic_error without a container.
    static RestoringDollState& Inst();

    std::vector<Item> tempSave;
    const std::string strEquippedItemsList = keys::EquippedItemsListPattern;

    // Appends the identity unless `tempSave` holds it ("Alredy added!" on the error log). The couple
    // id is not used: `tempSave` always belongs to the couple being dressed. An identity that is not
    // "group/item" is not recorded (a "Splitting error" line on the error log instead).
    void AddToSaved(const std::string& prefabId, int coupleId);
    // Removes every entry with that identity.
    void RemoveFromSaved(const std::string& prefabId, int coupleId);
    void ClearTempSave();
    void SaveEquipped(int coupleId, const std::vector<Item>& list);
    // SaveEquipped(coupleId, tempSave), then ClearTempSave().
    void SaveNow(int coupleId);
    // Stores an empty outfit for the couple.
    void ClearSaved(int coupleId);
    [[nodiscard]] int GetSavedCount(int coupleId) const;
    // The couple's stored outfit. An element that is not "group/item" is skipped with a
    // "Splitting error" line on the error log naming its key, so one bad element does not keep the
    // couple from being played; the stored list itself is left as it is.
    [[nodiscard]] std::vector<Item> LoadEquipped(int coupleId) const;
    // 1 (the boy) for a group name "A_x_B" of three parts whose middle part is not "girl", else 0.
    [[nodiscard]] static int DollNumberByItemGroup(const std::string& groupName);

    // Hue chosen for the recoloured sprite whose object is named `name` (float under name_c).
    void SaveItemColorCount(const std::string& name, float colorCount, int coupleId);
    [[nodiscard]] float GetItemColorCount(const std::string& name, int coupleId) const;
    // Index of the chosen variant of the displayed copy named `name` (integer under name_c).
    void SaveEyesPuple(const std::string& name, int coupleId, int number);
    [[nodiscard]] int LoadEyeespuple(const std::string& name, int coupleId) const;

    // The counted list encoding for any element type. A missing function raises "saveFunc can't be
    // empty" / "loadFunc can't be empty" (std::invalid_argument).
    template <class T>
    static std::vector<T> LoadList(const std::string& listName,
                                   const std::function<T(const std::string& key)>& loadFunc);
    template <class T>
    static void SaveList(const std::string& listName, const std::vector<T>& saveList,
                         const std::function<void(const std::string& key, const T& element)>& saveFunc);
    [[nodiscard]] static int GetListCount(const std::string& listName);
    [[nodiscard]] static std::vector<std::string> LoadStrList(const std::string& listName);
    static void SaveStrList(const std::string& listName, const std::vector<std::string>& list);
};

template <class T>
std::vector<T> RestoringDollState::LoadList(const std::string& listName,
                                            const std::function<T(const std::string& key)>& loadFunc) {
    if (!loadFunc) throw std::invalid_argument("loadFunc can't be empty");
    const int n = GetListCount(listName);
    std::vector<T> out;
    out.reserve(n > 0 ? static_cast<size_t>(n) : 0);
    for (int i = 0; i < n; ++i) out.push_back(loadFunc(keys::CountedListElement(listName, i)));
    return out;
}

template <class T>
void RestoringDollState::SaveList(const std::string& listName, const std::vector<T>& saveList,
                                  const std::function<void(const std::string& key, const T& element)>& saveFunc) {
    if (!saveFunc) throw std::invalid_argument("saveFunc can't be empty");
    const int old = GetListCount(listName);
    const int n = static_cast<int>(saveList.size());
    for (int i = 0; i < n; ++i) saveFunc(keys::CountedListElement(listName, i), saveList[static_cast<size_t>(i)]);
    for (int i = n; i < old; ++i) engine::PlayerPrefs::DeleteKey(keys::CountedListElement(listName, i));
    engine::PlayerPrefs::SetInt(keys::CountedListCount(listName), n);
}

} // namespace game
