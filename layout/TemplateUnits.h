#pragma once
// Templates measure in pixels of a 96 dpi screen, as the form designer did; the page painters
// scale from these.
namespace bp {

inline constexpr int kTemplateDpi = 96;
inline constexpr double kPointsPerTemplatePixel = 72.0 / kTemplateDpi;  // 0.75

// A4 portrait in template pixels.
inline constexpr int kA4WidthPixels = 794;
inline constexpr int kA4HeightPixels = 1123;

}  // namespace bp
