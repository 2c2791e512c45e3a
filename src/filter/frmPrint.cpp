#include "frmPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

frmPrint::frmPrint(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    const QString title = QStringLiteral("打印预览（可以用鼠标反键复制并粘贴到Word等文字处理软件中排版）");
    setWindowTitle(title);
    auto* l = new QVBoxLayout(this);
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("RichTextBox1"));
    m_edit->setAcceptRichText(false);
    m_edit->setPlainText(text);
    m_edit->setToolTip(QStringLiteral("可以用鼠标反键复制并粘贴到Word等文字处理软件中排版"));
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPointSize(9);
    m_edit->setFont(f);
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(QStringLiteral("操作"), this);
        menu.setObjectName(QStringLiteral("mnuContl"));
        QAction* copy = menu.addAction(QStringLiteral("复制(&C)"));
        copy->setObjectName(QStringLiteral("mnuCopy"));
        if (menu.exec(m_edit->mapToGlobal(pos)) == copy)
            copyAll();
    });
    l->addWidget(m_edit, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* font = new QPushButton(QStringLiteral("字体(&F)"), this);
    font->setObjectName(QStringLiteral("Command3"));
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    print->setObjectName(QStringLiteral("Command1"));
    auto* back = new QPushButton(QStringLiteral("返回(&R)"), this);
    back->setObjectName(QStringLiteral("Command2"));
    row->addWidget(font);
    row->addWidget(print);
    row->addWidget(back);
    l->addLayout(row);
    connect(font, &QPushButton::clicked, this, &frmPrint::fontCommand);
    connect(print, &QPushButton::clicked, this, &frmPrint::printCommand);
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    resize(792, 573);
}

QString frmPrint::text() const
{
    return m_edit->toPlainText();
}

void frmPrint::printTo(QPrinter* printer) const
{
    QTextDocument doc;
    doc.setDefaultFont(m_edit->font());
    // The selected text alone only when the print dialog's range is the selection.
    const QString selected = printer->printRange() == QPrinter::Selection
        ? m_edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        : QString();
    doc.setPlainText(selected.isEmpty() ? m_edit->toPlainText() : selected);
    doc.print(printer);
}

void frmPrint::printCommand()
{
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintToFile;
    if (m_edit->textCursor().hasSelection()) {
        opts |= QAbstractPrintDialog::PrintSelection;
        printer.setPrintRange(QPrinter::Selection);
    }
    dlg.setOptions(opts);
    if (dlg.exec() != QDialog::Accepted)
        return;
    printTo(&printer);
}

void frmPrint::applyFont(const QFont& font, const QColor& color)
{
    m_edit->setFont(font);
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, color);
    m_edit->setPalette(p);
}

void frmPrint::fontCommand()
{
    QFont start = m_lastFont;
    if (!m_fontChosen)
        start.setPointSize(12);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("字体"));
    if (!ok)
        return;
    const QColor c = QColorDialog::getColor(m_edit->palette().color(QPalette::Text), this, QStringLiteral("颜色"));
    m_lastFont = f;
    m_fontChosen = true;
    applyFont(f, c.isValid() ? c : m_edit->palette().color(QPalette::Text));
}

void frmPrint::copyAll() const
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(m_edit->toPlainText());
}
