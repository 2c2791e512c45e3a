/*
 * A dialog that lists the names of saved filter settings in a one-column grid and lets the person
 * pick, delete or rename one. A double-click stores the name and accepts the dialog, after which
 * choose returns it. The menu actions work on the grid's current row and pass its name, not a row
 * number, to CanshuTable. Each attempted change ends in relist, so the grid shows what the
 * database holds even when the change failed.
 */
#include "frmFind.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include "filter/templates/CanshuTable.h"
#include "filter/templates/NamedSettings.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"

// QSqlDatabase is a handle: the copy kept here works on the caller's connection, which must stay
// open while the dialog is in use.
frmFind::frmFind(QSqlDatabase db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("过滤设置保存（双击指定调用该期）"));
    // The window is still hidden, so Qt holds back the resize event until it is shown; by then
    // m_grid, which resizeEvent uses, exists.
    resize(346, 442);

    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("名字")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy the grid would not emit customContextMenuRequested, and the menu would
    // never open.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    m_menu = new QMenu(QStringLiteral("mnu"), this);
    m_menu->setObjectName(QStringLiteral("mnu"));
    QAction* del = m_menu->addAction(QStringLiteral("删除(&D)"));
    del->setObjectName(QStringLiteral("mnuDel"));
    QAction* name = m_menu->addAction(QStringLiteral("改名(&N)"));
    name->setObjectName(QStringLiteral("mnuName"));
    connect(del, &QAction::triggered, this, &frmFind::deleteCurrent);
    connect(name, &QAction::triggered, this, &frmFind::renameCurrent);

    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseRow(row); });
    // For a scroll area the position arrives in viewport coordinates, so the viewport maps it. It
    // only places the menu; the actions go by the current row.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    relist();
}

void frmFind::relist()
{
    // Read before the rows are refilled, because setItem deletes the items that held the old
    // texts.
    const std::optional<QString> current = currentName();
    // A failed read shows as an empty list.
    const QStringList names = CanshuTable::names(m_db).value_or(QStringList{});
    m_grid->setRowCount(int(names.size()));
    int keep = -1;
    for (int r = 0; r < names.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(names[r]));
        // The first match wins if a name is listed twice. The comparison is exact, so a renamed
        // setting does not stay current under its new name.
        if (keep < 0 && current && names[r] == *current)
            keep = r;
    }
    // The row chosen before stays current while its name is still listed.
    m_grid->setCurrentCell(keep, keep < 0 ? -1 : 0);
}

void frmFind::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The column takes four fifths of the grid: 277 pixels at a width of 346.
    m_grid->setColumnWidth(0, qRound(m_grid->width() * 0.8));
}

void frmFind::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    relist();
}

std::optional<QString> frmFind::currentName() const
{
    const int row = m_grid->currentRow();
    // With no current row Qt reports -1, and the menu actions then do nothing.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return std::nullopt;
    return m_grid->item(row, 0)->text();
}

void frmFind::chooseRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return;
    // Stored before accept, which ends the exec call in choose.
    m_chosenName = m_grid->item(row, 0)->text();
    accept();
}

void frmFind::deleteCurrent()
{
    const std::optional<QString> name = currentName();
    if (!name)
        return;
    QString error;
    if (!CanshuTable::remove(m_db, *name, &error))
        Prompter::instance().message(QStringLiteral("过滤设置删除失败：%1").arg(error), QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    relist();
}

void frmFind::renameCurrent()
{
    const std::optional<QString> name = currentName();
    if (!name)
        return;
    Prompter& prompter = Prompter::instance();
    QString offered = QStringLiteral("选号名字修改于") + DateText::stamp(QDateTime::currentDateTime());
    // Asks again after an unusable name or a declined overwrite, offering what was typed.
    // Cancelling or a blank answer leaves without a change; a rename that was tried ends the loop,
    // whether it worked or not.
    for (;;) {
        const auto answer = prompter.input(QStringLiteral("请输入本次修改的选号名字："), QStringLiteral("选号名字修改"), offered);
        if (!answer || answer->trimmed().isEmpty())
            return;
        if (const auto problem = NamedSettings::nameProblem(*answer)) {
            prompter.message(*problem, QStringLiteral("选号名字修改"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            offered = *answer;
            continue;
        }
        // Another setting of that name (any letter case) is overwritten only
        // when the person agrees, as when saving.
        const bool sameSetting = answer->compare(*name, Qt::CaseInsensitive) == 0;
        // Changing only the letter case skips the question, since the name found would be the
        // setting itself. A lookup that fails counts as no such name, and the rename goes ahead
        // and reports its own error.
        if (!sameSetting && CanshuTable::contains(m_db, *answer).value_or(false)
            && prompter.message(QStringLiteral("名为“%1”的过滤设置已经存在，要覆盖它吗？").arg(*answer),
                                QStringLiteral("选号名字修改"), Prompter::Buttons::YesNo, Prompter::Icon::Question)
                   != Prompter::Answer::Yes) {
            offered = *answer;
            continue;
        }
        QString error;
        if (!CanshuTable::rename(m_db, *name, *answer, &error))
            prompter.message(QStringLiteral("过滤设置改名失败：%1").arg(error), QStringLiteral("数据库错误"),
                             Prompter::Buttons::Ok, Prompter::Icon::Critical);
        break;
    }
    relist();
}

QString frmFind::choose(QSqlDatabase db, QWidget* parent)
{
    frmFind finder(db, parent);
    // The result code is not needed: only chooseRow sets the name, so closing the window any other
    // way returns an empty string.
    finder.exec();
    return finder.chosenName();
}
