#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include "filter/frmPrint.h"

namespace {

// The text of a PDF, as the PDF text tool reads it back.
QString pdfText(const QString& pdf)
{
    QProcess extract;
    extract.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, "-"});
    extract.waitForFinished(30000);
    return QString::fromUtf8(extract.readAllStandardOutput());
}

} // namespace

// The preview prints the selected text alone only when the print dialog's range
// is the selection; "all" prints everything, whatever is selected.
TEST(PrintPreview, PrintsTheSelectionOnlyWhenTheRangeIsTheSelection)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    QTemporaryDir dir;
    frmPrint preview(QStringLiteral("<01>1 2 3\n<02>4 5 6\n<03>7 8 9"));
    auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* name;
        bool select;
        QPrinter::PrintRange range;
        bool firstPrinted;
    } cases[] = {
        {"all, a line selected", true, QPrinter::AllPages, true},
        {"selection, a line selected", true, QPrinter::Selection, false},
        {"selection, nothing selected", false, QPrinter::Selection, true},
        {"all, nothing selected", false, QPrinter::AllPages, true},
    };
    for (const Case& c : cases) {
        QTextCursor cursor(edit->document());
        if (c.select) {
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        edit->setTextCursor(cursor);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(c.range);
        preview.printTo(&printer);
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("<02>4 5 6"))) << c.name << ": " << printed.toStdString();
        EXPECT_EQ(printed.contains(QStringLiteral("<01>1 2 3")), c.firstPrinted) << c.name;
        EXPECT_EQ(printed.contains(QStringLiteral("<03>7 8 9")), c.firstPrinted) << c.name;
    }
}
