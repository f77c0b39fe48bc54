#include "engine/core/SceneLoader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr int kMaxTemplateDepth = 16;

class DocumentBuilder {
public:
    DocumentBuilder(const std::string& file, Resources& res) : _ctx(file, &res), _res(res) {
        _ctx.resolvePath = [this](const std::string& path, Object* base) { return Resolve(path, base); };
    }

    std::unique_ptr<Object> BuildObject(const Json& j, const std::string& pointer, int depth = 0) {
        _ctx.pointer = pointer;
        if (!j.is_object()) _ctx.Fail("expected an object description");
        if (j.contains("template")) return BuildObject(ExpandTemplate(j, pointer, depth), pointer, depth + 1);

        static const char* kKeys[] = {"name",     "tag",   "layer", "active",     "position",
                                      "rotation", "scale", "rect",  "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) {
                _ctx.pointer = pointer + "/" + it.key();
                _ctx.Fail("unknown object key '" + it.key() + "'");
            }
        }
        auto object = Object::CreateDetached(ReadString(j, "name", pointer, "Object"));
        Object* o = object.get();
        if (j.contains("tag")) o->SetTag(ReadString(j, "tag", pointer, "Untagged"));
        if (j.contains("layer")) {
            _ctx.pointer = pointer + "/layer";
            long long layer = 0;
            LoadInt(j["layer"], layer, _ctx);
            if (layer < 0 || layer > 31) _ctx.Fail("layer must be 0 to 31");
            o->layer = static_cast<int>(layer);
        }
        if (j.contains("active")) {
            _ctx.pointer = pointer + "/active";
            bool active = true;
            LoadBool(j["active"], active, _ctx);
            o->SetActive(active);
        }
        if (j.contains("position")) {
            _ctx.pointer = pointer + "/position";
            FieldCodec<Vec3>::Load(j["position"], o->localPosition, _ctx);
        }
        if (j.contains("rotation")) {
            _ctx.pointer = pointer + "/rotation";
            double r = 0;
            LoadFloat(j["rotation"], r, _ctx);
            o->localRotation = static_cast<float>(r);
        }
        if (j.contains("scale")) {
            _ctx.pointer = pointer + "/scale";
            Vec3 s{1, 1, 1};
            FieldCodec<Vec3>::Load(j["scale"], s, _ctx);
            o->localScale = s;
        }
        if (j.contains("rect")) {
            Json rect = j["rect"];
            rect["type"] = "RectTransform";
            AddComponent(*o, rect, pointer + "/rect");
        }
        if (j.contains("components")) {
            const Json& comps = j["components"];
            _ctx.pointer = pointer + "/components";
            if (!comps.is_array()) _ctx.Fail("expected an array of components");
            for (size_t i = 0; i < comps.size(); ++i)
                AddComponent(*o, comps[i], pointer + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            _ctx.pointer = pointer + "/children";
            if (!kids.is_array()) _ctx.Fail("expected an array of children");
            for (size_t i = 0; i < kids.size(); ++i) {
                auto child = BuildObject(kids[i], pointer + "/children/" + std::to_string(i), depth);
                Attach(*o, std::move(child));
            }
        }
        return object;
    }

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
    static void AttachAccess(Object& parent, std::unique_ptr<Object> child);

    std::string ReadString(const Json& j, const char* key, const std::string& pointer, const std::string& fallback) {
        if (!j.contains(key)) return fallback;
        _ctx.pointer = pointer + "/" + key;
        std::string v;
        LoadString(j[key], v, _ctx);
        return v;
    }

    void AddComponent(Object& o, const Json& c, const std::string& pointer) {
        _ctx.pointer = pointer;
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) _ctx.Fail("a component needs a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) _ctx.Fail("unknown component type '" + typeName + "'");
        if (!type->create) _ctx.Fail("component type '" + typeName + "' is abstract");
        Component* comp = o.AddComponent(*type);
        if (c.contains("enabled")) {
            _ctx.pointer = pointer + "/enabled";
            bool enabled = true;
            LoadBool(c["enabled"], enabled, _ctx);
            comp->SetEnabled(enabled);
        }
        _ctx.pointer = pointer;
        _ctx.self = &o;
        LoadComponentFields(*comp, c, _ctx);
    }

    // Merges an instance's overrides into a copy of the template's JSON.
    Json ExpandTemplate(const Json& j, const std::string& pointer, int depth) {
        _ctx.pointer = pointer + "/template";
        if (depth > kMaxTemplateDepth) _ctx.Fail("templates nested too deeply (a template that includes itself?)");
        if (!j["template"].is_string()) _ctx.Fail("expected a template name");
        const std::string name = j["template"].get<std::string>();
        Json base;
        try {
            base = _res.LoadJson("templates/" + name + ".json");
        } catch (const LoadError& e) {
            _ctx.Fail(std::string("template '") + name + "' can't be loaded: " + e.what());
        }
        if (!base.is_object()) _ctx.Fail("template '" + name + "' is not an object description");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template") continue;
            if (key == "rect" && base.contains("rect") && it.value().is_object()) {
                for (auto r = it.value().begin(); r != it.value().end(); ++r) base["rect"][r.key()] = r.value();
            } else if (key == "fields") {
                _ctx.pointer = pointer + "/fields";
                if (!it.value().is_object()) _ctx.Fail("expected {\"ComponentType\": {field: value}}");
                for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                    bool found = false;
                    if (base.contains("components"))
                        for (auto& comp : base["components"])
                            if (comp.value("type", "") == f.key()) {
                                for (auto v = f.value().begin(); v != f.value().end(); ++v) comp[v.key()] = v.value();
                                found = true;
                                break;
                            }
                    if (!found) {
                        _ctx.pointer = pointer + "/fields/" + f.key();
                        _ctx.Fail("template '" + name + "' has no " + f.key() + " component on its root");
                    }
                }
            } else if (key == "components" || key == "children") {
                if (!base.contains(key)) base[key] = Json::array();
                for (auto& e : it.value()) base[key].push_back(e);
            } else {
                base[key] = it.value();
            }
        }
        return base;
    }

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
    std::vector<Object*> _roots;
};

} // namespace

struct SceneLoaderAccess {
    static void Attach(Object& parent, std::unique_ptr<Object> child) {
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
    if (!document.is_object()) b.Context().Fail("a scene is an object {\"name\", \"objects\"}");
    if (!document.contains("objects") || !document["objects"].is_array()) {
        b.Context().pointer = "/objects";
        b.Context().Fail("a scene needs an \"objects\" array");
    }
    std::vector<std::unique_ptr<Object>> roots;
    std::vector<Object*> raw;
    const Json& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        roots.push_back(b.BuildObject(objects[i], "/objects/" + std::to_string(i)));
        raw.push_back(roots.back().get());
    }
    b.ResolveReferences(raw);
    return roots;
}

std::unique_ptr<Object> BuildTemplateObject(const Json& document, const std::string& file, Resources& resources) {
    DocumentBuilder b(file, resources);
    auto root = b.BuildObject(document, "");
    b.ResolveReferences({root.get()});
    return root;
}

} // namespace engine
