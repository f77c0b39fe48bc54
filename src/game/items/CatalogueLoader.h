#pragma once
// The authored catalogue: the item lists (list 0 the girl's, list k the boy's whose profile id is k),
// their groups and items, and the doll templates. It is written compactly (docs/content-authoring.md)
// and expanded here into what the dress-up Parts expect: list and group objects carrying
// EquippableItemGroupList and EquippableItemGroup, and one template per item (root with
// EquippableItem, sprite renderer, Hidden / Hiding, variant children with IconIrises).
//
// Everything stays outside any scene: items are templates, cloned onto dolls when worn. Documents
// loaded with the catalogue (doll templates, full item templates) refer to an item as
// "template:catalogue/GROUP/ITEM".
//
// Loading never throws on bad content: each problem becomes one line naming the file and the
// object, and loading goes on with the rest.
#include "engine/core/Object.h"
#include "game/items/Doll.h"
#include "game/items/EquippableItemGroup.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

class Catalogue {
public:
    // Where one list, item or doll came from, for messages.
    struct ListEntry {
        std::string file;
        std::unique_ptr<engine::Object> root; // carries the list; its children are the group objects
        bool loaded = false;                  // false: the file could not be read, the list is empty
    };
    struct ItemEntry {
        std::string file;
        std::string identity; // "GROUP/ITEM"
        std::unique_ptr<engine::Object> root;
    };
    // The numbers of a doll's profile card, from the "profile" of the doll's file. Its texts are the
    // terms named after the doll's key ("Doll/girl_1/name").
    struct DollProfile {
        int ageDoll = 0;
        int growth_doll = 0; // height, cm
        int hight_doll = 0;  // shoe size
    };
    struct DollEntry {
        std::string file;
        std::string key; // the file's name without folder and ".json": names the doll's terms and pictures
        bool boy = false;
        DollProfile profile;
        std::unique_ptr<engine::Object> root;
    };
    // A city: a background item (slot BackgroundPicture) of the girl's list, in list order; its index
    // in Cities() is the city index the counters and the rewards strip count in.
    struct City {
        std::string identity; // "Cities_girl_1/City_1_paris"
        std::string key;      // the name of its thumbnail sprite ("paris"), which names its flight
        engine::Ref<EquippableItem> item;
    };

    // Loads `index` (default "catalogue/catalogue.json") and everything it names.
    static std::unique_ptr<Catalogue> Load(engine::Resources& resources,
                                           const std::string& index = "catalogue/catalogue.json");

    // In list order; a list whose file failed is there, empty, so that list k stays boy k's.
    [[nodiscard]] std::vector<engine::Ref<EquippableItemGroupList>> Lists() const;
    // The first item registered under "GROUP/ITEM", or null.
    [[nodiscard]] EquippableItem* FindItem(std::string_view identity) const;
    // Doll templates in profile order: girl i is Girls()[i]; boy id k is Boys()[k - 1].
    [[nodiscard]] std::vector<engine::Ref<Doll>> Girls() const;
    [[nodiscard]] std::vector<engine::Ref<Doll>> Boys() const;
    // The template of girl id `girlId` / boy id `boyId` by those rules; null for an id the catalogue lacks.
    [[nodiscard]] Doll* Girl(int girlId) const;
    [[nodiscard]] Doll* Boy(int boyId) const;
    // The entries behind Girls() and Boys(), in the same order (for the profile cards).
    [[nodiscard]] std::vector<const DollEntry*> GirlEntries() const;
    [[nodiscard]] std::vector<const DollEntry*> BoyEntries() const;
    [[nodiscard]] std::vector<City> Cities() const;
    // Items a new couple wears, as the index names them.
    [[nodiscard]] const std::vector<engine::Ref<EquippableItem>>& EquippedByDefault() const {
        return _equippedByDefault;
    }

    // Problems met while loading (files, syntax, unknown keys, missing sprites or items).
    [[nodiscard]] const std::vector<std::string>& LoadProblems() const { return _problems; }

    [[nodiscard]] const std::string& IndexFile() const { return _index; }
    [[nodiscard]] const std::vector<ListEntry>& ListEntries() const { return _lists; }
    [[nodiscard]] const std::vector<ItemEntry>& ItemEntries() const { return _items; }
    [[nodiscard]] const std::vector<DollEntry>& DollEntries() const { return _dolls; }
    // Objects whose description failed to load in part (for an item, every object of it); their
    // fields are not checked again.
    [[nodiscard]] bool FailedToLoad(const engine::Object* o) const;

private:
    friend class CatalogueBuilder;
    std::string _index;
    std::vector<ListEntry> _lists;
    std::vector<ItemEntry> _items;
    std::vector<DollEntry> _dolls;
    std::vector<engine::Ref<EquippableItem>> _equippedByDefault;
    std::vector<std::string> _problems;
    std::vector<const engine::Object*> _failed;
};

// The packaged catalogue for the dress-up screen, with its load problems and the checks of
// CheckCatalogue written to the error log, each one line. The composition loads it once per engine
// (on first use) and the application container keeps it while the engine lives, so run-time changes
// to templates, such as `locking`, last as long; screens receive it through their Construct.
std::unique_ptr<Catalogue> LoadDressUpCatalogue(engine::Resources& resources);

} // namespace game
