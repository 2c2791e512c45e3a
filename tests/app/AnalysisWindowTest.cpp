#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "charts/AnalysisGrid.h"
#include "charts/ChartCatalog.h"
#include "charts/FrmJcsarr.h"
#include "charts/Frmpic.h"
#include "charts/StatGrid.h"
#include "charts/frmGl.h"
#include "picking/PickModel.h"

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

// A four-position game offers no frequency picker for positions 5 to 7, in the
// main window's menus or the analysis window's, and its every-position pickers
// leave those positions empty.
TEST_F(FrmmainFixture, FrequencyPickersOfPositionsPastTheGameAreGreyed)
{
    setting("Base", "Rulebit", QStringLiteral("4"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (auto d : {std::array<int, 4>{1, 2, 3, 4}, {4, 5, 6, 7}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], d[3], 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    const auto offered = [](auto& window, const char* prefix) {
        QString out;
        for (int p = 1; p <= 7; ++p)
            out += window.action(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(p))->isEnabled() ? QLatin1Char('1')
                                                                                                           : QLatin1Char('0');
        return out;
    };
    EXPECT_EQ(offered(main, "Gao"), "1111000");
    EXPECT_EQ(offered(main, "Di"), "1111000");

    // The draws to count over are chosen in a dialog: closed, it counts every draw.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    closer.start(20);
    sp.queueInput(QStringLiteral("3"));
    main.action(QStringLiteral("Gaoge"))->trigger();
    closer.stop();
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(wiring.picks().pickCount(p), p <= 4 ? 3 : 0) << "position " << p;

    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(offered(*window, "Gao"), "1111000");
    EXPECT_EQ(offered(*window, "Di"), "1111000");
    window->close();

    main.action(QStringLiteral("mnubit7"))->trigger();
    EXPECT_EQ(offered(main, "Gao"), "1111111");
    EXPECT_EQ(offered(main, "Di"), "1111111");
}

// The rules changed in the main window while the analysis window is open: the
// window and every window opened from it follow them, as a fresh opening does.
TEST_F(FrmmainFixture, AnOpenAnalysisWindowFollowsARulesChange)
{
    setting("Base", "Rulebit", QStringLiteral("5"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("9"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (auto d : {std::array<int, 5>{1, 2, 3, 4, 8}, {4, 5, 6, 7, 1}, {9, 0, 1, 2, 3}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], d[3], d[4], 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);

    // The ideal mean of every position and the number of listed positions, as
    // the statistics window opened from the analysis window shows them.
    const auto opened = [&](Frmpic& from) {
        QStringList shown;
        ChartCatalog::setModalRunner([&](QDialog* d) {
            d->show();
            if (auto* gl = qobject_cast<frmGl*>(d))
                for (int p = 1; p <= 7; ++p)
                    shown << gl->MSFlexGrid1()->text(1, p);
            if (auto* list = qobject_cast<FrmJcsarr*>(d))
                shown << QString::number(list->MSFlexGrid1()->model()->columnCount());
        });
        from.action(QStringLiteral("mnuGaiv"))->trigger();
        from.action(QStringLiteral("mnuLit"))->trigger();
        ChartCatalog::setModalRunner(nullptr);
        return shown;
    };
    const auto offered = [](Frmpic& from) {
        QString out;
        for (int p = 1; p <= 7; ++p)
            out += from.action(QStringLiteral("Gao%1").arg(p))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    struct Step {
        const char* item;
        const char* pickers; // the frequency pickers offered
    };
    for (const Step& s : {Step{"meu04", "1111100"}, Step{"meuFls", "1111100"}, Step{"meu02", "1111100"},
                          Step{"mnubit4", "1111000"}, Step{"mnubit7", "1111111"}}) {
        SCOPED_TRACE(s.item);
        main.action(QString::fromLatin1(s.item))->trigger();
        EXPECT_EQ(window->grid()->positionCount(), state.rules.positionCount);
        EXPECT_EQ(offered(*window), QString::fromLatin1(s.pickers));
        const QStringList now = opened(*window);
        ASSERT_EQ(now.size(), 8) << now.join(QLatin1Char('|')).toStdString();
        Frmpic fresh(state.history, state.rules, wiring.picks(), &main);
        fresh.fitAndBuildGrid();
        EXPECT_EQ(now, opened(fresh));
        EXPECT_EQ(offered(fresh), QString::fromLatin1(s.pickers));
    }
    window->close();
}
