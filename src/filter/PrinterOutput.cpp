#include "PrinterOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStorageInfo>

#include "platform/Database.h"

namespace PrinterOutput {

namespace {

// Qt keeps the system's words of a failed write only now and then ("Unknown
// error" after a failed flush); a folder without room for the file is a full disk.
QString causeOfFailedWrite(const QSaveFile& file, const QString& path, qint64 bytes)
{
    Database::WriteFailure failure = Database::failureOf(file);
    const QString folder = QFileInfo(path).absolutePath();
    if ((failure == Database::WriteFailure::None || failure == Database::WriteFailure::Other)
        && QFileInfo(folder).isDir()) {
        const QStorageInfo volume(folder);
        if (volume.isValid() && volume.bytesAvailable() < bytes + 4096)
            failure = Database::WriteFailure::DiskFull;
        else if (const Database::WriteFailure probed = Database::folderFailure(folder);
                 probed != Database::WriteFailure::None)
            failure = probed;
    }
    const QString named = Database::causeText(failure);
    return named.isEmpty() ? Database::causeOf(file) : named;
}

} // namespace

QString writeWhole(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    // Flushed before the commit: a commit whose own flush fails still puts the
    // cut file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && file.error() == QFileDevice::NoError && file.flush() && file.commit())
        return QString();
    const QString cause = causeOfFailedWrite(file, path, content.size());
    file.cancelWriting();
    return cause;
}

QString print(QPrinter& printer, const std::function<bool(QPagedPaintDevice& device)>& paint)
{
    const QString path = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || path.isEmpty()) {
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
    QString cause = painted ? writeWhole(path, pages.data()) : QStringLiteral("读写出错");
    if (cause.isEmpty())
        return QString();
    return QStringLiteral("无法打印到文件%1：%2。文件没有写成，原有的文件没有改变。")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace PrinterOutput
