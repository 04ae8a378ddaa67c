// A damaged font whose every glyph is a composite of the next, 65,534 deep (found by fuzzing,
// kept with the fuzz targets' crash inputs): a subset of it fails its document with a message,
// where walking the chain once overflowed the stack and killed the export worker.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRawFont>

#include "tests/common/ProcessRun.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/TrueTypeFace.h"
#include "text/Error.h"

namespace bp::exporter {
namespace {

TEST(FontSubsetDepth, CompositesNestedPastTheLimitFailTheDocument) {
    const std::string font = test::runProcess("/usr/bin/gzip",
        {"-dc", BILLPRINT_SOURCE_DIR "/tests/fuzz/crashes/truetype/repro-composite-chain-65534.ttf.gz"}).out;
    const QRawFont raw(QByteArray::fromStdString(font), 12);
    ASSERT_TRUE(raw.isValid());
    const TrueTypeFace face(raw);
    ASSERT_FALSE(face.components(1).empty());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PdfFile file(pdf);
    PdfFontSubset subset(face, file.reserve());

    EXPECT_THROW(
        {
            try {
                subset.use(1, u'A');
            } catch (const Error& error) {
                EXPECT_EQ(error.message(),
                          "The font " + face.postScriptName() + " nests composite glyphs too deep to embed");
                throw;
            }
        },
        Error);
    // Nothing of the failed glyph stays behind to be used without its parts: it fails again.
    EXPECT_THROW(subset.use(1, u'A'), Error);
}

}  // namespace
}  // namespace bp::exporter
