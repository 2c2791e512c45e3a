#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "charts/AnalysisMenus.h"
#include "charts/ChartCatalog.h"
#include "charts/ChartWindow.h"
#include "charts/Frmpic.h"
#include "charts/PictureBox.h"
#include "charts/TrendWindows.h"
#include "platform/Paths.h"
#include "prize/frmYk.h"

namespace {

// The file the next print dialog proposes, read from the dialog itself while
// `press` runs; the dialog is then cancelled.
QString proposedFileOf(const std::function<void()>& press)
{
    QString proposed = QStringLiteral("<no print dialog>");
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            proposed = file->text();
        dialog->reject();
    });
    watch.start();
    press();
    watch.stop();
    return proposed;
}

// A right press over a chart window, as a person asks for its print.
void printByPopup(ChartWindow* chart)
{
    chart->mouseReleasedOverWindow(Qt::RightButton, chart->mapToGlobal(QPoint(5, 5)));
}

} // namespace

// Every window that prints, opened as the person opens it from the main window,
// proposes print.pdf in the user's folder in its print dialog, not the home folder.
TEST_F(FrmmainFixture, EveryPrintDialogProposesAFileInTheUsersFolder)
{
    setting("Base", "Rulebit", QStringLiteral("3"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, i % 10, (i * 3) % 10, (i * 7) % 10, 0, 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    const QString expected = QDir(Paths::beside(user)).filePath(QStringLiteral("print.pdf"));

    // Each window opened from the analysis window's menus, and the enlarged chart
    // opened from a chart, asks for its print once shown.
    std::map<QString, QString> proposedBy;
    ChartWindow::setPopupRunner([](QMenu* menu, const QPoint&) { menu->actions().first()->trigger(); });
    ChartCatalog::setModalRunner([&](QDialog* window) {
        window->show();
        auto* chart = qobject_cast<ChartWindow*>(window);
        if (!chart)
            return;
        const QString proposed = proposedFileOf([&] { printByPopup(chart); });
        if (proposed != QStringLiteral("<no print dialog>")) // a window with no print popup
            proposedBy[window->objectName()] = proposed;
        if (auto* trend = qobject_cast<Frmtec2*>(window))
            QTest::mouseClick(trend->Picture1(), Qt::LeftButton);
    });
    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* analysis = main.findChild<Frmpic*>();
    ASSERT_NE(analysis, nullptr);
    std::set<QString> opened; // each window once (several items open frm3Dtec on other columns)
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        QAction* action = analysis->action(item->name);
        if (item->kind == AnalysisMenus::Item::Kind::OpenWindow && action && action->isEnabled()
            && opened.insert(item->window).second)
            action->trigger();
    }
    ChartCatalog::setModalRunner(nullptr);
    ChartWindow::setPopupRunner(nullptr);

    // The prize record, from the main window's menu.
    main.action(QStringLiteral("meuYk"))->trigger();
    auto* record = main.findChild<frmYk*>();
    ASSERT_NE(record, nullptr);
    proposedBy[QStringLiteral("frmYk")] =
        proposedFileOf([&] { record->findChild<QPushButton*>(QStringLiteral("Command4"))->click(); });
    record->close();
    analysis->close();

    for (const char* name : {"Frmtec1", "Frmtec2", "Frmtec3", "Frmtec4", "FrmDiv3", "FrmDiv5", "Frmjo", "Frmbm",
                             "frmBigt", "FrmBigb", "FrmBigg", "frmYk"})
        EXPECT_TRUE(proposedBy.count(QString::fromLatin1(name))) << name << " was not printed";
    for (const auto& [name, proposed] : proposedBy)
        EXPECT_EQ(proposed, expected) << name.toStdString();
}
