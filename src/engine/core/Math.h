/*
 * Plain value types with public fields, mostly usable in constant expressions, plus the clamping
 * and blending helpers that work on them. Vectors and colours combine channel by channel, and
 * equality compares floats exactly, with no tolerance. Nothing here checks ranges on construction:
 * colour channels may leave [0, 1] during arithmetic and are clamped only when turned into bytes.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies axis by axis, (2, 3) by (4, 5) giving (8, 15); it is not a dot product.
    constexpr Vec2 Scale(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected, with z becoming 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr bool operator==(const Vec3&) const = default;
    [[nodiscard]] constexpr Vec2 XY() const { return {x, y}; }
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Colour with float channels in [0, 1], straight (not premultiplied) alpha.
struct Color {
    // A default colour is opaque white, the neutral value for operator*, so tinting with it
    // changes nothing.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is multiplied like the other channels, so two half-transparent colours give 0.25.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Parses "#RRGGBB" or "#RRGGBBAA"; returns false on anything else.
    static bool FromHex(const char* text, Color& out);
    // HSV in [0, 1] each, as the colour pickers use it.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(Color c, float& h, float& s, float& v);
    [[nodiscard]] uint8_t R8() const { return To8(r); }
    [[nodiscard]] uint8_t G8() const { return To8(g); }
    [[nodiscard]] uint8_t B8() const { return To8(b); }
    [[nodiscard]] uint8_t A8() const { return To8(a); }
    // Clamps before scaling so the cast can't wrap, and rounds to nearest: 0.5 becomes 127.5 and
    // then 128, while 1.2 becomes 255.
    static uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0; // x, y: top-left in screen space (y down) or bottom-left in UI space
    constexpr bool operator==(const RectF&) const = default;
    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rectangles belongs to just one of them. A rectangle with zero width or height
    // contains nothing.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    [[nodiscard]] constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

struct Vec2i {
    int x = 0, y = 0;
    constexpr bool operator==(const Vec2i&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// `t` is not clamped: from 0 to 10, 0.25 gives 2.5 and 1.5 runs past the end to 15. Callers that
// need to stay between the ends pass `t` through Clamp01 first.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Colour and alpha blend independently, so a fade towards Clear() also darkens the colour on the
// way.
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
constexpr float kPi = 3.14159265358979323846f;

} // namespace engine
