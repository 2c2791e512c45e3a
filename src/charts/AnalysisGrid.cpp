/*
 * Turns drawn digits, omission counts, span counts and picks into the text and colours of a table
 * model, and supplies the queries and questions behind its summary rows. gridText and
 * gridBackground work in grid coordinates; cellData chooses between them by role, and data and
 * headerData reach it after adding one to the model's indices. Picks are read live while the rest
 * is held here, so a change to a summary row or a pick has to be announced with dataChanged. The
 * AnalysisData functions do not touch the grid: they fill an OmissionTable or return a number,
 * such as the bound countSince takes.
 */
#include "AnalysisGrid.h"

#include <algorithm>

#include <QColor>
#include <QSqlQuery>
#include <QSqlRecord>

#include "history/HistoryStore.h"
#include "picking/PickModel.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

namespace {
constexpr QRgb kHit = 0xff00ff00u;
constexpr QRgb kSeparator = 0xff0000ffu;
}

// The picks are kept by reference, so the model must outlive the grid. A position count outside
// 3..7 is pulled to the nearer end.
AnalysisGrid::AnalysisGrid(const HistoryStore& history, const PickModel& picks, int positionCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_picks(picks)
    , m_positions(qBound(3, positionCount, 7))
    , m_draws(history.drawCount())
{
    // One entry more than there are draws, so that draw r sits at index r, the same number as its
    // grid row.
    m_drawRows.reserve(size_t(m_draws) + 1);
    for (int r = 0; r <= m_draws; ++r)
        m_drawRows.push_back(history.draw(r));
    // Indexed digit first, then position, the reverse of m_counts. All seven positions are copied,
    // even when fewer are shown.
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            m_omission[size_t(d)][size_t(p)] = history.omission(d, p);
    connect(&picks, &PickModel::positionChanged, this, &AnalysisGrid::pickRowChanged);
}

QString AnalysisGrid::gridText(int row, int column) const
{
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= gridColumnCount())
        return QString();
    if (column == 0) {
        if (row == 0)
            return cornerText();
        // Element 0 of a draw is its period; the digits follow at 1..7.
        if (row <= m_draws)
            return QString::number(m_drawRows[size_t(row)][0]);
        if (row == omissionRow())
            return QStringLiteral("遗漏期数");
        if (row == countsRow())
            return QStringLiteral("出现次数(双击指定)");
        return QStringLiteral("选中'√'");
    }
    if (isSeparator(column))
        return QString();
    // Inverse of digitColumn: column 14 gives 13 / 11 + 1 = position 2 and 13 % 11 = digit 2.
    // Separators must be gone by now, since column 11 would give a digit of 10.
    const int p = (column - 1) / 11 + 1;
    const int d = (column - 1) % 11;
    if (row == 0)
        return QString::number(10 * p + d);
    if (row <= m_draws)
        return m_drawRows[size_t(row)][size_t(p)] == d ? QString::number(d) : QString();
    if (row == omissionRow())
        return QString::number(omission(d, p));
    if (row == countsRow())
        return QString::number(count(p, d));
    return m_picks.pickFlag(p, d) ? QStringLiteral("√") : QString();
}

std::optional<QRgb> AnalysisGrid::gridBackground(int row, int column) const
{
    if (row < 0 || row >= gridRowCount() || column <= 0 || column >= gridColumnCount())
        return std::nullopt;
    if (isSeparator(column))
        return kSeparator;
    // Only draw rows can show a hit; the header and summary rows have no entry in m_drawRows to
    // compare with.
    if (row >= 1 && row <= m_draws) {
        const int p = (column - 1) / 11 + 1;
        const int d = (column - 1) % 11;
        if (m_drawRows[size_t(row)][size_t(p)] == d)
            return kHit;
    }
    return std::nullopt;
}

void AnalysisGrid::setOmission(const OmissionTable& table)
{
    m_omission = table;
    // The model has no row for the grid's header, so its row number is one less.
    const int r = omissionRow() - 1;
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole});
}

// A negative bound counts as 0, and one at or past the last draw leaves every count at 0. With 100
// draws, a bound of 70 counts rows 71 to 100.
void AnalysisGrid::countSince(int bound)
{
    // Each call starts from zero; otherwise a second span would be added to the first.
    for (auto& row : m_counts)
        row.fill(0);
    for (int r = std::max(bound, 0) + 1; r <= m_draws; ++r)
        for (int p = 1; p <= m_positions; ++p) {
            const int d = m_drawRows[size_t(r)][size_t(p)];
            // Guards the index: a value that is not a digit would fall outside the ten counters.
            if (d >= 0 && d <= 9)
                ++m_counts[size_t(p)][size_t(d)];
        }
    const int r = countsRow() - 1;
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole});
}

std::optional<std::pair<int, int>> AnalysisGrid::pickAt(int row, int column) const
{
    if (row == omissionRow() || row == countsRow())
        return std::nullopt;
    if (row < 0 || row >= gridRowCount() || column <= 0 || column >= gridColumnCount() || isSeparator(column))
        return std::nullopt;
    return std::make_pair((column - 1) / 11 + 1, (column - 1) % 11);
}

// A position that is not shown has no cells here, and its indices would lie outside the model.
void AnalysisGrid::pickRowChanged(int position)
{
    if (position < 1 || position > m_positions)
        return;
    const int r = pickRow() - 1;
    // digitColumn gives grid columns, hence the minus one: position 2 covers grid columns 12 to
    // 21, which are model columns 11 to 20.
    emit dataChanged(index(r, digitColumn(position, 0) - 1), index(r, digitColumn(position, 9) - 1),
                     {Qt::DisplayRole});
}

int AnalysisGrid::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : gridRowCount() - 1;
}

int AnalysisGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gridColumnCount() - 1;
}

QVariant AnalysisGrid::cellData(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return gridText(row, column);
    case Qt::BackgroundRole:
        if (const auto c = gridBackground(row, column))
            return QColor::fromRgb(*c);
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant AnalysisGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return cellData(index.row() + 1, index.column() + 1, role);
}

QVariant AnalysisGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return cellData(0, section + 1, role);
    // Row labels are the one exception to the centring in cellData, so this has to come before the
    // call to it.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return cellData(section + 1, 0, role);
}

namespace AnalysisData {

namespace {

// Copies the omission counts of the row the query stands on into `table`.
void readOmissionCounts(const QSqlQuery& q, int positionCount, OmissionTable& table);

} // namespace

bool readLastOmissionRow(QSqlDatabase db, int positionCount, OmissionTable& table)
{
    QSqlQuery q(db);
    // The last row is the one with the highest rowid, whatever its period. On failure the table is
    // left untouched.
    if (!q.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid DESC LIMIT 1")) || !q.next())
        return false;
    readOmissionCounts(q, positionCount, table);
    return true;
}

std::optional<std::pair<int, int>> omissionPeriodSpan(QSqlDatabase db)
{
    QSqlQuery q(db);
    // MIN and MAX over an empty table still return one row, holding nulls, so next() alone would
    // not reveal that there are no periods.
    if (!q.exec(QStringLiteral("SELECT MIN(qihao), MAX(qihao) FROM Ylqs")) || !q.next() || q.isNull(0) || q.isNull(1))
        return std::nullopt;
    return std::make_pair(q.value(0).toInt(), q.value(1).toInt());
}

// `isLatest` may be null, and it is written only when a row was found.
bool readOmissionRowOfPeriod(QSqlDatabase db, int positionCount, int period, OmissionTable& table, bool* isLatest)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT *, rowid = (SELECT MAX(rowid) FROM Ylqs) AS isLatestRow FROM Ylqs "
                             "WHERE qihao = ? ORDER BY rowid DESC LIMIT 1"));
    q.addBindValue(period);
    if (!q.exec() || !q.next())
        return false;
    if (isLatest)
        *isLatest = q.value(QStringLiteral("isLatestRow")).toInt() != 0;
    readOmissionCounts(q, positionCount, table);
    return true;
}

namespace {

void readOmissionCounts(const QSqlQuery& q, int positionCount, OmissionTable& table)
{
    const QSqlRecord rec = q.record();
    for (int p = 1; p <= positionCount && p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            // The field name joins position and digit: position 3, digit 7 is read from ylqs37. A
            // field that is absent, null or not an integer is skipped, which keeps the earlier
            // count.
            const int field = rec.indexOf(QStringLiteral("ylqs%1").arg(10 * p + d));
            if (field < 0 || q.isNull(field))
                continue;
            bool ok = false;
            const int v = q.value(field).toInt(&ok);
            if (ok)
                table[size_t(d)][size_t(p)] = v;
        }
}

} // namespace

// The 30 most recent of 100 draws give a bound of 70. A count of zero or less, or one that reaches
// all the draws, gives 0.
int recountBound(double n, int drawCount)
{
    if (n > 0 && n < drawCount)
        return int(Numbers::roundHalfEven(drawCount - n));
    return 0;
}

namespace {

const QString kTitle = QStringLiteral("历史次数检索");

// Asks until the answer is usable; nothing when the person ends the question.
// An empty answer ends it, and so does a zero: any number equal to 0, or with
// `zeroIsExactText` only the text "0" itself. The prompt names the range from
// `low` to `high`, and a number outside it is refused.
std::optional<double> askInRange(const QString& prompt, int offered, bool zeroIsExactText, int low, int high)
{
    Prompter& prompter = Prompter::instance();
    for (;;) {
        const std::optional<QString> answer =
            prompter.input(prompt + RangeQuestion::rangeTail(low, high), kTitle, QString::number(offered));
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // Text that is not a number also gets the value 0, so the zero test below has to look at
        // `numeric` as well.
        const bool numeric = Numbers::isNumber(*answer);
        const double value = numeric ? Numbers::leadingNumber(*answer) : 0;
        // An answer of "0.0" ends the question when any zero counts; with `zeroIsExactText` it
        // goes on to the range check like other numbers.
        if (zeroIsExactText ? *answer == QLatin1String("0") : (numeric && value == 0))
            return std::nullopt;
        QString problem;
        if (!numeric)
            problem = RangeQuestion::notANumber();
        else if (value < low || value > high)
            problem = RangeQuestion::outOfRange(low, high);
        else
            return value;
        // Ok asks again with the same offer; any other reply gives up.
        if (prompter.message(problem, QStringLiteral("输入错误"), Prompter::Buttons::OkCancel,
                             Prompter::Icon::Warning) != Prompter::Answer::Ok)
            return std::nullopt;
    }
}

} // namespace

// Without draws there is no range to offer, so nothing is asked. Answering with the full count
// gives bound 0, which is a result and differs from nothing.
std::optional<int> askCountBound(int drawCount)
{
    if (drawCount < 1)
        return std::nullopt;
    // Only the loaded draws are searched: a larger count would count them all
    // while the person asked for more.
    const auto n = askInRange(QStringLiteral("检索指定历史阶段各位上的各个号码出现的次数。请输入过滤检索历史号码的期数，"
                                             "所填数字表示最近前若干期，缺省将检索已载入的全部%1期。"
                                             "检索后的统计值将作为本表格的“出现次数”统计项的相应项目")
                                  .arg(drawCount),
                              drawCount, false, 1, drawCount);
    if (!n)
        return std::nullopt;
    return recountBound(*n, drawCount);
}

std::optional<int> askOmissionPeriod(int firstPeriod, int latestPeriod)
{
    if (latestPeriod < firstPeriod)
        return std::nullopt;
    const auto period = askInRange(QStringLiteral("检索指定历史期号的遗漏期数。请输入过滤检索历史期号"), latestPeriod, true,
                                   firstPeriod, latestPeriod);
    if (!period)
        return std::nullopt;
    // A fraction is accepted and rounded; as both limits are whole numbers, rounding cannot leave
    // the range.
    return int(Numbers::roundHalfEven(*period));
}

} // namespace AnalysisData
