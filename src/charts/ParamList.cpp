/*
 * Lists the draws stored in `fig`, shows them through a table model and writes them to a workbook.
 * One table of column names and headers feeds both columns() and headers(), which keeps the two
 * lists in step by index. read() runs the statement made by query() and narrows each value to
 * null, double, integer or text, so that text() and writeWorkbook() need to treat only doubles
 * specially. The model takes a finished Table and formats its cells through the same text().
 */
#include "ParamList.h"

#include <QColor>
#include <QSqlQuery>

#include "platform/Numbers.h"
#include "platform/Workbook.h"

namespace ParamList {

namespace {

// The column name is plain Latin-1 and the header UTF-8, hence the different conversions in
// columns() and headers().
struct Listed {
    const char* column;
    const char* header;
};

// The statistics between the digits and the deviations. The count of equal
// digits is listed twice, as it always was.
const Listed kStatistics[] = {
    {"Div30", "除3余0数"},    {"Div31", "除3余1数"},    {"Div32", "除3余2数"},   {"znumj", "奇数和"},
    {"znumo", "偶数和"},      {"znumd", "大数和"},      {"znumx", "小数和"},     {"znumy", "遗漏和"},
    {"Jnum", "奇数个数"},     {"Onum", "偶数个数"},     {"Smlnum", "小数个数"},  {"Bignum", "大数个数"},
    {"Sumnum", "各码之和"},   {"Sumgwnum", "码和个位"}, {"Sumjonum", "码和奇偶"}, {"Casenum", "数字个数"},
    {"Thsnum", "同号个数"},   {"Equlnum", "重上期个数"}, {"HiEqulnum", "重上期高阶"}, {"Seqnum", "连同数个数"},
    {"Hisequnum", "连同数高阶"}, {"Arrnum", "连顺数个数"}, {"Hiarrnum", "连顺数高阶"}, {"Farrnum", "反顺数个数"},
    {"Hifarrnum", "反顺数高阶"}, {"Cpxnum", "复杂度(AC)"}, {"Thsnum", "同号个数"},  {"intzfnum", "振幅极差"},
    {"ylzfnum", "遗漏振幅"},  {"cnumdx", "大小重上期"}, {"cnumjo", "奇偶重上期"}, {"cnumsj", "升降重上期"},
};
// Guards the column total: the period, the digits, these 32 and the deviations. Five positions
// give 1 + 5 + 32 + 5 = 43.
static_assert(std::size(kStatistics) == 32);

bool validCount(int positions)
{
    return positions >= 3 && positions <= 7;
}

} // namespace

QStringList columns(int positions)
{
    if (!validCount(positions))
        return {};
    QStringList out;
    // Starts at 0 because fig0 holds the period, which headers() names first; fig1 onwards are the
    // digits.
    for (int i = 0; i <= positions; ++i)
        out << QStringLiteral("fig%1").arg(i);
    for (const Listed& s : kStatistics)
        out << QString::fromLatin1(s.column);
    for (int p = 1; p <= positions; ++p)
        out << QStringLiteral("Lcz%1").arg(p);
    return out;
}

// Must add its entries in the same order as columns(), since read() matches values to headers by
// index alone.
QStringList headers(int positions)
{
    if (!validCount(positions))
        return {};
    QStringList out{QStringLiteral("开奖期号")};
    for (int p = 1; p <= positions; ++p)
        out << QStringLiteral("第%1位").arg(p);
    for (const Listed& s : kStatistics)
        out << QString::fromUtf8(s.header);
    for (int p = 1; p <= positions; ++p)
        out << QStringLiteral("%1位标准差").arg(p);
    return out;
}

// SQL counts result columns from 1, so the clamped index is raised by one. With 43 columns, index
// 0 gives ORDER BY 1,1, index 100 is cut to 42 and gives 43,1, and a negative index sorts by
// period.
QString query(int positions, int sortColumn)
{
    const QStringList cols = columns(positions);
    if (cols.isEmpty())
        return {};
    // Sorted by the position of the column in the list, so that the column that
    // is listed twice sorts the same under either header.
    const int by = std::clamp(sortColumn, 0, int(cols.size()) - 1) + 1;
    return QStringLiteral("SELECT %1 FROM [fig] ORDER BY %2,1").arg(cols.join(QLatin1Char(','))).arg(by);
}

std::optional<Table> read(QSqlDatabase db, int positions, int sortColumn)
{
    Table t;
    t.headers = headers(positions);
    // An unsupported position count is no failure: the caller gets an empty table, whereas a
    // failed statement gives nullopt.
    if (t.headers.isEmpty())
        return t;
    QSqlQuery q(db);
    // Rows are read once from first to last, so the query need not keep those already passed.
    q.setForwardOnly(true);
    if (!q.exec(query(positions, sortColumn)))
        return std::nullopt;
    const int n = int(t.headers.size());
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            // The integer types all become one 64-bit type. A NULL stays a null value instead of
            // turning into 0 or an empty text.
            const QVariant v = q.value(c);
            if (v.isNull())
                row.emplace_back();
            else if (v.typeId() == QMetaType::Double)
                row.emplace_back(v.toDouble());
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                     || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt)
                row.emplace_back(v.toLongLong());
            else
                row.emplace_back(v.toString());
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Null gives an empty text, a double goes through Numbers::format, and integers and texts are
// written as they are.
QString text(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return Numbers::format(value.toDouble()).toUpper();
    return value.toString();
}

bool writeWorkbook(const QString& path, const Table& table, QString* error)
{
    Workbook::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.rows.reserve(table.rows.size() + 1);
    std::vector<QVariant> head;
    for (const QString& h : table.headers)
        head.emplace_back(h);
    // Headers go in first as row 1; the extra place for them is in the reserve above.
    sheet.rows.push_back(std::move(head));
    for (const auto& row : table.rows) {
        std::vector<QVariant> out;
        out.reserve(row.size());
        for (const QVariant& v : row) {
            // What the list shows: a fraction with the digits shown, not more.
            if (v.typeId() == QMetaType::Double)
                out.emplace_back(text(v).toDouble());
            else
                out.push_back(v);
        }
        // Fractions were turned into text and back, so their cells still hold numbers; integers,
        // texts and nulls are copied unchanged.
        sheet.rows.push_back(std::move(out));
    }
    return Workbook::writeXlsx(path, {sheet}, error);
}

} // namespace ParamList

ParamListModel::ParamListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ParamListModel::setTable(ParamList::Table table)
{
    // The reset brackets the swap because both row and column counts may change, and attached
    // views must drop what they knew of the old table.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int ParamListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int ParamListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.headers.size());
}

QVariant ParamListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const auto& row = m_table.rows[size_t(index.row())];
    // A row shorter than the headers shows empty cells instead of being read past its end.
    return size_t(index.column()) < row.size() ? ParamList::text(row[size_t(index.column())]) : QString();
}

QVariant ParamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // value() gives an empty text for a section out of range.
    if (orientation == Qt::Horizontal)
        return m_table.headers.value(section);
    // Rows are numbered from 1 for the reader.
    return section + 1;
}
