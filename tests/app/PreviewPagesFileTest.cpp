// Saved pages: every kind of draw operation loads back identical, through the file and through
// the preview window's commands; a file that is not ours, of another version or damaged is
// rejected with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PrintTestReport.h"
#include "preview/PreviewWindow.h"
#include "print/ErrorReportHook.h"
#include "render/PageFile.h"
#include "tests/common/TestSupport.h"
#include "text/Error.h"

namespace bp::test {
namespace {

QImage samplePicture() {
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(1, 1, qRgba(10, 20, 30, 255));
    image.setPixel(4, 2, qRgba(0, 0, 128, 128));
    return image;
}

std::vector<Page> samplePages() {
    Page first;
    first.number = 1;
    first.ops = {FillRect{QRectF(0, 10.5, 794, 24), colors::clSilver},
                 drawTextOf(gbk("开放式基金交易对账单"), 38.25, 115, QRectF(38, 115, 715, 32),
                            ReportFont{QStringLiteral("新宋体"), 15, true, ReportFont::kGb2312Charset},
                            ContentTag{TagRole::H1, 1, 2, 3, 4}),
                 DrawShape{QRectF(403, 27, 55, 30)},
                 DrawImage{samplePicture(), QPointF(12, 40), QRectF(12, 40, 4, 3)},
                 DrawImage{QImage(), QPointF(), QRectF()}};
    Page second;
    second.number = 2;
    second.width = 800;
    second.ops = {drawTextOf("", 0, 0, QRectF(), ReportFont{}, {})};
    return {first, second, Page{3, 794, 1123, {}}};
}

void expectSamePages(const std::vector<Page>& actual, const std::vector<Page>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].number, expected[i].number);
        EXPECT_EQ(actual[i].width, expected[i].width);
        EXPECT_EQ(actual[i].height, expected[i].height);
        EXPECT_TRUE(actual[i].ops == expected[i].ops) << "page " << i + 1;
    }
}

TEST(PagesFile, EveryDrawOperationLoadsBackIdentical) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pages.bppages"));

    savePages(file, samplePages());

    expectSamePages(loadPages(file), samplePages());
}

QByteArray withVersion(quint16 version) {
    QByteArray bytes = encodePages(samplePages());
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.device()->seek(sizeof(kPagesFileMagic) - 1);
    out << version;
    return bytes;
}

struct DamagedCase {
    const char* name;
    std::function<QByteArray()> bytes;  // made as the case runs, when texts can be measured
    const char* message;                // after the quoted file name
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedPagesFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPagesFile, IsRejectedWithItsMessage) {
    try {
        decodePages(GetParam().bytes(), QStringLiteral("x.bppages"));
        ADD_FAILURE() << "read";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), std::string("\"x.bppages\" ") + GetParam().message);
    }
}

// Made when first asked for, inside a test: pages measure their texts, which needs the application.
const QByteArray& whole() {
    static const QByteArray bytes = encodePages(samplePages());
    return bytes;
}

// Bytes changed by hand, with a checksum that matches them again: only the reader's own checks
// can refuse them.
QByteArray resealed(const QByteArray& bytes) {
    return appendPagesChecksum(bytes.chopped(kPagesChecksumBytes));
}

QByteArray onePage(DrawOp op) { return encodePages({Page{1, 794, 1123, {std::move(op)}}}); }

// A line of text in each of `count` sizes.
QByteArray withFonts(std::size_t count) {
    Page page{1, 794, 1123, {}};
    for (std::size_t i = 0; i < count; ++i)
        page.ops.push_back(
            drawTextOf("x", 0, 0, QRectF(0, 0, 10, 10), ReportFont{QStringLiteral("Arial"), int(i) + 1}, {}));
    return encodePages({page});
}

// Two pixels of an 8-bit indexed picture: indexes 0 and 1 of a table of `colors` entries.
QImage indexedPicture(int colors) {
    QImage image(2, 1, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colors; ++i) table.push_back(qRgb(i, i, i));
    image.setColorTable(table);
    image.bits()[0] = 0;
    image.bits()[1] = 1;
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPagesFile,
    ::testing::Values(
        DamagedCase{"Empty", [] { return QByteArray(); }, "is not a file of saved pages"},
        DamagedCase{"SomeOtherFile", [] { return QByteArray("%PDF-1.4\n"); }, "is not a file of saved pages"},
        DamagedCase{"LaterVersion", [] { return withVersion(3); },
                    "holds saved pages of version 3; this program reads version 2"},
        DamagedCase{"VersionBeforeTheChecksum", [] { return withVersion(1); },
                    "holds saved pages of version 1; this program reads version 2"},
        DamagedCase{"NoPage", [] { return encodePages({}); }, "is damaged: its saved pages cannot be read"},
        DamagedCase{"ChecksumCut", [] { return whole().chopped(1); },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"HeaderOnly", [] { return whole().left(9); },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"CutShort", [] { return whole().left(whole().size() / 2); },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"TrailingBytes",
                    [] { return appendPagesChecksum(whole().chopped(kPagesChecksumBytes) + "x"); },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"UnknownOperation",
                    [] {
                        // magic 7, version 2, page count 4, page number and size 12, op count 4
                        constexpr int kFirstOpKind = 7 + 2 + 4 + 12 + 4;
                        QByteArray bytes = encodePages({Page{1, 794, 1123, {DrawShape{}}}});
                        bytes[kFirstOpKind] = char(99);
                        return resealed(bytes);
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"HugePage",
                    [] {
                        return encodePages({Page{1, 794, std::numeric_limits<int>::max(), {}}});
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"FillFarOffThePage",
                    [] {
                        return onePage(FillRect{QRectF(1e132, 0, 10, 10), Qt::black});
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"TextAtNotANumber",
                    [] {
                        return onePage(drawTextOf("x", std::numeric_limits<double>::quiet_NaN(), 0, QRectF(),
                                                  ReportFont{}, {}));
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"FontOfNoHeight",
                    [] {
                        return onePage(drawTextOf("x", 0, 0, QRectF(), ReportFont{QString(), 0}, {}));
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"TooManyFonts", [] { return withFonts(kMaxFontsPerFile + 1); },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"PixelPastColourTable",
                    [] {
                        return onePage(DrawImage{indexedPicture(1), QPointF(), QRectF()});
                    },
                    "is damaged: its saved pages cannot be read"},
        DamagedCase{"ColourTableOnTrueColour",
                    [] {
                        QImage image = samplePicture();
                        QByteArray bytes = onePage(DrawImage{image, QPointF(), QRectF()});
                        // op kind 1, format, width, height 12: then the colour count
                        constexpr int kColorCount = 7 + 2 + 4 + 12 + 4 + 1 + 12;
                        bytes[kColorCount + 3] = char(1);
                        return resealed(bytes.insert(kColorCount + 4, QByteArray(4, '\0')));
                    },
                    "is damaged: its saved pages cannot be read"}),
    [](const auto& test) { return std::string(test.param.name); });

// Any one byte changed after the header, an amount's digit as much as a count, fails the
// checksum before anything is drawn.
TEST(PagesFile, EveryChangedByteAfterTheHeaderIsDamaged) {
    constexpr int kHeaderBytes = sizeof(kPagesFileMagic) - 1 + sizeof(kPagesFileVersion);
    for (int at = kHeaderBytes; at < whole().size(); ++at) {
        QByteArray changed = whole();
        changed[at] = char(changed[at] ^ 0x04);
        try {
            decodePages(changed, QStringLiteral("x.bppages"));
            ADD_FAILURE() << "byte " << at << " changed, and the file read";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), "\"x.bppages\" is damaged: its saved pages cannot be read");
        }
    }
}

// `count` pages of `width` x `height`, each with `lines` lines of `bytes` characters.
QByteArray pagesOf(int count, int width, int height, int lines = 0, int bytes = 0) {
    Page page{1, width, height, {}};
    for (int i = 0; i < lines; ++i)
        page.ops.push_back(drawTextOf(std::string(std::size_t(bytes), 'x'), 0, double(i),
                                      QRectF(0, i, 10, 10), ReportFont{QStringLiteral("Arial"), 256}, {}));
    return encodePages(std::vector<Page>(std::size_t(count), page));
}

// A page covered `count` times over by fills of its whole area.
QByteArray wholePageFills(int count) {
    Page page{1, 794, 1123, {}};
    for (int i = 0; i < count; ++i) page.ops.emplace_back(FillRect{QRectF(0, 0, 794, 1123), Qt::gray});
    return encodePages({page});
}

// Files made to cost the viewer memory or time, each within the older per-field limits: each is
// damaged, refused as it is read.
TEST(PagesFile, FilesThatWouldCostTooMuchToShowAreDamaged) {
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"five pages 4 x 32,768 px", pagesOf(5, 4, 32768)},
        {"one page 1 x 32,768 px", pagesOf(1, 1, 32768)},
        {"2,000 lines of 16 KB on a page", pagesOf(1, 794, 1123, 2000, 16 * 1024)},
        {"100,000 blank pages", pagesOf(100000, 794, 1123)},
        {"20,000 pages of 32,768 x 32,768 px", pagesOf(20000, 32768, 32768)},
        {"17 fills of the whole page", wholePageFills(17)},
        {"65,536 fills of the whole page", wholePageFills(65536)}};
    for (const auto& [name, bytes] : cases) {
        try {
            decodePages(bytes, QStringLiteral("x.bppages"));
            ADD_FAILURE() << name << " read";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), "\"x.bppages\" is damaged: its saved pages cannot be read") << name;
        }
    }
}

// The limits are generous: a file at each of them loads.
TEST(PagesFile, FileAtTheLimitsLoads) {
    const std::vector<Page> pages = decodePages(withFonts(kMaxFontsPerFile), QStringLiteral("x.bppages"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].ops.size(), kMaxFontsPerFile);
    EXPECT_EQ(decodePages(pagesOf(20000, 794, 1123), QStringLiteral("x.bppages")).size(), 20000u);
    EXPECT_EQ(decodePages(pagesOf(1, 794, 1123, 16, 16 * 1024), QStringLiteral("x.bppages")).size(), 1u);
    EXPECT_EQ(decodePages(wholePageFills(16), QStringLiteral("x.bppages"))[0].ops.size(), 16u);
    const QImage picture = indexedPicture(2);
    EXPECT_TRUE(decodePages(onePage(DrawImage{picture, QPointF(-100, 1000), QRectF(0, 0, 794, 1123)}),
                            QStringLiteral("x.bppages"))[0]
                    .ops[0] == DrawOp(DrawImage{picture, QPointF(-100, 1000), QRectF(0, 0, 794, 1123)}));
}

// Files that once crashed the loader or the painter, asked for gigabytes, or took minutes to
// show (kept with the fuzz targets' crash inputs): each ends with the damaged-file message.
TEST(PagesFile, HostileFilesFoundByFuzzingEndAsDamaged) {
    const QDir dir(QString::fromStdString(test::sourcePath("tests/fuzz/crashes/pages_file")));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_GE(names.size(), 5);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        try {
            loadPages(path);
            ADD_FAILURE() << name.toStdString() << " loaded";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(),
                      "\"" + path.toStdString() + "\" is damaged: its saved pages cannot be read");
        }
    }
}

// Loading tells how far it has got, both while hashing and while reading pages, and stops when
// its listener throws (the preview's Cancel).
TEST(PagesFile, LoadingTellsItsProgressAndStopsWhenTheListenerThrows) {
    const QByteArray bytes = pagesOf(40, 794, 1123, 1, 100);
    std::vector<qint64> told;
    decodePages(bytes, QStringLiteral("x.bppages"), [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 2 * bytes.size());
        told.push_back(done);
    });
    ASSERT_GT(told.size(), 40u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.back(), bytes.size() * 3 / 2);

    struct Stop {};
    int calls = 0;
    EXPECT_THROW(decodePages(bytes, QStringLiteral("x.bppages"),
                             [&](qint64 done, qint64) {
                                 ++calls;
                                 if (done > bytes.size()) throw Stop{};
                             }),
                 Stop);
    EXPECT_LT(calls, int(told.size()));
}

TEST(PagesFile, MissingFileGivesTheOpenMessage) {
    EXPECT_THROW(
        {
            try {
                loadPages(QStringLiteral("/no/such/file.bppages"));
            } catch (const Error& error) {
                EXPECT_EQ(error.message(), "Cannot open file /no/such/file.bppages");
                throw;
            }
        },
        Error);
}

// The window's save and load commands, without their file dialogs.
TEST(PreviewWindowPages, SaveThenLoadShowsTheSamePagesAndADamagedFileIsReported) {
    std::vector<std::string> reported;
    setErrorReportHook([&](std::string_view message) { reported.emplace_back(message); });
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.bppages"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.bppages"));
    PrintTestReport report;
    PreviewWindow window(report);
    for (Page& page : samplePages()) window.addPage(std::move(page));
    window.setAllPagesMade();

    window.savePagesTo(saved);
    QFile(saved).copy(damaged);
    QFile(damaged).resize(QFile(saved).size() - 1);
    window.lastPage();
    window.loadPagesFrom(saved);
    window.loadPagesFrom(damaged);

    expectSamePages(window.pages(), samplePages());
    EXPECT_EQ(window.currentPageNumber(), 1);
    EXPECT_EQ(reported, std::vector<std::string>{"\"" + damaged.toStdString() +
                                                 "\" is damaged: its saved pages cannot be read"});
    setErrorReportHook({});
}

}  // namespace
}  // namespace bp::test
