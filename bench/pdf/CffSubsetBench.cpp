// What a face's font program costs a document: the template's captions packed once, then each
// document's program of the captions' glyphs and its own. The Song substitute resolves to AR PL
// SungtiL GB (TrueType outlines) where it is installed, else to Noto Serif CJK SC (CFF).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QRawFont>
#include <algorithm>
#include <memory>
#include <vector>

#include "pdf/PdfFace.h"

namespace {

using bp::pdf::GlyphId;

// Characters of the kind a statement prints: its captions, then a customer's own texts.
constexpr const char* kCaptions =
    "基金交易对账单客户名称基金账号交易账号证件类型证件号码通讯地址邮政编码联系电话手机号码电子邮件"
    "开户日期销售机构份额余额单位净值市值分红方式红利再投资现金分红申购赎回认购转换入出确认日期金额"
    "手续费成交份额业务类型合计本期期末期初收益尊敬的您好感谢选择我们公司如有疑问请致电客服热线谨此"
    "0123456789.,:;-/()（）：，。、";
constexpr const char* kOwnTexts =
    "王秀兰上海市浦东新区世纪大道号室华夏成长易方达消费招商白酒银河创新景顺兴弘沪深直销中心工商银行建设"
    "天弘北京朝阳区建国路广州天河北深圳南山科技园南杭州西湖文三李伟芳娜英敏静丽强磊军洋勇艳杰娟涛明超";

struct DocumentGlyphs {
    std::unique_ptr<bp::pdf::PdfFace> face;
    std::vector<GlyphId> captions;  // .notdef first
    std::vector<GlyphId> document;  // the captions' glyphs, then the document's own
};

void addGlyphs(const QRawFont& raw, const char* utf8, std::vector<GlyphId>& glyphs) {
    for (quint32 glyph : raw.glyphIndexesForString(QString::fromUtf8(utf8)))
        if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end())
            glyphs.push_back(static_cast<GlyphId>(glyph));
}

// None when the family is not installed.
DocumentGlyphs documentGlyphs(const QString& family) {
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    if (raw.familyName() != family) return {};
    DocumentGlyphs glyphs{bp::pdf::makePdfFace(raw), {0}, {}};
    addGlyphs(raw, kCaptions, glyphs.captions);
    glyphs.document = glyphs.captions;
    addGlyphs(raw, kOwnTexts, glyphs.document);
    return glyphs;
}

void documentFontProgram(benchmark::State& state, const char* family) {
    const DocumentGlyphs glyphs = documentGlyphs(QString::fromUtf8(family));
    if (!glyphs.face) {
        state.SkipWithError("the face is not installed");
        return;
    }
    const bp::pdf::PackedOutlines captions = glyphs.face->packedOutlines(glyphs.captions);
    std::size_t length = 0;
    std::size_t packed = 0;
    for (auto _ : state) packed = glyphs.face->packedSubsetProgram(glyphs.document, length, &captions).size();
    state.counters["glyphs"] = static_cast<double>(glyphs.document.size());
    state.counters["kB"] = static_cast<double>(packed) / 1024;
}
BENCHMARK_CAPTURE(documentFontProgram, TrueType, "AR PL SungtiL GB")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(documentFontProgram, Cff, "Noto Serif CJK SC")->Unit(benchmark::kMicrosecond);

}  // namespace
