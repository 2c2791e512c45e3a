#include "GAganDj.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>

#include "platform/BusyCursor.h"
#include "platform/Prompter.h"
#include "prize/PrizeListModel.h"
#include "prize/PrizeRecord.h"

namespace {

QRect tw(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> fn = [] { return QDateTime::currentDateTime(); };
    return fn;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place, double pointSize = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPointSizeF(pointSize);
        l->setFont(f);
    }
    return l;
}

void applyWidths(QTableView* view, const std::vector<PrizeLists::ListColumn>& columns)
{
    for (size_t c = 0; c < columns.size(); ++c)
        view->setColumnWidth(int(c), columns[c].widthTwips / 15);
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
    setFixedSize(11880 / 15, 8595 / 15);

    m_keptTitle = label(this, "Label7(0)", QStringLiteral("投注组合情况排列总表"), tw(0, 0, 5055, 195 + 60), 10.5);
    m_keptView = new QTableView(this);
    m_keptView->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_keptView->setGeometry(tw(0, 240, 5175, 7680));
    m_counts = new QTableWidget(23, 2, this);
    m_counts->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_counts->setGeometry(tw(5160, 240, 1575, 7680));
    m_counts->horizontalHeader()->hide();
    m_counts->verticalHeader()->hide();
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_removedTitle = label(this, "Label7(1)", QStringLiteral("被过滤滤掉组合情况排列总表"), tw(6600, 0, 5055, 195 + 60), 10.5);
    m_removedView = new QTableView(this);
    m_removedView->setObjectName(QStringLiteral("MSFlexGrid3"));
    m_removedView->setGeometry(tw(6720, 240, 5175, 7680));
    for (QTableView* v : {m_keptView, m_removedView}) {
        v->verticalHeader()->hide();
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    m_keptPage = new QLineEdit(QStringLiteral("1"), this);
    m_keptPage->setObjectName(QStringLiteral("Text1"));
    m_keptPage->setGeometry(tw(0, 8040, 495, 375));
    label(this, "Label2", QStringLiteral("页"), tw(600, 8160, 240, 255));
    auto* pageKept = new QPushButton(QStringLiteral("翻页(&U)"), this);
    pageKept->setObjectName(QStringLiteral("Command111"));
    pageKept->setGeometry(tw(840, 8040, 495, 495));
    connect(pageKept, &QPushButton::clicked, this, &GAganDj::Command111_Click);

    label(this, "Label5", QStringLiteral("所需金额:"), tw(1320, 8160, 960, 255), 10.5);
    m_cost = label(this, "Label6", QString(), tw(2280, 8160, 1455, 375), 12);
    label(this, "Label3", QStringLiteral("收入金额:"), tw(3840, 8160, 960, 255), 10.5);
    m_income = label(this, "Label1", QString(), tw(4800, 8160, 1455, 375), 12);
    label(this, "Label4", QStringLiteral("盈亏金额:"), tw(6360, 8160, 960, 255), 10.5);
    m_profit = label(this, "Label8", QString(), tw(7320, 8160, 1455, 375), 12);
    for (QLabel* l : {m_cost, m_income})
        l->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    m_removedPage = new QLineEdit(QStringLiteral("1"), this);
    m_removedPage->setObjectName(QStringLiteral("Text2"));
    m_removedPage->setGeometry(tw(7920, 8040, 495, 375));
    label(this, "Label9", QStringLiteral("页"), tw(8520, 8160, 240, 255));
    auto* pageRemoved = new QPushButton(QStringLiteral("翻页(&U)"), this);
    pageRemoved->setObjectName(QStringLiteral("Command2"));
    pageRemoved->setGeometry(tw(8760, 8040, 495, 495));
    connect(pageRemoved, &QPushButton::clicked, this, &GAganDj::Command2_Click);

    auto* order = new QPushButton(QStringLiteral("中奖排序(&A)"), this);
    order->setObjectName(QStringLiteral("Command1"));
    order->setToolTip(QStringLiteral("返回主页面"));
    order->setGeometry(tw(9240, 7920, 1335, 615));
    connect(order, &QPushButton::clicked, this, &GAganDj::Command1_Click);
    auto* quit = new QPushButton(QStringLiteral("返回(&E)"), this);
    quit->setObjectName(QStringLiteral("cmdQut"));
    quit->setToolTip(QStringLiteral("返回主页面"));
    quit->setGeometry(tw(10560, 7920, 1335, 615));
    connect(quit, &QPushButton::clicked, this, &GAganDj::cmdQut_Click);

    m_kept = new PrizeListModel(m_rows, m_result, this);
    m_removed = new PrizeListModel(m_rows, m_result, this);
    m_keptView->setModel(m_kept);
    m_removedView->setModel(m_removed);

    Form_Load();

    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void GAganDj::Form_Load()
{
    const BusyCursor busy;
    m_counts->setColumnWidth(0, 700 / 15);
    m_counts->setColumnWidth(1, 700 / 15);

    m_result = PrizeCheck::run(m_user, m_rows, m_draw, m_game);

    if (m_result.matched) {
        const bool sp = m_result.special;
        const int n = m_result.positionCount;
        auto removedCols = PrizeLists::columns(sp, n, true);
        m_removed->setList(removedCols, m_result.removedRows);
        m_removedTitle->setText(PrizeLists::title(qint64(m_result.removedRows.size())));
        applyWidths(m_removedView, removedCols);

        auto keptCols = PrizeLists::columns(sp, n, false);
        m_kept->setList(keptCols, m_result.keptRows);
        m_keptTitle->setText(PrizeLists::title(qint64(m_result.keptRows.size())));
        applyWidths(m_keptView, keptCols);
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
}

void GAganDj::Command111_Click()
{
    if (!m_result.matched)
        return;
    const auto page = PrizeLists::page(m_rows, m_result.keptRows, m_keptPage->text());
    if (!page)
        return;
    m_kept->setList(PrizeLists::columns(m_result.special, m_result.positionCount, false), *page);
    m_listRs = *page;
}

void GAganDj::Command2_Click()
{
    if (!m_result.matched)
        return;
    const auto page = PrizeLists::page(m_rows, m_result.removedRows, m_removedPage->text());
    if (!page)
        return;
    // A page of the removed list keeps its own columns, the reason included.
    m_removed->setList(PrizeLists::columns(m_result.special, m_result.positionCount, true), *page);
}

void GAganDj::Command1_Click()
{
    m_counts->setColumnWidth(0, 500 / 15);
    m_counts->setColumnWidth(1, 500 / 15);
    if (!m_result.matched)
        return;
    const bool sp = m_result.special;
    const int n = m_result.positionCount;
    m_removed->setList(PrizeLists::columns(sp, n, true), PrizeLists::prizeOrder(m_result, m_result.removedRows));
    m_listRs = PrizeLists::prizeOrder(m_result, m_result.keptRows);
    m_kept->setList(PrizeLists::columns(sp, n, false), m_listRs);
}

void GAganDj::cmdQut_Click()
{
    const QDateTime now = clockFn()();
    const QStringList lines = PrizeRecord::lines(m_result, m_rows, m_listRs, m_draw, now);
    m_recordPath = PrizeRecord::write(PrizeRecord::recordFolder(m_user), now, lines);
    if (m_recordPath.isEmpty())
        Prompter::instance().message(QStringLiteral("兑奖记录文件写入失败!"), PrizeCheck::messageTitle(),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
    accept();
}
