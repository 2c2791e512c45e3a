#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ChartWindowFixture.h"
#include "charts/ChartCatalog.h"
#include "charts/ChartRenderer.h"
#include "charts/DeviationTrend.h"
#include "charts/FrmBigb.h"
#include "charts/FrmBigg.h"
#include "charts/PictureBox.h"
#include "charts/PositionTrend.h"

namespace {

class EnlargedTrendWindowsTest : public ChartWindowFixture {
protected:
    std::vector<DrawDigits> heldDraws()
    {
        std::vector<DrawDigits> out(size_t(store.drawCount()) + 1, DrawDigits{});
        for (int r = 1; r <= store.drawCount(); ++r)
            out[size_t(r)] = store.draw(r);
        return out;
    }
    std::vector<double> heldDeviations(int p)
    {
        std::vector<double> out(size_t(store.drawCount()) + 1, 0.0);
        for (int r = 1; r <= store.drawCount(); ++r)
            out[size_t(r)] = store.deviation(r, p);
        return out;
    }
    static bool isPdf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("%PDF");
    }
    void rightClick(QWidget* w, QPoint at = QPoint(3, 3)) { QTest::mouseRelease(w, Qt::RightButton, {}, at); }
    // Points of a picture, in its own coordinates: inside a value label, and
    // clear of every label.
    static QRectF labelRect(PictureBox* box, const Chart::Step& s)
    {
        const QRect area = box->contentsRect();
        const Chart::ScaleMap map(box->drawing(), QRectF(area));
        return QRectF(map.toPixels(s.x1, s.y1), QSizeF(27, 9));
    }
    static QPoint inLabel(PictureBox* box, size_t i)
    {
        return labelRect(box, box->drawing().stepsOf(Chart::Step::Kind::Label)[i]).center().toPoint();
    }
    static QPoint clearOfLabels(PictureBox* box)
    {
        for (int y = 5; y < box->height(); y += 7)
            for (int x = 5; x < box->width(); x += 7) {
                bool free = true;
                for (const Chart::Step& s : box->drawing().stepsOf(Chart::Step::Kind::Label))
                    free = free && !labelRect(box, s).adjusted(-2, -2, 2, 2).contains(QPoint(x, y));
                if (free)
                    return QPoint(x, y);
            }
        return QPoint(1, 1);
    }
};

} // namespace

TEST_F(EnlargedTrendWindowsTest, DigitTrendWindowOverviewPositionChartAndAnimation)
{
    setDraws(someDraws(65));
    store.setLoaded(false);
    FrmBigb w(store);
    EXPECT_EQ(w.windowTitle(), FrmBigb::designCaption());
    w.show();
    EXPECT_TRUE(store.isLoaded());
    const std::vector<DrawDigits> draws = heldDraws();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("历史号码各位走势观察放大图"));
    EXPECT_EQ(w.Picture1()->drawing(), PositionTrend::overview(draws));
    EXPECT_EQ(w.Picture1()->toolTip(), QStringLiteral("单击鼠标绘制动态走势线"));
    EXPECT_DOUBLE_EQ(w.sampleMean(5), PositionTrend::sampleMeans(draws)[5]);
    EXPECT_EQ(w.chartButton(2)->text(), QStringLiteral("第二位走势(&T)"));
    EXPECT_EQ(w.animationButton(7)->text(), QStringLiteral("第七位动态走势"));
    EXPECT_EQ(w.animationButton(7)->objectName(), QStringLiteral("Command17"));
    EXPECT_EQ(w.animationButton(7)->geometry(), ChartWindow::twips(10080, 7920, 1680, 480));

    w.chartButton(7)->click();
    EXPECT_EQ(w.windowTitle(), PositionTrend::positionCaption(7, false));
    EXPECT_EQ(w.Picture1()->drawing(), PositionTrend::positionChart(draws, 7, w.sampleMean(7)));

    // The right button opens the print menu over the picture, not over a value
    // label or a button.
    rightClick(w.Picture1(), clearOfLabels(w.Picture1()));
    EXPECT_EQ(popups, 1);
    rightClick(w.Picture1(), inLabel(w.Picture1(), 5));
    rightClick(w.chartButton(1));
    EXPECT_EQ(popups, 1);

    w.animationButton(4)->click();
    EXPECT_TRUE(w.animating());
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    // While it plays the window takes no clicks.
    rightClick(w.Picture1(), clearOfLabels(w.Picture1()));
    w.chartButton(1)->click();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(w.windowTitle(), PositionTrend::positionCaption(7, false)); // the animation keeps the caption
    QTRY_VERIFY_WITH_TIMEOUT(!w.animating(), 20000);
    EXPECT_EQ(w.Picture1()->drawing(), PositionTrend::animation(draws, 4).endState());
    EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);

    // Shown again, it draws the overview again.
    w.hide();
    w.show();
    EXPECT_EQ(w.Picture1()->drawing(), PositionTrend::overview(draws));
    EXPECT_EQ(w.windowTitle(), FrmBigb::overviewCaption());
}

// The digits 9 and 0 stand at the picture's top and bottom: their dots and
// labels show whole, clear of its edges, in the overview and in one position's chart.
TEST_F(EnlargedTrendWindowsTest, NinesAndZerosShowWholeAtThePicturesEdges)
{
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 12; ++i) {
        const int d = i % 2 == 0 ? 9 : 0;
        draws.push_back(draw(25001 + i, {5, d, 5, 5, 5, 5, 5}));
    }
    setDraws(draws);
    FrmBigb w(store);
    w.show();
    for (int chart = 0; chart < 2; ++chart) {
        SCOPED_TRACE(chart == 0 ? "overview" : "second position");
        if (chart == 1)
            w.chartButton(2)->click();
        // The second position's line, dots and labels are blue in both charts.
        const QImage& img = w.Picture1()->image();
        int highest = img.height(), lowest = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xffffff) == (Chart::kBlue & 0xffffff)) {
                    highest = std::min(highest, y);
                    lowest = std::max(lowest, y);
                }
        const QRectF scale = w.Picture1()->plotArea();
        EXPECT_GT(highest, 0) << "a 9 touches the top edge";
        EXPECT_LT(highest, scale.top()) << "the dot of a 9 is cut at its centre";
        EXPECT_LT(lowest, img.height() - 1) << "a 0 touches the bottom edge";
        EXPECT_GE(lowest, scale.bottom()) << "the dot of a 0 is cut at its centre";
    }
}

TEST_F(EnlargedTrendWindowsTest, DeviationWindowOpensEmptyChartsAndAnimates)
{
    setDraws(someDraws(10));
    FrmBigg w(store);
    w.show();
    EXPECT_EQ(w.windowTitle(), FrmBigg::caption());
    EXPECT_TRUE(w.Picture1()->drawing().isEmpty());
    EXPECT_EQ(w.kLine().weightTotal(), 10);
    // The marks give the deviations at the picture's edges.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("+4.5"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("-4.5"));
    EXPECT_EQ(w.chartButton(3)->text(), QStringLiteral("第三位标准差(&R)"));
    EXPECT_EQ(w.animationButton(1)->text(), QStringLiteral("一位标差动态走势"));

    // The deviations are the held ones: digit minus 4.5.
    const std::vector<double> dev = heldDeviations(2);
    EXPECT_DOUBLE_EQ(dev[4], store.digit(4, 2) - 4.5);
    w.chartButton(2)->click();
    DeviationTrend::KLine k;
    k.seed(10);
    k.compute(dev, 2);
    EXPECT_EQ(w.kLine().values(2), k.values(2));
    EXPECT_EQ(w.Picture1()->drawing(), DeviationTrend::chart(dev, k.values(2)));
    EXPECT_EQ(w.kLine().weightTotal(), 55);
    w.chartButton(2)->click(); // the same chart again
    EXPECT_EQ(w.Picture1()->drawing(), DeviationTrend::chart(dev, k.values(2)));

    w.animationButton(2)->click();
    EXPECT_TRUE(w.animating());
    EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
    QTRY_VERIFY_WITH_TIMEOUT(!w.animating(), 20000);
    EXPECT_EQ(w.Picture1()->drawing(), DeviationTrend::animation(dev).endState());

    // Shown again: empty, the weight seeded again.
    w.hide();
    w.show();
    EXPECT_TRUE(w.Picture1()->drawing().isEmpty());
    EXPECT_EQ(w.kLine().weightTotal(), 10);
}

// The value labels of the animated deviation trend show whole in its last
// frame: the first one, at the picture's left edge, with its first character.
TEST_F(EnlargedTrendWindowsTest, TheAnimatedDeviationTrendEndsWithWholeLabels)
{
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 60; ++i)
        draws.push_back(draw(25001 + i, {5, i % 3 == 1 ? 5 : 2 + i % 6, 5, 5, 5, 5, 5}));
    setDraws(draws);
    FrmBigg w(store);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.animationButton(2)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.animating(), 20000);
    QCoreApplication::processEvents();
    const std::vector<double> dev = heldDeviations(2);
    const std::vector<EnlargedTrend::ValueLabel> labels = DeviationTrend::labels(dev);
    ASSERT_EQ(labels.front().caption, QStringLiteral("0.5"));
    ASSERT_EQ(labels.front().left, 0);
    // The picture as shown: the text of the first label, antialiased in shades of
    // its colour (the line is drawn without), keeps off the picture's edge column.
    const QImage shown = w.Picture1()->grab(w.Picture1()->contentsRect()).toImage();
    const QRgb background = w.Picture1()->palette().color(QPalette::Window).rgb() & 0xffffff;
    const QRectF area = w.Picture1()->plotArea();
    const int top = int(area.top() + labels.front().top * area.height() / EnlargedTrend::kScaleHeight);
    int inkAtEdge = 0, ink = 0;
    for (int y = top; y < top + 12 && y < shown.height(); ++y)
        for (int x = 0; x < 12; ++x) {
            const QRgb c = shown.pixel(x, y) & 0xffffff;
            if (c == background || c == (Chart::kBlue & 0xffffff))
                continue;
            ++ink;
            if (x == 0)
                ++inkAtEdge;
        }
    EXPECT_GT(ink, 10) << "the label is drawn there";
    EXPECT_EQ(inkAtEdge, 0) << "the first character of \"0.5\" is cut at the picture's edge";
}

TEST_F(EnlargedTrendWindowsTest, ClosingMidAnimationStopsIt)
{
    setDraws(someDraws(50));
    {
        FrmBigb b(store);
        b.show();
        b.animationButton(1)->click();
        QTest::qWait(30);
        ASSERT_TRUE(b.animating());
        b.close();
        EXPECT_FALSE(b.animating());
        EXPECT_NE(b.cursor().shape(), Qt::WaitCursor);
        const Chart::Drawing left = b.Picture1()->drawing();
        QTest::qWait(50);
        EXPECT_EQ(b.Picture1()->drawing(), left);
    }
    // A window deleted while it plays takes its timer with it.
    QPointer<FrmBigg> g = new FrmBigg(store);
    g->show();
    g->animationButton(5)->click();
    ASSERT_TRUE(g->animating());
    delete g.data();
    QTest::qWait(50);

    // Through the catalog: closed as the modal runner returns, mid-animation.
    ChartCatalog::setModalRunner([](QDialog* d) {
        d->show();
        auto* w = qobject_cast<EnlargedTrendWindow*>(d);
        ASSERT_NE(w, nullptr);
        w->animationButton(3)->click();
        EXPECT_TRUE(w->animating());
        d->close();
        EXPECT_FALSE(w->animating());
    });
    ChartContext context;
    context.history = &store;
    EXPECT_TRUE(ChartCatalog::open(QStringLiteral("FrmBigb"), context, nullptr));
    EXPECT_TRUE(ChartCatalog::open(QStringLiteral("FrmBigg"), context, nullptr));
    QTest::qWait(50);
}

TEST_F(EnlargedTrendWindowsTest, NoDrawsAndPrinting)
{
    setDraws({});
    FrmBigb b(store);
    b.show();
    EXPECT_TRUE(b.Picture1()->drawing().isEmpty());
    EXPECT_EQ(b.windowTitle(), FrmBigb::overviewCaption());
    b.chartButton(1)->click();
    EXPECT_EQ(b.Picture1()->drawing().stepsOf(Chart::Step::Kind::Line).size(), 2u); // the mean lines
    b.animationButton(1)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!b.animating(), 10000);
    EXPECT_TRUE(b.Picture1()->drawing().isEmpty());

    FrmBigg g(store);
    g.show();
    EXPECT_EQ(g.kLine().weightTotal(), 0);
    g.chartButton(7)->click();
    EXPECT_TRUE(g.Picture1()->drawing().isEmpty());

    setDraws(someDraws(45));
    b.hide();
    b.show();
    g.hide();
    g.show();
    g.chartButton(1)->click();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(b.printToPdf(dir.filePath("b.pdf")));
    EXPECT_TRUE(g.printToPdf(dir.filePath("g.pdf")));
    EXPECT_TRUE(isPdf(dir.filePath("b.pdf")));
    EXPECT_TRUE(isPdf(dir.filePath("g.pdf")));

    // The printed image carries the drawing: the newest point of position 1's line.
    const QImage image = g.windowImage();
    const QRect pic = g.Picture1()->contentsRect().translated(g.Picture1()->pos());
    const double v = store.deviation(45, 1);
    const QPoint dot(pic.left() + qRound(40 * pic.width() / 41.0), pic.top() + qRound((4.5 - v) * pic.height() / 9.0));
    EXPECT_EQ(image.pixel(std::min(dot.x(), pic.right()), dot.y()) & 0xffffff, Chart::kBlue & 0xffffff);
    EXPECT_TRUE(prompter.calls().empty());
}

// The value labels of the highest and lowest values (digits 9 and 0, deviations
// of +4.5 and -4.5) stand wholly inside the picture, their text as the picture
// paints it.
TEST_F(EnlargedTrendWindowsTest, EdgeValueLabelsStayInsideThePicture)
{
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 45; ++i) {
        const int v = i % 3 == 0 ? 9 : i % 3 == 1 ? 0 : 5;
        draws.push_back(draw(26001 + i, {v, v, v, v, v, v, v}));
    }
    setDraws(draws);
    const auto checkInside = [](PictureBox* box, const char* what) {
        const std::vector<Chart::Step> labels = box->drawing().stepsOf(Chart::Step::Kind::Label);
        ASSERT_FALSE(labels.empty()) << what;
        const QRectF area(box->contentsRect());
        const Chart::ScaleMap map(box->drawing(), area);
        for (const Chart::Step& s : labels) {
            QFont f = box->font();
            f.setPointSizeF(s.points);
            const QRectF text(map.toPixels(s.x1, s.y1), QFontMetricsF(f).size(0, s.text));
            EXPECT_TRUE(area.contains(text)) << what << " " << s.text.toStdString() << " at " << s.y1;
        }
    };
    FrmBigb b(store);
    b.show();
    checkInside(b.Picture1(), "overview");
    b.chartButton(1)->click();
    checkInside(b.Picture1(), "position 1");
    FrmBigg g(store);
    g.show();
    g.chartButton(1)->click();
    checkInside(g.Picture1(), "deviations");
}

// Every value label of the traced trends stands whole and readable over the
// lines in the last frame, also at the top and bottom of the scale, where a
// line runs through the label of its own point: inside the label's ink, the
// picture shows exactly what the label drawn alone shows (so the minus of a
// "-4.5" is not taken into a line).
TEST_F(EnlargedTrendWindowsTest, TracedTrendsEndWithTheirLabelsReadableOverTheLines)
{
    struct Case {
        const char* what;
        bool deviations; // FrmBigg, else FrmBigb
        std::vector<int> digits; // of position 2, repeated over 12 draws
    } cases[] = {
        {"deviations -4.5 and +4.5", true, {0, 9}},
        {"deviations -4.5 and -1.5", true, {0, 3}},
        {"deviations -4.5 among others", true, {0, 6, 0, 2, 7}},
        {"deviations +4.5 and -0.5", true, {9, 4}},
        {"digits 0 and 9", false, {0, 9}},
        {"digits 0 and 4", false, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawDigits> draws;
        for (int i = 0; i < 12; ++i)
            draws.push_back(draw(25001 + i, {5, c.digits[size_t(i) % c.digits.size()], 5, 5, 5, 5, 5}));
        setDraws(draws);
        std::unique_ptr<EnlargedTrendWindow> w;
        if (c.deviations)
            w = std::make_unique<FrmBigg>(store);
        else
            w = std::make_unique<FrmBigb>(store);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->animationButton(2)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->animating(), 20000);
        QCoreApplication::processEvents();
        PictureBox* box = w->Picture1();
        const QImage shown = box->image();
        const QColor ground = box->palette().color(QPalette::Window);
        const std::vector<Chart::Step> labels = box->drawing().stepsOf(Chart::Step::Kind::Label);
        ASSERT_GE(labels.size(), 12u);
        QStringList crossed;
        for (const Chart::Step& l : labels) {
            Chart::Drawing one(box->drawing().scaleWidth(), box->drawing().scaleHeight());
            one.label(l.x1, l.y1, l.text, l.color, l.points);
            QImage alone(shown.size(), QImage::Format_RGB32);
            alone.fill(ground);
            {
                QPainter painter(&alone);
                painter.setFont(box->font());
                Chart::render(one, painter, QRectF(QPointF(0, 0), QSizeF(alone.size())), 0, box->plotMargin());
            }
            QRect ink;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x)
                    if (alone.pixel(x, y) != ground.rgb())
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isEmpty()) << l.text.toStdString();
            bool same = true;
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x)
                    same = same && shown.pixel(x, y) == alone.pixel(x, y);
            if (!same)
                crossed << QStringLiteral("%1 at x %2").arg(l.text).arg(l.x1);
        }
        EXPECT_TRUE(crossed.isEmpty()) << crossed.size() << " of " << labels.size()
                                       << " labels crossed by a line: " << crossed.join(QStringLiteral(", ")).toStdString();
    }
}
