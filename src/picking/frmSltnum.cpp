/*
 * Shows the step kinds beside the stored template and lets the user add, delete and run steps.
 * Every change goes to the candidate database first, after which listSteps() rebuilds the grid
 * from the table, so the grid holds no data of its own. List rows double as kind codes and grid
 * rows as step numbers, which ties the window to the order of the kinds and to the renumbering in
 * deleteStep(). Saved sets come from a second database, used by the finder and by the run.
 */
#include "frmSltnum.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "PickModel.h"
#include "SelectionTemplate.h"
#include "platform/Database.h"
#include "dialogs/frmnmFind.h"
#include "platform/Prompter.h"

// The model and the history are held by reference and must outlive the window.
frmSltnum::frmSltnum(PickModel& model, const PickHistory& history, QSqlDatabase candDb,
                     QSqlDatabase savedDb, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_history(history)
    , m_candDb(candDb)
    , m_savedDb(savedDb)
{
    setObjectName(QStringLiteral("frmSltnum"));
    setWindowTitle(QStringLiteral("选号模板"));
    // Closing destroys the window, so it has to be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(668, 388);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont big(QStringLiteral("黑体"));
    big.setPointSizeF(21.75);
    List1->setFont(big);
    // Entries are added in code order because addPicksToTemplate() uses the row as the kind;
    // sorting the list would break that.
    for (int k = 0; k < SelectionTemplate::kKindCount; ++k)
        List1->addItem(SelectionTemplate::kindEntry(k));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setCurrentRow(-1);

    Command1 = new QPushButton(QStringLiteral("添加到模板(&A)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("从模板删除(&D)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("使用模板选号(&M)"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    connect(Command1, &QPushButton::clicked, this, &frmSltnum::addPicksToTemplate);
    connect(Command2, &QPushButton::clicked, this, &frmSltnum::deleteTemplateStep);
    connect(Command3, &QPushButton::clicked, this, &frmSltnum::pickFromTemplate);

    // Row 0 of the step list is its header, so that row n shows step n.
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(2);
    MSFlexGrid1->setColumnWidth(0, 133);
    MSFlexGrid1->setColumnWidth(1, 133);
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
    layout->addWidget(MSFlexGrid1, 1);

    // The lambda captures the window, not the handle, so after setDatabases() the finder opens on
    // the new database.
    m_chooseSaved = [this] { return frmnmFind::choose(m_savedDb, this); };

    // Damaged is the answer for a database that is not open: the && then skips ensureTable(),
    // which would otherwise set the cause itself.
    Database::WriteFailure failure = Database::WriteFailure::Damaged;
    m_usable = m_candDb.isOpen() && SelectionTemplate::ensureTable(m_candDb, &failure);
    if (!m_usable) {
        // Without its table the window has nothing to show; the rest of the program goes on.
        // A disk too full for the table is told as such, not as a damaged file.
        Prompter::instance().message(Database::candidateDatabaseUnopenedMessage(failure),
                                     QStringLiteral("数据库错误"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        // The close waits for the event loop, because the object is still under construction here
        // and the caller has yet to receive it.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    listSteps();
}

// The new database may lack the template table, so it is created before the steps are listed.
void frmSltnum::setDatabases(QSqlDatabase candDb, QSqlDatabase savedDb)
{
    m_candDb = candDb;
    m_savedDb = savedDb;
    m_usable = m_candDb.isOpen() && SelectionTemplate::ensureTable(m_candDb);
    if (m_usable)
        listSteps();
}

void frmSltnum::listSteps()
{
    const auto steps = SelectionTemplate::steps(m_candDb);
    MSFlexGrid1->clearContents();
    // One row for the titles and one empty row at the end: three steps make five rows, with the
    // steps in rows 1 to 3.
    MSFlexGrid1->setRowCount(steps.size() + 2);
    auto* h0 = new QTableWidgetItem(QStringLiteral("执行步骤"));
    auto* h1 = new QTableWidgetItem(QStringLiteral("概率选号数目/遗漏最值"));
    QFont bold = h0->font();
    bold.setBold(true);
    h0->setFont(bold);
    h1->setFont(bold);
    MSFlexGrid1->setItem(0, 0, h0);
    MSFlexGrid1->setItem(0, 1, h1);
    for (int i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        MSFlexGrid1->setItem(i + 1, 0, new QTableWidgetItem(s.cmd ? SelectionTemplate::stepCaption(*s.cmd) : QString()));
        MSFlexGrid1->setItem(i + 1, 1, new QTableWidgetItem(s.nmb ? QString::number(*s.nmb) : QString()));
    }
    // The last step becomes current, so repeated deleting works upwards from the end. With no
    // steps this is row 0, which deleteTemplateStep() ignores.
    MSFlexGrid1->setCurrentCell(static_cast<int>(steps.size()), 0);
    // Each column as wide as its widest text (the bold titles included) and the
    // grid wide enough for both beside its scroll bar.
    int columns = 0;
    for (int c = 0; c < 2; ++c) {
        MSFlexGrid1->resizeColumnToContents(c);
        // Fitting to the contents may shrink a column, so 133 is kept as its least width.
        MSFlexGrid1->setColumnWidth(c, std::max(133, MSFlexGrid1->columnWidth(c)));
        columns += MSFlexGrid1->columnWidth(c);
    }
    // The frame counts on both sides, and the scroll bar's width is reserved even while none is
    // shown.
    MSFlexGrid1->setMinimumWidth(columns + 2 * MSFlexGrid1->frameWidth()
                                 + MSFlexGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MSFlexGrid1));
}

void frmSltnum::addPicksToTemplate()
{
    // A current row can exist without being selected, so both are checked; otherwise the button
    // could add a kind the user sees as not chosen.
    const int kind = List1->currentItem() && List1->currentItem()->isSelected() ? List1->currentRow() : -1;
    if (kind >= 0)
        SelectionTemplate::Editor::add(m_candDb, kind, m_chooseSaved);
    // Runs after a cancelled question too, which merely redraws the same steps and moves the
    // current row back to the last one.
    listSteps();
}

void frmSltnum::deleteTemplateStep()
{
    // The row is handed over as the step's idx. With three steps the row count is 5, so rows 1 to
    // 3 pass and rows 0 and 4 do not; -1, for no current cell, fails as well.
    const int row = MSFlexGrid1->currentRow();
    // The header row and the empty last row name no step.
    if (row >= 1 && row < MSFlexGrid1->rowCount() - 1)
        SelectionTemplate::deleteStep(m_candDb, row);
    listSteps();
}

void frmSltnum::pickFromTemplate()
{
    // The steps are read afresh from the table on each click, and the picks go straight into the
    // shared model.
    SelectionTemplate::run(m_model, m_history, SelectionTemplate::steps(m_candDb), m_savedDb);
}
