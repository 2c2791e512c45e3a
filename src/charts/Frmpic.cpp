/*
 * Builds the history map window, sizes it to the screen and turns mouse actions on the map into
 * picks or new summary rows. The constructor makes the view and the menus but no model, so
 * fitAndBuildGrid has to run before there is a map; until then the mouse handlers, setRules and
 * followHistory leave the grid alone. A rebuild makes a new AnalysisGrid, fills its omission row
 * and then measures the columns. Omission counts pass through a local table to the grid and, when
 * they are the latest, on to HistoryStore. Menu commands open chart windows, run a picker or store
 * an index.
 */
#include "Frmpic.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include "AnalysisGrid.h"
#include "AnalysisMenus.h"
#include "ChartCatalog.h"
#include "history/HistoryStore.h"
#include "picking/PickModel.h"
#include "platform/Prompter.h"

namespace {
// Design sizes are in twips and are divided by this to get pixels: the 11880 by 8190 window
// becomes 792 by 546, a 340 column 23 and the 1500 label column 100.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kColumnTwips = 340;
constexpr double kLabelColumnTwips = 1500;
constexpr double kFontPoints = 7.5;
}

Frmpic::Frmpic(HistoryStore& history, const GameRules& rules, PickModel& picks, QWidget* parent)
    : QMainWindow(parent)
    , m_history(history)
    , m_rules(rules)
    , m_picks(picks)
{
    setObjectName(QStringLiteral("Frmpic"));
    setWindowTitle(QStringLiteral("历史分析"));
    // Closing destroys the window, so a pointer to it must not be used after closed() has been
    // handled.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(qRound(kDesignWidth / kTwipsPerPixel), qRound(kDesignHeight / kTwipsPerPixel));

    MSFlexGrid1 = new QTableView(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setToolTip(QStringLiteral("可以用鼠标选号"));
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    MSFlexGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MSFlexGrid1->setCornerButtonEnabled(false);
    MSFlexGrid1->setWordWrap(false);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->horizontalHeader()->setSectionsClickable(false);
    MSFlexGrid1->verticalHeader()->setSectionsClickable(false);
    MSFlexGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = MSFlexGrid1->palette();
    // Cell text without a colour of its own from the model is drawn in the highlight colour.
    pal.setColor(QPalette::Text, pal.color(QPalette::Highlight));
    MSFlexGrid1->setPalette(pal);
    // An item view gets its mouse events on the viewport, so the filter has to sit there and not
    // on the view itself.
    MSFlexGrid1->viewport()->installEventFilter(this);
    // The corner above the period column carries the grid's title.
    if (auto* corner = MSFlexGrid1->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    setCentralWidget(MSFlexGrid1);
    // A map shown at its end stays at its end when the grid's room changes (the
    // window laid out, shown, framed or resized): the summary rows stay whole in
    // view until the person scrolls away from them.
    QScrollBar* rows = MSFlexGrid1->verticalScrollBar();
    // When the range grows, the value stays put and valueChanged is not sent, so m_atEnd still
    // tells how things stood before the change. At row 40 of 40 with the range growing to 55, the
    // second handler finds it true and moves to 55.
    connect(rows, &QScrollBar::valueChanged, this, [this, rows](int value) { m_atEnd = value == rows->maximum(); });
    connect(rows, &QScrollBar::rangeChanged, this, [this, rows](int, int maximum) {
        if (m_atEnd)
            rows->setValue(maximum);
    });
    buildMenus();
}

Frmpic::~Frmpic() = default;

QAction* Frmpic::action(const QString& name) const
{
    // An unknown name gives a null pointer.
    return m_actions.value(name);
}

namespace {

// Whether a statistic column is the digit column of a position beyond the game.
bool beyondTheGame(const QString& column, int positionCount)
{
    static const QRegularExpression digitColumn(QStringLiteral("^fig([1-7])$"));
    const QRegularExpressionMatch m = digitColumn.match(column);
    // In a game of five positions "fig6" gives 6 > 5 and is beyond it, while "fig5" is not. "fig0"
    // and the names of other statistics do not match the pattern, so they count as within the
    // game.
    return m.hasMatch() && m.captured(1).toInt() > positionCount;
}

} // namespace

void Frmpic::buildMenus()
{
    // A named std::function lets the lambda call itself for nested submenus. It captures by
    // reference, which holds because it runs only while this method does.
    std::function<void(QMenu*, const std::vector<AnalysisMenus::Item>&)> fill;
    fill = [&](QMenu* menu, const std::vector<AnalysisMenus::Item>& items) {
        for (const AnalysisMenus::Item& it : items) {
            using Kind = AnalysisMenus::Item::Kind;
            if (it.kind == Kind::Submenu) {
                // A null menu stands for the menu bar. Only submenus can be added there, since the
                // command branch below uses the menu pointer directly; the top level must
                // therefore hold submenus alone.
                QMenu* sub = menu ? menu->addMenu(it.caption) : menuBar()->addMenu(it.caption);
                sub->setObjectName(it.name);
                sub->menuAction()->setObjectName(it.name);
                m_actions.insert(it.name, sub->menuAction());
                fill(sub, it.children);
                continue;
            }
            QAction* a = menu->addAction(it.caption);
            a->setObjectName(it.name);
            m_actions.insert(it.name, a);
            // The click handlers and m_gameItems keep this pointer after the loop ends, so the
            // item table has to stay in place as long as the window lives.
            const AnalysisMenus::Item* item = &it;
            switch (it.kind) {
            case Kind::OpenWindow:
                m_gameItems.emplace_back(a, item);
                connect(a, &QAction::triggered, this, [this, item] {
                    // The context is filled at the click, not when the menu is built, so rules and
                    // a user folder set later still reach the new window.
                    ChartContext context;
                    context.history = &m_history;
                    context.rules = m_rules;
                    context.column = item->column;
                    context.followLag = item->lag;
                    context.userFolder = m_userFolder;
                    ChartCatalog::open(item->window, context, this);
                });
                break;
            case Kind::Picker:
                m_gameItems.emplace_back(a, item);
                connect(a, &QAction::triggered, this, [this, item] {
                    // Without a runner set through setPickerRunner the command does nothing.
                    if (m_runPicker)
                        m_runPicker(item->window);
                });
                break;
            case Kind::TableTrend:
                // Choosing a table trend opens nothing here; the index is kept for
                // tableTrendIndex() to hand out.
                connect(a, &QAction::triggered, this, [this, item] { m_tableTrendIndex = item->index; });
                break;
            case Kind::Submenu:
                break;
            }
        }
    };
    fill(nullptr, AnalysisMenus::menuBar());
    // Has to follow the fill, which is what collects m_gameItems.
    enableItems();
}

// Can be run again at any rule change, because it sets each state afresh from m_rules. Table
// trends and submenus are not in m_gameItems and keep their state.
void Frmpic::enableItems()
{
    using Kind = AnalysisMenus::Item::Kind;
    for (const auto& [action, item] : m_gameItems) {
        if (item->kind == Kind::OpenWindow)
            // A window the program does not have yet stays in the menu, disabled;
            // so does the chart of a digit position the game does not have.
            action->setEnabled(ChartCatalog::has(item->window) && !beyondTheGame(item->column, m_rules.positionCount));
        else
            // A position the game does not have offers no picker.
            action->setEnabled(item->index <= m_rules.positionCount);
    }
}

void Frmpic::setRules(const GameRules& rules)
{
    // Compared before m_rules is overwritten, or the change would go unseen. The grid takes
    // nothing but the position count from the rules, so other changes need no rebuild.
    const bool positionsChanged = rules.positionCount != m_rules.positionCount;
    m_rules = rules;
    enableItems();
    if (positionsChanged && m_grid)
        buildGrid();
}

void Frmpic::followHistory()
{
    if (m_grid)
        buildGrid();
}

// The axes are handled apart: one that already has the work area's length keeps its place. A 792
// by 546 window on a 1920 by 1040 area gets factors of about 2.42 and 1.90 and fills the area.
Frmpic::Fit Frmpic::fitToWorkArea(const QRect& window, const QRect& workArea)
{
    Fit fit{window, 1.0, 1.0};
    // An empty window or work area returns the window unchanged with factors of 1, which also
    // keeps the divisions below from dividing by zero.
    if (window.width() <= 0 || window.height() <= 0 || workArea.isEmpty())
        return fit;
    fit.scaleY = double(workArea.height()) / window.height();
    fit.scaleX = double(workArea.width()) / window.width();
    if (workArea.width() != window.width()) {
        fit.geometry.moveLeft(workArea.left());
        fit.geometry.setWidth(workArea.width());
    }
    if (workArea.height() != window.height()) {
        fit.geometry.moveTop(workArea.top());
        fit.geometry.setHeight(workArea.height());
    }
    return fit;
}

void Frmpic::fitToScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Each load starts from the designed size.
    const QRect designed(frameGeometry().topLeft(),
                         QSize(qRound(kDesignWidth / kTwipsPerPixel), qRound(kDesignHeight / kTwipsPerPixel)));
    const Fit fit = fitToWorkArea(designed, screen->availableGeometry());
    ScaleX = fit.scaleX;
    ScaleY = fit.scaleY;
    // The work area holds the whole window, its frame included; the frame is
    // known once the native window exists.
    if (!windowHandle())
        create();
    // setGeometry places the area inside the frame, so the frame's margins come off first;
    // otherwise the title bar and borders would stick out of the work area.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(fit.geometry.marginsRemoved(frame));

    // The font grows with the screen, but only as far as a digit column of its
    // designed width still shows two digits, so that a wide screen shows more of
    // the map rather than bigger digits.
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    // Starts from the widest wish and steps down by half a point. With a ScaleX of 2.4 it starts
    // at 18 points and stops once "79" plus 10 pixels fits into 23, or once the size is down to
    // 7.5 or less.
    double points = kFontPoints * std::max(ScaleX, 1.0);
    const int column = qRound(kColumnTwips / kTwipsPerPixel);
    for (;; points -= 0.5) {
        font.setPointSizeF(points);
        if (points <= kFontPoints || QFontMetrics(font).horizontalAdvance(QStringLiteral("79")) + 10 <= column)
            break;
    }
    MSFlexGrid1->setFont(font);
    MSFlexGrid1->horizontalHeader()->setFont(font);
    MSFlexGrid1->verticalHeader()->setFont(font);
}

void Frmpic::sizeColumns()
{
    // Measures the view's current font and the grid's current numbers, so it has to run after the
    // font is set and again whenever a summary row changes.
    const QFontMetrics fm(MSFlexGrid1->font());
    // The designed widths, widened where the scaled font would not fit them.
    // Every number of the summary rows shows whole.
    int widest = fm.horizontalAdvance(QStringLiteral("79"));
    for (int row : {m_grid->omissionRow(), m_grid->countsRow()})
        for (int c = 1; c < m_grid->gridColumnCount(); ++c)
            widest = std::max(widest, fm.horizontalAdvance(m_grid->gridText(row, c)));
    // A widest number of 20 pixels gives 30 pixel columns, while one of 13 or less keeps the
    // designed 23.
    const int column = std::max(qRound(kColumnTwips / kTwipsPerPixel), widest + 10);
    // The minimum is lowered first, because the style's own minimum could be larger than the sizes
    // set below.
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(1);
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(1);
    MSFlexGrid1->horizontalHeader()->setDefaultSectionSize(column);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    int label = qRound(kLabelColumnTwips / kTwipsPerPixel);
    for (const QString& s : {AnalysisGrid::cornerText(), QStringLiteral("出现次数(双击指定)"), QStringLiteral("遗漏期数")})
        label = std::max(label, fm.horizontalAdvance(s) + 12);
    MSFlexGrid1->verticalHeader()->setFixedWidth(label);
}

void Frmpic::fitAndBuildGrid()
{
    // The font must be chosen before the grid is built, since buildGrid measures the columns with
    // it.
    fitToScreen();
    buildGrid();
}

// Starts over from scratch: a count bound or an older period's omission row chosen by double click
// is gone afterwards, and the view returns to the end.
void Frmpic::buildGrid()
{
    auto* grid = new AnalysisGrid(m_history, m_picks, m_rules.positionCount, this);
    grid->countSince(0);
    // The view does not own its model, so the old one is deleted by hand, and only after the view
    // has switched to the new one. At the first build there is no old one and the delete has no
    // effect.
    MSFlexGrid1->setModel(grid);
    delete m_grid;
    m_grid = grid;
    refillOmission();
    sizeColumns();
    // Opens at its end: the newest draws and the three summary rows in view.
    m_atEnd = true;
    MSFlexGrid1->scrollToBottom();
}

void Frmpic::refillOmission()
{
    // Indexed by digit 0 to 9 and position 1 to 7, so position slot 0 stays unused. The grid's own
    // counts go in before the stored row is read into the same table.
    OmissionTable table{};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            table[size_t(d)][size_t(p)] = m_grid->omission(d, p);
    AnalysisData::readLastOmissionRow(m_history.historyDatabase(), m_grid->positionCount(), table);
    m_grid->setOmission(table);
    // Only the positions of the game go back to the history, where picking by omission takes its
    // counts from.
    for (int p = 1; p <= m_grid->positionCount(); ++p)
        for (int d = 0; d <= 9; ++d)
            m_history.setOmission(d, p, table[size_t(d)][size_t(p)]);
}

void Frmpic::gridCellReleased(int row, int column)
{
    if (!m_grid)
        return;
    // A cell that stands for no pick yields nothing, and the release is ignored.
    if (const auto pick = m_grid->pickAt(row, column))
        m_picks.clisksel(pick->first, pick->second);
}

void Frmpic::showOmissionOfPeriod(int period)
{
    // Works on a copy, so a period that is not found leaves the grid and the history untouched.
    OmissionTable table{};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            table[size_t(d)][size_t(p)] = m_grid->omission(d, p);
    bool latest = false;
    if (!AnalysisData::readOmissionRowOfPeriod(m_history.historyDatabase(), m_grid->positionCount(), period, table,
                                               &latest)) {
        Prompter::instance().message(QStringLiteral("历史号码中没有第%1期").arg(period), QStringLiteral("输入错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    m_grid->setOmission(table);
    // Only the latest counts are the ones picking by omission works from.
    if (latest)
        for (int p = 1; p <= m_grid->positionCount(); ++p)
            for (int d = 0; d <= 9; ++d)
                m_history.setOmission(d, p, table[size_t(d)][size_t(p)]);
    // The new numbers may be wider than the ones the columns were measured for.
    sizeColumns();
}

void Frmpic::gridRowDoubleClicked(int row)
{
    if (!m_grid)
        return;
    if (row == m_grid->countsRow()) {
        // A prompt that returns no bound leaves the counts as they are.
        if (const auto bound = AnalysisData::askCountBound(m_grid->drawCount())) {
            m_grid->countSince(*bound);
            sizeColumns();
        }
    } else if (row == m_grid->omissionRow()) {
        // Every stored period can be asked for, also one older than the loaded draws.
        const int drawCount = m_history.drawCount();
        const auto span = AnalysisData::omissionPeriodSpan(m_history.historyDatabase());
        // Draws are numbered from 1, so the draw count is also the number of the last one; 0
        // stands in when none is held. If the stored rows end at period 120 and the last held draw
        // is 121, the prompt gets 121 as its upper end.
        const int latest = drawCount > 0 ? m_history.period(drawCount) : 0;
        if (!span) {
            Prompter::instance().message(QStringLiteral("历史号码中没有遗漏期数，无法检索。"), QStringLiteral("输入错误"),
                                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
        } else if (const auto period = AnalysisData::askOmissionPeriod(span->first, std::max(span->second, latest))) {
            showOmissionOfPeriod(*period);
        }
    }
}

bool Frmpic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched)) {
        auto* corner = static_cast<QWidget*>(watched);
        // Calling event() directly does not pass through event filters, so this does not come back
        // here. The cast is needed because event() is public in QObject but protected in the
        // widget classes.
        static_cast<QObject*>(corner)->event(event); // the button paints itself first
        QPainter painter(corner);
        painter.setFont(MSFlexGrid1->verticalHeader()->font());
        painter.setPen(corner->palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(corner->rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, AnalysisGrid::cornerText());
        // Stops the event here; the button would otherwise paint a second time, over the text.
        return true;
    }
    // A double click also brings two releases, so a pick cell that is double clicked gets two
    // toggles and ends as it began.
    if (watched == MSFlexGrid1->viewport()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QModelIndex index = MSFlexGrid1->indexAt(me->position().toPoint());
        if (index.isValid()) {
            // The view's indexes leave out the headers while grid cells count them, so view cell
            // (0, 0) is grid cell (1, 1).
            if (event->type() == QEvent::MouseButtonRelease)
                gridCellReleased(index.row() + 1, index.column() + 1);
            else
                gridRowDoubleClicked(index.row() + 1);
        }
    }
    // Mouse events are passed on after handling, so the view still reacts to them itself.
    return QMainWindow::eventFilter(watched, event);
}

void Frmpic::closeEvent(QCloseEvent* event)
{
    // The base class goes first, as it may refuse the close. Deletion on close comes after this
    // handler, so the window still exists while closed() is being handled.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
