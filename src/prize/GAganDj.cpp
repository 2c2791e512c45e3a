#include "GAganDj.h"

#include <algorithm>
#include <cmath>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include "platform/BusyCursor.h"
#include "platform/Database.h"
#include "platform/LongTableView.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "prize/PrizeListModel.h"
#include "prize/PrizeRecord.h"

namespace {

std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> fn = [] { return QDateTime::currentDateTime(); };
    return fn;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double pointSize = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPointSizeF(pointSize);
        l->setFont(f);
    }
    return l;
}

// A column gets its designed width, widened where its header text or the
// longest value it can show would otherwise be cut. The reason column keeps its
// width: reasons run long and are read in full elsewhere.
void setFittingWidth(QTableView* view, int column, int designedPixels, const QStringList& widestValues = {},
                     bool fitValues = true)
{
    int width = designedPixels;
    const QHeaderView* header = view->horizontalHeader();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (!header->isHidden() && view->model()) {
        const QString text = view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        width = std::max(width, header->fontMetrics().horizontalAdvance(text) + 2 * headerMargin + 2);
    }
    // A cell keeps a margin on each side of its text, and the grid line.
    const int cellMargin =
        std::max(headerMargin, view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Measured to the fraction of a pixel (the style cuts a text wider than its room by
    // any fraction), with the grid line and a pixel to spare.
    const QFontMetricsF metrics(view->font());
    for (const QString& value : widestValues)
        width = std::max(width, int(std::ceil(metrics.horizontalAdvance(value))) + 2 * cellMargin + 2);
    if (fitValues)
        width = std::max(width, static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
    view->setColumnWidth(column, width);
}

void applyWidths(QTableView* view, const std::vector<PrizeLists::ListColumn>& columns, const PrizeCandidates& rows,
                 const PrizeCheckResult& result)
{
    for (size_t c = 0; c < columns.size(); ++c)
        setFittingWidth(view, int(c), columns[c].widthTwips / 15, PrizeLists::widestValues(rows, result, columns[c]),
                        columns[c].kind != PrizeLists::Column::Fliter);
}

QString money(qint64 v)
{
    return QString::number(v) + QStringLiteral("元");
}

} // namespace

void GAganDj::setClock(std::function<QDateTime()> clock)
{
    clockFn() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

GAganDj::GAganDj(const QString& userName, const GameRules& game, const PrizeCandidates& rows,
                 const std::optional<LatestDraw>& draw, QWidget* parent)
    : QDialog(parent)
    , m_user(userName)
    , m_game(game)
    , m_rows(rows)
    , m_draw(draw)
{
    setObjectName(QStringLiteral("GAganDj"));
    setModal(true);
    setWindowTitle(QStringLiteral("排列组合中奖查询（最后一次复选/胆拖组合结果与最后一次历史号码对奖，可以在“用户设置”中对中奖规则进行设置）"));
    // Laid out rather than placed, so that the texts keep their room in any font:
    // the two lists with the prize counts between them, then one row of paging
    // under each list, then the money and the commands.
    auto* page = new QGridLayout(this);
    m_keptTitle = label(this, "Label7(0)", QStringLiteral("投注组合情况排列总表"), 10.5);
    m_keptView = new LongTableView(this);
    m_keptView->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_counts = new QTableWidget(23, 2, this);
    m_counts->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_counts->horizontalHeader()->hide();
    m_counts->verticalHeader()->hide();
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counts->setFixedWidth(1575 / 15);
    m_removedTitle = label(this, "Label7(1)", QStringLiteral("被过滤滤掉组合情况排列总表"), 10.5);
    m_removedView = new LongTableView(this);
    m_removedView->setObjectName(QStringLiteral("MSFlexGrid3"));
    for (LongTableView* v : {m_keptView, m_removedView}) {
        v->verticalHeader()->hide();
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setMinimumSize(5175 / 15, 7680 / 15);
    }
    page->addWidget(m_keptTitle, 0, 0);
    page->addWidget(m_removedTitle, 0, 2);
    page->addWidget(m_keptView, 1, 0);
    page->addWidget(m_counts, 1, 1);
    page->addWidget(m_removedView, 1, 2);
    page->setRowStretch(1, 1);
    page->setColumnStretch(0, 1);
    page->setColumnStretch(2, 1);

    const auto pagingRow = [this](const char* boxName, const char* labelName, const char* buttonName,
                                  QLineEdit** box) {
        auto* row = new QHBoxLayout;
        *box = new QLineEdit(QStringLiteral("1"), this);
        (*box)->setObjectName(QString::fromLatin1(boxName));
        (*box)->setFixedWidth(QFontMetrics((*box)->font()).horizontalAdvance(QStringLiteral("00000")) + 12);
        row->addWidget(*box);
        row->addWidget(label(this, labelName, QStringLiteral("页")));
        auto* button = new QPushButton(QStringLiteral("翻页(&U)"), this);
        button->setObjectName(QString::fromLatin1(buttonName));
        row->addWidget(button);
        row->addStretch(1);
        return std::pair{row, button};
    };
    auto [keptRow, pageKept] = pagingRow("Text1", "Label2", "Command111", &m_keptPage);
    connect(pageKept, &QPushButton::clicked, this, &GAganDj::nextKeptPage);
    auto [removedRow, pageRemoved] = pagingRow("Text2", "Label9", "Command2", &m_removedPage);
    connect(pageRemoved, &QPushButton::clicked, this, &GAganDj::nextRemovedPage);
    page->addLayout(keptRow, 2, 0);
    page->addLayout(removedRow, 2, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(this, "Label5", QStringLiteral("所需金额:"), 10.5));
    m_cost = label(this, "Label6", QString(), 12);
    bottom->addWidget(m_cost);
    bottom->addSpacing(12);
    bottom->addWidget(label(this, "Label3", QStringLiteral("收入金额:"), 10.5));
    m_income = label(this, "Label1", QString(), 12);
    bottom->addWidget(m_income);
    bottom->addSpacing(12);
    bottom->addWidget(label(this, "Label4", QStringLiteral("盈亏金额:"), 10.5));
    m_profit = label(this, "Label8", QString(), 12);
    bottom->addWidget(m_profit);
    bottom->addStretch(1);
    for (QLabel* l : {m_cost, m_income})
        l->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    auto* order = new QPushButton(QStringLiteral("中奖排序(&A)"), this);
    order->setObjectName(QStringLiteral("Command1"));
    order->setToolTip(QStringLiteral("返回主页面"));
    connect(order, &QPushButton::clicked, this, &GAganDj::sortByPrize);
    auto* quit = new QPushButton(QStringLiteral("返回(&E)"), this);
    quit->setObjectName(QStringLiteral("cmdQut"));
    quit->setToolTip(QStringLiteral("返回主页面"));
    connect(quit, &QPushButton::clicked, this, &GAganDj::writeRecordAndClose);
    for (QPushButton* b : {order, quit}) {
        b->setMinimumHeight(615 / 15);
        bottom->addWidget(b);
    }
    page->addLayout(bottom, 3, 0, 1, 3);

    m_kept = new PrizeListModel(m_rows, m_result, this);
    m_removed = new PrizeListModel(m_rows, m_result, this);
    // A check of ten million candidates lists them all: the views hold only the rows on screen.
    m_keptView->setSourceModel(m_kept);
    m_removedView->setSourceModel(m_removed);

    loadResults();
    fitListWidths();

    // Centred at the size its layout gives it, never reaching past the work area.
    adjustSize();
    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        move(std::max(g.x(), g.x() + (g.width() - width()) / 2), std::max(g.y(), g.y() + (g.height() - height()) / 2));
    }
}

void GAganDj::loadResults()
{
    const BusyCursor busy;
    m_countsColumnWidth = 700 / 15;

    m_result = PrizeCheck::run(m_user, m_rows, m_draw, m_game);

    if (m_result.matched) {
        const bool sp = m_result.special;
        const int n = m_result.positionCount;
        auto removedCols = PrizeLists::columns(sp, n, true);
        m_removed->setList(removedCols, m_result.removedRows);
        m_removedTitle->setText(PrizeLists::title(qint64(m_result.removedRows.size())));
        applyWidths(m_removedView, removedCols, m_rows, m_result);

        auto keptCols = PrizeLists::columns(sp, n, false);
        m_kept->setList(keptCols, m_result.keptRows);
        m_keptTitle->setText(PrizeLists::title(qint64(m_result.keptRows.size())));
        applyWidths(m_keptView, keptCols, m_rows, m_result);
        m_listRs = m_result.keptRows;
    }

    fillWinCounts();

    const PrizeTotals& t = m_result.totals;
    m_cost->setText(money(t.betCost));
    m_income->setText(money(t.prizeIncome));
    m_profit->setText(money(t.profit()));
    m_profit->setStyleSheet(t.profit() > 0 ? QStringLiteral("color: rgb(0, 255, 0);")
                                           : QStringLiteral("color: rgb(255, 0, 0);"));
}

void GAganDj::fillWinCounts()
{
    auto set = [this](int row, int col, const QString& text) { m_counts->setItem(row, col, new QTableWidgetItem(text)); };
    set(0, 0, QStringLiteral("中奖等级"));
    set(0, 1, QStringLiteral("中奖注数"));
    set(11, 0, QStringLiteral("被滤"));
    int row = 1;
    int removedRow = 12;
    // Levels the check lists; with the game size unchecked none carries a count.
    for (int k = 1; k <= 10; ++k) {
        if (!PrizeCheck::levelListed(m_result.levelName, k))
            continue;
        qint64 kept = 0, removed = 0;
        for (const WinCountRow& w : m_result.winRows) {
            if (w.level == k) {
                kept = w.kept;
                removed = w.removed;
            }
        }
        set(row, 0, m_result.levelName[k]);
        set(row++, 1, QString::number(kept));
        set(removedRow, 0, m_result.levelName[k]);
        set(removedRow++, 1, QString::number(removed));
    }
    fitCountColumns();
}

void GAganDj::fitListWidths()
{
    const auto columnsWidth = [](const QTableView* view) {
        int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        if (const QAbstractItemModel* m = view->model())
            for (int c = 0; c < m->columnCount(); ++c)
                width += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
        return width;
    };
    const int designed = 5175 / 15;
    int kept = std::max(designed, columnsWidth(m_keptView));
    int removed = std::max(designed, columnsWidth(m_removedView));
    if (const QScreen* s = screen()) {
        // What the window has besides the lists: margins, spacing, the prize
        // counts and the window's frame.
        const QMargins m = layout()->contentsMargins();
        const int spacing = std::max(0, static_cast<QGridLayout*>(layout())->horizontalSpacing());
        const int others = m.left() + m.right() + 2 * spacing + m_counts->width() + 16;
        const int room = s->availableGeometry().width() - others;
        if (kept + removed > room) {
            // The kept list shows whole first; the removed list, whose reasons
            // run long and scroll anyway, has the rest.
            kept = std::max(designed, std::min(kept, room - designed));
            removed = std::max(designed, room - kept);
        }
    }
    m_keptView->setMinimumWidth(kept);
    m_removedView->setMinimumWidth(removed);
}

void GAganDj::fitCountColumns()
{
    for (int c = 0; c < 2; ++c)
        setFittingWidth(m_counts, c, m_countsColumnWidth);
    // The grid is as wide as its two columns, its frame and the scroll bar that
    // its 23 rows bring, so that no column lies under the bar.
    const int frame = m_counts->frameWidth();
    const int bar = m_counts->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_counts);
    m_counts->setFixedWidth(std::max(1575 / 15, m_counts->columnWidth(0) + m_counts->columnWidth(1) + 2 * frame + bar));
}

// A number that is no page (its rows beyond the 32-bit numbers) is refused with
// a beep; a text that is no number is passed over as before.
void GAganDj::refusePage(const QString& text)
{
    if (Numbers::isNumber(text))
        Prompter::instance().beep();
}

void GAganDj::nextKeptPage()
{
    if (!m_result.matched)
        return;
    const auto page = PrizeLists::page(m_rows, m_result.keptRows, m_keptPage->text());
    if (!page) {
        refusePage(m_keptPage->text());
        return;
    }
    m_kept->setList(PrizeLists::columns(m_result.special, m_result.positionCount, false), *page);
    m_listRs = *page;
}

void GAganDj::nextRemovedPage()
{
    if (!m_result.matched)
        return;
    const auto page = PrizeLists::page(m_rows, m_result.removedRows, m_removedPage->text());
    if (!page) {
        refusePage(m_removedPage->text());
        return;
    }
    // A page of the removed list keeps its own columns, the reason included.
    m_removed->setList(PrizeLists::columns(m_result.special, m_result.positionCount, true), *page);
}

void GAganDj::sortByPrize()
{
    m_countsColumnWidth = 500 / 15;
    fitCountColumns();
    if (!m_result.matched)
        return;
    const bool sp = m_result.special;
    const int n = m_result.positionCount;
    m_removed->setList(PrizeLists::columns(sp, n, true), PrizeLists::prizeOrder(m_result, m_result.removedRows));
    m_listRs = PrizeLists::prizeOrder(m_result, m_result.keptRows);
    m_kept->setList(PrizeLists::columns(sp, n, false), m_listRs);
}

void GAganDj::writeRecordAndClose()
{
    const QDateTime now = clockFn()();
    const QStringList lines = PrizeRecord::lines(m_result, m_rows, m_listRs, m_draw, now);
    QString cause;
    m_recordPath = PrizeRecord::write(PrizeRecord::recordFolder(m_user), now, lines, &cause);
    if (m_recordPath.isEmpty())
        Prompter::instance().message(QStringLiteral("兑奖记录文件写入失败：%1!").arg(cause), PrizeCheck::messageTitle(),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
    accept();
}
