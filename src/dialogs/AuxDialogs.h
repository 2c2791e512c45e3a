#pragma once

#include <QString>
#include <QStringList>

// Plain helpers behind the auxiliary dialogs.
namespace AuxDialogs {

// The whole number a period-range box stands for: its leading number (0 when it
// has none), halves to even, held to the signed 32-bit range.
qint32 periodBoxValue(const QString& text);

// Header texts of the saved-picks list, one per column of the saved picks table:
// the name, the seven counts, the seventy digits and the number.
QStringList savedPickHeaders();
// Width of a saved-picks column as a share of the list's width; 0 for the number
// column, which keeps the default width.
double savedPickColumnShare(int column);

} // namespace AuxDialogs
