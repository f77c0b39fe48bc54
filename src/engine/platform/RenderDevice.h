#pragma once
// The drawing door: everything the engine draws goes through this interface.
// Coordinates are output pixels, origin top-left, y down.
#include "engine/core/Math.h"
#include "engine/platform/Image.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Texture {
public:
    Texture() : _content(NextContent()) {}
    virtual ~Texture() = default;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // Different for every texture made and every time one is drawn into, never reused: two
    // frames drawing the same textures at the same contents the same way look the same.
    [[nodiscard]] uint64_t Content() const { return _content; }
    void MarkChanged() { _content = NextContent(); }

private:
    static uint64_t NextContent() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
    uint64_t _content;
};

enum class BlendMode { Alpha, None };

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    // Size of the current target in pixels (the window or the render target).
    [[nodiscard]] virtual Vec2i OutputSize() const = 0;
    virtual std::shared_ptr<Texture> CreateTexture(const Bitmap& image) = 0;
    // A texture that can be drawn into with SetRenderTarget and read back with ReadPixels.
    virtual std::shared_ptr<Texture> CreateRenderTarget(int width, int height) = 0;
    // nullptr draws to the screen again.
    virtual void SetRenderTarget(Texture* target) = 0;
    virtual void Clear(Color color) = 0;
    // Draws `src` (texture pixels) of `texture` into `dst`, rotated by `angleDeg` clockwise around
    // `pivot` (pixels relative to dst's top-left), multiplied by `tint`.
    virtual void DrawTexture(const Texture& texture, RectI src, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                             bool flipX = false, bool flipY = false) = 0;
    virtual void FillRect(RectF rect, Color color) = 0;
    // Restricts drawing to `clip` (pixels) until reset with std::nullopt.
    virtual void SetClip(std::optional<RectI> clip) = 0;
    // Reads back `area` of the current target as RGBA8.
    virtual Bitmap ReadPixels(RectI area) = 0;
    // Shows the frame (window) or finishes it (headless surface).
    virtual void Present() = 0;
    // Frees what the device keeps only to draw faster (scaled copies) and has not drawn for
    // `unusedSeconds` of unscaled time (0: all of it); made again when needed.
    virtual void ReleaseCaches(double unusedSeconds = 0) { (void)unusedSeconds; }
};

} // namespace engine
