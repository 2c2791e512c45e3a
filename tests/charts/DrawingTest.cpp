/*
 * Checks the path from recorded drawing steps to pixels, and the loading of the history on demand.
 * A Drawing keeps its steps in user-scale units and Chart::renderImage turns them into an image,
 * so recording is checked by comparing steps and rendering by sampling pixels. The history test
 * works on a copy of a template database and gives the store its connection and rules before
 * loading.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "charts/ChartHistory.h"
#include "charts/ChartRenderer.h"
#include "charts/Drawing.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"

using Chart::Drawing;
using Chart::Step;

TEST(Drawing, RecordsStepsWithTheLineWidthInForceAndClearEmptiesThem)
{
    Drawing d(100, 10);
    d.line(0, 10, 50, 5, Chart::kBlue);
    d.setLineWidth(3);
    d.dot(50, 5, Chart::kBlue);
    d.label(50, 5.2, QStringLiteral("7"), Chart::kDarkBlue, 6);
    d.box(0, 0, 10, 10, Chart::kRed);

    ASSERT_EQ(d.steps().size(), 4u);
    // A new drawing starts with width 1, so the line recorded before setLineWidth(3) keeps 1 while
    // the dot after it gets 3. A dot stores its centre in both point pairs.
    EXPECT_EQ(d.steps()[0], (Step{Step::Kind::Line, 0, 10, 50, 5, Chart::kBlue, 1, {}, 0}));
    EXPECT_EQ(d.steps()[1], (Step{Step::Kind::Dot, 50, 5, 50, 5, Chart::kBlue, 3, {}, 0}));
    EXPECT_EQ(d.stepsOf(Step::Kind::Label).at(0).text, QStringLiteral("7"));
    EXPECT_EQ(d.stepsOf(Step::Kind::Box).size(), 1u);

    d.clear();
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.lineWidth(), 3);
    EXPECT_EQ(d.scaleWidth(), 100);
}

// The renderer puts each step where the user scale says, y growing downward.
TEST(ChartRenderer, DrawsStepsAtTheirScaledPlaces)
{
    Drawing d(10, 10); // 10 pixels per unit on a 100 x 100 image
    d.box(0, 8, 2, 10, Chart::kRed);          // bottom-left corner
    d.line(5, 0, 5, 10, Chart::kGreen);       // vertical line at x = 50 px
    d.setLineWidth(5);
    d.dot(8, 2, Chart::kBlue);                // dot centred at (80, 20)
    const QImage img = Chart::renderImage(d, QSize(100, 100), Qt::white);

    EXPECT_EQ(img.pixel(5, 95), Chart::kRed);
    EXPECT_EQ(img.pixel(50, 40), Chart::kGreen);
    EXPECT_EQ(img.pixel(80, 20), Chart::kBlue);
    EXPECT_EQ(img.pixel(80, 40), 0xffffffffu); // nothing drawn there
    EXPECT_EQ(img.pixel(30, 30), 0xffffffffu);
}

TEST(ChartRenderer, LabelsAreDrawnAboveTheLines)
{
    Drawing d(10, 10);
    d.setLineWidth(30);
    d.line(0, 1, 10, 1, Chart::kGreen);
    d.label(0, 0, QStringLiteral("888888"), Chart::kBlue, 10);
    const QImage img = Chart::renderImage(d, QSize(100, 100), Qt::white);
    int blue = 0;
    // The thick line runs along y = 10 px, behind text that starts in the top left corner.
    // Counting blue pixels, not testing a single one, leaves room for differing glyph shapes.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            blue += img.pixel(x, y) == Chart::kBlue ? 1 : 0;
    EXPECT_GT(blue, 10);
}

// A chart window finds the history not loaded (the stored history was replaced):
// it loads it once, then uses what is held.
TEST(ChartHistory, LoadsTheHistoryOnlyWhenItIsNotLoaded)
{
    TestEnv::useFreshFolders();
    ASSERT_TRUE(Templates::ensureTemplates());
    const QString path = TestEnv::dataDir() + QStringLiteral("/h.mdb");
    // QFile::copy fails when the target exists, so this depends on the fresh folders made above.
    ASSERT_TRUE(QFile::copy(Templates::path(Templates::kHistory), path));
    ASSERT_EQ(Database::open(path, QStringLiteral("charthist")), Database::OpenStatus::Ok);
    {
        // The store has its own block so that it is gone before the connection it uses is closed.
        HistoryStore store;
        store.setHistoryDatabase(Database::get(QStringLiteral("charthist")));
        GameRules rules;
        rules.positionCount = 3;
        store.setRules(rules);
        ASSERT_FALSE(store.isLoaded());
        EXPECT_TRUE(Chart::loadHistoryIfNeeded(store));
        EXPECT_TRUE(store.isLoaded());
        EXPECT_FALSE(Chart::loadHistoryIfNeeded(store));
    }
    Database::close(QStringLiteral("charthist"));
}
