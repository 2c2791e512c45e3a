#include "PrinterOutput.h"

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

namespace {

// The pages of a PDF go straight into the staged copy of its file, none of them
// held in memory after the engine has written it.
class StagedDevice : public QIODevice {
public:
    explicit StagedDevice(Database::StagedStream& out)
        : m_out(out)
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override { return m_out.write(data, size_t(size)) ? size : -1; }

private:
    Database::StagedStream& m_out;
};

} // namespace

QString print(QPrinter& printer, const std::function<bool(QPagedPaintDevice& device)>& paint,
              const std::function<bool()>& stopped)
{
    const QString path = printer.outputFileName();
    if (!printsToFile(printer)) {
        const bool painted = printer.isValid() && paint(printer);
        if (stopped && stopped())
            return QString();
        if (!painted)
            return QStringLiteral("打印失败：打印机无法使用，没有打印。");
        return QString();
    }
    // The PDF engine neither reports a failed write nor removes what it wrote:
    // the file is written through a staged copy of ours and checked.
    QString cause;
    const std::unique_ptr<Database::StagedStream> out = Database::StagedStream::create(path, &cause);
    bool painted = false;
    if (out) {
        StagedDevice pages(*out);
        QPdfWriter pdf(&pages);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        painted = paint(pdf);
    }
    if (stopped && stopped())
        return QString(); // the copy goes; an older file stays as it was
    if (out) {
        std::unique_ptr<Database::StagedFile> staged = out->finish(&cause);
        if (staged && !painted)
            cause = QStringLiteral("读写出错");
        else if (staged)
            cause = staged->commit();
    }
    if (cause.isEmpty())
        return QString();
    return QStringLiteral("无法打印到文件%1：%2。文件没有写成，原有的文件没有改变。")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace PrinterOutput
