#pragma once
// A render device that draws nothing and counts what reaches it: for tests of what the engine asks of
// the device (frames drawn, presents, cache releases) rather than of the pixels.
#include "engine/platform/RenderDevice.h"

#include <memory>
#include <optional>
#include <vector>

namespace enginetest {

class CountingRenderDevice final : public engine::IRenderDevice {
public:
    // Every texture it makes reports `textureSize`.
    explicit CountingRenderDevice(engine::Vec2i textureSize = {4, 4}) : _textureSize(textureSize) {}

    int draws = 0;                // clears, copies and fills
    int presents = 0;             //
    std::vector<double> releases; // unusedSeconds of each ReleaseCaches

    [[nodiscard]] engine::Vec2i OutputSize() const override { return {64, 64}; }
    std::shared_ptr<engine::Texture> CreateTexture(const engine::Bitmap&) override {
        return std::make_shared<Tex>(_textureSize);
    }
    std::shared_ptr<engine::Texture> CreateRenderTarget(int, int) override {
        return std::make_shared<Tex>(_textureSize);
    }
    void SetRenderTarget(engine::Texture*) override {}
    void Clear(engine::Color) override { ++draws; }
    void DrawTexture(const engine::Texture&, engine::RectI, engine::RectF, float, engine::Vec2, engine::Color, bool,
                     bool) override {
        ++draws;
    }
    void FillRect(engine::RectF, engine::Color) override { ++draws; }
    void SetClip(std::optional<engine::RectI>) override {}
    engine::Bitmap ReadPixels(engine::RectI) override { return {}; }
    void Present() override { ++presents; }
    void ReleaseCaches(double unusedSeconds) override { releases.push_back(unusedSeconds); }

private:
    struct Tex final : engine::Texture {
        explicit Tex(engine::Vec2i size) : size(size) {}
        [[nodiscard]] int Width() const override { return size.x; }
        [[nodiscard]] int Height() const override { return size.y; }
        engine::Vec2i size;
    };
    engine::Vec2i _textureSize;
};

} // namespace enginetest
