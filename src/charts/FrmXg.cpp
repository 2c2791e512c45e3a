/*
 * Shows a table of pair counts, over all draws or narrowed by one digit that the user enters. Both
 * countAllDraws and countDrawsHoldingADigit store their result in m_pairs and end in showTable.
 * The right-button menu switches between them, and each showing by the program starts with all
 * draws.
 */
#include "FrmXg.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "ChartWindow.h"
#include "StatGrid.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

FrmXg::FrmXg(const HistoryStore& history, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("FrmXg"));
    setWindowTitle(QStringLiteral("列表排序(鼠标右键可以切换2/3个码的历史相关)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8595));
    m_grid = new StatGrid(11, 11, this);
    m_grid->setColours(QColor(192, 255, 192), QColor(0, 0, 255), QColor(0, 0, 192));
    // Column 0 is left out because its width depends on the final font and is set in showTable.
    for (int c = 1; c <= 10; ++c)
        m_grid->setColumnWidth(c, ChartWindow::twipsToPixels(900));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &StatGrid::rightPressed, this, &FrmXg::showPairMenu);
}

void FrmXg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        countAllDraws();
}

void FrmXg::showPairMenu()
{
    const std::optional<int> chosen = Prompter::instance().popupMenu(
        QStringLiteral("mnuXiang"), {QStringLiteral("2项相关"), QStringLiteral("3项相关")});
    // If the menu is closed without a choice the value is empty and matches neither branch, so the
    // table stays.
    if (chosen == 0)
        countAllDraws();
    else if (chosen == 1)
        countDrawsHoldingADigit();
}

void FrmXg::countAllDraws()
{
    m_pairs = Chart::pairCounts(m_history);
    showTable();
}

void FrmXg::countDrawsHoldingADigit()
{
    Prompter& prompter = Prompter::instance();
    const QString wrong = QStringLiteral("输入错误");
    // Asks again after each bad entry. Cancelling or leaving the entry empty ends the loop and
    // keeps the table shown before.
    for (;;) {
        const std::optional<QString> entry = prompter.input(
            QStringLiteral("请输入其中的1个相关数,然后与剩余2个组成相关列表") + RangeQuestion::rangeTail(0, 9),
            QStringLiteral("相关数输入"));
        if (!entry || entry->isEmpty())
            return;
        if (!Numbers::isNumber(*entry)) {
            prompter.message(QStringLiteral("请输入数字"), wrong, Prompter::Buttons::OkCancel);
            continue;
        }
        // A fraction is taken to the nearest digit, a half to the even one.
        const double value = Numbers::leadingNumber(*entry);
        // Both tests are needed: 9.5 passes the first but rounds to 10 and is refused by the
        // second, while -0.5 rounds to 0 and is taken. So 2.5 counts as 2 and 3.5 as 4. The
        // negated form also refuses a value that is not a number.
        if (!(value >= -0.5 && value <= 9.5) || Numbers::roundHalfEven(value) > 9) {
            prompter.message(QStringLiteral("请输入0~9之间的数字"), wrong, Prompter::Buttons::OkCancel);
            continue;
        }
        m_pairs = Chart::pairCounts(m_history, int(Numbers::roundHalfEven(value)));
        showTable();
        return;
    }
}

void FrmXg::showTable()
{
    // The designed widths stay; the font gives way when the counts are long.
    m_grid->setGridFont(24);
    m_grid->setTexts(Chart::pairGrid(m_pairs));
    m_grid->fitFontToColumns();
    const QFontMetrics fm(m_grid->font());
    m_grid->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("相关参数")) + 12);
}
