// The main window's history commands and what follows a change of the held history.
#include "Frmmain.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

#include "AppState.h"
#include "DrawEntryRow.h"
#include "HistoryGridEditor.h"
#include "Links.h"
#include "UserSession.h"
#include "history/HistoryText.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"

namespace {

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

void Frmmain::afterHistoryChange(HistoryChange change)
{
    const HistoryStore& h = m_state.history;
    m_historyEditor->hideEditor(); // an open edit belongs to rows that may have changed
    switch (change) {
    case HistoryChange::Typed:
        m_historyEditor->showTypedDraw();
        break;
    case HistoryChange::Read:
        m_historyEditor->fill();
        break;
    case HistoryChange::Deleted:
    case HistoryChange::Cleared:
        m_historyEditor->dropRowsBeyondHistory();
        break;
    case HistoryChange::Edited:
        break;
    }
    if (change == HistoryChange::Cleared)
        m_drawEntry->showEmptyHistoryPrompt();
    else
        m_drawEntry->showNextPeriodPrompt();
    updateHistoryCommands();
    // Reading a file or clearing leaves the text file alone: the readers place it
    // themselves, and clearing keeps the cleared draws there on purpose.
    if (change == HistoryChange::Typed || change == HistoryChange::Deleted || change == HistoryChange::Edited)
        HistoryText::writeOrTell(h, m_state.UserName);
    emit historyChanged();
    if (change == HistoryChange::Cleared)
        emit historyCleared();
}

// ---------------------------------------------------------------- history commands

void Frmmain::readHistoryReplacing()
{
    if (!readHistoryText(HistoryText::readReplacing, m_state.history, m_state.UserName))
        return;
    // The reader told that the newest draws of a longer history are held.
    if (m_state.history.olderDrawCount() > 0)
        UserSession::rememberLimitNotice(m_state.UserName);
    afterHistoryChange(HistoryChange::Read);
}

void Frmmain::readHistoryAppending()
{
    if (readHistoryText(HistoryText::readAppending, m_state.history, m_state.UserName))
        afterHistoryChange(HistoryChange::Read);
}

void Frmmain::deleteLatestDraw()
{
    if (m_state.history.drawCount() < 1)
        return;
    if (m_state.history.deleteLatest())
        afterHistoryChange(HistoryChange::Deleted);
}

void Frmmain::clearHistory()
{
    if (Prompter::instance().message(QStringLiteral("确实要清空吗,确认后将清空该种彩票的历史数据"),
                                     QStringLiteral("清空确认"), Prompter::Buttons::OkCancel,
                                     Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return;
    if (m_state.history.clear())
        afterHistoryChange(HistoryChange::Cleared);
}

void Frmmain::editHistoryText()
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
        readHistoryReplacing();
}

void Frmmain::typeNewDraw()
{
    QLineEdit* box = entryBox(1);
    if (box && box->isEnabled())
        m_drawEntry->focusBox(1);
}
