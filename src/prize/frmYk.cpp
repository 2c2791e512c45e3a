/*
 * Shows a user's saved prize records in a window where they can be stepped through, deleted and
 * printed. listRecords reads the folder into `m_entries` and builds one list row per entry in the
 * same order, so a row number is also an entry index. Stepping and ticking both go through
 * showEntry, which loads the file and moves `m_pos`, the position that stepping starts from; -1
 * means there is none. Code that refills or clears the list blocks its signals, since a changed
 * item would otherwise load a record.
 */
#include "frmYk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/PrinterOutput.h"
#include "platform/Prompter.h"

namespace {

bool showPrintDialog(QPrinter& printer, bool hasSelection, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Printing a selection is offered, and chosen beforehand, only when text is marked.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    if (hasSelection)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    return dialog.exec() == QDialog::Accepted;
}

// Holds the function that asks for the print settings. Handing out a reference lets setPrintDialog
// replace it, and the static is shared, so a replacement holds for every window of this class.
frmYk::PrintDialogFn& printDialogFn()
{
    static frmYk::PrintDialogFn fn = showPrintDialog;
    return fn;
}

const QString kDeleteTitle = QStringLiteral("删除清空");

} // namespace

void frmYk::setPrintDialog(PrintDialogFn fn)
{
    // An empty function brings the real dialog back, so the stored one can be called without a
    // test.
    printDialogFn() = fn ? std::move(fn) : PrintDialogFn(showPrintDialog);
}

frmYk::frmYk(const QString& userName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_folder(PrizeRecord::recordFolder(userName))
    , m_userFolder(PrizeRecord::userFolder(userName))
{
    setObjectName(QStringLiteral("frmYk"));
    setWindowTitle(QStringLiteral("盈亏报告"));
    // Laid out rather than placed, so that every text keeps its room in any font.
    auto* page = new QVBoxLayout(this);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichTextBox1"));
    m_text->setReadOnly(true);
    m_text->setMinimumSize(6480 / 15, 3375 / 15);
    page->addWidget(m_text, 3);

    auto* label = new QLabel(QStringLiteral("请在下面指定查询历史购买彩票的日期和时间(选择察看请在左边选项框内打勾)"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    page->addWidget(label);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setMinimumHeight(1110 / 15);
    page->addWidget(m_list, 1);
    // itemChanged reports a tick being set as well as removed, so either one shows the record of
    // that row.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { List1_ItemCheck(m_list->row(item)); });

    // The handler type takes no arguments, which is what selects the right one of the two
    // printRecord overloads in the table below.
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
        void (frmYk::*handler)();
    };
    const Button buttons[] = {
        {"Command1", "上一次(&P)", "显示上次中奖查询产生的盈亏报告", &frmYk::showPreviousRecord},
        {"Command2", "下一次(&N)", "显示下次中奖查询产生的盈亏报告", &frmYk::showNextRecord},
        {"Command6", "指定删除(&D)", "关闭该窗口", &frmYk::deleteChosenRecord},
        {"Command5", "全部删除(&R)", "关闭该窗口", &frmYk::deleteAllRecords},
        {"Command4", "打印(&P)", "通过打印机将该报告打印", &frmYk::printRecord},
        {"Command3", "关闭(&C)", "关闭该窗口", &frmYk::closeRecords},
    };
    auto* row = new QHBoxLayout;
    page->addLayout(row);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setMinimumHeight(615 / 15);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.handler);
    }

    // The size is worked out from the finished layout, at least 495 by 417 pixels, and then
    // frozen.
    resize(sizeHint().expandedTo(QSize(7425 / 15, 6255 / 15)));
    setFixedSize(size());

    listRecords();
    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void frmYk::listRecords()
{
    m_entries = PrizeRecord::list(m_folder);
    // Setting flags and check state on an item already in the list emits itemChanged. Without the
    // block, filling the list would read record after record.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const PrizeRecord::Entry& e : m_entries) {
        // Passing the list as parent appends the row and gives the list ownership of the item.
        auto* item = new QListWidgetItem(e.itemText, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The newest record is shown; stepping moves from it.
    if (!m_entries.empty())
        showEntry(static_cast<int>(m_entries.size()) - 1);
    else
        m_pos = -1;
}

void frmYk::showEntry(int index)
{
    // Guards the handlers, which pass on row numbers without checking them.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    // The file is read before anything changes, so text and `m_pos` move together or not at all.
    const auto text = PrizeRecord::read(m_entries[size_t(index)].path);
    if (!text)
        return; // deleted meanwhile: the box keeps what it shows
    m_text->setPlainText(*text);
    m_pos = index;
}

QString frmYk::shownText() const
{
    return m_text->toPlainText();
}

void frmYk::showPreviousRecord()
{
    // Does nothing on the oldest record (0) or when none is shown (-1).
    if (m_pos > 0)
        showEntry(m_pos - 1);
}

void frmYk::showNextRecord()
{
    // With three records the last position is 2, and stepping on from there does nothing.
    if (m_pos >= 0 && m_pos < static_cast<int>(m_entries.size()) - 1)
        showEntry(m_pos + 1);
}

void frmYk::List1_ItemCheck(int index)
{
    showEntry(index);
}

void frmYk::deleteChosenRecord()
{
    if (Prompter::instance().message(
            QStringLiteral("阁下是否确定删除指定的(前面打勾的)历史盈亏纪录？删除后将永久性不可回收的删除！"), kDeleteTitle,
            Prompter::Buttons::YesNo, Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    QStringList paths;
    // Stops at the shorter of the two, so a row without an entry is never looked up.
    for (int i = 0; i < m_list->count() && i < static_cast<int>(m_entries.size()); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            paths << m_entries[size_t(i)].path;
    }
    PrizeRecord::remove(m_folder, paths);
    // Reads the folder again instead of dropping the ticked rows, because remove may leave a file
    // alone. The remaining ticks are lost and the newest record is shown.
    listRecords();
}

void frmYk::deleteAllRecords()
{
    if (Prompter::instance().message(QStringLiteral("阁下是否确定删除以前所有的历史盈亏纪录？删除后将永久性不可回收的删除！"),
                                     kDeleteTitle, Prompter::Buttons::YesNo, Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    m_text->clear();
    {
        // Held in its own block, so the list's signals are back on as soon as it is empty.
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    m_entries.clear();
    m_pos = -1;
    PrizeRecord::removeAll(m_folder);
}

void frmYk::printRecord()
{
    QPrinter printer;
    // Must come before the dialog, so that what it sets on the printer is in place when the dialog
    // opens.
    PrinterOutput::proposeFileIn(printer, m_userFolder);
    if (!printDialogFn()(printer, m_text->textCursor().hasSelection(), this))
        return;
    printRecord(printer);
}

bool frmYk::printRecord(QPrinter& printer) const
{
    const QTextCursor cursor = m_text->textCursor();
    // Declared outside the condition because `printed` may point to it until printing has ended.
    QTextDocument selected;
    if (cursor.hasSelection()) {
        // A new document starts with its own default font; copying this one keeps the excerpt
        // looking like the text on screen.
        selected.setDefaultFont(m_text->document()->defaultFont());
        QTextCursor(&selected).insertFragment(cursor.selection());
    }
    const QTextDocument* printed = cursor.hasSelection() ? &selected : m_text->document();
    const QString failure = PrinterOutput::print(printer, [printed](QPagedPaintDevice& device) {
        printed->print(&device);
        return true;
    });
    // An empty text means success; otherwise it is the reason, shown to the user as it stands.
    if (failure.isEmpty())
        return true;
    Prompter::instance().message(failure, windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    return false;
}

void frmYk::closeRecords()
{
    // Closing hides the window; Qt destroys it only if the delete-on-close attribute is set, which
    // this class does not do itself.
    close();
}
