#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "charts/AnalysisGrid.h"
#include "charts/Frmpic.h"

// The analysis window opens from the main window; what is picked in its grid
// shows on the main window's pick panel at once.
TEST_F(FrmmainFixture, AnalysisWindowPicksOnTheMainPanel)
{
    setting("Base", "Rulebit", QStringLiteral("3"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    QAction* analysis = main.action(QStringLiteral("mnuSy"));
    EXPECT_FALSE(analysis->isEnabled());
    for (auto d : {std::array<int, 3>{1, 2, 3}, {4, 5, 6}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], 0, 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    ASSERT_TRUE(analysis->isEnabled());

    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->grid()->gridRowCount(), 6);

    QTableView* view = window->view();
    const QModelIndex cell = view->model()->index(0, AnalysisGrid::digitColumn(2, 5) - 1);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    auto* toggle = main.findChild<QPushButton*>(QStringLiteral("Command2(5)"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("Label200(2)"))->text(), QStringLiteral(" 5 "));

    // Asked again while it is open, the same window comes to the front.
    analysis->trigger();
    EXPECT_EQ(main.findChildren<Frmpic*>().size(), 1);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<Frmpic*>().isEmpty());
    EXPECT_TRUE(toggle->isChecked());
}
