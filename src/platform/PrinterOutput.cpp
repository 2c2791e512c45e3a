#include "PrinterOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

#include "Database.h"

namespace PrinterOutput {

void proposeFileIn(QPrinter& printer, const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return;
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(QDir(folder).filePath(name));
    // A file name makes the printer a PDF file; the dialog then offers the file first.
    if (printer.outputFormat() != format)
        printer.setOutputFormat(format);
}

bool printsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

QString print(QPrinter& printer, const std::function<bool(QPagedPaintDevice& device)>& paint)
{
    const QString path = printer.outputFileName();
    if (!printsToFile(printer)) {
        if (!printer.isValid() || !paint(printer))
            return QStringLiteral("打印失败：打印机无法使用，没有打印。");
        return QString();
    }
    // The PDF engine neither reports a failed write nor removes what it wrote:
    // painted in memory, the file is written by us and checked.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter pdf(&pages);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        painted = paint(pdf);
    }
    QString cause = painted ? Database::writeWhole(path, pages.data()) : QStringLiteral("读写出错");
    if (cause.isEmpty())
        return QString();
    return QStringLiteral("无法打印到文件%1：%2。文件没有写成，原有的文件没有改变。")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace PrinterOutput
