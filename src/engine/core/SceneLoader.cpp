/*
 * Turns a parsed JSON document into a tree of detached objects in two passes. The first pass walks
 * the description depth first, expanding template instances as it meets them, creating each
 * object, loading its components and hanging its children under it. The second pass runs the
 * reference lookups queued in the load context, because a reference may name an object that comes
 * later in the document. Both entry points run the two passes inside the context's guard and hand
 * the finished roots to the caller, who owns them.
 */
#include "engine/core/SceneLoader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Counts template expansions, not levels of children. Expansions at depth 0 to 16 pass and the one
// at depth 17 fails, which ends a template that includes itself, directly or through a child.
constexpr int kMaxTemplateDepth = 16;

// One builder serves one document: the context, with its current place and its queued references,
// is shared by every object built from it.
class DocumentBuilder {
public:
    DocumentBuilder(const std::string& file, Resources& res) : _ctx(file, &res), _res(res) {
        // The lambda captures this, so the builder must stay at one address for as long as the
        // context may resolve paths.
        _ctx.resolvePath = [this](const std::string& path, Object* base) { return Resolve(path, base); };
    }

    // Builds the object described by `j`, the value at the reader's current place.
    std::unique_ptr<Object> BuildObject(const Json& j, int depth = 0) {
        if (!j.is_object()) _ctx.Fail("expected an object description");
        // The expanded description goes through BuildObject again, since a template's root may
        // itself be an instance of another template.
        if (j.contains("template")) return BuildObject(ExpandTemplate(j, depth), depth + 1);

        // Every key read below must be listed here, or documents that use it are refused.
        // "template" and "fields" are absent because expansion consumes them first, so "fields" on
        // an object without a template is an error.
        static const char* kKeys[] = {"name",     "tag",   "layer", "active",     "position",
                                      "rotation", "scale", "rect",  "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) {
                auto at = _ctx.Key(it.key());
                _ctx.Fail("unknown object key '" + it.key() + "'");
            }
        }
        auto object = Object::CreateDetached(ReadString(j, "name", "Object"));
        Object* o = object.get();
        if (j.contains("tag")) o->SetTag(ReadString(j, "tag", "Untagged"));
        if (j.contains("layer")) {
            auto at = _ctx.Key("layer");
            long long layer = 0;
            // Read as long long so that the range test sees the whole number: 4294967296 cut to a
            // 32-bit int first would become 0 and pass.
            LoadInt(j["layer"], layer, _ctx);
            if (layer < 0 || layer > 31) _ctx.Fail("layer must be 0 to 31");
            o->layer = static_cast<int>(layer);
        }
        if (j.contains("active")) {
            auto at = _ctx.Key("active");
            bool active = true;
            LoadBool(j["active"], active, _ctx);
            o->SetActive(active);
        }
        if (j.contains("position")) {
            auto at = _ctx.Key("position");
            FieldCodec<Vec3>::Load(j["position"], o->localPosition, _ctx);
        }
        if (j.contains("rotation")) {
            auto at = _ctx.Key("rotation");
            float r = 0;
            LoadFloat(j["rotation"], r, _ctx);
            o->localRotation = r;
        }
        if (j.contains("scale")) {
            auto at = _ctx.Key("scale");
            Vec3 s{1, 1, 1};
            FieldCodec<Vec3>::Load(j["scale"], s, _ctx);
            o->localScale = s;
        }
        if (j.contains("rect")) {
            auto at = _ctx.Key("rect");
            if (!j["rect"].is_object() && !j["rect"].is_null()) _ctx.Fail("expected an object of RectTransform fields");
            // Works on a copy, because the document is const and the component loader needs a
            // "type". A null rect turns into an object on that assignment and so gives a
            // RectTransform with no fields set.
            Json rect = j["rect"];
            rect["type"] = "RectTransform";
            AddComponent(*o, rect);
        }
        if (j.contains("components")) {
            const Json& comps = j["components"];
            auto at = _ctx.Key("components");
            if (!comps.is_array()) _ctx.Fail("expected an array of components");
            for (size_t i = 0; i < comps.size(); ++i) {
                auto element = _ctx.Index(i);
                AddComponent(*o, comps[i]);
            }
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            auto at = _ctx.Key("children");
            if (!kids.is_array()) _ctx.Fail("expected an array of children");
            for (size_t i = 0; i < kids.size(); ++i) {
                auto element = _ctx.Index(i);
                // Depth is passed on unchanged: plain nesting costs nothing, while a template
                // instance among the children still counts from its parent's expansions.
                Attach(*o, BuildObject(kids[i], depth));
            }
        }
        return object;
    }

    // Call once the whole tree is built. The roots are stored first because Resolve searches them
    // for paths that start with a slash.
    void ResolveReferences(std::vector<Object*> roots) {
        _roots = std::move(roots);
        for (auto& resolve : _ctx.pendingRefs) resolve();
        _ctx.pendingRefs.clear();
    }

    LoadContext& Context() { return _ctx; }

private:
    static void Attach(Object& parent, std::unique_ptr<Object> child) {
        Object* c = child.release();
        // A detached child joins a detached parent: no life cycle runs.
        auto owned = std::unique_ptr<Object>(c);
        AttachAccess(parent, std::move(owned));
    }
    // Only declared here, because the struct that reaches into Object is defined after this class.
    static void AttachAccess(Object& parent, std::unique_ptr<Object> child);

    std::string ReadString(const Json& j, const char* key, const std::string& fallback) {
        if (!j.contains(key)) return fallback;
        auto at = _ctx.Key(key);
        std::string v;
        LoadString(j[key], v, _ctx);
        return v;
    }

    // The component described by `c`, the value at the reader's current place.
    void AddComponent(Object& o, const Json& c) {
        // The tests run left to right: looking up a missing key on a const JSON value is
        // undefined, so contains has to come first.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) _ctx.Fail("a component needs a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) _ctx.Fail("unknown component type '" + typeName + "'");
        if (!type->create) _ctx.Fail("component type '" + typeName + "' is abstract");
        Component* comp = o.AddComponent(*type);
        if (c.contains("enabled")) {
            auto at = _ctx.Key("enabled");
            bool enabled = true;
            LoadBool(c["enabled"], enabled, _ctx);
            comp->SetEnabled(enabled);
        }
        // Set anew for each component, as the one context passes from object to object; it must be
        // right before the fields are read.
        _ctx.self = &o;
        LoadComponentFields(*comp, c, _ctx);
    }

    // Merges an instance's overrides into a copy of the template's JSON.
    // Merges an instance's overrides into a copy of the template's JSON. The checks here stand for
    // what the library would refuse with a less helpful message (a merge into a value of the wrong kind).
    Json ExpandTemplate(const Json& j, int depth) {
        Json base;
        std::string name;
        {
            // This place ends with the block, so later errors point at the overriding key instead
            // of at "template".
            auto at = _ctx.Key("template");
            if (depth > kMaxTemplateDepth) _ctx.Fail("templates nested too deeply (a template that includes itself?)");
            if (!j["template"].is_string()) _ctx.Fail("expected a template name");
            name = j["template"].get<std::string>();
            try {
                base = _res.LoadJson("templates/" + name + ".json");
            } catch (const LoadError& e) {
                _ctx.Fail(std::string("template '") + name + "' can't be loaded: " + e.what());
            }
            if (!base.is_object()) _ctx.Fail("template '" + name + "' is not an object description");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // Skipped so that a "template" key in the loaded file survives and leads to the next
            // expansion.
            if (key == "template") continue;
            auto at = _ctx.Key(key);
            if (key == "rect" && base.contains("rect") && it.value().is_object()) {
                if (!base["rect"].is_object()) _ctx.Fail("template '" + name + "' has a rect that is not an object");
                // Merged key by key: {"a": 1, "b": 2} overridden by {"b": 5} gives {"a": 1, "b":
                // 5}. If the template has no rect, the instance's is taken whole further down.
                for (auto r = it.value().begin(); r != it.value().end(); ++r) base["rect"][r.key()] = r.value();
            } else if (key == "fields") {
                if (!it.value().is_object()) _ctx.Fail("expected {\"ComponentType\": {field: value}}");
                for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                    auto field = _ctx.Key(f.key());
                    if (!f.value().is_object()) _ctx.Fail("expected {field: value}");
                    // The first component of the type gets the values; a second of the same type
                    // is left as it was. Just the "components" array is searched, so a
                    // RectTransform described by "rect" is not found here.
                    Json* target = nullptr;
                    if (base.contains("components") && base["components"].is_array())
                        for (auto& comp : base["components"])
                            if (comp.is_object() && comp.value("type", Json()) == f.key()) {
                                target = &comp;
                                break;
                            }
                    if (!target) _ctx.Fail("template '" + name + "' has no " + f.key() + " component on its root");
                    for (auto v = f.value().begin(); v != f.value().end(); ++v) (*target)[v.key()] = v.value();
                }
            } else if (key == "components" || key == "children") {
                if (!it.value().is_array()) _ctx.Fail("expected an array");
                if (!base.contains(key)) base[key] = Json::array();
                if (!base[key].is_array()) _ctx.Fail("template '" + name + "' has " + key + " that are not an array");
                // Lists grow and never replace: a template with two children and an instance with
                // one give three, the instance's last.
                for (auto& e : it.value()) base[key].push_back(e);
            } else {
                // Other keys replace the template's value whole. A misspelt one is copied too, and
                // BuildObject then refuses it.
                base[key] = it.value();
            }
        }
        return base;
    }

    // Returns null when nothing matches. For "/Canvas/List/Item" the slash is found at 6, the root
    // name is "Canvas" and FindChild gets "List/Item". Roots may share a name: if the first lacks
    // the child, the next is tried. Other paths start from base.
    Object* Resolve(const std::string& path, Object* base) {
        if (path == "$self") return base;
        if (!path.empty() && path.front() == '/') {
            std::string_view rest(path);
            rest.remove_prefix(1);
            const size_t slash = rest.find('/');
            const std::string_view rootName = rest.substr(0, slash);
            for (Object* r : _roots) {
                if (r->Name() != rootName) continue;
                if (slash == std::string_view::npos) return r;
                if (Object* found = r->FindChild(rest.substr(slash + 1))) return found;
            }
            return nullptr;
        }
        return base ? base->FindChild(path) : nullptr;
    }

    LoadContext _ctx;
    Resources& _res;
    // Not owned, and empty until ResolveReferences, so a path from the root finds nothing while
    // objects are still being built.
    std::vector<Object*> _roots;
};

} // namespace

// Lives outside the unnamed namespace so that a header can name it as a friend. It links the two
// sides directly and runs no life cycle.
struct SceneLoaderAccess {
    static void Attach(Object& parent, std::unique_ptr<Object> child) {
        // Set before the move, which leaves child empty.
        child->_parent = &parent;
        parent._children.push_back(std::move(child));
    }
};

void DocumentBuilder::AttachAccess(Object& parent, std::unique_ptr<Object> child) {
    SceneLoaderAccess::Attach(parent, std::move(child));
}

std::vector<std::unique_ptr<Object>> BuildSceneObjects(const Json& document, const std::string& file,
                                                       Resources& resources) {
    DocumentBuilder b(file, resources);
    LoadContext& ctx = b.Context();
    // Declared outside the guarded lambda to outlive it; if building throws, the roots made so far
    // are destroyed with it.
    std::vector<std::unique_ptr<Object>> roots;
    ctx.Guard([&] {
        if (!document.is_object()) ctx.Fail("a scene is an object {\"name\", \"objects\"}");
        if (!document.contains("objects") || !document["objects"].is_array()) {
            auto at = ctx.Key("objects");
            ctx.Fail("a scene needs an \"objects\" array");
        }
        std::vector<Object*> raw;
        const Json& objects = document["objects"];
        {
            auto at = ctx.Key("objects");
            for (size_t i = 0; i < objects.size(); ++i) {
                auto element = ctx.Index(i);
                roots.push_back(b.BuildObject(objects[i]));
                // The raw pointer stays good when the vector grows, since only the owning pointers
                // move, not the objects.
                raw.push_back(roots.back().get());
            }
        }
        b.ResolveReferences(raw);
    });
    return roots;
}

std::unique_ptr<Object> BuildTemplateObject(const Json& document, const std::string& file, Resources& resources) {
    DocumentBuilder b(file, resources);
    std::unique_ptr<Object> root;
    b.Context().Guard([&] {
        root = b.BuildObject(document);
        // The sole root is the template's own, so paths with a leading slash must begin with its
        // name. Expanded inside a scene, the same path is looked up among the scene's roots.
        b.ResolveReferences({root.get()});
    });
    return root;
}

} // namespace engine
