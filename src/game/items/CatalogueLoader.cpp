/*
 * Turns the catalogue's JSON files into detached object trees and answers questions about them.
 * Load hands an empty Catalogue to a builder, which reads the index, then each list with its
 * groups and items, then the dolls and the default outfit. Compact item entries are first expanded
 * to full object descriptions, so they and hand-written templates are built by the same engine
 * call. A bad entry is noted and reading goes on, so one pass reports as much as it can. Lists and
 * dolls are found by position, which is why failed ones still keep their place.
 */
#include "game/items/CatalogueLoader.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "game/items/CatalogueCheck.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace game {

using namespace engine;

namespace {

// The prefix is cut off before the lookup, and what is left must be exactly an item's identity.
constexpr std::string_view kItemPrefix = "catalogue/";

// Documents built with the catalogue see its items as templates "catalogue/GROUP/ITEM"; sprites,
// sounds and other templates come from the engine's resources (one cache for the whole game).
class CatalogueAssets final : public Resources {
public:
    // The base gets the same two roots, so documents loaded through this object come from the same
    // places as the game's own. Both references must outlive it.
    CatalogueAssets(Resources& base, const Catalogue& catalogue)
        : Resources(base.PackagedRoot(), base.OverlayRoot()), _base(base), _catalogue(catalogue) {}

    std::shared_ptr<Sprite> FindSprite(const std::string& name) override { return _base.FindSprite(name); }
    std::shared_ptr<AudioClip> FindAudio(const std::string& name) override { return _base.FindAudio(name); }
    // "catalogue/Tops_girl_1/Shirt" looks up "Tops_girl_1/Shirt" among the items read so far. A
    // prefixed name that is not found gives null and is not tried in the engine's resources.
    Object* FindTemplate(const std::string& name) override {
        if (name.rfind(kItemPrefix, 0) == 0) {
            EquippableItem* item = _catalogue.FindItem(std::string_view(name).substr(kItemPrefix.size()));
            return item ? item->GetObject() : nullptr;
        }
        return _base.FindTemplate(name);
    }

private:
    Resources& _base;
    const Catalogue& _catalogue;
};

std::string WithJson(const std::string& name) {
    // "boy_1" becomes "boy_1.json", and a name that already ends so is kept. The length test comes
    // first because size() - 5 would wrap round on a shorter name.
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0 ? name : name + ".json";
}

std::string Stem(const std::string& name) {
    std::string s = name;
    // The folder is cut before the extension, so a dot in a folder name does no harm: "v1.2/girl"
    // gives "girl". Only the last extension goes: "a.b.json" gives "a.b".
    if (auto slash = s.rfind('/'); slash != std::string::npos) s = s.substr(slash + 1);
    if (auto dot = s.rfind('.'); dot != std::string::npos) s = s.substr(0, dot);
    return s;
}

// A flag of the compact entry is a true-or-false field of EquippableItem that content sets, found
// in the item's reflection: a field added to the item is a flag without a second list.
bool IsItemFlag(const std::string& name) {
    const FieldInfo* field = EquippableItem::StaticType().FindField(name);
    return field && std::string_view(field->typeName) == FieldCodec<bool>::Name && !(field->flags & RuntimeOnly);
}

} // namespace

// Reads every catalogue file with a reader that collects all problems into one list, in reading
// order. Places read as the object and the key under it ("catalogue/boy_1.json: group 'Tops':
// icon: missing sprite 'x'"); a reader labels a document's own keys with the empty label, so they
// read as the key alone ("catalogue/catalogue.json: lists: ...").
class CatalogueBuilder {
public:
    CatalogueBuilder(Catalogue& catalogue, Resources& resources) : _c(catalogue), _assets(resources, catalogue) {}

    void Run(const std::string& index) {
        _c._index = WithJson(index);
        {
            JsonReader r(_c._index, JsonReader::Policy::CollectAll, &_problems);
            auto document = r.Label("");
            Json doc;
            // Without a readable index nothing else is tried; the catalogue stays empty and holds
            // the reason.
            if (ReadJson(r, index, doc)) r.Guard([&] { ReadIndex(r, doc); });
        }
        // The problems are copied over once, at the end, as plain text; until then the catalogue's
        // own list does not have them.
        for (const auto& p : _problems) _c._problems.emplace_back(p.what());
    }

private:
    void ReadIndex(JsonReader& r, const Json& doc) {
        if (!doc.is_object()) return (void)r.Problem("expected an object with \"lists\"");
        Keys(r, doc, {"lists", "dolls", "artComponents", "equippedByDefault"});
        // These come first whatever their place in the file, because AddArt adds them to each
        // drawn object while the lists are being read.
        if (doc.contains("artComponents")) {
            auto at = r.Key("artComponents");
            if (doc["artComponents"].is_array())
                _artComponents = doc["artComponents"];
            else
                r.Problem("expected an array of components");
        }
        {
            auto at = r.Key("lists");
            if (!doc.contains("lists") || !doc["lists"].is_array()) {
                r.Problem("expected an array of list files");
            } else {
                const Json& lists = doc["lists"];
                for (size_t i = 0; i < lists.size(); ++i) {
                    auto element = r.Index(i);
                    if (!lists[i].is_string()) {
                        r.Problem("expected a file name");
                        continue;
                    }
                    // The list is read on the spot with a reader of its own, so its problems land
                    // in the shared list between those of the index.
                    LoadList(lists[i].get<std::string>());
                }
            }
        }
        // Dolls and defaults follow the lists because both may name items: a doll through
        // "catalogue/..." templates, the defaults by identity.
        if (doc.contains("dolls")) {
            auto at = r.Key("dolls");
            LoadDolls(r, doc["dolls"]);
        }
        if (doc.contains("equippedByDefault")) {
            auto at = r.Key("equippedByDefault");
            LoadDefaults(r, doc["equippedByDefault"]);
        }
    }

    // The engine's message names the file (and the place of a syntax error).
    bool ReadJson(JsonReader& r, const std::string& name, Json& out) {
        // The result tells whether the load went through. On failure the problem is already
        // recorded, and callers skip the document.
        return r.Guard([&] { out = _assets.LoadJson(name); });
    }

    // Each key of the object at the reader's place that is not allowed is a problem of that object.
    static void Keys(JsonReader& r, const Json& j, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) r.Problem("unknown key '" + it.key() + "'");
        }
    }

    // A sprite named under `key`, or null (with a problem when it is named but missing).
    std::shared_ptr<Sprite> SpriteAt(JsonReader& r, const Json& j, const char* key, bool& failed) {
        // A key that is absent, null or an empty name means "no sprite" and is no problem. The
        // failed flag is only ever set here, never cleared, so a caller can pass one flag through
        // several reads and ask once at the end.
        if (!j.contains(key) || j[key].is_null()) return nullptr;
        auto at = r.Key(key);
        if (!j[key].is_string()) {
            r.Problem("expected a sprite name");
            failed = true;
            return nullptr;
        }
        const std::string name = j[key].get<std::string>();
        if (name.empty()) return nullptr;
        auto sprite = _assets.FindSprite(name);
        if (!sprite) {
            r.Problem("missing sprite '" + name + "'");
            failed = true;
        }
        return sprite;
    }

    // Slot numbers or names; out-of-range numbers are kept for the check (or the item's loading) to report.
    static Json Slots(JsonReader& r, const Json& j, const char* key, bool& failed) {
        // A bad element is left out and the others are kept, so the item can still be built. Names
        // and numbers may be mixed, and the result holds numbers alone.
        Json out = Json::array();
        if (!j.contains(key)) return out;
        auto at = r.Key(key);
        if (!j[key].is_array()) {
            r.Problem("expected an array of slots");
            failed = true;
            return out;
        }
        for (const auto& s : j[key]) {
            if (s.is_number_integer()) {
                out.push_back(s);
            } else if (s.is_string()) {
                if (auto slot = SlotFromName(s.get<std::string>()))
                    out.push_back(static_cast<int>(*slot));
                else {
                    r.Problem("unknown slot '" + s.get<std::string>() + "'");
                    failed = true;
                }
            } else {
                r.Problem("expected slot names or numbers");
                failed = true;
            }
        }
        return out;
    }

    void LoadList(const std::string& name) {
        Catalogue::ListEntry entry;
        entry.file = WithJson(name);
        // The root and its list component exist before the file is opened, so Lists can return a
        // component for each entry, even one whose file is broken.
        entry.root = Object::CreateDetached(Stem(name));
        auto* list = entry.root->AddComponent<EquippableItemGroupList>();
        JsonReader r(entry.file, JsonReader::Policy::CollectAll, &_problems);
        auto document = r.Label("");
        Json doc;
        if (ReadJson(r, name, doc)) r.Guard([&] { ReadList(r, doc, entry, *list); });
        // The entry is stored whether or not reading worked. If list 1 were dropped, list 2 would
        // move into its place and serve the wrong doll. Moving the entry moves the owning pointer,
        // not the object, so addresses noted in _failed stay good.
        _c._lists.push_back(std::move(entry));
    }

    void ReadList(JsonReader& r, const Json& doc, Catalogue::ListEntry& entry, EquippableItemGroupList& list) {
        if (!doc.is_object()) return (void)r.Problem("expected an object with \"groups\"");
        // The flag means the document was an object, not that its content is right; CheckLists
        // goes through a list only when it is set.
        entry.loaded = true;
        Keys(r, doc, {"icon", "groupLook", "groups"});
        bool failed = false;
        list.icon = SpriteAt(r, doc, "icon", failed);
        // A missing icon has been reported by now, and marking the root keeps the field checks
        // from reporting it a second time.
        if (failed) _c._failed.push_back(entry.root.get());
        GroupLook look;
        if (doc.contains("groupLook")) {
            auto at = r.Key("groupLook");
            if (doc["groupLook"].is_object()) {
                Keys(r, doc["groupLook"], {"icon", "bg", "bgSelected", "itemBg", "itemBgEquipped"});
                look = ReadLook(r, doc["groupLook"], look);
            } else {
                r.Problem("expected an object");
            }
        }
        auto at = r.Key("groups");
        if (!doc.contains("groups") || !doc["groups"].is_array()) return (void)r.Problem("expected an array of groups");
        const Json& groups = doc["groups"];
        for (size_t i = 0; i < groups.size(); ++i) {
            auto element = r.Index(i);
            EquippableItemGroup* group = nullptr;
            // Each group has its own guard, so an error thrown in one is recorded and the next is
            // still read.
            r.Guard([&] { group = LoadGroup(r, groups[i], look, entry, i); });
            if (group) list.groups.push_back(group);
        }
    }

    // The sprites of a group's buttons: the list's look, each replaced where the group names its own.
    struct GroupLook {
        std::shared_ptr<Sprite> icon, bg, bgSelected, itemBg, itemBgEquipped;
        bool failed = false;
    };
    GroupLook ReadLook(JsonReader& r, const Json& j, const GroupLook& base) {
        GroupLook look = base;
        // The copy must not inherit the base's failure, so that the flag tells about this object's
        // own sprites; LoadGroup looks at both flags.
        look.failed = false;
        const std::pair<const char*, std::shared_ptr<Sprite>*> fields[] = {{"icon", &look.icon},
                                                                           {"bg", &look.bg},
                                                                           {"bgSelected", &look.bgSelected},
                                                                           {"itemBg", &look.itemBg},
                                                                           {"itemBgEquipped", &look.itemBgEquipped}};
        // A key that is absent keeps the inherited sprite, while one that is present replaces it
        // even with nothing: "bg": null gives the group no background. A missing sprite also ends
        // up null, with the failed flag set.
        for (const auto& [key, sprite] : fields)
            if (j.contains(key)) *sprite = SpriteAt(r, j, key, look.failed);
        return look;
    }

    EquippableItemGroup* LoadGroup(JsonReader& r, const Json& j, const GroupLook& look, Catalogue::ListEntry& list,
                                   size_t index) {
        // Until the name is known, problems are placed by number, as in "group 2"; the label made
        // after the name check takes over from there.
        auto unnamed = r.Label("group " + std::to_string(index));
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            r.Problem("a group needs a \"name\"");
            return nullptr;
        }
        const std::string name = j["name"].get<std::string>();
        auto named = r.Label("group '" + name + "'");
        Keys(r, j, {"name", "icon", "bg", "bgSelected", "itemBg", "itemBgEquipped", "camera", "items"});
        const GroupLook own = ReadLook(r, j, look);
        // The object is created only after the name check, so a nameless entry leaves no empty
        // group in the list. Hanging it under the list's root is what lets the catalogue check
        // find it among the children.
        Object* object = Object::Create(name, list.root.get());
        auto* group = object->AddComponent<EquippableItemGroup>();
        group->icon = own.icon;
        group->bg = own.bg;
        group->bgSelected = own.bgSelected;
        group->itemBg = own.itemBg;
        group->itemBgEquipped = own.itemBgEquipped;
        // A sprite the look could not give was reported once, with the look.
        if (own.failed || look.failed) _c._failed.push_back(object);
        if (j.contains("camera")) {
            auto at = r.Key("camera");
            LoadCamera(r, j["camera"], *object);
        }
        if (j.contains("items")) {
            auto at = r.Key("items");
            const Json& items = j["items"];
            if (!items.is_array()) {
                r.Problem("expected an array of items");
            } else {
                for (size_t i = 0; i < items.size(); ++i) {
                    auto element = r.Index(i);
                    EquippableItem* item = nullptr;
                    // The group refers to the item, while the tree itself belongs to the
                    // catalogue's item entries. An item that could not be built is left out of the
                    // group.
                    r.Guard([&] { item = LoadItem(r, items[i], name, list.file, i); });
                    if (item) group->items.push_back(item);
                }
            }
        }
        return group;
    }

    // The framing of the group's tab: a camera child that only carries a position and a size.
    void LoadCamera(JsonReader& r, const Json& j, Object& group) {
        if (!j.is_object()) return (void)r.Problem("expected {\"position\": [x, y], \"size\": s}");
        Keys(r, j, {"position", "size"});
        Object* object = Object::Create("Camera", &group);
        auto* camera = object->AddComponent<Camera>();
        // The reads below report problems without returning a result, so the count before and
        // after shows whether one of them failed.
        const size_t problems = r.Problems().size();
        if (j.contains("position")) {
            auto at = r.Key("position");
            r.Guard([&] { LoadFloats(j["position"], &object->localPosition.x, 3, r); });
        }
        if (j.contains("size")) {
            auto at = r.Key("size");
            r.Read(j["size"], camera->orthographicSize);
        }
        if (r.Problems().size() != problems) _c._failed.push_back(object);
    }

    EquippableItem* LoadItem(JsonReader& r, const Json& j, const std::string& group, const std::string& file,
                             size_t index) {
        auto unnamed = r.Label(group + " item " + std::to_string(index));
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            r.Problem("an item needs a \"name\"");
            return nullptr;
        }
        const std::string name = j["name"].get<std::string>();
        // The identity joins the two names, as in "Tops_girl_1/Shirt", and is the key that
        // FindItem compares.
        const std::string identity = group + "/" + name;
        auto named = r.Label(identity);
        bool failed = false;
        Json object;
        // An entry takes one of two forms. With "template" it names a ready description and may
        // hold nothing but its name besides; otherwise the compact keys are expanded.
        if (j.contains("template")) {
            Keys(r, j, {"name", "template"});
            object = {{"template", j["template"]}, {"name", name}};
        } else {
            object = ExpandItem(r, j, name, identity, failed);
        }
        // The expanded description is no file of its own: its errors name the entry.
        std::unique_ptr<Object> root;
        if (!r.Guard([&] { root = BuildTemplateObject(object, r.File() + ": " + r.Place(), _assets); })) return nullptr;
        auto* item = root->GetComponent<EquippableItem>();
        // Refusing such an item here is what lets other code use the component of a stored entry
        // without testing it.
        if (!item) {
            r.Problem("the item's root carries no EquippableItem");
            return nullptr;
        }
        // A part that failed was reported with the entry's own words: its fields are not checked again.
        if (failed) root->Walk([&](Object& o) { _c._failed.push_back(&o); });
        // The item can be found from here on, so an entry can use another item as a template only
        // if that one was read earlier. The component pointer stays valid, because moving the root
        // changes its owner and not its address.
        _c._items.push_back({file, identity, std::move(root)});
        return item;
    }

    // The compact entry as an object description: EquippableItem, the art, hiding, variants.
    Json ExpandItem(JsonReader& r, const Json& j, const std::string& name, const std::string& identity, bool& failed) {
        Keys(r, j,
             {"name", "art", "order", "position", "slots", "icon", "iconColor", "flags", "value", "color", "hiddenBy",
              "variants", "components", "children"});
        Json record = {{"type", "EquippableItem"}, {"neededSlots", Slots(r, j, "slots", failed)}};
        // The name is written only when the sprite was found; a missing one leaves the field at
        // its default and sets the failed flag.
        if (auto icon = SpriteAt(r, j, "icon", failed)) record["iconSprite"] = icon->name;
        if (j.contains("iconColor")) record["iconColor"] = j["iconColor"];
        if (j.contains("value")) record["value_for_rate"] = j["value"];
        if (j.contains("color")) record["colorNumber"] = j["color"];
        bool hiding = false;
        if (j.contains("flags")) {
            auto at = r.Key("flags");
            if (!j["flags"].is_array()) {
                r.Problem("expected an array of flag names");
                failed = true;
            } else {
                for (const auto& f : j["flags"]) {
                    const std::string flag = f.is_string() ? f.get<std::string>() : std::string();
                    // "hiding" is no field of the item but a component of its own, so it is
                    // remembered and added after the art.
                    if (flag == "hiding") {
                        hiding = true;
                    } else if (IsItemFlag(flag)) {
                        // A flag can only switch a field on; one that is not listed keeps the
                        // default of EquippableItem.
                        record[flag] = true;
                    } else {
                        r.Problem("unknown flag '" + (f.is_string() ? flag : f.dump()) + "'");
                        failed = true;
                    }
                }
            }
        }
        const bool hasVariants = j.contains("variants");
        // The presence of the key decides, so an empty array still marks the item as having
        // variants, and the catalogue check then reports that it has none.
        if (hasVariants) record["haveChangedIcons"] = true;

        Json object = {{"name", name}, {"components", Json::array({record})}, {"children", Json::array()}};
        if (j.contains("position")) object["position"] = j["position"];
        // A renderer is added even when the named art is missing. The checks that ask for one
        // beside Hidden or for recolouring then stay quiet, and the missing sprite is the one
        // problem reported.
        if (auto art = SpriteAt(r, j, "art", failed); art || j.contains("art")) AddArt(object, art, j);
        Json hiddenBy = Slots(r, j, "hiddenBy", failed);
        // The key alone brings the component, even with an empty slot list.
        if (j.contains("hiddenBy")) object["components"].push_back({{"type", "Hidden"}, {"hiding_slots", hiddenBy}});
        if (hiding) object["components"].push_back({{"type", "Hiding"}});

        // Variants go in ahead of the entry's own children. As long as each one expands, variant i
        // is child i of the item, and extra children come after them.
        if (hasVariants) {
            auto at = r.Key("variants");
            const Json& variants = j["variants"];
            if (!variants.is_array()) {
                r.Problem("expected an array of variants");
                failed = true;
            } else {
                for (size_t i = 0; i < variants.size(); ++i) {
                    auto element = r.Index(i);
                    // A variant that could not be expanded comes back as JSON null and must not
                    // become a child.
                    if (auto v = ExpandVariant(r, variants[i], i, identity, failed); !v.is_null())
                        object["children"].push_back(v);
                }
            }
        }
        // The entry's own parts are appended to the generated ones and replace none of them. One
        // key that is not an array does not stop the other from being read.
        for (const char* key : {"components", "children"}) {
            if (!j.contains(key)) continue;
            auto at = r.Key(key);
            if (!j[key].is_array()) {
                r.Problem("expected an array");
                failed = true;
                continue;
            }
            for (const auto& e : j[key]) object[key].push_back(e);
        }
        return object;
    }

    // A sprite renderer for `art`, with the components every drawn catalogue object gets.
    void AddArt(Json& object, const std::shared_ptr<Sprite>& art, const Json& j) {
        Json renderer = {{"type", "SpriteRenderer"}};
        if (art) renderer["sprite"] = art->name;
        if (j.contains("order")) renderer["sortingOrder"] = j["order"];
        object["components"].push_back(renderer);
        // The shared components follow the renderer, so they come after it on the finished object
        // too.
        for (const auto& c : _artComponents) object["components"].push_back(c);
    }

    Json ExpandVariant(JsonReader& r, const Json& v, size_t index, const std::string& item, bool& failed) {
        auto unnamed = r.Label(item + " variant " + std::to_string(index));
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) {
            r.Problem("a variant needs a \"name\"");
            failed = true;
            // In a function returning Json this gives the null value that ExpandItem tests for.
            return nullptr;
        }
        auto named = r.Label(item + " variant '" + v["name"].get<std::string>() + "'");
        Keys(r, v, {"name", "art", "order", "position", "button"});
        Json child = {{"name", v["name"]}, {"components", Json::array()}};
        // The first variant shows until the panel opens the stored one.
        if (index > 0) child["active"] = false;
        if (v.contains("position")) child["position"] = v["position"];
        if (auto art = SpriteAt(r, v, "art", failed); art || v.contains("art")) AddArt(child, art, v);
        // The component is added even without a usable button sprite, since each child of an item
        // with variants has to carry one.
        Json irises = {{"type", "IconIrises"}};
        if (auto button = SpriteAt(r, v, "button", failed)) irises["colorSprite"] = button->name;
        child["components"].push_back(irises);
        return child;
    }

    void LoadDolls(JsonReader& r, const Json& j) {
        if (!j.is_object()) return (void)r.Problem("expected {\"girls\": [...], \"boys\": [...]}");
        Keys(r, j, {"girls", "boys"});
        // Girls are read before boys whatever their order in the file, so the entries stand in
        // that order as well.
        for (const char* kind : {"girls", "boys"}) {
            if (!j.contains(kind)) continue;
            auto at = r.Key(kind);
            const Json& names = j[kind];
            if (!names.is_array()) {
                r.Problem("expected an array of doll files");
                continue;
            }
            for (size_t i = 0; i < names.size(); ++i) {
                auto element = r.Index(i);
                Catalogue::DollEntry entry;
                // The flag is set before the name is examined, so an entry that is no file name
                // still counts for its kind.
                entry.boy = std::string(kind) == "boys";
                if (!names[i].is_string()) {
                    r.Problem("expected a file name");
                } else {
                    const std::string name = names[i].get<std::string>();
                    entry.file = WithJson(name);
                    // The key is the bare file name: "dolls/girl_1" gives "girl_1".
                    entry.key = Stem(entry.file);
                    // The doll file is read by a reader of its own, so its problems name it.
                    JsonReader dr(entry.file, JsonReader::Policy::CollectAll, &_problems);
                    auto document = dr.Label("");
                    Json doc;
                    if (ReadJson(dr, name, doc)) {
                        if (doc.is_object() && doc.contains("profile")) {
                            auto at = dr.Key("profile");
                            LoadProfile(dr, doc["profile"], entry.profile);
                            // The profile belongs to the catalogue and not to the object
                            // description, so it is taken out before the rest is built.
                            doc.erase("profile");
                        }
                        dr.Guard([&] { entry.root = BuildTemplateObject(doc, entry.file, _assets); });
                    }
                }
                // Failed dolls are stored too, with a null root. If the first of two boys is
                // broken, the second is still boy 2.
                _c._dolls.push_back(std::move(entry));
            }
        }
    }

    // {"ageDoll": 8, "growth_doll": 140, "hight_doll": 36}: whole numbers, none below 0.
    void LoadProfile(JsonReader& r, const Json& j, Catalogue::DollProfile& out) {
        if (!j.is_object()) return (void)r.Problem("expected {\"ageDoll\", \"growth_doll\", \"hight_doll\"}");
        Keys(r, j, {"ageDoll", "growth_doll", "hight_doll"});
        const std::pair<const char*, int*> fields[] = {
            {"ageDoll", &out.ageDoll}, {"growth_doll", &out.growth_doll}, {"hight_doll", &out.hight_doll}};
        for (const auto& [key, value] : fields) {
            if (!j.contains(key)) continue;
            auto at = r.Key(key);
            const Json& v = j[key];
            // The type is tested first, so 8.5 and "8" are refused before a number is read. The
            // range is tested as long long, so the conversion to int below cannot overflow. A
            // refused or absent value leaves the profile's default in place.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000) {
                r.Problem("expected a whole number from 0 to 1000");
                continue;
            }
            *value = v.get<int>();
        }
    }

    void LoadDefaults(JsonReader& r, const Json& j) {
        if (!j.is_array()) return (void)r.Problem("expected an array of item identities");
        for (size_t i = 0; i < j.size(); ++i) {
            auto element = r.Index(i);
            // An element that is not text is treated like an unknown item, and dump() shows it as
            // written: 7 gives "no item 7 in the catalogue".
            EquippableItem* item = j[i].is_string() ? _c.FindItem(j[i].get<std::string>()) : nullptr;
            if (!item)
                r.Problem("no item " + j[i].dump() + " in the catalogue");
            else
                _c._equippedByDefault.emplace_back(item);
        }
    }

    Catalogue& _c;
    // It refers to the catalogue being filled, so each stored item is at once available as a
    // template to the documents read after it.
    CatalogueAssets _assets;
    Json _artComponents = Json::array();
    // One list for all readers, which keeps the problems in reading order across files.
    std::vector<LoadError> _problems;
};

std::unique_ptr<Catalogue> Catalogue::Load(Resources& resources, const std::string& index) {
    // The result is never null: what went wrong is in its problem list, and what could be read is
    // there to use.
    auto catalogue = std::make_unique<Catalogue>();
    CatalogueBuilder(*catalogue, resources).Run(index);
    return catalogue;
}

std::vector<Ref<EquippableItemGroupList>> Catalogue::Lists() const {
    std::vector<Ref<EquippableItemGroupList>> out;
    // One element per list entry, in index order, so position k is list k even when its file
    // failed.
    for (const auto& l : _lists) out.emplace_back(l.root->GetComponent<EquippableItemGroupList>());
    return out;
}

EquippableItem* Catalogue::FindItem(std::string_view identity) const {
    // A linear search in reading order, so of two items with the same identity the first one wins.
    // An unknown identity gives null.
    for (const auto& i : _items)
        if (i.identity == identity) return i.root->GetComponent<EquippableItem>();
    return nullptr;
}

namespace {
std::vector<Ref<Doll>> DollsOf(const std::vector<Catalogue::DollEntry>& dolls, bool boys) {
    std::vector<Ref<Doll>> out;
    // A doll that failed gives an empty reference instead of being skipped, because Girl and Boy
    // turn an id into a position in this vector.
    for (const auto& d : dolls)
        if (d.boy == boys) out.emplace_back(d.root ? d.root->GetComponent<Doll>() : nullptr);
    return out;
}
} // namespace

std::vector<Ref<Doll>> Catalogue::Girls() const { return DollsOf(_dolls, false); }
std::vector<Ref<Doll>> Catalogue::Boys() const { return DollsOf(_dolls, true); }

Doll* Catalogue::Girl(int girlId) const {
    const auto girls = Girls();
    // Girls are numbered from 0. An id out of range gives null, and so does a girl whose template
    // did not load; callers cannot tell the two apart.
    return girlId >= 0 && girlId < static_cast<int>(girls.size()) ? girls[static_cast<size_t>(girlId)].Get() : nullptr;
}

Doll* Catalogue::Boy(int boyId) const {
    const auto boys = Boys();
    // Boys are numbered from 1, matching their lists: boy 1 is at position 0, and with two boys
    // the ids 0 and 3 give null.
    return boyId >= 1 && boyId <= static_cast<int>(boys.size()) ? boys[static_cast<size_t>(boyId - 1)].Get() : nullptr;
}

std::vector<const Catalogue::DollEntry*> Catalogue::GirlEntries() const {
    // The pointers lead into the catalogue's own entries and must not outlive it.
    std::vector<const DollEntry*> out;
    for (const auto& d : _dolls)
        if (!d.boy) out.push_back(&d);
    return out;
}

std::vector<const Catalogue::DollEntry*> Catalogue::BoyEntries() const {
    std::vector<const DollEntry*> out;
    for (const auto& d : _dolls)
        if (d.boy) out.push_back(&d);
    return out;
}

std::vector<Catalogue::City> Catalogue::Cities() const {
    std::vector<City> out;
    // Cities are read from the girl's list alone, the first one; an empty catalogue has none.
    if (_lists.empty() || !_lists.front().root) return out;
    const auto* list = _lists.front().root->GetComponent<EquippableItemGroupList>();
    if (!list) return out;
    for (const auto& group : list->groups) {
        if (!group) continue;
        for (const auto& item : group->items) {
            if (!item) continue;
            const auto& slots = item->neededSlots;
            // An item counts as a city when the background slot is among those it needs, whatever
            // group it is in and whatever else it occupies.
            if (std::find(slots.begin(), slots.end(), Slot::BackgroundPicture) == slots.end()) continue;
            // The key is the icon's bare name, so "cities/paris.png" would give "paris". Without
            // an icon it is empty, and the city is still returned so that the catalogue check can
            // report it.
            City city{ItemIdentity(*group, *item), item->iconSprite ? Stem(item->iconSprite->name) : "", item};
            out.push_back(std::move(city));
        }
    }
    return out;
}

bool Catalogue::FailedToLoad(const Object* o) const {
    // Objects are compared by address, which holds because their trees stay where they were built
    // for as long as the catalogue owns them.
    return std::find(_failed.begin(), _failed.end(), o) != _failed.end();
}

// --- the dress-up screen's catalogue ------------------------------------------------------------

std::unique_ptr<Catalogue> LoadDressUpCatalogue(Resources& resources) {
    // The check runs after loading and its lines follow the load problems, so the log shows
    // reading errors first. Problems are only logged: the catalogue is returned with whatever
    // could be read, and the closing line gives the totals.
    auto catalogue = Catalogue::Load(resources);
    auto problems = catalogue->LoadProblems();
    for (auto& p : CheckCatalogue(*catalogue)) problems.push_back(std::move(p));
    for (const auto& p : problems) Log::Error("Catalogue: " + p);
    Log::Info("Catalogue: " + std::to_string(catalogue->ListEntries().size()) + " lists, " +
              std::to_string(catalogue->ItemEntries().size()) + " items, " +
              std::to_string(catalogue->DollEntries().size()) + " dolls, " + std::to_string(problems.size()) +
              " problems");
    return catalogue;
}

} // namespace game
