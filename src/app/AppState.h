#pragma once

#include <QString>

#include "history/GameRules.h"
#include "history/HistoryStore.h"

// The state of one run that the application owns and hands to its windows: the
// entered user, the paths of the user's databases, the game rules and the history.
// Tests make their own.
struct AppState {
    // Connection names of the user's three open databases.
    static QString historyConnection() { return QStringLiteral("HistoryDb"); }
    static QString candidateConnection() { return QStringLiteral("CandDb"); }
    static QString savedPicksConnection() { return QStringLiteral("dbSave"); }

    QString UserName;
    // "/name/name.mdb", relative to the data folder.
    QString UserDbRelPath;
    // The main database's absolute path.
    QString HistoryDbPath;
    // The user number (1-based) the list entered with; the rename command writes that slot.
    int userIndex = 0;

    GameRules rules;
    HistoryStore history;
    // The candidate table the prize check works on ("zuhe" or "zuheMoban").
    QString CheckTable;
};
