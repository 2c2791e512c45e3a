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
// to a file (a PDF) is painted page by page into a staged copy of the file, which
// takes the file's name only once whole (Database::StagedStream): a print that
// fails leaves no file, or the old one exactly as it was. Returns empty when
// printed, else what failed, in the person's words with its cause. `stopped`,
// asked after the painting, tells a print the person stopped: nothing is then
// written or told (an older file stays as it was).
QString print(QPrinter& printer, const std::function<bool(QPagedPaintDevice& device)>& paint,
              const std::function<bool()>& stopped = {});

// Makes the print dialog propose the file `name` in `folder` for a print to a
// file (the user's folder, not the home folder), a printer still the first choice.
// Nothing changes for an empty folder.
void proposeFileIn(QPrinter& printer, const QString& folder, const QString& name = QStringLiteral("print.pdf"));

// Whether `printer` prints into a file rather than on paper.
bool printsToFile(const QPrinter& printer);

} // namespace PrinterOutput
