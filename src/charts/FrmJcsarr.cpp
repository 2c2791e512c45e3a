/*
 * Lists the stored draws in a table that can be sorted by any column and exported to a workbook.
 * Showing the dialog, a double click on a cell or header and the public sort methods all lead to
 * list, which reads the database again and replaces the model's table. The right button opens a
 * menu whose one item leads to exportTo, which writes the model's present table and not a new
 * reading.
 */
#include "FrmJcsarr.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "ChartWindow.h"
#include "ParamList.h"
#include "platform/BusyCursor.h"
#include "platform/ExportFiles.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

FrmJcsarr::FrmJcsarr(QSqlDatabase historyDb, int positions, QWidget* parent)
    : QDialog(parent)
    , m_db(historyDb)
    , m_positions(positions)
{
    setObjectName(QStringLiteral("FrmJcsarr"));
    setWindowTitle(QStringLiteral("列表排序(双击任意参数列可对该参数进行历史排序,鼠标右键调用Excel打印预览)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8595));
    m_model = new ParamListModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(9);
    m_view->setFont(font);
    m_view->horizontalHeader()->setFont(font);
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    m_view->setStyleSheet(QStringLiteral(
        "QTableView { background-color: rgb(192, 255, 192); color: rgb(0, 0, 255);"
        " selection-color: rgb(255, 192, 192); }"
        "QHeaderView::section { color: rgb(0, 0, 192); }"));
    // Mouse presses in a table go to its viewport, so a filter on the view itself would miss them.
    m_view->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A double click on a cell, or on a column's header, makes that column the order.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { sortBy(index.column()); });
    // The header reports the logical section, the same 0-based number that a cell's index gives as
    // its column.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &FrmJcsarr::sortBy);
}

void FrmJcsarr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing by the program goes back to period order and drops an earlier sort.
    if (!event->spontaneous())
        listInPeriodOrder();
}

bool FrmJcsarr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        showListMenu();
        // The press is used up here, so the table does not also select the cell under the pointer.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmJcsarr::listInPeriodOrder()
{
    // Relies on column 0 being the period.
    list(0);
}

void FrmJcsarr::sortBy(int column)
{
    list(column);
}

void FrmJcsarr::list(int sortColumn)
{
    // A listing that cannot be read keeps the one shown (none at the first).
    std::optional<ParamList::Table> table = ParamList::read(m_db, m_positions, sortColumn);
    if (!table) {
        // Empty headers mean that no table was ever set. The headings are then shown without rows,
        // and a later failure finds them there and leaves the model alone.
        if (m_model->table().headers.isEmpty()) {
            ParamList::Table empty;
            empty.headers = ParamList::headers(m_positions);
            m_model->setTable(std::move(empty));
        }
    } else {
        m_model->setTable(std::move(*table));
    }
    m_view->resizeColumnsToContents();
    // In ascending order the last row holds the highest value, or the latest period, so the list
    // opens at that end.
    m_view->scrollToBottom();
}

void FrmJcsarr::showListMenu()
{
    // A menu closed without a choice yields no value, which is not equal to 0, so nothing is
    // exported.
    if (Prompter::instance().popupMenu(QStringLiteral("操作(&M)"), {QStringLiteral("打印预览(&P)")}) == 0)
        exportToWorkbook();
}

QString FrmJcsarr::writtenTitle()
{
    return QStringLiteral("参数列表导出");
}

QString FrmJcsarr::workbookPath()
{
    return Paths::beside(QStringLiteral("Print.xlsx"));
}

void FrmJcsarr::exportToWorkbook()
{
    // The result can be dropped because exportTo reports its own failures.
    exportTo(workbookPath());
}

bool FrmJcsarr::exportTo(const QString& path)
{
    Prompter& prompter = Prompter::instance();
    QString error;
    bool written = false;
    {
        // The inner block ends the busy pointer's object before a message can come up.
        BusyCursor busy;
        ExportFiles::removeLeftovers(Paths::dataRoot());
        // Takes the table as it is listed now, so the workbook keeps the order the user sorted by.
        written = ParamList::writeWorkbook(path, m_model->table(), &error);
    }
    if (!written) {
        prompter.message(QStringLiteral("多参数列表无法导出：\n%1\n%2").arg(path, error),
                         QStringLiteral("列表显示错误"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    // Written and only not opened: no error, and the title says what was done.
    const QString notOpened = ExportFiles::open(path, QStringLiteral("多参数列表"));
    if (!notOpened.isEmpty())
        prompter.message(notOpened, writtenTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
    return true;
}
