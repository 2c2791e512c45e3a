#include "PrintOutput.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#include "PrintText.h"
#include "frmPrint.h"
#include "platform/PrinterOutput.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

namespace {

// A candidate's digits held together: the blank between two digits does not break.
QString unbreakable(QString line)
{
    static const QRegularExpression betweenDigits(QStringLiteral("(?<=\\d) (?=\\d)"));
    return line.replace(betweenDigits, QString(QChar::Nbsp));
}

} // namespace

QByteArray printDocumentContent(const PrintText& t)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat small;
    small.setFontWeight(QFont::Normal);
    small.setFontPointSize(6);
    c.insertText(t.timeLine + QLatin1Char('\n'), small);
    QTextCharFormat normal;
    normal.setFontPointSize(10);
    c.insertText(t.heading + QStringLiteral("\n\n"), normal);
    // The lines of the printed page, each in the size it prints in: the word
    // processor, left to break a long line itself, would split a candidate or
    // leave a short last line.
    QFont font = doc.defaultFont();
    font.setPointSize(10);
    QPrinter page(QPrinter::HighResolution);
    for (const QString& line : frmPrint::pageLines(t.lines, font, &page)) {
        QTextCharFormat format = normal;
        format.setFontPointSize(frmPrint::printedFont(line, font, &page).pointSizeF());
        c.insertText(unbreakable(line) + QLatin1Char('\n'), format);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    return writer.write(&doc) ? buffer.data() : QByteArray();
}

QString printCandidateList(const std::vector<std::array<signed char, 7>>& rows, int positions, int perLine,
                           long long lastPeriod, const QString& userFolder, QWidget* parent)
{
    Prompter& prompter = Prompter::instance();
    if (perLine < 1) {
        prompter.message(QStringLiteral("每行打印的注数必须至少为1，请在“打印设置”中修改。"), QStringLiteral("打印设置"),
                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return QString();
    }
    const PrintText t = buildPrintText(rows, positions, perLine, lastPeriod, QDateTime::currentDateTime());
    const QByteArray content = printFileContent(t);
    const QString text = QString::fromUtf8(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QDir().mkpath(userFolder);
    const QString txtPath = QDir(userFolder).filePath(QStringLiteral("Print.txt"));
    const QString odtPath = QDir(userFolder).filePath(QStringLiteral("Print.odt"));
    const QString txtCause = Database::writeWhole(txtPath, content);
    const bool txtWritten = txtCause.isEmpty();
    const QByteArray document = printDocumentContent(t);
    const QString odtCause = document.isEmpty() ? QStringLiteral("读写出错") : Database::writeWhole(odtPath, document);
    const bool odtWritten = odtCause.isEmpty();
    if (!txtWritten || !odtWritten) {
        // The list still shows, in whatever can show it; the person knows the files are not new.
        QStringList failed;
        if (!txtWritten)
            failed << QStringLiteral("Print.txt（%1）").arg(txtCause);
        if (!odtWritten)
            failed << QStringLiteral("Print.odt（%1）").arg(odtCause);
        prompter.message(QStringLiteral("打印文件无法写入用户文件夹%1：%2。原有的打印文件没有改变。")
                             .arg(QDir::toNativeSeparators(userFolder), failed.join(QStringLiteral("、"))),
                         QStringLiteral("打印"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
    if (odtWritten && prompter.openUrl(QUrl::fromLocalFile(odtPath)))
        return text;
    if (txtWritten && prompter.openUrl(QUrl::fromLocalFile(txtPath)))
        return text;

    auto* preview = new frmPrint(text, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    preview->show();
    return text;
}
