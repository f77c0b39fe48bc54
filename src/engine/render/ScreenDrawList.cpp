/*
 * Records the screen drawing between BeginFrame and EndFrame as commands, and replays them on the
 * device only when they differ from the list shown last or the screen is stale. Drawing into a
 * render texture, or outside a frame, goes to the device at once, so within a frame the texture
 * drawing reaches the device before the screen drawing. Each drawing call asks Recording() which
 * path to take. Commands hold plain pointers, so a texture must outlive the replays of its list.
 */
#include "engine/render/ScreenDrawList.h"

namespace engine {

void ScreenDrawList::BeginFrame() {
    _open = true;
    _commands.clear();
}

bool ScreenDrawList::EndFrame() {
    _open = false;
    // Lists compare element by element, so the same commands in another order count as a new
    // frame.
    if (!_stale && _commands == _shown) return false;
    Replay(_commands);
    _device.Present();
    _stale = false;
    // The drawn list becomes the one to compare with next time; swapping lets both vectors keep
    // their storage from frame to frame.
    std::swap(_commands, _shown);
    _commands.clear();
    return true;
}

void ScreenDrawList::RedrawShown() {
    Replay(_shown);
    _device.Present();
}

void ScreenDrawList::Replay(const std::vector<Command>& commands) {
    // The list holds screen drawing only, so the device is pointed at the screen first and a
    // texture target is put back afterwards.
    Texture* target = _target;
    _device.SetRenderTarget(nullptr);
    for (const Command& c : commands) {
        switch (c.kind) {
        case Command::Kind::Clear:
            _device.Clear(c.color);
            break;
        case Command::Kind::Draw:
            _device.DrawTexture(*c.texture, c.src, c.dst, c.angle, c.pivot, c.color, c.flipX, c.flipY);
            break;
        case Command::Kind::Fill:
            _device.FillRect(c.dst, c.color);
            break;
        case Command::Kind::Clip:
            _device.SetClip(c.src);
            break;
        case Command::Kind::NoClip:
            _device.SetClip(std::nullopt);
            break;
        }
    }
    if (target) _device.SetRenderTarget(target);
}

void ScreenDrawList::Touched() {
    if (_target)
        _target->MarkChanged();
    else
        _stale = true;
}

void ScreenDrawList::SetRenderTarget(Texture* target) {
    _target = target;
    // Switches the device even while a frame is open, because drawing into a texture is not held
    // back.
    _device.SetRenderTarget(target);
    // Setting a target resets the clip; the list says so for the screen.
    if (Recording()) _commands.push_back({.kind = Command::Kind::NoClip});
}

void ScreenDrawList::Clear(Color color) {
    if (!Recording()) {
        _device.Clear(color);
        Touched();
        return;
    }
    _commands.push_back({.kind = Command::Kind::Clear, .color = color});
}

void ScreenDrawList::DrawTexture(const Texture& texture, RectI src, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                                 bool flipX, bool flipY) {
    if (!Recording()) {
        _device.DrawTexture(texture, src, dst, angleDeg, pivot, tint, flipX, flipY);
        Touched();
        return;
    }
    // The content version is read now, for the comparison in EndFrame; Replay does not use it.
    _commands.push_back({.kind = Command::Kind::Draw,
                         .flipX = flipX,
                         .flipY = flipY,
                         .texture = &texture,
                         .content = texture.Content(),
                         .src = src,
                         .dst = dst,
                         .angle = angleDeg,
                         .pivot = pivot,
                         .color = tint});
}

void ScreenDrawList::FillRect(RectF rect, Color color) {
    if (!Recording()) {
        _device.FillRect(rect, color);
        Touched();
        return;
    }
    _commands.push_back({.kind = Command::Kind::Fill, .dst = rect, .color = color});
}

void ScreenDrawList::SetClip(std::optional<RectI> clip) {
    if (!Recording()) {
        // A clip by itself changes no pixels, so nothing is marked as touched.
        _device.SetClip(clip);
        return;
    }
    if (clip)
        _commands.push_back({.kind = Command::Kind::Clip, .src = *clip});
    else
        _commands.push_back({.kind = Command::Kind::NoClip});
}

void ScreenDrawList::Present() {
    // The frame's own present is EndFrame's; one outside a frame shows what passed through.
    if (!_open) _device.Present();
}

} // namespace engine
