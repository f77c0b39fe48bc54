/*
 * Finds game files by name in an overlay folder and then the packaged one, and turns them into
 * sprites, sounds, fonts and templates. Locate does the lookup behind all the loaders. Sprites,
 * their pages, sounds and templates are cached by name or file, so repeated requests share one
 * object. Missing sprites, sounds and fonts are logged and give null, while missing JSON and
 * templates throw LoadError. SetCodecs should come before the first sprite or sound is loaded,
 * since what is cached keeps the codec or the silence it was made with.
 */
#include "engine/assets/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/Image.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

namespace {

bool IsFile(const std::string& p) {
    // The error_code form gives false for a path that can't be examined, where the other form
    // would throw.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Binary mode keeps the bytes unchanged, which LoadBytes and the sound decoder need. An empty file
// gives an empty string; nullopt means it could not be opened.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names must stay inside the packaged folder.
bool IsSafeName(const std::string& name) {
    // The loop below compares whole path parts, so "a..b" passes and "ui/../x" is refused.
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

} // namespace

Resources::Resources(std::string packagedRoot, std::string overlayRoot)
    : _root(std::move(packagedRoot)), _overlay(std::move(overlayRoot)) {}

// `_manifest` is an owning raw pointer: LoadManifest allocates it, and ClearCaches frees it too.
Resources::~Resources() { delete _manifest; }

void Resources::SetCodecs(IImageCodec* images, IAudioDevice* audio, IFontEngine* fonts) {
    // The codecs are not owned. Pages made by LoadSprite keep a copy of the image codec pointer,
    // so it must outlive them.
    _images = images;
    _audio = audio;
    _fonts = fonts;
    // The packaged DejaVu faces cover Latin, Greek and Cyrillic: they draw what a display face lacks.
    if (_fonts) _fonts->SetFallbackFonts(Locate("fonts/DejaVuSans.ttf"), Locate("fonts/DejaVuSans-Bold.ttf"));
}

// Every extension is tried in the overlay before the packaged folder, so an overlay "config.txt"
// wins over a packaged "config" when "config" is asked for. An empty result means not found.
std::string Resources::Locate(const std::string& name) const {
    if (!IsSafeName(name)) return {};
    static const char* kExtensions[] = {"", ".json", ".txt"};
    for (const std::string& base : {_overlay, _root}) {
        if (base.empty()) continue;
        for (const char* ext : kExtensions) {
            const std::string p = base + "/" + name + ext;
            if (IsFile(p)) return p;
        }
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    const std::string path = Locate(name);
    if (path.empty()) return std::nullopt;
    return ReadFile(path);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& name) const {
    auto text = LoadText(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

// Unlike LoadText, a missing file is an exception here, so callers that can do without it must
// catch LoadError.
Json Resources::LoadJson(const std::string& name) const {
    auto text = LoadText(name);
    if (!text) throw LoadError(name, "", "missing resource");
    return ParseJson(*text, name);
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) const {
    std::vector<std::string> out;
    // An empty folder is allowed and lists the top level, although IsSafeName refuses empty names.
    if (!folder.empty() && !IsSafeName(folder)) return out;
    for (const std::string& base : {_overlay, _root}) {
        if (base.empty()) continue;
        std::error_code ec;
        const fs::path dir = fs::path(base) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file()) continue;
            std::string rel = (fs::path(folder) / e.path().filename()).generic_string();
            // A file present in both folders is listed once; loading that name gives the overlay's
            // copy.
            if (std::find(out.begin(), out.end(), rel) == out.end()) out.push_back(rel);
        }
    }
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

void Resources::LoadManifest() {
    if (_manifestLoaded) return;
    // Set before the attempt, so a manifest that can't be loaded is reported once and not for each
    // sprite.
    _manifestLoaded = true;
    try {
        _manifest = new Json(LoadJson("sprites/sprites.json"));
    } catch (const LoadError& e) {
        Log::Error(std::string("Sprite manifest unavailable: ") + e.what());
    }
}

namespace {
// A free function, so that a page's decoder needs only the codec and the path and no pointer to
// Resources.
bool DecodeFile(IImageCodec* codec, const std::string& path, Bitmap& out, std::string& error) {
    if (!codec) {
        error = "no image codec";
        return false;
    }
    // Opened at the end so that tellg gives the size; the seek below returns to the start before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> data(in ? static_cast<size_t>(in.tellg()) : 0);
    if (!in || !in.seekg(0) ||
        !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        error = "can't read " + path;
        return false;
    }
    return codec->Decode(data, out, error);
}
} // namespace

bool Resources::DecodeImageFile(const std::string& path, Bitmap& out, std::string& error) const {
    return DecodeFile(_images, path, out, error);
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& name) {
    if (auto it = _sprites.find(name); it != _sprites.end()) {
        // A cached sprite may still have an undecoded page, so the prefetch is requested here as
        // well.
        if (_prefetch && it->second->page) it->second->page->Prefetch();
        return it->second;
    }
    LoadManifest();
    // After a failed manifest load `_manifest` is null, and each sprite asked for is logged as
    // missing.
    if (!_manifest || !_manifest->contains("sprites") || !(*_manifest)["sprites"].contains(name)) {
        Log::Error("Missing sprite '" + name + "'");
        return nullptr;
    }
    const Json& e = (*_manifest)["sprites"][name];
    try {
        const std::string file = e.at("file").get<std::string>();
        std::shared_ptr<SpritePage> page;
        // Sprites cut from the same picture share one page, so the picture is decoded for all of
        // them together.
        if (auto it = _pages.find(file); it != _pages.end()) {
            page = it->second;
        } else {
            const std::string path = Locate(file);
            if (path.empty()) {
                Log::Error("Sprite '" + name + "': picture '" + file + "' can't be loaded: no such file");
                return nullptr;
            }
            // Decoded when first drawn or alpha-tested.
            page = std::make_shared<SpritePage>(file, [codec = _images, path](Bitmap& out, std::string& error) {
                return DecodeFile(codec, path, out, error);
            });
            // Cached before the rest of the entry is read. If that turns out broken, the page has
            // no sprite and UnloadUnusedAssets can drop it.
            _pages[file] = page;
        }
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->page = page;
        // at() throws on a missing field or element, which the handler below turns into a log line
        // and null.
        const auto& r = e.at("rect");
        s->rect = {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
        const auto& p = e.at("pivot");
        s->pivot = {p.at(0).get<float>(), p.at(1).get<float>()};
        s->pixelsPerUnit = e.value("pixelsPerUnit", 100.f);
        if (_prefetch) page->Prefetch();
        if (e.contains("border"))
            for (int i = 0; i < 4; ++i) s->border[i] = e["border"].at(i).get<int>();
        // Stored only when complete, so a broken entry is never cached and is reported at each
        // request.
        _sprites[name] = s;
        return s;
    } catch (const Json::exception& ex) {
        Log::Error("Sprite manifest entry '" + name + "' is broken: " + ex.what());
        return nullptr;
    }
}

std::shared_ptr<AudioClip> Resources::LoadAudio(const std::string& name) {
    if (auto it = _audioClips.find(name); it != _audioClips.end()) return it->second;
    std::string path;
    // The extension loop is the outer one: a packaged .wav is chosen over an overlay .ogg of the
    // same name.
    for (const char* ext : {".wav", ".ogg"}) {
        path = Locate("audio/" + name + ext);
        if (!path.empty()) break;
    }
    if (path.empty()) {
        Log::Error("Missing sound '" + name + "'");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // Without an audio device the clip is still made and cached, with no sound and a length of 0.
    if (_audio) {
        auto bytes = ReadFile(path);
        std::string error;
        if (bytes) clip->sound = _audio->Decode(std::vector<uint8_t>(bytes->begin(), bytes->end()), error);
        if (!clip->sound) Log::Error("Sound '" + name + "' can't be decoded: " + error);
    }
    // A clip that failed to decode is cached too, so the decoding is not tried again on each
    // request.
    _audioClips[name] = clip;
    return clip;
}

std::shared_ptr<Font> Resources::LoadFont(const std::string& file, int pixelSize) {
    // Having no font engine gives null without a log line; a missing file is logged.
    if (!_fonts) return nullptr;
    const std::string path = Locate("fonts/" + file);
    if (path.empty()) {
        Log::Error("Missing font '" + file + "'");
        return nullptr;
    }
    return _fonts->Open(path, pixelSize);
}

Object* Resources::LoadTemplate(const std::string& name) {
    const std::string file = "templates/" + name + ".json";
    return LoadTemplateAt(file);
}

Object* Resources::TryLoadTemplateFile(const std::string& file) {
    // Only a missing file gives null; one that exists but fails to load still throws.
    if (_templates.count(file) == 0 && !Exists(file)) return nullptr;
    return LoadTemplateAt(file);
}

Object* Resources::LoadTemplateAt(const std::string& file) {
    if (auto it = _templates.find(file); it != _templates.end()) return it->second.get();
    // Building a template may load others through this object. If A uses B and B uses A, the list
    // holds A and B when A is asked for again, and this stops the endless recursion.
    if (std::find(_loadingTemplates.begin(), _loadingTemplates.end(), file) != _loadingTemplates.end())
        throw LoadError(file, "", "the template refers to itself");
    _loadingTemplates.push_back(file);
    try {
        Json doc = LoadJson(file);
        auto root = BuildTemplateObject(doc, file, *this);
        // Taken before the move. The cache owns the object, so callers must not delete it, and the
        // pointer lasts until ClearCaches.
        Object* raw = root.get();
        _templates[file] = std::move(root);
        _loadingTemplates.pop_back();
        return raw;
    } catch (...) {
        // Without this, a later attempt at the same file would be mistaken for a template that
        // refers to itself.
        _loadingTemplates.pop_back();
        throw;
    }
}

std::shared_ptr<Sprite> Resources::FindSprite(const std::string& name) { return LoadSprite(name); }
std::shared_ptr<AudioClip> Resources::FindAudio(const std::string& name) { return LoadAudio(name); }
Object* Resources::FindTemplate(const std::string& name) { return LoadTemplate(name); }

int Resources::UnloadUnusedAssets() {
    int dropped = 0;
    // Sprites before pages: a dropped sprite may leave its page unused.
    dropped += static_cast<int>(std::erase_if(_sprites, [](const auto& e) { return e.second.use_count() == 1; }));
    // A count of 1 means only the cache holds it. A page with one unused sprite has a count of 2
    // until that sprite is erased above, then goes in the same call. Templates are not touched.
    dropped += static_cast<int>(std::erase_if(_pages, [](const auto& e) { return e.second.use_count() == 1; }));
    dropped += static_cast<int>(std::erase_if(_audioClips, [](const auto& e) { return e.second.use_count() == 1; }));
    return dropped;
}

// The returned pointers share ownership, so UnloadUnusedAssets keeps these pages for as long as
// the caller holds them.
std::vector<std::shared_ptr<SpritePage>> Resources::DecodingPages() const {
    std::vector<std::shared_ptr<SpritePage>> out;
    for (const auto& [file, page] : _pages)
        if (page->Decoding()) out.push_back(page);
    return out;
}

int Resources::ReleaseIdleTextures(double seconds) {
    // The cut-off on the unscaled clock: at time 100 with `seconds` 30 it is 70. The pages
    // themselves stay cached.
    const double before = Time::UnscaledTime() - seconds;
    int released = 0;
    for (auto& [file, page] : _pages) released += page->ReleaseTextureIfIdle(before) ? 1 : 0;
    return released;
}

// Destroys the template objects, so pointers from LoadTemplate must no longer be used. Sprites and
// sounds still held elsewhere live on through their shared pointers.
void Resources::ClearCaches() {
    _templates.clear();
    _sprites.clear();
    _pages.clear();
    _audioClips.clear();
    delete _manifest;
    _manifest = nullptr;
    // Lets the next LoadSprite read the manifest again.
    _manifestLoaded = false;
}

} // namespace engine
