#pragma once
// The object layer of on-screen feedback for the child (the sparkle on a worn item, the marker under
// the doll being dressed): the screen's camera draws it, a picture never does (the couple's portrait,
// a saved screenshot), so captures drop it from their camera's mask.
namespace app {

inline constexpr int kFeedbackLayer = 30;

// `cullingMask` without the feedback layer.
[[nodiscard]] constexpr int WithoutFeedback(int cullingMask) { return cullingMask & ~(1 << kFeedbackLayer); }

} // namespace app
