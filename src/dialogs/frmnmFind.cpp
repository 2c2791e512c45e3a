/*
 * Lists the saved sets of picks in a read-only grid and hands the number of the double-clicked one
 * to the caller. choose() runs a finder modally; its constructor fills the grid through relist(),
 * and a double click goes to loadRowPicks(), which keeps the number and ends the modal loop.
 * Deleting and renaming pass the current row's name to the store and then call relist(), so that
 * the grid shows what the database holds even after a failed write. Column 78 carries the set's
 * number and ties a row to its set.
 */
#include "frmnmFind.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QMenu>
#include <QVBoxLayout>

#include "AuxDialogs.h"
#include "picking/SavedPicks.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

frmnmFind::frmnmFind(QSqlDatabase db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmnmFind"));
    setWindowTitle(QStringLiteral("历史选号设置保存（双击指定调用该期）"));
    resize(525, 373);

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MSFlexGrid1);

    m_menu = new QMenu(QStringLiteral("Mnu"), this);
    m_menu->setObjectName(QStringLiteral("Mnu"));
    QAction* del = m_menu->addAction(QStringLiteral("删除(&D)"));
    del->setObjectName(QStringLiteral("mnuDel"));
    QAction* name = m_menu->addAction(QStringLiteral("改名(&N)"));
    name->setObjectName(QStringLiteral("mnuName"));
    connect(del, &QAction::triggered, this, &frmnmFind::deleteChosenRow);
    connect(name, &QAction::triggered, this, &frmnmFind::renameChosenRow);

    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { loadRowPicks(row); });
    // A table reports this position in the coordinates of its viewport, not of the whole widget,
    // so it is the viewport that maps it; otherwise the menu would be off by the header's height.
    // The actions work on the current row, not on one looked up from the position.
    connect(MSFlexGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_menu->popup(MSFlexGrid1->viewport()->mapToGlobal(pos));
    });

    relist();
}

void frmnmFind::relist()
{
    const QStringList headers = AuxDialogs::savedPickHeaders();
    const QVector<SavedPick> rows = SavedPicks::Store(m_db).all();
    // clear() takes the header items away too but keeps the dimensions, so the headers and both
    // counts are set again on each call.
    MSFlexGrid1->clear();
    MSFlexGrid1->setColumnCount(headers.size());
    MSFlexGrid1->setHorizontalHeaderLabels(headers);
    MSFlexGrid1->setRowCount(rows.size());
    // A count or digit that is not set shows as an empty cell, which keeps it apart from a stored
    // 0.
    auto cell = [](const std::optional<int>& v) {
        return new QTableWidgetItem(v ? QString::number(*v) : QString());
    };
    for (int r = 0; r < rows.size(); ++r) {
        const SavedPick& s = rows[r];
        MSFlexGrid1->setItem(r, 0, new QTableWidgetItem(s.name));
        for (int p = 1; p <= 7; ++p)
            MSFlexGrid1->setItem(r, p, cell(s.count[p]));
        // Columns 8 to 77 hold seven groups of ten. For p = 3 and k = 4 the column is 8 + 20 + 3 =
        // 31; the last, p = 7 and k = 10, is 8 + 60 + 9 = 77, just before the number in 78.
        for (int p = 1; p <= 7; ++p)
            for (int k = 1; k <= 10; ++k)
                MSFlexGrid1->setItem(r, 8 + (p - 1) * 10 + (k - 1), cell(s.digit[p][k]));
        MSFlexGrid1->setItem(r, 78, new QTableWidgetItem(QString::number(s.idx)));
    }
    // No row is chosen until the person selects one.
    MSFlexGrid1->setCurrentCell(-1, -1);
    // The call from the constructor comes before any layout, so it leaves the widths to the first
    // resizeEvent().
    if (m_sized)
        sizeColumns();
}

void frmnmFind::sizeColumns()
{
    const int width = MSFlexGrid1->width();
    // Each column takes its share of the list, and never less than its header needs.
    const QHeaderView* header = MSFlexGrid1->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Column 78 is left out and keeps the width the header gives it.
    for (int c = 0; c < 78; ++c) {
        const QTableWidgetItem* title = MSFlexGrid1->horizontalHeaderItem(c);
        // With a title 40 pixels wide and a margin of 4, need is 40 + 8 + 4 = 52. In a list 525
        // wide a share of 0.05 gives only 26, so the column becomes 52.
        const int need = title ? header->fontMetrics().horizontalAdvance(title->text()) + 2 * margin + 4 : 0;
        MSFlexGrid1->setColumnWidth(c, std::max(need, int(qRound(width * AuxDialogs::savedPickColumnShare(c)))));
    }
}

void frmnmFind::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The widths follow the list's width at the first layout only.
    if (!m_sized) {
        m_sized = true;
        sizeColumns();
    }
}

void frmnmFind::loadRowPicks(int row)
{
    if (row < 0 || row >= MSFlexGrid1->rowCount())
        return;
    const QTableWidgetItem* item = MSFlexGrid1->item(row, 78);
    // ok stays false for a missing item as well as for text that is not a number; in both cases
    // the finder stays open with nothing chosen.
    bool ok = false;
    const qint32 idx = item ? item->text().toInt(&ok) : 0;
    if (!ok)
        return;
    SavedPickIdx = idx;
    accept();
}

// ok must not be null. It tells a row with an empty name (true) from no current row (false), which
// the returned text alone could not.
QString frmnmFind::currentName(bool* ok) const
{
    const int row = MSFlexGrid1->currentRow();
    *ok = row >= 0 && row < MSFlexGrid1->rowCount() && MSFlexGrid1->item(row, 0);
    return *ok ? MSFlexGrid1->item(row, 0)->text() : QString();
}

void frmnmFind::deleteChosenRow()
{
    bool ok = false;
    const QString name = currentName(&ok);
    if (!ok)
        return;
    if (!SavedPicks::Store(m_db).deleteByName(name))
        Prompter::instance().message(QStringLiteral("选号删除失败：%1").arg(Database::causeOfWrite(m_db)),
                                     QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    relist();
}

void frmnmFind::renameChosenRow()
{
    bool ok = false;
    const QString name = currentName(&ok);
    if (!ok)
        return;
    // The proposed name ends in a suffix made from the present time. Cancelling gives no answer at
    // all, and that is treated like an empty name: nothing is written.
    const auto answer = Prompter::instance().input(
        QStringLiteral("请输入本次修改的选号名字："), QStringLiteral("选号名字修改"),
        QStringLiteral("选号名字修改于") + SavedPicks::datedSuffix(SavedPicks::now()));
    if (!answer || answer->isEmpty())
        return;
    if (!SavedPicks::Store(m_db).rename(name, *answer))
        Prompter::instance().message(QStringLiteral("选号改名失败：%1").arg(Database::causeOfWrite(m_db)),
                                     QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    relist();
}

qint32 frmnmFind::choose(QSqlDatabase db, QWidget* parent)
{
    frmnmFind finder(db, parent);
    finder.exec();
    // The result of exec() is not needed: SavedPickIdx is still 0 unless loadRowPicks() set it
    // before accepting.
    return finder.SavedPickIdx;
}
