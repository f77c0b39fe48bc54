#pragma once
// Draws the live scenes: every camera (by depth) with the sprite renderers it sees, then the UI
// canvases (by sorting order) on top of the screen. Captures pictures as PNG files with the read-back
// on the main thread and the encoding on a worker.
#include "engine/core/Math.h"
#include "engine/platform/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class IRenderDevice;
class IFontEngine;
class IImageCodec;
class Resources;
class World;
class Camera;
class RenderTexture;
class Sprite;
class SpritePage;
class TextCache;
class ScreenDrawList;

class Renderer {
public:
    Renderer(IRenderDevice* device, IFontEngine* fonts, IImageCodec* images, Resources& resources);
    ~Renderer();

    // The device to draw with; a frame's screen drawing through it is shown only when it changed.
    [[nodiscard]] IRenderDevice* Device() const { return _device; }
    [[nodiscard]] TextCache& Texts() { return *_texts; }
    [[nodiscard]] Vec2i OutputSize() const;

    // The whole frame: cameras, canvases, present. Nothing is drawn or presented when the frame
    // would be the same as the one shown.
    void DrawFrame(World& world);
    // The last DrawFrame drew and presented (the frame differed from the one before).
    [[nodiscard]] bool LastFrameChanged() const { return _lastFrameChanged; }

    // The first screen of an interactive start: while `pictures` are still decoding, frames show
    // `color` alone instead of waiting for them (at most kPlainSeconds), so that the window shows
    // at once. Only where allowed: scripted runs and tests draw every frame whole.
    void AllowPlainFirstFrames(bool on) { _plainAllowed = on; }
    void ShowPlainWhileDecoding(Color color, std::vector<std::shared_ptr<SpritePage>> pictures);
    static constexpr double kPlainSeconds = 1;
    // The screen lost the last frame (resized, exposed): the next frame is drawn whole.
    void InvalidateScreen();
    // What the device keeps only to draw faster (scaled copies) goes before the next frame drawn
    // after this one, except what this frame drew: a new screen's first frame, heavy already, does
    // not also free the old screen's copies. When this frame draws nothing, all of it goes.
    void ReleaseCachesAfterFrame();
    // The frame shown drawn again straight to the device, without the walk over the scene
    // (benchmarks: what the drawing alone costs).
    void RedrawShownFrame();
    // One camera into its target (or the current output).
    void RenderCamera(Camera& camera, World& world);
    // Draws a sprite into a pixel rectangle (top-left origin) with a tint; 9-slice when the sprite has borders
    // and `sliced` is set.
    // `borderScale` is the pixels per sprite pixel of the 9-slice borders.
    void DrawSpriteRect(const Sprite& sprite, RectF dst, Color tint, bool sliced = false, float borderScale = 1);

    // Reads a render texture back now and writes it as PNG on a worker; `done(ok, error)` runs on the
    // main thread at a later frame end.
    void CaptureToPng(RenderTexture& texture, const std::string& path, std::function<void(bool, std::string)> done);
    // The last presented screen as pixels (screenshots of headless runs).
    Bitmap CaptureScreen();
    // Waits for pending PNG writes (shutdown, tests).
    void FinishCaptures();

private:
    // A plain frame while the first screen's pictures decode; false when the frame is drawn whole.
    bool DrawPlainFrame();
    std::unique_ptr<ScreenDrawList> _list; // over the platform's device
    IRenderDevice* _device;                // the list, or null without a device
    bool _lastFrameChanged = false;
    bool _plainAllowed = false;
    Color _plainColor;
    double _plainUntil = 0;                                  // unscaled time
    std::vector<std::shared_ptr<SpritePage>> _plainWaitsFor; // the first screen's pictures
    double _lastRelease = 0;
    double _lastDrawAt = -1; // unscaled time of the last DrawFrame
    bool _releaseCaches = false;
    bool _drewAtAsk = false;          // a frame was drawn at the frame that asked
    uint64_t _releaseCachesAsked = 0; // the frame that asked
    // Kept copies unused for longer than this are the ones the last frame drawn did not draw.
    static constexpr double kLastFrameOnlySeconds = 1e-6;
    static constexpr float kIdleTextureSeconds = 3;
    IFontEngine* _fonts;
    IImageCodec* _images;
    Resources& _resources;
    std::unique_ptr<TextCache> _texts;
    std::vector<std::thread> _workers;
};

} // namespace engine
