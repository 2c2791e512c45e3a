/*
 * Turns rows of `fig` and `Ylqs` into digits, statistics and omission counts, and supplies the
 * column names and SQL text for that. figReadColumns() fixes the column order that readDigits()
 * and readStats() then read by number, so the three must change together. The column kinds are
 * looked up once and kept.
 */
#include "StoredRows.h"

#include <algorithm>
#include <array>

#include "platform/Database.h"
#include "platform/Templates.h"

namespace StoredRows {

QString ylqsColumn(int pos, int digit)
{
    // Position 3, digit 7 is ylqs37. A digit above 9 would give the name of a column of the next
    // position.
    return QStringLiteral("ylqs%1").arg(10 * pos + digit);
}

bool isRealColumn(int col)
{
    // Looked up once: every stored draw binds every column.
    static const std::array<bool, Stat::Count> isDouble = [] {
        std::array<bool, Stat::Count> out{};
        for (int c = 0; c < Stat::Count; ++c)
            out[size_t(c)] = Templates::isDoubleColumn(Stat::nameOf(c));
        return out;
    }();
    return col >= 0 && col < Stat::Count && isDouble[size_t(col)];
}

QVariant statValue(const StatRow& s, int col)
{
    if (isRealColumn(col))
        return s[size_t(col)];
    return int(s[size_t(col)]);
}

// Column names cannot be bound, so they go into the text as they are; pass only known column
// names.
QString updateStatement(const QString& table, const QStringList& cols)
{
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table, sets.join(QLatin1Char(',')));
}

QString figReadColumns()
{
    QStringList cols{QStringLiteral("rowid")};
    for (int i = 0; i <= 7; ++i)
        cols << QStringLiteral("fig%1").arg(i);
    cols << Templates::figStatColumns();
    return cols.join(QLatin1Char(','));
}

std::optional<int> storedValue(const QVariant& v, int i)
{
    const std::optional<int> n = v.isNull() ? std::optional<int>(0) : Database::intOf(v);
    // Only digits are held to 0..9; a period may be any whole number. A stored 12 is a period at i
    // 0 and no digit at i 3.
    if (!n || (i > 0 && (*n < 0 || *n > 9)))
        return std::nullopt;
    return n;
}

void readStats(const QSqlQuery& q, StatRow& s)
{
    enum Kind : char { Whole, Real, Flag };
    static const std::array<Kind, Stat::Count> kinds = [] {
        std::array<Kind, Stat::Count> k{};
        for (int c = 0; c < Stat::Count; ++c) {
            const QString& name = Templates::figStatColumns()[c];
            k[c] = Templates::isDoubleColumn(name) ? Real
                : (name.startsWith(QLatin1String("Bit")) || name == QLatin1String("Sumjonum")) ? Flag
                                                                                                : Whole;
        }
        return k;
    }();
    for (int c = 0; c < Stat::Count; ++c) {
        const QVariant v = q.value(kFirstStatColumn + c);
        if (v.isNull())
            continue;
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok)
            continue;
        // A flag stored as 1 reads -1, and 7.9 in a whole column reads 7.
        s[c] = kinds[c] == Real ? x : kinds[c] == Flag ? (x != 0 ? -1 : 0) : double(qint64(x));
    }
}

std::optional<DrawDigits> readDigits(const QSqlQuery& q, uint8_t* mask)
{
    DrawDigits d{};
    if (mask)
        *mask = 0;
    for (int i = 0; i <= 7; ++i) {
        const QVariant v = q.value(1 + i);
        const std::optional<int> n = storedValue(v, i);
        if (!n)
            return std::nullopt;
        d[i] = *n;
        // An empty digit reads 0 but leaves its bit clear, which tells it from a stored 0. Digits
        // at positions 1 and 3 alone give 10.
        if (mask && i > 0 && !v.isNull())
            *mask = uint8_t(*mask | (1u << i));
    }
    return d;
}

OmissionTable omissionBeforeFirstDraw(const DrawDigits& first, const OmissionTable& after, int positionCount)
{
    OmissionTable before = after;
    for (int j = 1; j <= positionCount; ++j) {
        // Any digit the draw did not hit will do: 0, or 1 when 0 was drawn. If 4 was drawn and the
        // count of 0 is 6 afterwards, all ten counts were 5 before.
        const int other = first[size_t(j)] == 0 ? 1 : 0;
        const int start = std::max(0, after[size_t(other)][size_t(j)] - 1);
        for (int v = 0; v <= 9; ++v)
            before[size_t(v)][size_t(j)] = start;
    }
    return before;
}

} // namespace StoredRows
