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
#include <set>

namespace game {

using namespace engine;

namespace {

constexpr std::string_view kItemPrefix = "catalogue/";

// Documents built with the catalogue see its items as templates "catalogue/GROUP/ITEM"; sprites,
// sounds and other templates come from the engine's resources (one cache for the whole game).
class CatalogueAssets final : public Resources {
public:
    CatalogueAssets(Resources& base, const Catalogue& catalogue)
        : Resources(base.PackagedRoot(), base.OverlayRoot()), _base(base), _catalogue(catalogue) {}

    std::shared_ptr<Sprite> FindSprite(const std::string& name) override { return _base.FindSprite(name); }
    std::shared_ptr<AudioClip> FindAudio(const std::string& name) override { return _base.FindAudio(name); }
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
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0 ? name : name + ".json";
}

std::string Stem(const std::string& name) {
    std::string s = name;
    if (auto slash = s.rfind('/'); slash != std::string::npos) s = s.substr(slash + 1);
    if (auto dot = s.rfind('.'); dot != std::string::npos) s = s.substr(0, dot);
    return s;
}

// Where a problem is: file and object.
struct Where {
    std::string file;
    std::string object;
    [[nodiscard]] std::string Label() const { return object.empty() ? file : file + ": " + object; }
    [[nodiscard]] std::string Line(const std::string& what) const { return Label() + ": " + what; }
};

} // namespace

class CatalogueBuilder {
public:
    CatalogueBuilder(Catalogue& catalogue, Resources& resources) : _c(catalogue), _assets(resources, catalogue) {}

    void Run(const std::string& index) {
        _c._index = WithJson(index);
        const Where where{_c._index, ""};
        Json doc;
        if (!ReadJson(index, doc)) return;
        if (!doc.is_object()) return Problem(where, "expected an object with \"lists\"");
        Keys(doc, where, {"lists", "dolls", "artComponents", "equippedByDefault"});
        if (doc.contains("artComponents")) {
            if (doc["artComponents"].is_array())
                _artComponents = doc["artComponents"];
            else
                Problem(where, "artComponents: expected an array of components");
        }
        if (!doc.contains("lists") || !doc["lists"].is_array()) {
            Problem(where, "lists: expected an array of list files");
        } else {
            for (const auto& name : doc["lists"]) {
                if (!name.is_string()) {
                    Problem(where, "lists: expected file names");
                    continue;
                }
                LoadList(name.get<std::string>());
            }
        }
        if (doc.contains("dolls")) LoadDolls(doc["dolls"], where);
        if (doc.contains("equippedByDefault")) LoadDefaults(doc["equippedByDefault"], where);
    }

private:
    void Problem(const Where& where, const std::string& what) { _c._problems.push_back(where.Line(what)); }

    bool ReadJson(const std::string& name, Json& out) {
        try {
            out = _assets.LoadJson(name);
            return true;
        } catch (const LoadError& e) {
            // The engine's message names the file (and the place of a syntax error).
            _c._problems.emplace_back(e.what());
            return false;
        }
    }

    void Keys(const Json& j, const Where& where, std::initializer_list<const char*> allowed) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) Problem(where, "unknown key '" + it.key() + "'");
        }
    }

    // A sprite named under `key`, or null (with a problem when it is named but missing).
    std::shared_ptr<Sprite> SpriteAt(const Json& j, const char* key, const Where& where, bool& failed) {
        if (!j.contains(key) || j[key].is_null()) return nullptr;
        if (!j[key].is_string()) {
            Problem(where, std::string(key) + ": expected a sprite name");
            failed = true;
            return nullptr;
        }
        const std::string name = j[key].get<std::string>();
        if (name.empty()) return nullptr;
        auto sprite = _assets.FindSprite(name);
        if (!sprite) {
            Problem(where, std::string(key) + ": missing sprite '" + name + "'");
            failed = true;
        }
        return sprite;
    }

    // Slot numbers or names; out-of-range numbers are kept for the check to report.
    Json Slots(const Json& j, const char* key, const Where& where, bool& failed) {
        Json out = Json::array();
        if (!j.contains(key)) return out;
        if (!j[key].is_array()) {
            Problem(where, std::string(key) + ": expected an array of slots");
            failed = true;
            return out;
        }
        for (const auto& s : j[key]) {
            if (s.is_number_integer()) {
                out.push_back(s.get<int>());
            } else if (s.is_string()) {
                if (auto slot = SlotFromName(s.get<std::string>()))
                    out.push_back(static_cast<int>(*slot));
                else {
                    Problem(where, std::string(key) + ": unknown slot '" + s.get<std::string>() + "'");
                    failed = true;
                }
            } else {
                Problem(where, std::string(key) + ": expected slot names or numbers");
                failed = true;
            }
        }
        return out;
    }

    void LoadList(const std::string& name) {
        Catalogue::ListEntry entry;
        entry.file = WithJson(name);
        entry.root = Object::CreateDetached(Stem(name));
        auto* list = entry.root->AddComponent<EquippableItemGroupList>();
        const Where where{entry.file, ""};
        Json doc;
        if (ReadJson(name, doc)) {
            if (!doc.is_object()) {
                Problem(where, "expected an object with \"groups\"");
            } else {
                entry.loaded = true;
                Keys(doc, where, {"icon", "groupLook", "groups"});
                bool failed = false;
                list->icon = SpriteAt(doc, "icon", where, failed);
                if (failed) _c._failed.push_back(entry.root.get());
                GroupLook look;
                if (doc.contains("groupLook")) {
                    const Where at{entry.file, "groupLook"};
                    if (doc["groupLook"].is_object())
                        look = ReadLook(doc["groupLook"], at, look);
                    else
                        Problem(where, "groupLook: expected an object");
                    Keys(doc["groupLook"], at, {"icon", "bg", "bgSelected", "itemBg", "itemBgEquipped"});
                }
                if (!doc.contains("groups") || !doc["groups"].is_array()) {
                    Problem(where, "groups: expected an array of groups");
                } else {
                    for (size_t i = 0; i < doc["groups"].size(); ++i)
                        if (auto* g = LoadGroup(doc["groups"][i], look, entry, i)) list->groups.push_back(g);
                }
            }
        }
        _c._lists.push_back(std::move(entry));
    }

    // The sprites of a group's buttons: the list's look, each replaced where the group names its own.
    struct GroupLook {
        std::shared_ptr<Sprite> icon, bg, bgSelected, itemBg, itemBgEquipped;
        bool failed = false;
    };
    GroupLook ReadLook(const Json& j, const Where& where, const GroupLook& base) {
        GroupLook look = base;
        look.failed = false;
        const std::pair<const char*, std::shared_ptr<Sprite>*> fields[] = {{"icon", &look.icon},
                                                                           {"bg", &look.bg},
                                                                           {"bgSelected", &look.bgSelected},
                                                                           {"itemBg", &look.itemBg},
                                                                           {"itemBgEquipped", &look.itemBgEquipped}};
        for (const auto& [key, sprite] : fields)
            if (j.contains(key)) *sprite = SpriteAt(j, key, where, look.failed);
        return look;
    }

    EquippableItemGroup* LoadGroup(const Json& j, const GroupLook& look, Catalogue::ListEntry& list, size_t index) {
        Where where{list.file, "group " + std::to_string(index)};
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            Problem(where, "a group needs a \"name\"");
            return nullptr;
        }
        const std::string name = j["name"].get<std::string>();
        where.object = "group '" + name + "'";
        Keys(j, where, {"name", "icon", "bg", "bgSelected", "itemBg", "itemBgEquipped", "camera", "items"});
        const GroupLook own = ReadLook(j, where, look);
        Object* object = Object::Create(name, list.root.get());
        auto* group = object->AddComponent<EquippableItemGroup>();
        group->icon = own.icon;
        group->bg = own.bg;
        group->bgSelected = own.bgSelected;
        group->itemBg = own.itemBg;
        group->itemBgEquipped = own.itemBgEquipped;
        // A sprite the look could not give was reported once, with the look.
        if (own.failed || look.failed) _c._failed.push_back(object);
        if (j.contains("camera")) LoadCamera(j["camera"], *object, {list.file, where.object + " camera"});
        if (j.contains("items")) {
            if (!j["items"].is_array()) {
                Problem(where, "items: expected an array of items");
            } else {
                for (size_t i = 0; i < j["items"].size(); ++i)
                    if (auto* item = LoadItem(j["items"][i], name, list.file, i)) group->items.push_back(item);
            }
        }
        return group;
    }

    // The framing of the group's tab: a camera child that only carries a position and a size.
    void LoadCamera(const Json& j, Object& group, const Where& where) {
        if (!j.is_object()) return Problem(where, "expected {\"position\": [x, y], \"size\": s}");
        Keys(j, where, {"position", "size"});
        Object* object = Object::Create("Camera", &group);
        auto* camera = object->AddComponent<Camera>();
        LoadContext ctx(where.file, &_assets);
        try {
            if (j.contains("position")) FieldCodec<Vec3>::Load(j["position"], object->localPosition, ctx);
            if (j.contains("size")) FieldCodec<float>::Load(j["size"], camera->orthographicSize, ctx);
        } catch (const LoadError&) {
            Problem(where, "expected {\"position\": [x, y], \"size\": s}");
            _c._failed.push_back(object);
        }
    }

    EquippableItem* LoadItem(const Json& j, const std::string& group, const std::string& file, size_t index) {
        Where where{file, group + " item " + std::to_string(index)};
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            Problem(where, "an item needs a \"name\"");
            return nullptr;
        }
        const std::string name = j["name"].get<std::string>();
        const std::string identity = group + "/" + name;
        where.object = identity;
        bool failed = false;
        Json object;
        if (j.contains("template")) {
            Keys(j, where, {"name", "template"});
            object = {{"template", j["template"]}, {"name", name}};
        } else {
            object = ExpandItem(j, name, where, failed);
        }
        std::unique_ptr<Object> root;
        try {
            root = BuildTemplateObject(object, where.Label(), _assets);
        } catch (const LoadError& e) {
            _c._problems.emplace_back(e.what());
            return nullptr;
        }
        auto* item = root->GetComponent<EquippableItem>();
        if (!item) {
            Problem(where, "the item's root carries no EquippableItem");
            return nullptr;
        }
        // A part that failed was reported with the entry's own words: its fields are not checked again.
        if (failed) root->Walk([&](Object& o) { _c._failed.push_back(&o); });
        _c._items.push_back({file, identity, std::move(root)});
        return item;
    }

    // The compact entry as an object description: EquippableItem, the art, hiding, variants.
    Json ExpandItem(const Json& j, const std::string& name, const Where& where, bool& failed) {
        Keys(j, where,
             {"name", "art", "order", "position", "slots", "icon", "iconColor", "flags", "value", "color", "hiddenBy",
              "variants", "components", "children"});
        Json record = {{"type", "EquippableItem"}, {"neededSlots", Slots(j, "slots", where, failed)}};
        if (auto icon = SpriteAt(j, "icon", where, failed)) record["iconSprite"] = icon->name;
        if (j.contains("iconColor")) record["iconColor"] = j["iconColor"];
        if (j.contains("value")) record["value_for_rate"] = j["value"];
        if (j.contains("color")) record["colorNumber"] = j["color"];
        bool hiding = false;
        if (j.contains("flags")) {
            if (!j["flags"].is_array()) {
                Problem(where, "flags: expected an array of flag names");
                failed = true;
            } else {
                static const std::set<std::string> kFlags = {"locking",          "upper_cloth", "middle_cloth",
                                                             "bottom_cloth",     "colorized",   "colorizedChild",
                                                             "haveChangedIcons", "animal"};
                for (const auto& f : j["flags"]) {
                    const std::string flag = f.is_string() ? f.get<std::string>() : std::string();
                    if (flag == "hiding")
                        hiding = true;
                    else if (kFlags.count(flag))
                        record[flag] = true;
                    else {
                        Problem(where, "flags: unknown flag '" + (f.is_string() ? flag : f.dump()) + "'");
                        failed = true;
                    }
                }
            }
        }
        const bool hasVariants = j.contains("variants");
        if (hasVariants) record["haveChangedIcons"] = true;

        Json object = {{"name", name}, {"components", Json::array({record})}, {"children", Json::array()}};
        if (j.contains("position")) object["position"] = j["position"];
        if (auto art = SpriteAt(j, "art", where, failed); art || j.contains("art")) AddArt(object, art, j);
        Json hiddenBy = Slots(j, "hiddenBy", where, failed);
        if (j.contains("hiddenBy")) object["components"].push_back({{"type", "Hidden"}, {"hiding_slots", hiddenBy}});
        if (hiding) object["components"].push_back({{"type", "Hiding"}});

        if (hasVariants) {
            if (!j["variants"].is_array()) {
                Problem(where, "variants: expected an array of variants");
                failed = true;
            } else {
                for (size_t i = 0; i < j["variants"].size(); ++i)
                    if (auto v = ExpandVariant(j["variants"][i], i, where, failed); !v.is_null())
                        object["children"].push_back(v);
            }
        }
        for (const char* key : {"components", "children"}) {
            if (!j.contains(key)) continue;
            if (!j[key].is_array()) {
                Problem(where, std::string(key) + ": expected an array");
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
        for (const auto& c : _artComponents) object["components"].push_back(c);
    }

    Json ExpandVariant(const Json& v, size_t index, const Where& item, bool& failed) {
        Where where{item.file, item.object + " variant " + std::to_string(index)};
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) {
            Problem(where, "a variant needs a \"name\"");
            failed = true;
            return nullptr;
        }
        where.object = item.object + " variant '" + v["name"].get<std::string>() + "'";
        Keys(v, where, {"name", "art", "order", "position", "button"});
        Json child = {{"name", v["name"]}, {"components", Json::array()}};
        // The first variant shows until the panel opens the stored one.
        if (index > 0) child["active"] = false;
        if (v.contains("position")) child["position"] = v["position"];
        if (auto art = SpriteAt(v, "art", where, failed); art || v.contains("art")) AddArt(child, art, v);
        Json irises = {{"type", "IconIrises"}};
        if (auto button = SpriteAt(v, "button", where, failed)) irises["colorSprite"] = button->name;
        child["components"].push_back(irises);
        return child;
    }

    void LoadDolls(const Json& j, const Where& where) {
        if (!j.is_object()) return Problem(where, "dolls: expected {\"girls\": [...], \"boys\": [...]}");
        Keys(j, {where.file, "dolls"}, {"girls", "boys"});
        for (const char* kind : {"girls", "boys"}) {
            if (!j.contains(kind)) continue;
            if (!j[kind].is_array()) {
                Problem(where, std::string("dolls.") + kind + ": expected an array of doll files");
                continue;
            }
            for (const auto& name : j[kind]) {
                Catalogue::DollEntry entry;
                entry.boy = std::string(kind) == "boys";
                if (!name.is_string()) {
                    Problem(where, std::string("dolls.") + kind + ": expected file names");
                } else {
                    entry.file = WithJson(name.get<std::string>());
                    entry.key = Stem(entry.file);
                    Json doc;
                    if (ReadJson(name.get<std::string>(), doc)) {
                        if (doc.is_object() && doc.contains("profile")) {
                            LoadProfile(doc["profile"], {entry.file, "profile"}, entry.profile);
                            doc.erase("profile");
                        }
                        try {
                            entry.root = BuildTemplateObject(doc, entry.file, _assets);
                        } catch (const LoadError& e) {
                            _c._problems.emplace_back(e.what());
                        }
                    }
                }
                _c._dolls.push_back(std::move(entry));
            }
        }
    }

    // {"ageDoll": 8, "growth_doll": 140, "hight_doll": 36}: whole numbers, none below 0.
    void LoadProfile(const Json& j, const Where& where, Catalogue::DollProfile& out) {
        if (!j.is_object()) return Problem(where, "expected {\"ageDoll\", \"growth_doll\", \"hight_doll\"}");
        Keys(j, where, {"ageDoll", "growth_doll", "hight_doll"});
        const std::pair<const char*, int*> fields[] = {
            {"ageDoll", &out.ageDoll}, {"growth_doll", &out.growth_doll}, {"hight_doll", &out.hight_doll}};
        for (const auto& [key, value] : fields) {
            if (!j.contains(key)) continue;
            if (!j[key].is_number_integer() || j[key].get<long long>() < 0 || j[key].get<long long>() > 1000) {
                Problem(where, std::string(key) + ": expected a whole number from 0 to 1000");
                continue;
            }
            *value = j[key].get<int>();
        }
    }

    void LoadDefaults(const Json& j, const Where& where) {
        if (!j.is_array()) return Problem(where, "equippedByDefault: expected an array of item identities");
        for (const auto& id : j) {
            EquippableItem* item = id.is_string() ? _c.FindItem(id.get<std::string>()) : nullptr;
            if (!item)
                Problem(where, "equippedByDefault: no item " + id.dump() + " in the catalogue");
            else
                _c._equippedByDefault.emplace_back(item);
        }
    }

    Catalogue& _c;
    CatalogueAssets _assets;
    Json _artComponents = Json::array();
};

std::unique_ptr<Catalogue> Catalogue::Load(Resources& resources, const std::string& index) {
    auto catalogue = std::make_unique<Catalogue>();
    CatalogueBuilder(*catalogue, resources).Run(index);
    return catalogue;
}

std::vector<Ref<EquippableItemGroupList>> Catalogue::Lists() const {
    std::vector<Ref<EquippableItemGroupList>> out;
    for (const auto& l : _lists) out.emplace_back(l.root->GetComponent<EquippableItemGroupList>());
    return out;
}

EquippableItem* Catalogue::FindItem(std::string_view identity) const {
    for (const auto& i : _items)
        if (i.identity == identity) return i.root->GetComponent<EquippableItem>();
    return nullptr;
}

namespace {
std::vector<Ref<Doll>> DollsOf(const std::vector<Catalogue::DollEntry>& dolls, bool boys) {
    std::vector<Ref<Doll>> out;
    for (const auto& d : dolls)
        if (d.boy == boys) out.emplace_back(d.root ? d.root->GetComponent<Doll>() : nullptr);
    return out;
}
} // namespace

std::vector<Ref<Doll>> Catalogue::Girls() const { return DollsOf(_dolls, false); }
std::vector<Ref<Doll>> Catalogue::Boys() const { return DollsOf(_dolls, true); }

Doll* Catalogue::Girl(int girlId) const {
    const auto girls = Girls();
    return girlId >= 0 && girlId < static_cast<int>(girls.size()) ? girls[static_cast<size_t>(girlId)].Get() : nullptr;
}

Doll* Catalogue::Boy(int boyId) const {
    const auto boys = Boys();
    return boyId >= 1 && boyId <= static_cast<int>(boys.size()) ? boys[static_cast<size_t>(boyId - 1)].Get() : nullptr;
}

std::vector<const Catalogue::DollEntry*> Catalogue::GirlEntries() const {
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
    if (_lists.empty() || !_lists.front().root) return out;
    const auto* list = _lists.front().root->GetComponent<EquippableItemGroupList>();
    if (!list) return out;
    for (const auto& group : list->groups) {
        if (!group) continue;
        for (const auto& item : group->items) {
            if (!item) continue;
            const auto& slots = item->neededSlots;
            if (std::find(slots.begin(), slots.end(), Slot::BackgroundPicture) == slots.end()) continue;
            City city{ItemIdentity(*group, *item), item->iconSprite ? Stem(item->iconSprite->name) : "", item};
            out.push_back(std::move(city));
        }
    }
    return out;
}

bool Catalogue::FailedToLoad(const Object* o) const {
    return std::find(_failed.begin(), _failed.end(), o) != _failed.end();
}

// --- the dress-up screen's catalogue ------------------------------------------------------------

namespace {

// Keeps the catalogue as long as the engine's world: it sits in the scene that outlives scene changes.
class CatalogueHolder : public Component {
    BV_COMPONENT(CatalogueHolder, Component)
public:
    std::unique_ptr<Catalogue> catalogue;
};
BV_REFLECT(CatalogueHolder) {}

constexpr const char* kHolderName = "[Catalogue]";

} // namespace

Catalogue& DressUpCatalogue() {
    World* world = World::Current();
    if (!world) throw std::logic_error("DressUpCatalogue needs a running engine");
    if (Object* o = world->PersistentScene()->Find(kHolderName))
        if (auto* holder = o->GetComponent<CatalogueHolder>(); holder && holder->catalogue) return *holder->catalogue;

    auto catalogue = Catalogue::Load(Engine::Get().GetResources());
    auto problems = catalogue->LoadProblems();
    for (auto& p : CheckCatalogue(*catalogue)) problems.push_back(std::move(p));
    for (const auto& p : problems) Log::Error("Catalogue: " + p);
    Log::Info("Catalogue: " + std::to_string(catalogue->ListEntries().size()) + " lists, " +
              std::to_string(catalogue->ItemEntries().size()) + " items, " +
              std::to_string(catalogue->DollEntries().size()) + " dolls, " + std::to_string(problems.size()) +
              " problems");

    Object* o = world->PersistentScene()->AddRoot(Object::CreateDetached(kHolderName));
    auto* holder = o->AddComponent<CatalogueHolder>();
    holder->catalogue = std::move(catalogue);
    return *holder->catalogue;
}

} // namespace game
