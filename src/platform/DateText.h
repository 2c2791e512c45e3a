#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as the program writes them into names: "yy-m-d日" and "h.m.s秒",
// for example "26-3-5日9.7.2秒".
namespace DateText {
QString stamp(const QDateTime& when);
}
