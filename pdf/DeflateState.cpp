#include "pdf/DeflateState.h"

#include <array>
#include <memory>

#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr int kMemoryLevel = 8;  // zlib's default, as compress2 uses

struct DeflateEnd {
    void operator()(z_stream* stream) const {
        deflateEnd(stream);
        delete stream;
    }
};
using OwnedState = std::unique_ptr<z_stream, DeflateEnd>;

OwnedState newState(DeflateFormat format, DeflateEffort effort) {
    OwnedState state(new z_stream{});
    const int windowBits = format == DeflateFormat::Zlib ? MAX_WBITS : -MAX_WBITS;
    // A failed init leaves no state behind, which deflateEnd takes in its stride.
    if (deflateInit2(state.get(), zlibLevel(effort), Z_DEFLATED, windowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("Cannot compress a PDF stream");
    return state;
}

}  // namespace

z_stream& deflateState(DeflateFormat format, DeflateEffort effort) {
    thread_local std::array<OwnedState, 4> states;
    OwnedState& state = states[static_cast<std::size_t>(format) * 2 + static_cast<std::size_t>(effort)];
    if (!state) {
        state = newState(format, effort);
        return *state;
    }
    if (deflateReset(state.get()) != Z_OK) throw Error("Cannot compress a PDF stream");
    return *state;
}

}  // namespace bp::pdf
