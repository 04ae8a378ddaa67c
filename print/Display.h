#pragma once
// Whether windows can be shown to a person: false on the offscreen and minimal platforms that
// tests and batch runs use, where the progress window is left out and the preview refused.
namespace bp {

bool hasDisplay();

}  // namespace bp
