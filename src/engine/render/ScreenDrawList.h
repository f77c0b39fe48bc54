#pragma once
// The drawing door the renderer hands out: it passes everything to the real device, except that a
// frame's drawing on the screen is kept as a list and only carried out when it differs from the
// last frame's list (or the screen changed behind it). A still screen then costs the walk over the
// scene and nothing more: no blits, no present.
//
// Textures are compared by identity and content version (Texture::Content), so a new text picture
// or a render target drawn into again makes the frame differ.
#include "engine/platform/RenderDevice.h"

#include <vector>

namespace engine {

class ScreenDrawList final : public IRenderDevice {
public:
    explicit ScreenDrawList(IRenderDevice& device) : _device(device) {}

    // Screen drawing from here to EndFrame is kept in the list.
    void BeginFrame();
    // Draws and presents the frame unless it is the same as the last one shown. True when it drew.
    bool EndFrame();
    // The screen no longer shows the last frame (resized, exposed, drawn on outside a frame).
    void Invalidate() { _stale = true; }
    // Draws the frame shown again straight to the device and presents it: the drawing alone,
    // without the walk over the scene (benchmarks).
    void RedrawShown();

    [[nodiscard]] Vec2i OutputSize() const override { return _device.OutputSize(); }
    std::shared_ptr<Texture> CreateTexture(const Bitmap& image) override { return _device.CreateTexture(image); }
    std::shared_ptr<Texture> CreateRenderTarget(int width, int height) override {
        return _device.CreateRenderTarget(width, height);
    }
    void SetRenderTarget(Texture* target) override;
    void Clear(Color color) override;
    void DrawTexture(const Texture& texture, RectI src, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                     bool flipX = false, bool flipY = false) override;
    void FillRect(RectF rect, Color color) override;
    void SetClip(std::optional<RectI> clip) override;
    Bitmap ReadPixels(RectI area) override { return _device.ReadPixels(area); }
    void Present() override;
    void ReleaseCaches(double unusedSeconds = 0) override { _device.ReleaseCaches(unusedSeconds); }

private:
    struct Command {
        enum class Kind : uint8_t { Clear, Draw, Fill, Clip, NoClip };
        Kind kind = Kind::Clear;
        bool flipX = false, flipY = false;
        const Texture* texture = nullptr;
        uint64_t content = 0;
        RectI src;
        RectF dst;
        float angle = 0;
        Vec2 pivot;
        Color color;
        bool operator==(const Command&) const = default;
    };
    // Drawing goes to the list now (a frame is open and the screen is the target).
    [[nodiscard]] bool Recording() const { return _open && !_target; }
    // Drawing passes through now: what it changes is marked.
    void Touched();
    void Replay(const std::vector<Command>& commands);

    IRenderDevice& _device;
    Texture* _target = nullptr; // current render target, null for the screen
    bool _open = false;
    bool _stale = true;
    std::vector<Command> _commands, _shown;
};

} // namespace engine
