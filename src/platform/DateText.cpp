#include "DateText.h"

namespace DateText {

QString stamp(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1-%2-%3日%4.%5.%6秒")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

} // namespace DateText
