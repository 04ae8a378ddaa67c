/*
 * Hands out reusable compressors from per-thread caches: a zlib state for each pairing of format
 * and effort, and a libdeflate compressor for each effort. Each is made on first demand, owned by
 * a unique_ptr that releases it through its library, and freed when its thread ends. The
 * references returned therefore belong to the calling thread and should stay on it.
 */
#include "pdf/DeflateState.h"

#include <array>
#include <memory>

#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr int kMemoryLevel = 8;  // zlib's default, as compress2 uses
// libdeflate's levels: its fast one makes streams as small as zlib's level 3; its largest is its
// best.
constexpr int kWholeStreamFastLevel = 1;
constexpr int kWholeStreamSmallestLevel = 12;

struct DeflateEnd {
    void operator()(z_stream* stream) const {
        deflateEnd(stream);
        delete stream;
    }
};
using OwnedState = std::unique_ptr<z_stream, DeflateEnd>;

OwnedState newState(DeflateFormat format, DeflateEffort effort) {
    OwnedState state(new z_stream{});
    // zlib takes a negative window size as the request for raw deflate, without header or
    // checksum.
    const int windowBits = format == DeflateFormat::Zlib ? MAX_WBITS : -MAX_WBITS;
    // A failed init leaves no state behind, which deflateEnd takes in its stride.
    if (deflateInit2(state.get(), zlibLevel(effort), Z_DEFLATED, windowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("Cannot compress a PDF stream");
    return state;
}

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

z_stream& deflateState(DeflateFormat format, DeflateEffort effort) {
    thread_local std::array<OwnedState, 4> states;
    // Two slots per format, one per effort: Raw is 1, so Raw with effort 1 lands in 1 * 2 + 1 = 3,
    // the last slot.
    OwnedState& state = states[static_cast<std::size_t>(format) * 2 + static_cast<std::size_t>(effort)];
    if (!state) {
        state = newState(format, effort);
        return *state;
    }
    // Asking again for the same pairing restarts its stream, so a thread can have only one such
    // stream in progress.
    if (deflateReset(state.get()) != Z_OK) throw Error("Cannot compress a PDF stream");
    return *state;
}

libdeflate_compressor& wholeStreamCompressor(DeflateEffort effort) {
    thread_local std::array<std::unique_ptr<libdeflate_compressor, FreeCompressor>, 2> compressors;
    auto& compressor = compressors[static_cast<std::size_t>(effort)];
    if (!compressor) {
        const int level = effort == DeflateEffort::Fast ? kWholeStreamFastLevel : kWholeStreamSmallestLevel;
        compressor.reset(libdeflate_alloc_compressor(level));
        if (!compressor) throw Error("Cannot compress a PDF stream");
    }
    return *compressor;
}

}  // namespace bp::pdf
