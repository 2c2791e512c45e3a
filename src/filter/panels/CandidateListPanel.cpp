#include "CandidateListPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "PanelWidgets.h"
#include "filter/ConditionWidgets.h"
#include "filter/PrintOutput.h"
#include "filter/PrintText.h"
#include "history/HistoryStore.h"
#include "platform/BusyCursor.h"
#include "platform/LongTableView.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace {

const QStringList kOrdinalHeaders{QStringLiteral("第一位"), QStringLiteral("第二位"), QStringLiteral("第三位"),
                                  QStringLiteral("第四位"), QStringLiteral("第五位"), QStringLiteral("第六位"),
                                  QStringLiteral("第七位")};

QString loadCaption(size_t count)
{
    return QStringLiteral("复选组合情况排列总表（双击任意注可删除）   合计：%1注（每页至多显示10000注）：").arg(count);
}

// Greys the index cell of a removed row, as the manual removal marks it.
class RemovedMarkDelegate : public QStyledItemDelegate {
public:
    RemovedMarkDelegate(CandidateListModel* model, LongTableView* grid)
        : QStyledItemDelegate(grid)
        , m_model(model)
        , m_grid(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == 0) {
            const auto row = m_model->tableRow(m_grid->sourceRow(index.row()));
            const auto table = m_model->table();
            if (row && table && *row < table->rowCount() && table->unslt(*row))
                painter->fillRect(option.rect, QColor(178, 178, 178));
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    CandidateListModel* m_model;
    LongTableView* m_grid;
};

} // namespace

CandidateListPanel::CandidateListPanel(FilterSession& session, const FilterWindowConfig& config, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_config(config)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new CandidateListModel(this);
    // Ten million listed rows: the grid holds only the rows on screen.
    m_grid = new LongTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setSourceModel(m_model);
    m_grid->setItemDelegate(new RemovedMarkDelegate(m_model, m_grid));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
    // A double click removes or restores the candidate, as the caption says; a
    // single click only selects its row, so that a stray click loses nothing.
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { toggleListedRow(m_grid->sourceRow(i.row())); });
    connect(&m_session, &FilterSession::rowToggled, this, &CandidateListPanel::rowToggled);

    // The paging, printing and pool commands: a row the window lays out where it
    // has room for it.
    m_commandRow = new QWidget(this);
    auto* pageRow = new QHBoxLayout(m_commandRow);
    pageRow->setContentsMargins(0, 0, 0, 0);
    m_pageBox = new ConditionBox(ConditionBox::Rule::Page, this);
    m_pageBox->setObjectName(QStringLiteral("Text1"));
    m_pageBox->setMaximumWidth(80);
    pageRow->addWidget(m_pageBox);
    auto* pageButton = namedButton(this, "Command111", QStringLiteral("翻页(&U)"));
    connect(pageButton, &QPushButton::clicked, this, &CandidateListPanel::turnPage);
    pageRow->addWidget(pageButton);
    auto* printButton = namedButton(this, "CmdPrint", QStringLiteral("打印预览(&P)"));
    connect(printButton, &QPushButton::clicked, this, &CandidateListPanel::printCandidates);
    pageRow->addWidget(printButton);
    const QString poolTip = QStringLiteral("添加到组号模板供调用");
    m_firstPoolButton = namedButton(this, "cmdAdmb", poolCaption(m_config.cmdAdmb), poolTip);
    m_secondPoolButton = namedButton(this, "Command8", poolCaption(m_config.command8), poolTip);
    connect(m_firstPoolButton, &QPushButton::clicked, this, [this] { poolButton(m_config.cmdAdmb); });
    connect(m_secondPoolButton, &QPushButton::clicked, this, [this] { poolButton(m_config.command8); });
    // The button naming pool A stands left of the one naming pool B.
    using PoolButton = FilterWindowConfig::PoolButton;
    const bool firstNamesA = m_config.cmdAdmb == PoolButton::AddToA || m_config.cmdAdmb == PoolButton::EmptyA;
    pageRow->addWidget(firstNamesA ? m_firstPoolButton : m_secondPoolButton);
    pageRow->addWidget(firstNamesA ? m_secondPoolButton : m_firstPoolButton);
    layout->addWidget(m_commandRow);
}

QString CandidateListPanel::poolCaption(FilterWindowConfig::PoolButton action) const
{
    switch (action) {
    case FilterWindowConfig::PoolButton::AddToA: return QStringLiteral("添加到组号模板A");
    case FilterWindowConfig::PoolButton::AddToB: return QStringLiteral("添加到组号模板B");
    case FilterWindowConfig::PoolButton::EmptyA: return QStringLiteral("清空组号模板A");
    case FilterWindowConfig::PoolButton::EmptyB: return QStringLiteral("清空组号模板B");
    }
    return QString();
}

void CandidateListPanel::resetToDesign()
{
    m_pageBox->setText(QStringLiteral("1"));
    m_model->list({});
}

int CandidateListPanel::indexColumnWidth() const
{
    // Wide enough for an eight-digit index (a table holds up to 10,000,000 rows).
    return std::max(53, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("10000000")) + 16);
}

void CandidateListPanel::setColumnWidths()
{
    m_grid->setColumnWidth(0, indexColumnWidth());
    // A digit column is as narrow as designed unless its title ("第一位" on the
    // opening listing) needs more.
    const QHeaderView* header = m_grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int p = 1; p <= 7; ++p) {
        const QString title = m_model->headerData(p, Qt::Horizontal, Qt::DisplayRole).toString();
        const int titleWidth = title.isEmpty() ? 0 : header->fontMetrics().horizontalAdvance(title) + 2 * margin + 2;
        m_grid->setColumnWidth(p, std::max(33, titleWidth));
    }
    // The window gives the grid room for its index and digit columns beside its scroll bar.
    int columns = 2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    for (int c = 0; c <= m_session.positions() && c < m_model->columnCount(); ++c)
        columns += m_grid->columnWidth(c);
    m_columnsWidth = columns;
    updateGeometry();
}

QSize CandidateListPanel::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return QSize(std::max(hint.width(), m_columnsWidth), hint.height());
}

void CandidateListPanel::list(CandidateListModel::Listing listing, bool full)
{
    m_model->list(std::move(listing));
    m_listingStale = false;
    m_shownPage = 0;
    emit listed(full);
}

void CandidateListPanel::listBuildPage(std::shared_ptr<const CandidateTable> table)
{
    CandidateListModel::Listing l;
    l.table = std::move(table);
    l.positions = m_session.positions();
    l.allRows = true;
    l.idxWindow = std::make_pair(int64_t(1), int64_t(CandidateListModel::kPageSize));
    list(l);
    // The page lists the first 10,000; the total is the table's, and a print holds them all.
    m_listingStale = true;
    const auto t = m_session.table();
    emit captionChanged(loadCaption(t ? t->keptCount() : 0));
}

void CandidateListPanel::listOpened()
{
    const int n = m_session.positions();
    CandidateListModel::Listing l;
    l.table = m_session.table();
    l.positions = n;
    list(l);
    m_model->setHeaderText(0, QStringLiteral("号码索引"));
    for (int p = 1; p <= n; ++p)
        m_model->setHeaderText(p, kOrdinalHeaders[p - 1]);
    emit captionChanged(loadCaption(m_model->totalRows()));
}

void CandidateListPanel::listKept(bool withValue, const QString& valueTitle)
{
    CandidateListModel::Listing l;
    l.table = m_session.table();
    l.positions = m_session.positions();
    l.showCanshu = withValue;
    list(l);
    // The title goes on after the relisting.
    if (!valueTitle.isEmpty())
        m_model->setHeaderText(l.positions + 1, valueTitle);
    emit captionChanged(QStringLiteral("合计：%1注（每页至多显示10000注）：").arg(m_model->totalRows()));
}

void CandidateListPanel::listKeptWithFlag()
{
    CandidateListModel::Listing l;
    l.table = m_session.table();
    l.positions = m_session.positions();
    l.showUnslt = true;
    list(l);
    // Narrower columns than the other listings: 550 twips for a digit; the index
    // keeps the room its longest number needs, in this listing and the next ones.
    const double pixelsPerTwip = m_grid->logicalDpiX() / 1440.0;
    m_grid->setColumnWidth(0, std::max(int(750 * pixelsPerTwip + 0.5), indexColumnWidth()));
    for (int p = 1; p <= l.positions; ++p)
        m_grid->setColumnWidth(p, int(550 * pixelsPerTwip + 0.5));
    emit captionChanged(QStringLiteral("复选组合情况排列总表（每页至多显示10000注）   合计：%1注").arg(m_model->totalRows()));
}

void CandidateListPanel::turnPage()
{
    // Page m lists the kept rows with idx from (m-1)*10000+1 to m*10000, with
    // the game's digit columns as every other listing.
    // A page whose rows lie beyond the 32-bit numbers is refused with a beep.
    const double page = Numbers::leadingNumber(m_pageBox->text());
    const double first = std::nearbyint(page - 1) * CandidateListModel::kPageSize + 1;
    const double last = first + CandidateListModel::kPageSize - 1;
    if (!(first >= std::numeric_limits<qint32>::min() && last <= std::numeric_limits<qint32>::max())) {
        Prompter::instance().beep();
        return;
    }
    const long long m = Numbers::roundHalfEven(page - 1);
    CandidateListModel::Listing l;
    l.table = m_session.table();
    l.positions = m_session.positions();
    l.idxWindow = std::make_pair(m * CandidateListModel::kPageSize + 1, (m + 1) * CandidateListModel::kPageSize);
    list(l);
    m_shownPage = m + 1;
}

void CandidateListPanel::fullListing()
{
    CandidateListModel::Listing l;
    l.table = m_session.table();
    l.positions = m_session.positions();
    l.showCanshu = true;
    l.showFliter = true;
    l.allRows = true;
    list(l, true);
    m_listingStale = true;
    m_grid->setColumnWidth(l.positions + 2, 853);
}

void CandidateListPanel::toggleListedRow(int modelRow)
{
    m_session.toggleRow(m_model->idxAt(modelRow));
}

void CandidateListPanel::rowToggled()
{
    m_listingStale = true;
    m_grid->viewport()->update();
    showKeptTotal();
}

void CandidateListPanel::showKeptTotal()
{
    const auto t = m_session.table();
    emit captionChanged(QStringLiteral("复选组合情况排列总表（每页至多显示10000注，双击任意注可删除）   合计：%1注")
                            .arg(t ? t->keptCount() : 0));
}

void CandidateListPanel::printCandidates()
{
    // The printout agrees with the count the caption shows: the listed rows, or the
    // kept rows of the table when the grid does not show them all (the build's
    // first page) or no longer shows them as they are. A page turned to is
    // printed as the page, and its heading names it.
    const FilterEnvironment& env = m_session.environment();
    const int perLine = env.rules ? env.rules->picksPerLine : 6;
    const long long lastPeriod
        = (env.history && env.history->drawCount() > 0) ? env.history->period(env.history->drawCount()) : 0;
    const bool allKept = m_listingStale;
    const auto table = allKept ? std::shared_ptr<const CandidateTable>(m_session.table()) : m_model->table();
    auto list = std::make_shared<PrintList>(m_session.positions(), perLine,
                                            printHeading(lastPeriod, allKept ? 0 : m_shownPage),
                                            printTimeLine(QDateTime::currentDateTime()));
    if (table) {
        const BusyCursor busy;
        list->reserve(allKept ? table->keptCount() : m_model->totalRows());
        DigitReader digits(table->digitColumns(), 7);
        const auto addRow = [&](size_t row) {
            std::array<uint8_t, 7> d{};
            for (int p = 0; p < 7; ++p)
                d[size_t(p)] = digits.digit(row, p);
            list->append(d);
        };
        if (allKept)
            table->forEachKept(addRow);
        else
            m_model->forEachListed(addRow);
    }
    m_lastPrint = printCandidateList(list, env.userFolder, this) ? std::move(list) : nullptr;
}

void CandidateListPanel::poolButton(FilterWindowConfig::PoolButton action)
{
    using PoolButton = FilterWindowConfig::PoolButton;
    const bool empty = action == PoolButton::EmptyA || action == PoolButton::EmptyB;
    const bool poolA = action == PoolButton::AddToA || action == PoolButton::EmptyA;
    const CandidateTableName pool = poolA ? CandidateTableName::ZuheMoban : CandidateTableName::ZuheMobanB;
    if (empty) {
        if (Prompter::instance().message(QStringLiteral("是否把目前组号模板清空？清空后可以重新添加新的组号模板。)"),
                                         QStringLiteral("清空组号模板"), Prompter::Buttons::OkCancel)
            == Prompter::Answer::Ok)
            m_session.emptyPool(pool);
        return;
    }
    if (Prompter::instance().message(
            QStringLiteral("是否把目前组合缩水后的号码加入组号模板里面，以后可以多次加入模板，并通过调用组号模板在模板基础上进行缩水过滤（加入到模板的组号如果有与模板相重复的会自动滤除）"),
            QStringLiteral("添加组号模板"), Prompter::Buttons::OkCancel)
        == Prompter::Answer::Ok)
        m_session.addToPool(pool);
}

QString CandidateListPanel::lastPrintText() const
{
    return m_lastPrint ? m_lastPrint->text() : QString();
}
