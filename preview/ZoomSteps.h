#pragma once
// The zoom steps of the preview, in percent of the page's physical size, from 25 % to 400 %.
// A step goes from wherever the zoom is (a fixed mode may sit between steps) to the next step
// in that direction, and stays at the ends.
//
//   nextZoomStep(110, ZoomDirection::In)  == 125
//   nextZoomStep(110, ZoomDirection::Out) == 100
#include <array>

namespace bp {

inline constexpr std::array<int, 12> kZoomSteps = {25, 33, 50, 67, 75, 100, 125, 150, 200, 250, 300, 400};

enum class ZoomDirection { In, Out };

int nextZoomStep(double percent, ZoomDirection direction);

}  // namespace bp
