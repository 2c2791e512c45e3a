#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

// What the .xls reader program (a program of its own, started for each read:
// FreeXL has been seen to read past its buffers on damaged files) hands back: a
// small stream whose first value says how it went, then what it found.
//   sheets <sheet limit> <cell limit> <file>: the names of the sheets, then the
//     rows and columns of each, one after the other.
//   column <sheet> <column> <file>: the cells of one column, as a count and
//     (row, type, number, text) records; the text of a number is left empty.
namespace XlsAnswer {

// The reader's file name, beside the program's own.
inline constexpr char kProgram[] = "orvane-xls-reader";

enum class Outcome : qint32 { Ok, Unsupported, Damaged };

inline QByteArray start(Outcome outcome, const QString& why = QString())
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << qint32(outcome) << why;
    return out;
}

} // namespace XlsAnswer
