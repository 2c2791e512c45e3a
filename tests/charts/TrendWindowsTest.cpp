#include <cmath>

#include <QLabel>
#include <QMenu>
#include <QTest>

#include "ChartWindowFixture.h"
#include "charts/ChartCatalog.h"
#include "charts/ChartRenderer.h"
#include "charts/PictureBox.h"
#include "charts/TrendWindows.h"
#include "charts/frmBigt.h"

using Chart::Step;

namespace {

class TrendWindowsTest : public ChartWindowFixture {
protected:
    // Opens a window through the catalog as its menu item does and runs `check`
    // on it while it is shown.
    void open(const QString& name, const std::function<void(TrendChartWindow&)>& check)
    {
        bool ran = false;
        ChartCatalog::setModalRunner([&](QDialog* d) {
            auto* w = qobject_cast<TrendChartWindow*>(d);
            ASSERT_NE(w, nullptr) << name.toStdString();
            w->show();
            ran = true;
            check(*w);
        });
        ChartContext context;
        context.history = &store;
        context.rules = rules;
        ASSERT_TRUE(ChartCatalog::open(name, context, nullptr)) << name.toStdString();
        ChartCatalog::setModalRunner(nullptr);
        EXPECT_TRUE(ran);
    }
    // The newest draw's stroke of a pulse row: its level.
    static double newestLevel(const PictureBox* box)
    {
        for (auto it = box->drawing().steps().rbegin(); it != box->drawing().steps().rend(); ++it)
            if (it->y1 == it->y2)
                return it->y1;
        return -1;
    }
    // The colour on screen at a point of a box's user scale.
    static QRgb pixel(const PictureBox* box, double x, double y)
    {
        const QImage& img = box->image();
        const Chart::ScaleMap map(box->drawing(), box->plotArea());
        // A pixel covers the coordinates from its corner to the next pixel's.
        const QPointF at = map.toPixels(x, y);
        const QPoint p(int(std::floor(at.x())), int(std::floor(at.y())));
        return img.pixel(std::clamp(p.x(), 0, img.width() - 1), std::clamp(p.y(), 0, img.height() - 1));
    }
};

} // namespace

// Each window opens from the catalog with its caption, boxes, labels and the
// drawing of the history held; the right button over a box opens the print
// popup, over a label nothing.
TEST_F(TrendWindowsTest, EveryWindowOpensWithItsLayoutAndDrawing)
{
    setDraws(someDraws(130));
    struct Case {
        const char* name;
        const char* caption;
        QStringList boxes;
        QRect firstBox; // in pixels
        const char* firstName;
        QStringList firstScale;
    } cases[] = {
        {"Frmtec1", "参数走势", {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5"}, {24, 8, 753, 105},
         "奇数个数走势", {"7", "0"}},
        {"Frmtec2", "和数参数走势", {"Picture1", "Picture2"}, {24, 8, 753, 377}, "各期号码之和走势",
         {"63", "50", "40", "30", "20", "10", "0"}},
        {"Frmtec3", "顺同走势", {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5", "Picture6"},
         {24, 0, 745, 92}, "连同号走势", {"6", "0"}},
        {"Frmtec4", "高级参数走势", {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5"}, {24, 8, 753, 113},
         "和数个位数走势", {"9", "0"}},
        {"FrmDiv3", "除三分析", {"Picture1", "Picture2", "Picture3"}, {48, 0, 721, 173}, "除 3 余0", {"7", "0"}},
        {"FrmDiv5", "除五分析", {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5"}, {56, 0, 721, 101},
         "除 5 余 0", {"7", "0"}},
        {"Frmjo", "各位奇偶脉冲走势",
         {"Picture1(0)", "Picture1(1)", "Picture1(2)", "Picture1(3)", "Picture1(4)", "Picture1(5)", "Picture1(6)",
          "Picture1(7)"},
         {24, 0, 753, 70}, "码和奇偶性", {"偶", "奇"}},
        {"Frmbm", "各位大小脉冲走势",
         {"Picture1(1)", "Picture1(2)", "Picture1(3)", "Picture1(4)", "Picture1(5)", "Picture1(6)", "Picture1(7)"},
         {24, 0, 753, 70}, "1 位大小性", {"大", "小"}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ChartCatalog::has(name));
        open(name, [&](TrendChartWindow& w) {
            EXPECT_EQ(w.objectName(), name);
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption) + QStringLiteral("（鼠标右键可以选择打印）"));
            QStringList boxes;
            for (PictureBox* b : w.boxes())
                boxes << b->objectName();
            EXPECT_EQ(boxes, c.boxes);
            EXPECT_EQ(w.boxes()[0]->geometry(), c.firstBox);
            EXPECT_EQ(w.nameLabel(0)->accessibleName(), QString::fromUtf8(c.firstName));
            QStringList scale;
            for (QLabel* l : w.scaleLabels(0)) {
                scale << l->text();
                // Right of the box and inside the window.
                EXPECT_GE(l->x(), w.boxes()[0]->geometry().right());
                EXPECT_LE(l->geometry().right(), w.width());
            }
            EXPECT_EQ(scale, c.firstScale);

            const std::vector<Chart::Drawing> expected = TrendCharts::drawWindow(w.layout(), store);
            for (size_t i = 0; i < w.boxes().size(); ++i)
                EXPECT_EQ(w.boxes()[i]->drawing(), expected[i]) << i;

            // Every box's newest draw shows blue on screen, at the right end.
            for (size_t i = 0; i < w.boxes().size(); ++i) {
                const Chart::Drawing& d = w.boxes()[i]->drawing();
                const Step& last = d.steps().back();
                const double x = last.kind == Step::Kind::Dot ? last.x1 : 99.5;
                const double y = last.kind == Step::Kind::Dot ? last.y1 : newestLevel(w.boxes()[i]);
                EXPECT_EQ(pixel(w.boxes()[i], x, y), Chart::kBlue) << i;
            }

            const int before = popups;
            QTest::mouseRelease(w.boxes().back(), Qt::RightButton, {}, QPoint(3, 3));
            EXPECT_EQ(popups, before + 1);
            QTest::mouseRelease(w.nameLabel(0), Qt::RightButton, {}, QPoint(2, 2));
            QTest::mouseRelease(w.scaleLabels(0)[0], Qt::RightButton, {}, QPoint(2, 2));
            EXPECT_EQ(popups, before + 1);
            QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(2, w.height() - 2));
            EXPECT_EQ(popups, before + 2);
            // A left click on a box does nothing.
            QTest::mouseRelease(w.boxes().back(), Qt::LeftButton, {}, QPoint(3, 3));
            EXPECT_EQ(popups, before + 2);
        });
    }
}

// The newest draw's values in every chart, counted from its digits.
TEST_F(TrendWindowsTest, ChartsShowTheStatisticsOfTheDraws)
{
    std::vector<DrawDigits> draws = someDraws(40);
    draws.push_back(draw(24100, {1, 2, 3, 3, 5, 8, 9})); // sum 31
    setDraws(draws);
    // The y of the newest dot of each box.
    const auto newest = [](TrendChartWindow& w) {
        std::vector<double> out;
        for (PictureBox* b : w.boxes()) {
            const auto dots = b->drawing().stepsOf(Step::Kind::Dot);
            out.push_back(dots.empty() ? -1 : b->drawing().scaleHeight() - dots.back().y1);
        }
        return out;
    };
    open(QStringLiteral("Frmtec1"), [&](TrendChartWindow& w) {
        const std::vector<double> v = newest(w);
        EXPECT_EQ(v[0], 5); // odd digits
        EXPECT_EQ(v[1], 2); // even digits
        EXPECT_EQ(v[2] + v[3], 7); // big and small
        EXPECT_EQ(v[4], 6); // distinct digits
    });
    open(QStringLiteral("Frmtec2"), [&](TrendChartWindow& w) { EXPECT_EQ(newest(w)[0], 31); });
    open(QStringLiteral("Frmtec4"), [&](TrendChartWindow& w) {
        EXPECT_EQ(newest(w)[0], 1); // the unit digit of the sum
        EXPECT_EQ(newest(w)[4], 1); // one digit held twice
    });
    open(QStringLiteral("FrmDiv3"), [&](TrendChartWindow& w) {
        EXPECT_EQ(newest(w), (std::vector<double>{3, 1, 3}));
    });
    open(QStringLiteral("FrmDiv5"), [&](TrendChartWindow& w) {
        EXPECT_EQ(newest(w), (std::vector<double>{1, 1, 1, 3, 1}));
    });
}

// An odd digit sum stands low in the parity window, beside "奇", but high in
// the advanced window, whose lower level is "偶"; odd and small digits stand low.
TEST_F(TrendWindowsTest, PulseLevelsFollowTheirLabels)
{
    setPositions(3);
    const std::vector<DrawDigits> cases[] = {
        {draw(1, {1, 2, 4})}, // odd sum, odd and small first digit
        {draw(1, {1, 2, 4}), draw(2, {8, 2, 4})}, // even sum, even and big first digit
    };
    for (const auto& draws : cases) {
        setDraws(draws);
        const bool odd = store.stat(store.drawCount(), Stat::Sumnum) == 7;
        const bool firstOdd = draws.back()[1] % 2 != 0;
        open(QStringLiteral("Frmjo"), [&](TrendChartWindow& w) {
            EXPECT_EQ(newestLevel(w.boxes()[0]), odd ? 1.1 : 0.1);
            EXPECT_EQ(newestLevel(w.boxes()[1]), firstOdd ? 1.1 : 0.1);
            // The sum's row and the rows of the game's three positions only.
            EXPECT_EQ(w.boxes().size(), 4u);
            EXPECT_EQ(w.findChild<PictureBox*>(QStringLiteral("Picture1(4)")), nullptr);
        });
        open(QStringLiteral("Frmbm"), [&](TrendChartWindow& w) {
            EXPECT_EQ(newestLevel(w.boxes()[0]), firstOdd ? 1.1 : 0.1); // 1 is small, 8 big
        });
        open(QStringLiteral("Frmtec4"), [&](TrendChartWindow& w) {
            EXPECT_EQ(newestLevel(w.boxes()[1]), odd ? 0.1 : 1.1);
        });
    }
}

// A left click on the sum chart opens the enlarged chart over the window and
// draws the window again once it is closed; the complexity chart opens nothing.
TEST_F(TrendWindowsTest, SumChartClickOpensTheEnlargedChart)
{
    setDraws(someDraws(12));
    Frmtec2 w(store);
    w.show();
    EXPECT_EQ(w.Picture1()->toolTip(), QStringLiteral("单击鼠标左键显示放大坐标图"));
    EXPECT_EQ(w.Picture1()->cursor().shape(), Qt::BitmapCursor);
    QStringList opened;
    ChartCatalog::setModalRunner([&](QDialog* d) {
        opened << d->objectName();
        EXPECT_EQ(d->parentWidget(), &w);
        // Something changes the picture while the enlarged chart is up.
        w.Picture1()->drawing().clear();
    });
    QTest::mouseRelease(w.boxes()[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseRelease(w.Picture1(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmBigt")});
    EXPECT_EQ(w.Picture1()->drawing(), TrendCharts::drawWindow(w.layout(), store)[0]);
    QTest::mouseRelease(w.Picture1(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(TrendWindowsTest, LoadsTheHistoryWhenItIsNotHeld)
{
    setDraws(someDraws(5));
    store.setLoaded(false);
    Frmjo w(store);
    w.show();
    EXPECT_TRUE(store.isLoaded());
    for (PictureBox* b : w.boxes()) {
        int strokes = 0;
        for (const Step& s : b->drawing().steps())
            strokes += s.y1 == s.y2;
        EXPECT_EQ(strokes, 5);
    }
}
