#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as the program writes them, the same whatever the system's
// locale is.
namespace DateText {
// Into names: "yy-m-d日" and "h.m.s秒", for example "26-3-5日9.7.2秒".
QString stamp(const QDateTime& when);
// Shown and printed, in the Chinese short forms without a time zone:
// "2026/3/5" and "09:07:02".
QString date(const QDate& d);
QString time(const QTime& t);
}
