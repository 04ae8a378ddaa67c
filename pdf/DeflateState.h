#pragma once
// zlib's deflate state, kept per thread and reset between streams. A new one is some 270 KiB
// that deflateInit allocates and clears, on pages the allocator has often just handed back to
// the system, so each stream paid for as many page faults as its state has pages; a document
// deflates a dozen streams and more. A reset state gives the same bytes as a new one.
#include <libdeflate.h>
#include <zlib.h>

#include "pdf/PdfFile.h"

namespace bp::pdf {

// Zlib: with the zlib header and Adler-32; Raw: bare deflate blocks.
enum class DeflateFormat { Zlib, Raw };

// Reset and ready for a stream; the caller sets its input and output. Throws bp::Error when
// zlib fails.
z_stream& deflateState(DeflateFormat format, DeflateEffort effort);

// A stream deflated whole needs no flushing between runs nor preset window, so libdeflate makes
// it: at the same size it takes half zlib's time or less. Kept per thread; throws bp::Error when
// it cannot be made.
libdeflate_compressor& wholeStreamCompressor(DeflateEffort effort);

}  // namespace bp::pdf
