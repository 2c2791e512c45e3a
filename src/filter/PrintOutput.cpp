#include "PrintOutput.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#include "PrintText.h"
#include "frmPrint.h"
#include "platform/Prompter.h"

namespace {

bool writeAtomically(const QString& path, const QByteArray& content)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(content) != content.size())
        return false;
    return f.commit();
}

bool writeDocument(const QString& path, const PrintText& t)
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
    for (const QString& line : t.lines)
        c.insertText(line + QLatin1Char('\n'), normal);
    QTextDocumentWriter writer(path, "odf");
    return writer.write(&doc);
}

} // namespace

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
    const bool txtWritten = writeAtomically(txtPath, content);
    if (writeDocument(odtPath, t) && prompter.openUrl(QUrl::fromLocalFile(odtPath)))
        return text;
    if (txtWritten && prompter.openUrl(QUrl::fromLocalFile(txtPath)))
        return text;

    auto* preview = new frmPrint(text, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    preview->show();
    return text;
}
