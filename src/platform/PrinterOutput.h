#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// Printing and the files a print writes.
namespace PrinterOutput {

// Prints on `printer` through `paint`, which paints every page on the device it
// is given and returns false when it cannot start painting. A printer that prints
// to a file (a PDF) is painted in memory, and the file is written whole or not at
// all (Database::writeWhole): a print that fails leaves no file, or the old one exactly as
// it was. Returns empty when printed, else what failed, in the person's words
// with its cause.
QString print(QPrinter& printer, const std::function<bool(QPagedPaintDevice& device)>& paint);

// Makes the print dialog propose the file `name` in `folder` for a print to a
// file (the user's folder, not the home folder), a printer still the first choice.
// Nothing changes for an empty folder.
void proposeFileIn(QPrinter& printer, const QString& folder, const QString& name = QStringLiteral("print.pdf"));

// Whether `printer` prints into a file rather than on paper.
bool printsToFile(const QPrinter& printer);

} // namespace PrinterOutput
