#pragma once
// How much text work the calling thread has done: characters decoded from GBK and advances asked
// of the measure. A character should be decoded once and measured once in each font it is drawn
// in; the benchmarks print these per glyph drawn to show that it is.
//
//   const bp::TextWork before = bp::textWorkSoFar();
//   ... lay out a statement ...
//   const bp::TextWork spent = bp::textWorkSoFar() - before;
#include <cstdint>

namespace bp {

struct TextWork {
    std::uint64_t decodedCharacters = 0;
    std::uint64_t measuredCharacters = 0;

    TextWork operator-(const TextWork& earlier) const {
        return {decodedCharacters - earlier.decodedCharacters,
                measuredCharacters - earlier.measuredCharacters};
    }
};

// The calling thread's counts since it started.
TextWork textWorkSoFar();

namespace detail {
// The calling thread's counters, for the decoder and the measure to add to.
TextWork& textWorkCounters();
}  // namespace detail

}  // namespace bp
