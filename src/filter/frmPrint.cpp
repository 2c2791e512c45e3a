#include "frmPrint.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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
    // The selected text alone only when the print dialog's range is the selection.
    const QString selected = printer->printRange() == QPrinter::Selection
        ? m_edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        : QString();
    printLines((selected.isEmpty() ? m_edit->toPlainText() : selected).split(QLatin1Char('\n')), m_edit->font(),
               m_edit->palette().color(QPalette::Text), printer);
}

void frmPrint::printLines(const QStringList& lines, const QFont& font, const QColor& color, QPrinter* printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // The text stands 2 cm from the paper's edges, or within the printer's own
    // margins where they are wider. Painter coordinates start at the printable area.
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    const qreal margin = printer->resolution() * 2.0 / 2.54;
    const QRectF area = paper.adjusted(margin, margin, -margin, -margin)
                            .intersected(printable)
                            .translated(-printable.topLeft());
    if (area.width() <= 0 || area.height() <= 0)
        return;

    const QFont normal(font, printer);
    const QFontMetricsF normalMetrics(normal, printer);
    const qreal step = normalMetrics.lineSpacing();
    // A line is never wrapped: one that is wider than the page is printed in a
    // smaller size of the font, so that a candidate is never split across lines.
    const auto fitted = [&](const QString& line) {
        QFont f = normal;
        qreal width = normalMetrics.horizontalAdvance(line);
        if (width <= area.width())
            return f;
        const bool points = normal.pointSizeF() > 0;
        qreal size = points ? normal.pointSizeF() : qreal(normal.pixelSize());
        size *= area.width() / width;
        for (int tries = 0; tries < 40; ++tries) {
            if (points)
                f.setPointSizeF(size);
            else
                f.setPixelSize(std::max(1, int(size)));
            width = QFontMetricsF(f, printer).horizontalAdvance(line);
            if (width <= area.width())
                break;
            size *= 0.97;
        }
        return f;
    };

    painter.setPen(color);
    int page = 1;
    const auto pageNumber = [&] {
        painter.setFont(normal);
        const QRectF below(area.left(), area.bottom(), area.width(), std::max(step, margin / 2));
        painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, QString::number(page));
    };
    qreal y = area.top();
    for (const QString& raw : lines) {
        QString line = raw;
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (y + step > area.bottom() + 0.5 && y > area.top()) {
            pageNumber();
            printer->newPage();
            ++page;
            y = area.top();
        }
        if (!line.isEmpty()) {
            const QFont f = fitted(line);
            painter.setFont(f);
            // Every line stands on the baseline of the normal size.
            painter.drawText(QPointF(area.left(), y + normalMetrics.ascent()), line);
        }
        y += step;
    }
    pageNumber();
    painter.end();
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
