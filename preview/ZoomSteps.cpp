#include "preview/ZoomSteps.h"

#include <algorithm>

namespace bp {
namespace {

// A zoom within half a percent of a step counts as that step.
constexpr double kSameStep = 0.5;

}  // namespace

int nextZoomStep(double percent, ZoomDirection direction) {
    if (direction == ZoomDirection::In) {
        const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                       [&](int s) { return s > percent + kSameStep; });
        return step == kZoomSteps.end() ? kZoomSteps.back() : *step;
    }
    const auto step =
        std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [&](int s) { return s < percent - kSameStep; });
    return step == kZoomSteps.rend() ? kZoomSteps.front() : *step;
}

}  // namespace bp
