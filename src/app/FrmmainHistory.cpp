// The main window's typed draw, history commands and history grid editing.
#include "Frmmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include "AppState.h"
#include "EntryRules.h"
#include "Links.h"
#include "Texts.h"
#include "UserFiles.h"
#include "history/HistoryText.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

QString nextPeriodPrompt(long long next)
{
    return QStringLiteral("在右输入") + QString::number(next) + QStringLiteral(" 期历史号码:");
}

QTableWidgetItem* gridCell(const QString& text)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    return it;
}

// Reads the user's history text one way under the busy cursor; true when the held
// history changed.
bool readHistoryText(HistoryText::ReadResult (*read)(HistoryStore&, const QString&), HistoryStore& history,
                     const QString& userName)
{
    BusyCursor busy;
    return read(history, userName).historyChanged();
}

} // namespace

// ---------------------------------------------------------------- refresh

void Frmmain::showNextPeriodPrompt()
{
    const HistoryStore& h = m_state.history;
    m_entryPrompt->setText(nextPeriodPrompt(static_cast<long long>(h.period(h.drawCount())) + 1));
}

void Frmmain::afterHistoryChange(HistoryChange change)
{
    const HistoryStore& h = m_state.history;
    const int rows = h.drawCount();
    const int n = m_state.rules.positionCount;
    hideCellEditor(); // an open edit belongs to rows that may have changed
    switch (change) {
    case HistoryChange::Typed:
        if (MSFlexGrid1->columnCount() != n + 2 || MSFlexGrid1->rowCount() != rows - 1) {
            fillGrid(QStringLiteral("期"));
        } else {
            MSFlexGrid1->setRowCount(rows);
            MSFlexGrid1->setItem(rows - 1, 0, gridCell(QString::number(rows) + QStringLiteral("期")));
            MSFlexGrid1->setItem(rows - 1, 1, gridCell(QString::number(h.period(rows))));
            for (int c = 1; c <= n; ++c)
                MSFlexGrid1->setItem(rows - 1, c + 1, gridCell(QString::number(h.digit(rows, c))));
            MSFlexGrid1->scrollToBottom();
        }
        break;
    case HistoryChange::Read:
        fillGrid(QStringLiteral("期"));
        break;
    case HistoryChange::Deleted:
    case HistoryChange::Cleared:
        MSFlexGrid1->setRowCount(rows);
        break;
    case HistoryChange::Edited:
        break;
    }
    if (change == HistoryChange::Cleared)
        m_entryPrompt->setText(QStringLiteral("在右输入历史号码:"));
    else
        showNextPeriodPrompt();
    updateHistoryCommands();
    // Reading a file or clearing leaves the text file alone: it is already the
    // history file, or keeps the cleared draws on purpose.
    if (change == HistoryChange::Typed || change == HistoryChange::Deleted || change == HistoryChange::Edited)
        HistoryText::write(h, m_state.UserName);
    emit historyChanged();
    if (change == HistoryChange::Cleared)
        emit historyCleared();
}

// ---------------------------------------------------------------- typed draw

QLineEdit* Frmmain::entryBox(int i) const
{
    return qobject_cast<QLineEdit*>(m_placed.value(QStringLiteral("MaskEdBox1(%1)").arg(i)));
}

QString Frmmain::boxText(int i) const
{
    const QLineEdit* box = entryBox(i);
    const QString t = box ? box->text() : QString();
    return t.isEmpty() ? QStringLiteral("_") : t;
}

void Frmmain::focusBox(int i)
{
    if (QLineEdit* box = entryBox(i)) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll(); // the next digit replaces what the box holds
    }
}

void Frmmain::clearBoxes()
{
    for (int i = 1; i <= 7; ++i) {
        QLineEdit* box = entryBox(i);
        const QSignalBlocker block(box);
        box->clear();
    }
}

void Frmmain::MaskEdBox1_Change(int index)
{
    HistoryStore& h = m_state.history;
    const int n = m_state.rules.positionCount;
    if (index < 1 || index > n)
        return;
    const QString t = boxText(index);
    if (t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String("_"))
        return;
    if (boxText(1) == QLatin1String("_")) {
        focusBox(1);
        h.setAnalysisValid(false);
        return;
    }
    if (!EntryRules::typedDigitAccepted(m_state.rules, index, t.toInt())) {
        // A special number beyond its range: the box is emptied for another digit.
        Prompter::instance().beep();
        {
            const QSignalBlocker block(entryBox(index));
            entryBox(index)->clear();
        }
        focusBox(index);
        return;
    }
    h.setAnalysisValid(false);
    if (index != n) {
        focusBox(index + 1);
        return;
    }
    // Every box must hold a digit; a sign or an empty box is where the entry goes on.
    DrawDigits digits{};
    for (int p = 1; p <= n; ++p) {
        const std::optional<int> d = EntryRules::wholeNumber(boxText(p));
        if (!d || boxText(p).size() != 1 || !EntryRules::typedDigitAccepted(m_state.rules, p, *d)) {
            focusBox(p);
            return;
        }
        digits[p] = *d;
    }
    if (!h.appendTypedDraw(digits))
        return; // the store has told the person; the typed digits stay
    const int row = h.drawCount();
    const QString app = UserFiles::settingsApp(m_state.UserName);
    for (int p = 1; p <= n; ++p)
        SettingsStore::save(app, QString::number(row), QString::number(p), boxText(p));
    clearBoxes();
    focusBox(1);
    afterHistoryChange(HistoryChange::Typed);
}

// ---------------------------------------------------------------- history commands

void Frmmain::mnuRed_Click()
{
    if (readHistoryText(HistoryText::readReplacing, m_state.history, m_state.UserName))
        afterHistoryChange(HistoryChange::Read);
}

void Frmmain::mnuRead_Click()
{
    if (readHistoryText(HistoryText::readAppending, m_state.history, m_state.UserName))
        afterHistoryChange(HistoryChange::Read);
}

void Frmmain::CmdDellst_Click()
{
    if (m_state.history.drawCount() < 1)
        return;
    if (m_state.history.deleteLatest())
        afterHistoryChange(HistoryChange::Deleted);
}

void Frmmain::meuCln_Click()
{
    if (Prompter::instance().message(QStringLiteral("确实要清空吗,确认后将清空该种彩票的历史数据"),
                                     QStringLiteral("清空确认"), Prompter::Buttons::OkCancel,
                                     Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return;
    if (m_state.history.clear())
        afterHistoryChange(HistoryChange::Cleared);
}

void Frmmain::mnuEdit_Click()
{
    const QString path = HistoryText::filePath(m_state.UserName);
    if (path.isEmpty())
        return;
    Prompter& p = Prompter::instance();
    p.message(QStringLiteral("您将修改该用户原来读取历史号码文件的时候所生成的默认历史号码文本，文件名为：“")
                  + QDir::toNativeSeparators(path)
                  + QStringLiteral("”修改之后如果需要加载到软件里面请使用“读取历史”功能！"),
              QStringLiteral("编辑历史"), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (QFileInfo(path).isFile()) {
        // The path goes to the editor as one argument, never through a shell.
        const QString editor = Links::editorProgram();
        if (editor.isEmpty())
            p.openUrl(QUrl::fromLocalFile(path));
        else
            p.startProgram(editor, {path});
        return;
    }
    if (p.message(QStringLiteral("您目前还没有生成历史号码文本，只有“读取历史”找到您当地的历史开奖号码并读入软件之后才能将该历史号码作为您的默认历史号码！是否读取当地历史号码？"),
                  QStringLiteral("编辑出错！"), Prompter::Buttons::OkCancel, Prompter::Icon::None)
        == Prompter::Answer::Ok)
        mnuRed_Click();
}

void Frmmain::mnuLsApp_Click()
{
    QLineEdit* box = entryBox(1);
    if (box && box->isEnabled())
        focusBox(1);
}

// ---------------------------------------------------------------- history grid editing

int Frmmain::lastGridColumn() const
{
    return MSFlexGrid1->columnCount() - 1;
}

bool Frmmain::isEditableCell(int row, int column) const
{
    // Digit columns beyond the game's size (rules changed since the load) are not edited.
    const int last = std::min(lastGridColumn(), m_state.rules.positionCount + 1);
    return row >= 1 && row <= m_state.history.drawCount() && row <= MSFlexGrid1->rowCount() && column >= 1
        && column <= last;
}

void Frmmain::Showtextbox()
{
    const QModelIndex idx = MSFlexGrid1->currentIndex();
    if (!idx.isValid())
        return;
    Text1->hide();
    Text1->setFont(MSFlexGrid1->font());
    MSFlexGrid1->scrollTo(idx);
    const QRect cell = MSFlexGrid1->visualRect(idx);
    const QPoint topLeft = MSFlexGrid1->viewport()->mapTo(m_central, cell.topLeft());
    Text1->setGeometry(QRect(topLeft, cell.size()).adjusted(1, 1, -1, -1));
    Text1->raise();
    Text1->show();
    Text1->setFocus(Qt::OtherFocusReason);
}

void Frmmain::Unselect()
{
    if (!MSFlexGrid1->isVisible())
        return;
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r >= 0 && c >= 0)
        MSFlexGrid1->setCurrentCell(r, c, QItemSelectionModel::ClearAndSelect);
}

void Frmmain::hideCellEditor()
{
    if (Text1)
        Text1->hide();
}

void Frmmain::moveAfterTab(bool shiftAlone)
{
    const int r = MSFlexGrid1->currentRow();
    int c = MSFlexGrid1->currentColumn();
    if (shiftAlone) {
        if (c > 1)
            --c;
    } else if (c < lastGridColumn()) {
        ++c;
    }
    if (r >= 0)
        MSFlexGrid1->setCurrentCell(r, c);
    Unselect();
}

bool Frmmain::gridKeyPress(QKeyEvent* e)
{
    hideCellEditor(); // any key in the grid drops an open edit
    const bool shiftAlone = e->modifiers() == Qt::ShiftModifier;
    const int row = MSFlexGrid1->currentRow() + 1;
    const int col = MSFlexGrid1->currentColumn();
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        moveAfterTab(shiftAlone || e->key() == Qt::Key_Backtab);
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (isEditableCell(row, col)) {
            const QTableWidgetItem* it = MSFlexGrid1->item(row - 1, col);
            Text1->setText(it ? it->text() : QString());
            Text1->end(false);
            Showtextbox();
        }
        return true;
    }
    const QString text = e->text();
    if (text.isEmpty() || !text[0].isPrint())
        return false; // arrows, paging and the like move in the grid
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9') && isEditableCell(row, col)) {
        Text1->setText(text);
        Text1->end(false);
        Showtextbox();
    }
    return true; // other characters are swallowed
}

bool Frmmain::editorKeyPress(QKeyEvent* e)
{
    const bool shiftAlone = e->modifiers() == Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitCellEdit();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int col = MSFlexGrid1->currentColumn();
        if (commitCellEdit() && col < lastGridColumn())
            moveAfterTab(shiftAlone || e->key() == Qt::Key_Backtab);
        return true;
    }
    case Qt::Key_Escape:
        hideCellEditor();
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (commitCellEdit()) {
            const int r = MSFlexGrid1->currentRow() + (e->key() == Qt::Key_Up ? -1 : 1);
            if (r >= 0 && r < MSFlexGrid1->rowCount())
                MSFlexGrid1->setCurrentCell(r, MSFlexGrid1->currentColumn());
        }
        return true;
    default:
        return false;
    }
}

bool Frmmain::commitCellEdit()
{
    HistoryStore& h = m_state.history;
    const int row = MSFlexGrid1->currentRow() + 1;
    const int col = MSFlexGrid1->currentColumn();
    if (!isEditableCell(row, col)) {
        hideCellEditor();
        return false;
    }
    const std::optional<int> v = EntryRules::wholeNumber(Text1->text());
    if (!v || !EntryRules::gridValueAccepted(m_state.rules, col, *v, row, h.drawCount())) {
        Prompter::instance().message(
            QStringLiteral("输入历史号的大小务必在当地的选号范围之内,并且按照由小到大的顺序排列."),
            QStringLiteral("输入错误!!!"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        Text1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool ok = false;
    if (col == 1) {
        ok = h.renumberPeriods(row, *v);
    } else {
        DrawDigits d = h.draw(row);
        d[col - 1] = *v;
        ok = h.replaceDraw(row, h.period(row), d);
    }
    if (!ok)
        return false; // the store has told the person; the edit stays open
    h.setAnalysisValid(false);

    if (col == 1) {
        for (int i = row; i <= h.drawCount(); ++i)
            MSFlexGrid1->setItem(i - 1, 1, gridCell(QString::number(h.period(i))));
    } else {
        MSFlexGrid1->setItem(row - 1, col, gridCell(QString::number(h.digit(row, col - 1))));
    }
    MSFlexGrid1->setCurrentCell(row - 1, col);
    hideCellEditor();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    afterHistoryChange(HistoryChange::Edited);
    return true;
}

bool Frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress)
        return gridKeyPress(static_cast<QKeyEvent*>(event));
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
        hideCellEditor();
    if (watched == Text1 && event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress && watched->objectName().startsWith(QLatin1String("MaskEdBox1("))) {
        // A typed character takes the box's one place, wherever the caret was left.
        auto* box = static_cast<QLineEdit*>(watched);
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty() && !box->hasSelectedText())
            box->setCursorPosition(0);
    }
    return QMainWindow::eventFilter(watched, event);
}
