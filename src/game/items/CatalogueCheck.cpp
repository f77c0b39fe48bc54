/*
 * Walks a loaded catalogue and gathers a readable line for each broken content rule, changing
 * nothing in the catalogue itself. One Checker serves one call: Run goes through lists, items,
 * dolls and cities in that order, and the checks append to a shared list of problems. Parts that
 * did not load are passed over, since the loader has already reported them.
 */
#include "game/items/CatalogueCheck.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/Hidden.h"
#include "game/items/IconIrises.h"
#include "game/persistence/RestoringDollState.h"

#include <algorithm>
#include <map>
#include <utility>

namespace game {

using namespace engine;

namespace {

class Checker {
public:
    // The catalogue is held by reference and must outlive the checker.
    explicit Checker(const Catalogue& c) : _c(c) {}

    // The problems are moved out at the end, so a checker is good for one run.
    std::vector<std::string> Run() {
        CheckLists();
        for (const auto& item : _c.ItemEntries()) CheckItem(item);
        CheckDolls();
        CheckCities();
        return std::move(_problems);
    }

private:
    void Problem(const std::string& file, const std::string& object, const std::string& what) {
        _problems.push_back(file + ": " + object + ": " + what);
    }

    // The engine's field checks of every component of a tree; `label` names a tree whose root path
    // alone would not say where it is (an item: its identity).
    void Fields(const std::string& file, Object& root, const std::string& label = {}) {
        // With a label the line starts "file: GROUP/ITEM: ", without one just "file: "; the text
        // after it comes from the engine's field check.
        const std::string prefix = file + ": " + (label.empty() ? std::string() : label + ": ");
        root.Walk([&](Object& o) {
            if (_c.FailedToLoad(&o)) return;
            for (const auto& comp : o.Components()) {
                std::vector<std::string> lines;
                ValidateComponent(*comp, lines);
                for (auto& l : lines) _problems.push_back(prefix + l);
            }
        });
    }

    void CheckLists() {
        std::map<std::string, std::string> groupFiles; // group name -> file of its first use
        for (size_t index = 0; index < _c.ListEntries().size(); ++index) {
            const auto& list = _c.ListEntries()[index];
            // A list whose document could not be read has no groups to judge. It still takes up
            // its index, so the lists after it are compared with the right doll.
            if (!list.loaded) continue;
            Fields(list.file, *list.root);
            for (const auto& child : list.root->Children()) {
                const std::string& name = child->Name();
                const std::string object = "group '" + name + "'";
                if (name.find('/') != std::string::npos)
                    Problem(list.file, object, "group name holds '/', which splits the identities of its items");
                // emplace leaves an existing entry alone, so a third use of a name is still
                // reported against the file that used it first. The map lives across the lists
                // because uniqueness holds for the whole catalogue, not per list.
                if (auto [it, fresh] = groupFiles.emplace(name, list.file); !fresh)
                    Problem(list.file, object,
                            "group name already used in " + it->second + "; group names are unique in the catalogue");
                // A saved outfit is worn again on the doll its group names.
                const int doll = RestoringDollState::DollNumberByItemGroup(name);
                // List 0 must map to doll 0 and each later list to doll 1. A group in list 2 whose
                // name maps to 0 is reported, because its items would come back on the girl when
                // an outfit is restored.
                if (doll != (index == 0 ? 0 : 1))
                    Problem(list.file, object,
                            std::string("a saved outfit puts this group's items on the ") + (doll ? "boy" : "girl") +
                                ", but the group is in the " + (index == 0 ? "girl's" : "boy's") +
                                " list: name it KIND_" + (index == 0 ? "girl" : "boy") + "_N (three parts)");
                CheckGroupItems(list.file, *child);
            }
            // This runs once per list, after its groups: clothes in different lists are worn by
            // different dolls and need no common slot.
            CheckMiddleCloth(list.file, *list.root);
        }
        const size_t boys = BoyCount();
        // With two boys, three lists are needed; more lists than that are accepted.
        if (_c.ListEntries().size() < boys + 1)
            Problem(_c.IndexFile(), "lists",
                    std::to_string(_c.ListEntries().size()) + " lists for " + std::to_string(boys) +
                        " boys: list 0 is the girl's and list k boy k's, so " + std::to_string(boys + 1) +
                        " are needed");
    }

    void CheckGroupItems(const std::string& file, const Object& groupObject) {
        const auto* group = groupObject.GetComponent<EquippableItemGroup>();
        if (!group) return;
        // Names are counted per group, so the same item name in two groups is fine: the identities
        // differ by their group part.
        std::map<std::string, int> seen;
        for (const auto& ref : group->items) {
            const EquippableItem* item = ref.Get();
            if (!item) continue;
            const std::string& name = item->GetObject()->Name();
            const std::string object = groupObject.Name() + "/" + name;
            if (name.find('/') != std::string::npos)
                Problem(file, object,
                        "item name holds '/', which splits its identity: a saved outfit could not name it");
            // Testing for exactly 2 reports a repeated name once, however many more items carry
            // it.
            if (++seen[name] == 2)
                Problem(file, object, "a second item of that name in the group; item names are unique within a group");
        }
    }

    // Skirts, shorts and trousers are drawn on the same part of the body: two worn at once show as a
    // band of one over the other, so each pair must share a slot and wearing one takes off the other.
    void CheckMiddleCloth(const std::string& file, const Object& listRoot) {
        // The clothes are gathered from the whole list first, because a skirt and a pair of
        // trousers in different groups can clash as well.
        std::vector<std::pair<std::string, const EquippableItem*>> cloth;
        for (const auto& groupObject : listRoot.Children()) {
            const auto* group = groupObject->GetComponent<EquippableItemGroup>();
            if (!group) continue;
            for (const auto& ref : group->items)
                if (const EquippableItem* item = ref.Get(); item && item->middle_cloth)
                    cloth.emplace_back(groupObject->Name() + "/" + item->GetObject()->Name(), item);
        }
        // Starting b after a visits each pair once: three items give the pairs 0-1, 0-2 and 1-2.
        for (size_t a = 0; a < cloth.size(); ++a)
            for (size_t b = a + 1; b < cloth.size(); ++b) {
                const auto& sa = cloth[a].second->neededSlots;
                const auto& sb = cloth[b].second->neededSlots;
                // One common slot is enough. Slots {3, 4} and {4, 5} share 4 and pass; {3} and {5}
                // do not. An item without slots shares none, so it is reported with each other
                // middle cloth item of the list.
                const bool shared = std::any_of(sa.begin(), sa.end(),
                                                [&](Slot s) { return std::find(sb.begin(), sb.end(), s) != sb.end(); });
                if (!shared)
                    Problem(file, cloth[a].first,
                            "middle_cloth like '" + cloth[b].first +
                                "' but no slot in common: both can be worn at once, one over the other");
            }
    }

    void CheckSlots(const std::string& file, const std::string& object, const std::vector<Slot>& slots,
                    const char* field) {
        // An empty list passes here without a word. Valid numbers run from 0 to NUM_OF - 1; the
        // loader lets other numbers through so that they can be named together with their item.
        for (Slot s : slots)
            if (!IsSlot(s))
                Problem(file, object,
                        std::string(field) + ": " + std::to_string(static_cast<int>(s)) + " is no slot (0 to " +
                            std::to_string(NUM_OF - 1) + ")");
    }

    void CheckItem(const Catalogue::ItemEntry& entry) {
        Object& root = *entry.root;
        const std::string& file = entry.file;
        const std::string& object = entry.identity;
        Fields(file, root, object);
        // The pointer needs no test: the loader refuses an item whose root has no EquippableItem,
        // so each entry here has one.
        const auto* item = root.GetComponent<EquippableItem>();
        CheckSlots(file, object, item->neededSlots, "slots");
        // The walk includes the root, and comparing addresses tells it from the objects below.
        // Hiding and Hidden count on the root alone, so a marker further down is reported with its
        // path.
        root.Walk([&](Object& o) {
            const bool isRoot = &o == &root;
            if (auto* hidden = o.GetComponent<Hidden>()) {
                CheckSlots(file, object, hidden->hiding_slots, "hiddenBy");
                if (!isRoot)
                    Problem(file, object, "Hidden on '" + o.Path() + "' has no effect: it belongs on the item's root");
                else if (!o.GetComponent<SpriteRenderer>())
                    Problem(file, object, "Hidden needs a sprite renderer beside it (give the item art)");
            }
            if (!isRoot && o.GetComponent<Hiding>())
                Problem(file, object,
                        "Hiding marker on '" + o.Path() + "' has no effect: the hiding rule reads the template's root");
        });
        if (item->colorized && item->haveChangedIcons)
            Problem(file, object,
                    "recolourable (colorized) and with variants: the colour and the variant "
                    "would both be stored under '" +
                        root.Name() + "(Clone)_<couple>'");
        if (item->colorized && !root.GetComponent<SpriteRenderer>())
            Problem(file, object, "colorized, but its root has no sprite renderer to recolour");
        // The child matters only when the item is not recoloured itself. The child count is tested
        // first, so that Child(0) is not asked of a root without children.
        if (!item->colorized && item->colorizedChild &&
            (root.ChildCount() == 0 || !root.Child(0)->GetComponent<SpriteRenderer>()))
            Problem(file, object, "colorizedChild, but its first child has no sprite renderer to recolour");
        if (item->haveChangedIcons) {
            if (root.ChildCount() == 0)
                Problem(file, object, "has variants (haveChangedIcons) but no variant children");
            // With variants, each direct child is taken for one, including extra children the
            // entry added by hand, so those need an IconIrises too.
            for (const auto& child : root.Children())
                if (!child->GetComponent<IconIrises>())
                    Problem(file, object,
                            "variant '" + child->Name() + "' has no IconIrises (the sprite of its button)");
        }
    }

    size_t BoyCount() const {
        size_t n = 0;
        // Entries count even when their doll failed to load, because a broken boy still takes a
        // number and a list.
        for (const auto& d : _c.DollEntries()) n += d.boy ? 1 : 0;
        return n;
    }

    void CheckDolls() {
        for (const auto& d : _c.DollEntries()) {
            // A doll without a root failed while it was being read and has its problem already.
            if (!d.root) continue;
            const std::string object = "doll '" + d.root->Name() + "'";
            Fields(d.file, *d.root);
            const auto* doll = d.root->GetComponent<Doll>();
            if (!doll) {
                Problem(d.file, object, "no Doll on the template's root");
                // Without the Doll the remaining rules have nothing to hold for, so one line
                // stands for this template.
                continue;
            }
            const char* tag = d.boy ? "PlayerMan" : "PlayerGirl";
            if (!d.root->CompareTag(tag))
                Problem(d.file, object,
                        "tagged '" + d.root->Tag() + "', but the outfit checks find this doll by the tag '" + tag +
                            "'");
            for (const auto& child : d.root->Children())
                if (!child->GetComponent<EquippableItem>())
                    Problem(d.file, object,
                            "direct child '" + child->Name() +
                                "' is no displayed copy (no EquippableItem); the outfit checks take every "
                                "direct child for one: keep the body on the doll's own object or lower");
            // Unlike on items, the root gets no exception here: a marker anywhere in a doll
            // template is reported.
            d.root->Walk([&](Object& o) {
                if (o.GetComponent<Hidden>() || o.GetComponent<Hiding>())
                    Problem(d.file, object, "Hidden / Hiding on '" + o.Path() + "' have no effect outside an item");
            });
        }
    }

    // The city panel and the air map are built from the cities; a city's thumbnail names its flight.
    void CheckCities() {
        std::map<std::string, std::string> keys; // thumbnail name -> identity of its first city
        // Cities are taken from the first list, so its file is the one to name; the index file
        // stands in when there are no lists.
        const std::string file = _c.ListEntries().empty() ? _c.IndexFile() : _c.ListEntries().front().file;
        for (const auto& city : _c.Cities()) {
            const std::string object = "city '" + city.identity + "'";
            if (city.key.empty()) {
                Problem(file, object, "no icon: its thumbnail shows it on the city panel and names its flight");
                // Skipping here keeps the empty key out of the map, where a second city without an
                // icon would also be reported as a duplicate.
                continue;
            }
            if (auto [it, fresh] = keys.emplace(city.key, city.identity); !fresh)
                Problem(file, object,
                        "thumbnail '" + city.key + "' already names the city '" + it->second +
                            "'; each city needs its own (it names the air map's flight)");
        }
    }

    const Catalogue& _c;
    std::vector<std::string> _problems;
};

} // namespace

std::vector<std::string> CheckCatalogue(const Catalogue& catalogue) { return Checker(catalogue).Run(); }

} // namespace game
