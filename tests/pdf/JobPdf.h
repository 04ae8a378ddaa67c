#pragma once
// A job's pages painted into a PDF file by our writer or by Qt's, for the writer's tests.
#include <string>

#include "pdf/PdfWriter.h"

namespace bp::test {

inline constexpr const char* kPrintDate = "20090305";

enum class Writer { Ours, Qts };
// Ours: the template's captions in fonts of their own, as the export writes them, or not.
enum class CaptionFonts { Shared, None };

struct JobPdfOptions {
    Writer writer = Writer::Ours;
    pdf::PdfArchive archive = pdf::PdfArchive::None;
    pdf::PdfUa ua = pdf::PdfUa::None;
    CaptionFonts captions = CaptionFonts::Shared;
    const pdf::PdfEncryption* encryption = nullptr;  // Ours only
};

// Fails the calling test when the file cannot be made.
void writeJobPdf(const std::string& jobText, const std::string& path, pdf::ExportResources& resources,
                 JobPdfOptions options = {});

}  // namespace bp::test
