#pragma once
// Packaged resources: texts, bytes, sprites (through the sprite manifest), sounds, templates and
// listings by folder. An overlay folder, when set, takes the place of packaged files with the same
// relative path (tests and the autoplay tool use it for settings and configuration).
//
// Names are relative paths under the packaged folder; text lookups accept the name without its
// extension (".json", ".txt") as well.
#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Reflection.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class IImageCodec;
class IAudioDevice;
class IFontEngine;
class Font;

class Resources : public IAssetResolver {
public:
    Resources(std::string packagedRoot, std::string overlayRoot = {});
    ~Resources() override;

    void SetCodecs(IImageCodec* images, IAudioDevice* audio, IFontEngine* fonts);
    [[nodiscard]] const std::string& PackagedRoot() const { return _root; }
    [[nodiscard]] const std::string& OverlayRoot() const { return _overlay; }

    // The file path that serves `name` (overlay first), or empty.
    [[nodiscard]] std::string Locate(const std::string& name) const;
    [[nodiscard]] bool Exists(const std::string& name) const { return !Locate(name).empty(); }
    [[nodiscard]] std::optional<std::string> LoadText(const std::string& name) const;
    [[nodiscard]] std::optional<std::vector<uint8_t>> LoadBytes(const std::string& name) const;
    // Parses a JSON resource (ParseJson); a missing file or a syntax error throws LoadError naming the
    // file and the place.
    [[nodiscard]] Json LoadJson(const std::string& name) const;
    // Relative names of the files directly in `folder` (overlay included), sorted.
    [[nodiscard]] std::vector<std::string> ListFolder(const std::string& folder) const;

    // Sprites by manifest name ("ui/button"); null with an error-log line when missing.
    std::shared_ptr<Sprite> LoadSprite(const std::string& name);
    // Sounds under audio/ by name without extension; null with an error-log line when missing.
    std::shared_ptr<AudioClip> LoadAudio(const std::string& name);
    // Fonts under fonts/ by file name at a pixel size.
    std::shared_ptr<Font> LoadFont(const std::string& file, int pixelSize);
    // A template under templates/ by name, loaded once and kept outside any scene. Throws LoadError.
    Object* LoadTemplate(const std::string& name);
    // The same for a template stored elsewhere, by its file ("CheatPanels/General.json"); null
    // when no such file exists (a broken one still throws LoadError).
    Object* TryLoadTemplateFile(const std::string& file);
    // Picture files (PNG) decoded to pixels; empty on failure with `error` filled.
    bool DecodeImageFile(const std::string& path, Bitmap& out, std::string& error) const;

    // IAssetResolver
    std::shared_ptr<Sprite> FindSprite(const std::string& name) override;
    std::shared_ptr<AudioClip> FindAudio(const std::string& name) override;
    Object* FindTemplate(const std::string& name) override;

    // While on, every sprite asked for starts decoding its picture on a worker (a scene being built:
    // what it shows is ready when it is first drawn).
    void SetPrefetch(bool on) { _prefetch = on; }

    // The pages whose prefetch is still decoding.
    [[nodiscard]] std::vector<std::shared_ptr<SpritePage>> DecodingPages() const;

    // Drops cached templates and sprites (tests that change the overlay).
    void ClearCaches();
    // Drops the cached sprites, pages and sounds that nothing outside the cache holds; they load
    // again on the next request. Templates stay. Returns how many entries went.
    int UnloadUnusedAssets();
    // Frees the textures of packaged pictures not drawn in the last `seconds` of unscaled time;
    // they are decoded again when next drawn. Returns how many went.
    int ReleaseIdleTextures(double seconds);

private:
    void LoadManifest();
    Object* LoadTemplateAt(const std::string& file);
    std::string _root;
    std::string _overlay;
    IImageCodec* _images = nullptr;
    IAudioDevice* _audio = nullptr;
    IFontEngine* _fonts = nullptr;
    bool _manifestLoaded = false;
    bool _prefetch = false;
    Json* _manifest = nullptr;
    std::map<std::string, std::shared_ptr<SpritePage>> _pages;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
    std::map<std::string, std::shared_ptr<AudioClip>> _audioClips;
    std::map<std::string, std::unique_ptr<Object>> _templates;
    std::vector<std::string> _loadingTemplates; // guards against a template including itself
};

} // namespace engine
