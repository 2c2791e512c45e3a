#pragma once

#include <QByteArray>
#include <QString>

// A first look at an older-format (.xls) workbook before FreeXL reads it: FreeXL
// makes room for every cell each sheet claims as soon as it opens a file, even
// for its metadata pass, so that a few kilobytes can claim gigabytes. This reads
// the compound file's workbook stream and adds up what its records claim.
namespace XlsScan {

struct Claims {
    int sheets = 0;       // sheet entries of the workbook
    quint64 cells = 0;    // rows x columns summed over every sheet's dimensions
    quint64 strings = 0;  // texts of the shared text table
};

// The claims of the file's bytes; false (with the reason, for the person) when
// the compound file or its workbook stream cannot be followed.
bool scan(const QByteArray& file, Claims* claims, QString* why = nullptr);

} // namespace XlsScan
