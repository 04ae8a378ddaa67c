#pragma once
// fontconfig prints its own "Fontconfig error:" and "Fontconfig warning:" lines on stderr while
// it reads its configuration (a missing or broken fonts.conf), which would break the programs'
// one-line rule. It reads it once, here, with stderr sent nowhere; what it still finds it finds
// without a word.
namespace bp {

// Call while the process has no other thread: stderr is swapped for the call.
void startFontconfigQuietly();

}  // namespace bp
