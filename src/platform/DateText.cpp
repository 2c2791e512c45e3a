/*
 * Builds the stamp from the single date and time fields and takes the other two formats from one
 * shared Chinese QLocale.
 */
#include "DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace DateText {

QString stamp(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Only the year is padded: 2 November 2005 begins "05-11-2日". Text order is therefore not date
    // order, as "26-10-" sorts before "26-3-".
    return QStringLiteral("%1-%2-%3日%4.%5.%6秒")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

namespace {
const QLocale& chinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}
} // namespace

QString date(const QDate& d)
{
    return chinese().toString(d, chinese().dateFormat(QLocale::ShortFormat));
}

QString time(const QTime& t)
{
    // The long form names the time zone ("t"); the record and the prints do not.
    static const QString format = [] {
        QString f = chinese().timeFormat(QLocale::LongFormat);
        // Takes the spaces on both sides along.
        f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        return f.trimmed();
    }();
    return chinese().toString(t, format);
}

} // namespace DateText
