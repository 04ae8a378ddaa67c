// Text chosen by a rectangle on a page, without a window: which characters the rectangle takes
// and the order of the copied text.
#include <gtest/gtest.h>

#include <string>

#include "preview/TextSelection.h"
#include "text/Gbk.h"
#include "text/TextMeasure.h"

namespace bp::test {
namespace {

const ReportFont kFont{QStringLiteral("Arial"), 12};

DrawText drawn(const std::string& utf8, double x, double y, double clipWidth = 700) {
    return drawTextOf(unicodeToGbk(QString::fromStdString(utf8)), x, y, QRectF(x, y, clipWidth, 20), kFont,
                      {});
}

double widthOf(const std::string& utf8) {
    return TextMeasure::textWidth(kFont, unicodeToGbk(QString::fromStdString(utf8)));
}

// Painted lower line first, and one line's two texts right to left: the copy follows the page,
// not the paint order.
Page fixture() {
    Page page;
    page.ops = {drawn("Account 980012345678", 40, 130), drawn("王秀兰", 200, 100), drawn("Name", 40, 100),
                FillRect{QRectF(0, 0, 10, 10), Qt::gray},
                // Drawn only as far as its box: the rest is cut off on paper.
                drawn("ABCDEF", 40, 300, widthOf("ABC"))};
    return page;
}

struct ChooseCase {
    const char* name;
    QRectF area;
    QString copied;
};

TEST(TextChosen, IsTheCharactersWhoseMiddlesTheRectangleTakesInReadingOrder) {
    const ChooseCase cases[] = {
        {"two lines, in reading order", QRectF(30, 95, 400, 50),
         QStringLiteral("Name 王秀兰\nAccount 980012345678")},
        {"dragged up and to the left", QRectF(QPointF(430, 145), QPointF(30, 95)),
         QStringLiteral("Name 王秀兰\nAccount 980012345678")},
        {"the account number alone", QRectF(QPointF(40 + widthOf("Account ") + 1, 131), QPointF(400, 140)),
         QStringLiteral("980012345678")},
        {"a name decoded from GBK", QRectF(195, 98, 200, 10), QStringLiteral("王秀兰")},
        {"characters cut off by their box are not taken", QRectF(30, 295, 600, 20), QStringLiteral("ABC")},
        {"a rectangle over no character", QRectF(500, 500, 100, 100), QString()},
    };
    const Page page = fixture();
    for (const ChooseCase& c : cases) {
        TextSelection chosen;
        chosen.select(page, c.area);
        EXPECT_EQ(chosen.text(), c.copied) << c.name;
        EXPECT_EQ(chosen.isEmpty(), c.copied.isEmpty()) << c.name;
    }
}

}  // namespace
}  // namespace bp::test
