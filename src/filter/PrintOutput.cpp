#include "PrintOutput.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

#include "PrintText.h"
#include "frmPrint.h"
#include "platform/BusyCursor.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/StepProgress.h"
#include "platform/ZipStream.h"

namespace {

const char kContentHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">\n"
    "  <office:automatic-styles>\n";
const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.text\" manifest:full-path=\"/\"/>\n"
    " <manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>\n"
    "</manifest:manifest>\n";

// The first text style is the 6-point time line, the second the 10-point text;
// the sizes lines are printed smaller in follow.
constexpr int kFirstTextStyle = 2;

// A paragraph of one text style, as the word processor reads it: markup escaped,
// every blank after the first of a run written as a counted space, and in a
// line of candidates each candidate's digits held together by no-break spaces.
void appendParagraph(QByteArray& out, const QString& text, int style, bool candidates = false)
{
    if (text.isEmpty()) {
        out += "      <text:p text:style-name=\"p1\"/>\n";
        return;
    }
    out += "      <text:p text:style-name=\"p1\"><text:span text:style-name=\"c";
    out += QByteArray::number(style);
    out += "\">";
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            qsizetype run = 1;
            while (i + run < n && text[i + run] == QLatin1Char(' '))
                ++run;
            const bool between = candidates && run == 1 && i > 0 && i + 1 < n && text[i - 1].isDigit() && text[i + 1].isDigit();
            if (between) {
                out += "\xC2\xA0";
            } else if (i == 0) {
                out += run > 1 ? "<text:s text:c=\"" + QByteArray::number(run) + "\"/>" : QByteArray("<text:s/>");
            } else {
                out += ' ';
                if (run == 2)
                    out += "<text:s/>";
                else if (run > 2)
                    out += "<text:s text:c=\"" + QByteArray::number(run - 1) + "\"/>";
            }
            i += run;
            continue;
        }
        if (c == QLatin1Char('<'))
            out += "&lt;";
        else if (c == QLatin1Char('>'))
            out += "&gt;";
        else if (c == QLatin1Char('&'))
            out += "&amp;";
        else if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += QString(c).toUtf8(); // the heading and time lines' own characters
        ++i;
    }
    out += "</text:span></text:p>\n";
}

void appendTextStyle(QByteArray& out, int index, qreal size)
{
    out += "    <style:style style:name=\"c" + QByteArray::number(index) + "\" style:family=\"text\">\n";
    out += "      <style:text-properties fo:font-family=\"Sans\"";
    if (size > 0)
        out += " fo:font-size=\"" + QString::number(size).toLatin1() + "pt\"";
    out += "/>\n    </style:style>\n";
}

} // namespace

bool writePrintDocument(ZipStream& zip, const QString& heading, const QString& timeLine, size_t lines,
                        const std::function<QString(size_t)>& lineAt, const std::function<bool(size_t done)>& goOn)
{
    // The lines of the printed page, each in the size it prints in: the word
    // processor, left to break a long line itself, would split a candidate or
    // leave a short last line.
    QFont font = QTextDocument().defaultFont();
    font.setPointSize(10);
    QPrinter page(QPrinter::HighResolution);
    PrintLayout layout(font, &page);
    // The styles stand before the text: the sizes of every line are found first.
    QList<qreal> sizes{6, 10};
    for (size_t k = 0; k < lines; ++k) {
        for (const QString& line : layout.pageLines(lineAt(k))) {
            const qreal size = layout.printedFont(line).pointSizeF();
            if (!sizes.contains(size))
                sizes << size;
        }
        if (k % 512 == 511 && !goOn(k + 1))
            return false;
    }
    if (!zip.addStored(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text")
        || !zip.begin(QStringLiteral("META-INF/manifest.xml")) || !zip.append(kManifest, sizeof kManifest - 1)
        || !zip.end() || !zip.begin(QStringLiteral("content.xml")))
        return false;
    QByteArray out(kContentHead);
    appendTextStyle(out, 0, 0);
    out += "    <style:style style:name=\"p1\" style:family=\"paragraph\">\n      <style:paragraph-properties/>\n"
           "    </style:style>\n";
    for (qsizetype i = 0; i < sizes.size(); ++i)
        appendTextStyle(out, kFirstTextStyle + int(i), sizes[i]);
    out += "  </office:automatic-styles>\n  <office:body>\n    <office:text>\n";
    appendParagraph(out, timeLine, kFirstTextStyle);
    appendParagraph(out, heading, kFirstTextStyle + 1);
    appendParagraph(out, QString(), 0);
    for (size_t k = 0; k < lines; ++k) {
        for (const QString& line : layout.pageLines(lineAt(k)))
            appendParagraph(out, line, kFirstTextStyle + int(sizes.indexOf(layout.printedFont(line).pointSizeF())), true);
        if (out.size() > (1 << 20)) {
            if (!zip.append(out))
                return false;
            out.clear();
        }
        if (k % 512 == 511 && !goOn(lines + k + 1))
            return false;
    }
    appendParagraph(out, QString(), 0);
    out += "    </office:text>\n  </office:body>\n</office:document-content>\n";
    return zip.append(out) && zip.end() && zip.finish();
}

QByteArray printDocumentContent(const PrintText& t)
{
    QByteArray bytes;
    ZipStream zip(ZipStream::into(bytes), QDateTime::currentDateTime());
    const bool written = writePrintDocument(
        zip, t.heading, t.timeLine, size_t(t.lines.size()), [&t](size_t k) { return t.lines[qsizetype(k)]; },
        [](size_t) { return true; });
    return written ? bytes : QByteArray();
}

namespace {

// One of the print's files, staged beside the file it replaces.
struct StagedPrintFile {
    std::unique_ptr<Database::StagedFile> staged;
    QString cause; // why it could not be written
};

enum class Writing { Done, Cancelled };

// Print.txt, a piece at a time: heading, candidate lines, time line, CR LF ends.
Writing writeTextFile(const PrintList& list, const QString& path, const std::function<bool(size_t)>& goOn,
                      StagedPrintFile* file)
{
    const std::unique_ptr<Database::StagedStream> out = Database::StagedStream::create(path, &file->cause);
    if (!out)
        return Writing::Done;
    QByteArray buffer = list.heading().toUtf8() + "\r\n";
    const size_t lines = list.candidateLineCount();
    for (size_t k = 0; k < lines; ++k) {
        list.appendCandidateLine(k, buffer);
        buffer += "\r\n";
        if (buffer.size() > (1 << 20)) {
            out->write(buffer);
            buffer.clear();
        }
        if (k % 512 == 511 && !goOn(k + 1))
            return Writing::Cancelled;
    }
    buffer += list.timeLine().toUtf8() + "\r\n";
    out->write(buffer);
    file->staged = out->finish(&file->cause);
    return Writing::Done;
}

Writing writeDocumentFile(const PrintList& list, const QString& path, const std::function<bool(size_t)>& goOn,
                          StagedPrintFile* file)
{
    const std::unique_ptr<Database::StagedStream> out = Database::StagedStream::create(path, &file->cause);
    if (!out)
        return Writing::Done;
    bool cancelled = false;
    ZipStream zip(ZipStream::into(*out), QDateTime::currentDateTime());
    const bool written = writePrintDocument(
        zip, list.heading(), list.timeLine(), list.candidateLineCount(), [&list](size_t k) { return list.line(k + 1); },
        [&](size_t done) { return !(cancelled = !goOn(done)); });
    if (cancelled)
        return Writing::Cancelled;
    if (written) {
        file->staged = out->finish(&file->cause);
    } else {
        // A write that failed tells its cause at the finish; a document past the
        // archive's limits has none of its own.
        file->staged.reset();
        if (out->finish(&file->cause))
            file->cause = QStringLiteral("读写出错");
    }
    return Writing::Done;
}

} // namespace

bool printCandidateList(std::shared_ptr<const PrintList> list, const QString& userFolder, QWidget* parent)
{
    Prompter& prompter = Prompter::instance();
    if (list->perLine() < 1) {
        prompter.message(QStringLiteral("每行打印的注数必须至少为1，请在“打印设置”中修改。"), QStringLiteral("打印设置"),
                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    if (list->candidateCount() > kPrintAskAbove
        && prompter.message(QStringLiteral("将打印%1注号码，共%2行。号码较多，写出打印文件和打开它们都要一些时间。是否继续打印？")
                                .arg(list->candidateCount())
                                .arg(list->lineCount()),
                            QStringLiteral("打印"), Prompter::Buttons::YesNo, Prompter::Icon::Question)
            != Prompter::Answer::Yes)
        return false;

    QDir().mkpath(userFolder);
    const QString txtPath = QDir(userFolder).filePath(QStringLiteral("Print.txt"));
    const QString odtPath = QDir(userFolder).filePath(QStringLiteral("Print.odt"));
    StagedPrintFile txt, odt;
    bool txtCommitted = false;
    bool odtCommitted = false;
    {
        const BusyCursor busy;
        // Three passes over the lines: the text file, the document's sizes, the document.
        StepProgress progress(parent ? parent->window() : nullptr, QStringLiteral("printProgress"),
                              QStringLiteral("正在写出打印文件…"), 500);
        const size_t lines = std::max<size_t>(1, list->candidateLineCount());
        const auto scaled = [lines](size_t done) { return int(done * 1000 / (3 * lines)); };
        if (writeTextFile(*list, txtPath, [&](size_t done) { return progress.step(scaled(done), 1000); }, &txt)
            == Writing::Cancelled)
            return false;
        if (writeDocumentFile(*list, odtPath, [&](size_t done) { return progress.step(scaled(lines + done), 1000); },
                              &odt)
            == Writing::Cancelled)
            return false;
        progress.finish();
        // Both files take their names together, once both are whole: one that
        // could not be written keeps the other's older file too, so that the two
        // never hold different lists. The one written is dropped with its copy.
        if (txt.staged && odt.staged) {
            txt.cause = txt.staged->commit();
            txtCommitted = txt.cause.isEmpty();
            if (txtCommitted) {
                odt.cause = odt.staged->commit();
                odtCommitted = odt.cause.isEmpty();
            }
        }
        txt.staged.reset();
        odt.staged.reset();
    }
    if (!txtCommitted || !odtCommitted) {
        // The list still shows, in whatever can show it; the person knows the files are not new.
        QStringList failed;
        if (!txt.cause.isEmpty())
            failed << QStringLiteral("Print.txt（%1）").arg(txt.cause);
        if (!odt.cause.isEmpty())
            failed << QStringLiteral("Print.odt（%1）").arg(odt.cause);
        // Only a failed last rename leaves one file new.
        const QString kept = txtCommitted ? QStringLiteral("Print.txt已写出，原有的Print.odt没有改变。")
                                          : QStringLiteral("原有的打印文件没有改变。");
        prompter.message(QStringLiteral("打印文件无法写入用户文件夹%1：%2。%3")
                             .arg(QDir::toNativeSeparators(userFolder), failed.join(QStringLiteral("、")), kept),
                         QStringLiteral("打印"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
    const bool txtWritten = txtCommitted;
    const bool odtWritten = odtCommitted;
    if (odtWritten && prompter.openUrl(QUrl::fromLocalFile(odtPath)))
        return true;
    if (txtWritten && prompter.openUrl(QUrl::fromLocalFile(txtPath)))
        return true;

    frmPrint* preview = nullptr;
    {
        const BusyCursor busy; // the pages of ten million candidates take a few seconds to count
        preview = new frmPrint(std::move(list), parent);
    }
    preview->setUserFolder(userFolder);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    preview->show();
    return true;
}

bool printCandidateList(const std::vector<std::array<signed char, 7>>& rows, int positions, int perLine,
                        long long lastPeriod, const QString& userFolder, QWidget* parent)
{
    auto list = std::make_shared<PrintList>(positions, perLine, printHeading(lastPeriod),
                                            printTimeLine(QDateTime::currentDateTime()));
    list->reserve(rows.size());
    for (const auto& row : rows) {
        std::array<uint8_t, 7> digits{};
        for (size_t p = 0; p < 7; ++p)
            digits[p] = row[p] < 0 ? uint8_t(PrintList::kEmptyDigit) : uint8_t(row[p]);
        list->append(digits);
    }
    return printCandidateList(std::move(list), userFolder, parent);
}
